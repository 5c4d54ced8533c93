// The picture a front end presents: a machine's picture placed in the frame
// the consoles have always been shown in (with the 8-bit consoles' borders),
// at its own size or with scanlines.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/machine.h"

// ---- frames of colours

// The shown frame of the 8-bit consoles: 320 x 224 pixels of 0x00RRGGBB.
constexpr int kShownWidth = 320;
constexpr int kShownHeight = 224;
// Frames the picture of a Master System, Game Gear or SG-1000 as the program
// shows it, into kShownWidth x kShownHeight pixels:
//  - Master System: the 256 x 192 picture at (32, 16); beside each row the
//    row's border (picture.rowBorders, else picture.border), above and below
//    picture.border;
//  - Game Gear: the 160 x 144 screen one and a half times as large (240 x
//    216) at (40, 4): shown pixel (x, y) is picture pixel (x * 2 / 3,
//    y * 2 / 3), so even picture rows and columns show twice and odd ones
//    once; picture.border around it;
//  - SG-1000: the 256 x 192 picture at (32, 24); beside each row the row's
//    border, above it the first row's border, below it picture.border.
// Nothing is drawn for another console.
void ComposeEightBitFrame(quillon::Console console, const quillon::Picture& picture, std::uint32_t* frame);
// ---- the presented frame, composed from a machine's picture

namespace quillon::video {

// A presented picture: rows of 0x00RRGGBB pixels, packed.
struct Frame {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};

// The frame every front end presents (and screenshots), 320 x 224 as the
// consoles' pictures have always been framed:
//   Genesis: 320 columns, or 256 centred between black bars; the double-height
//     interlaced picture (448 rows) at 640 x 448, each pixel twice as wide;
//   Master System, Game Gear, SG-1000: framed by ComposeEightBitFrame.
// With scanlines the frame is 640 x 448: each row doubled in width with a
// black row after it (the tall picture fills every row).
void ComposeFrame(Console console, const Picture& picture, bool scanlines, Frame& frame);

}  // namespace quillon::video
