// The demo cartridge's generated data: pictures cut into tiles and the music,
// written as assembler source for the cartridge's two programs. The generator
// runs at build time, so the data is made from the descriptions in these
// files rather than kept as opaque binaries.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace demo_assets {

// A picture of palette indices (0 is transparent).
struct Bitmap {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  Bitmap(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), 0) {}
  std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
  std::uint8_t get(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0 : pixels[static_cast<std::size_t>(y * width + x)];
  }
};

using Tile = std::array<std::uint8_t, 64>;

// The cartridge's tiles in the order they go to video memory (tile 0, the
// empty one, is not stored). Pictures cut into it share identical tiles.
class TileSet {
 public:
  int Add(const Tile& tile);          // always a new tile
  int AddShared(const Tile& tile);    // an identical tile already there, or a new one
  int Count() const { return static_cast<int>(tiles_.size()); }  // including tile 0
  void Write(std::ostream& out, const std::string& label) const;

  // Cuts a picture (multiple of 8 in both sizes) into shared tiles; returns
  // the name-table entries, row by row, for the palette line given.
  std::vector<std::uint16_t> Cut(const Bitmap& picture, int paletteLine, bool priority = false);
  // Sprite order: columns of tiles, each from top to bottom; returns the first.
  int AddSprite(const Bitmap& picture, int left, int top, int widthTiles, int heightTiles);

 private:
  std::vector<Tile> tiles_{Tile{}};
  std::map<Tile, int> shared_{{Tile{}, 0}};
};

Tile TileAt(const Bitmap& picture, int left, int top);

// A colour as the console's palette stores it (three bits per component).
std::uint16_t Colour(int red, int green, int blue);  // components 0-255

// Writes `dc.w` lines (68000 side).
void WriteWords(std::ostream& out, const std::string& label, const std::vector<std::uint16_t>& words, int perLine = 16);

// The text font: glyphs of 7 x 7 pixels for the characters ' ' to '_'
// (lower case is drawn as upper case); the eighth column and row are left
// for the shadow.
bool GlyphPixel(char c, int x, int y);
// The title's large letters, 8 x 10 cells before they are enlarged.
constexpr int kLetterWidth = 8, kLetterHeight = 10;
bool LetterPixel(char c, int x, int y);

// The pictures: font, panel frame, starfield, title banner, sprites, palettes.
void WriteGraphics(std::ostream& out);

// The music: FM instruments, the song as register writes step by step, the
// drum samples (Z80 side).
void WriteSound(std::ostream& out);

}  // namespace demo_assets
