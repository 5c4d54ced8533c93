// Video output: the presentation object over the host's display, the shared
// palette conventions and the frame blitters.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/machine.h"

// One entry of the palette the video chips share: components 0-255 (low three
// bits clear) and a mark that a chip sets whenever it (re)defines the entry.
struct HostPaletteEntry {
  std::uint8_t red, green, blue, mark;
};
extern HostPaletteEntry HostPalette[256];
// Host pixel values for the display's depth, derived from HostPalette.
extern std::uint32_t HostPixelTable[256];

// The 8-bit systems' picture: 320 x 240 colour indices into HostPalette.
constexpr int kFrameWidth = 320;
constexpr int kFrameHeight = 240;
extern std::uint8_t FrameBuffer[kFrameWidth * kFrameHeight];

// Set before each presentation by the Genesis frame loop: the picture is 256
// columns wide and is centred between black borders.
extern bool columns256;
// Set around a presentation by the Genesis frame loop and put back after it:
// the picture's rows (224, or 448 for the double-height interlaced picture,
// which is shown at twice the width so that its pixels keep their shape) and,
// per row, the host pixel table its colour indices go through (null:
// HostPixelTable for every row).
constexpr int kPictureRows = 224;
constexpr int kTallPictureRows = 448;
extern int presentRows;
extern const std::uint32_t* const* presentRowPixels;

// The single presentation object: the display of the main window, its back
// surface that the blitters fill, and its pixel depth.
class DIRECTX {
 public:
  // Opens the display for the main window in the shape the options choose
  // and picks the blitter; 1 when ready, 0 after a reported failure.
  int Setup();
  void Shutdown();
  // The back surface's pixels (rows packed), or null after a reported failure.
  std::uint8_t* Lock();
  void Unlock();
  // Creates the primary (the window or screen) or a back surface; false after
  // a reported failure.
  bool CreateSurface(int width, int height, bool systemMemory, bool primary);
  // Shows "caption - text" for the last result in a message box and asks the
  // program to quit.
  void ReportError(const char* caption);

  std::uint32_t lastResult = 0;
  std::uint8_t pixelDepth = 16;
  bool open = false;
};
extern DIRECTX directx;

// Fills HostPixelTable from HostPalette for the pixel depth: marked entries,
// or every entry when force is set.
void ConvertPalette(int force);
// The host pixel of a colour (components 0-255, low three bits unused) at the
// display's pixel depth.
std::uint32_t HostPixelValue(std::uint32_t red, std::uint32_t green, std::uint32_t blue);

// The blitters: convert presentRows rows of colour indices from source (plus
// the current driver's border) into the back surface and show it. 1 after
// presenting, 0 when the surface could not be locked.
int BlitNormal(const std::uint8_t* source);
int BlitScanlines(const std::uint8_t* source);
// The active blitter, chosen by DIRECTX::Setup from the scanlines option.
extern int (*PresentFrame)(const std::uint8_t* source);
// Presents a machine's picture of 0x00RRGGBB pixels (rows pitch pixels apart)
// as the active blitter shows pictures: 320 or 256 columns (256 centred
// between black borders), 224 rows, or 448 rows shown at twice the width.
// 1 after presenting, 0 when the surface could not be locked.
int PresentPicture(const std::uint32_t* pixels, int width, int height, int pitch);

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
// Shows a kShownWidth x kShownHeight frame of 0x00RRGGBB pixels the way the
// active blitter shows a frame of colour indices (normal or with scanlines,
// at the display's pixel depth). 1 after presenting, 0 when the surface
// could not be locked.
int PresentColourFrame(const std::uint32_t* frame);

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
