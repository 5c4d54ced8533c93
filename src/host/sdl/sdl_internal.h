// Pieces of the desktop back end shared between its files.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace host::sdl {

// The virtual key code (host.h) of an SDL key, or -1 for keys the program
// has no code for.
int VirtualKeyFromSdl(const SDL_Keysym& key);

// A menu text without its access-key marks ('&' marks the next letter, "&&"
// is a plain '&').
std::string MenuLabel(const char* text);

// Where a picture of pictureWidth x pictureHeight goes in an area of
// areaWidth x areaHeight: as large as fits, aspect ratio kept, centred. A
// whole-number scale is taken when it loses little of the size, so that
// every source pixel (and every scanline) is drawn equally thick.
SDL_Rect FitPicture(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight);

// The splash window's picture, made on the spot: the program's name in
// large letters. XRGB8888 pixels, rows packed.
std::vector<std::uint32_t> SplashPicture(int& width, int& height);

}  // namespace host::sdl
