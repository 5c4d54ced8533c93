// Cutting pictures into the console's 8 x 8 tiles of 4-bit palette indices.
#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "assets.h"

namespace demo_assets {

// Copies the 8 x 8 block whose top-left pixel is (left, top), row by row, so pixel (x, y) lands at
// index y * 8 + x.
Tile TileAt(const Bitmap& picture, int left, int top) {
  Tile tile{};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) tile[static_cast<std::size_t>(y * 8 + x)] = picture.get(left + x, top + y);
  }
  return tile;
}

// Always appends, even when an equal tile is already stored, so a sprite's tiles stay consecutive;
// the new tile's index is returned.
int TileSet::Add(const Tile& tile) {
  tiles_.push_back(tile);
  const int index = Count() - 1;
  shared_.emplace(tile, index);
  return index;
}

int TileSet::AddShared(const Tile& tile) {
  const auto found = shared_.find(tile);
  return found != shared_.end() ? found->second : Add(tile);
}

std::vector<std::uint16_t> TileSet::Cut(const Bitmap& picture, int paletteLine, bool priority) {
  if (picture.width % 8 || picture.height % 8) throw std::runtime_error("picture not a whole number of tiles");
  std::vector<std::uint16_t> map;
  for (int top = 0; top < picture.height; top += 8) {
    for (int left = 0; left < picture.width; left += 8) {
      const int index = AddShared(TileAt(picture, left, top));
      map.push_back(static_cast<std::uint16_t>((priority ? 0x8000 : 0) | (paletteLine << 13) | index));
    }
  }
  return map;
}

// Adds tiles column by column, each column top to bottom, and returns the first one's index.
int TileSet::AddSprite(const Bitmap& picture, int left, int top, int widthTiles, int heightTiles) {
  const int first = Count();
  for (int column = 0; column < widthTiles; ++column) {
    for (int row = 0; row < heightTiles; ++row) Add(TileAt(picture, left + column * 8, top + row * 8));
  }
  return first;
}

void TileSet::Write(std::ostream& out, const std::string& label) const {
  out << "        .even\n" << label << ":\n";
  char line[16];
  for (std::size_t t = 1; t < tiles_.size(); ++t) {
    out << "        dc.l    ";
    for (int y = 0; y < 8; ++y) {
      std::uint32_t row = 0;
      // Packs a row's eight 4-bit pixels into one long, the leftmost pixel in the top nibble.
      for (int x = 0; x < 8; ++x) row = (row << 4) | (tiles_[t][static_cast<std::size_t>(y * 8 + x)] & 0xF);
      std::snprintf(line, sizeof line, "0x%08X", row);
      out << line << (y < 7 ? ", " : "\n");
    }
  }
}

std::uint16_t Colour(int red, int green, int blue) {
  // Three bits per component, rounded to the nearest level.
  auto level = [](int c) { return std::min(7, (c + 18) / 36); };
  // For example, 255 gives level 7 and 128 gives 4; each level sits one bit up in its nibble.
  return static_cast<std::uint16_t>((level(blue) << 9) | (level(green) << 5) | (level(red) << 1));
}

void WriteWords(std::ostream& out, const std::string& label, const std::vector<std::uint16_t>& words, int perLine) {
  out << "        .even\n" << label << ":\n";
  char value[8];
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Starts a new line every perLine words; the last word always ends its line.
    if (i % static_cast<std::size_t>(perLine) == 0) out << "        dc.w    ";
    std::snprintf(value, sizeof value, "0x%04X", words[i]);
    out << value << ((i + 1) % static_cast<std::size_t>(perLine) == 0 || i + 1 == words.size() ? "\n" : ", ");
  }
}

}  // namespace demo_assets
