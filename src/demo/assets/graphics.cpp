// The demo's pictures: the text font in three colours, the key panel's frame,
// the starfield with its sky, the title banner, the sprites and the palettes.
// Layout of the palette lines (the 68000 program relies on it):
//   0: sky, stars, panel and text       1: the title banner
//   2: the player's star (one of four colour sets)
//   3: the orbs and the player's trail, their hue turning every few frames
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>

#include "assets.h"

namespace demo_assets {

namespace {

// Palette line 0.
constexpr std::uint8_t kPanelFill = 1, kTextShadow = 2, kText = 3, kKeyText = 4, kTitleText = 5,
                       kBorderLight = 6, kBorderDark = 7, kStarDim = 8, kStarMid = 9, kStarBright = 10,
                       kSky = 11;  // 11-15, darkest at the top
constexpr int kSkyShades = 5;

// Palette line 1: the banner's eight bands, then its edges.
constexpr std::uint8_t kBand = 1, kBevelDark = 10, kOutline = 11, kCastShadow = 12;
constexpr int kBands = 8;

// Palette lines 2 and 3: five shades from dark to light, an outline, a glint.
constexpr std::uint8_t kShade = 1, kShapeOutline = 6, kGlint = 7;

constexpr int kPanelRows = 10;         // the window's rows at the bottom of the screen
constexpr int kVisibleSkyLines = 144;  // above the panel
constexpr int kScreenRows = 28;

std::vector<std::uint16_t> Palettes() {
  std::vector<std::uint16_t> p(64, 0);
  p[kPanelFill] = Colour(16, 24, 80);
  p[kTextShadow] = Colour(0, 0, 0);
  p[kText] = Colour(216, 216, 216);
  p[kKeyText] = Colour(255, 216, 36);
  p[kTitleText] = Colour(72, 216, 255);
  p[kBorderLight] = Colour(108, 144, 255);
  p[kBorderDark] = Colour(0, 0, 36);
  p[kStarDim] = Colour(72, 72, 144);
  p[kStarMid] = Colour(144, 144, 216);
  p[kStarBright] = Colour(255, 255, 255);
  const int sky[kSkyShades][3] = {{0, 0, 36}, {0, 0, 72}, {36, 0, 72}, {36, 0, 108}, {72, 0, 108}};
  for (int i = 0; i < kSkyShades; ++i) p[kSky + i] = Colour(sky[i][0], sky[i][1], sky[i][2]);
  // The banner: sky-like chrome above its middle, a sunset below.
  const int bands[kBands][3] = {{255, 255, 255}, {180, 216, 255}, {108, 160, 255}, {36, 72, 216},
                                {216, 72, 36},   {255, 144, 36},  {255, 216, 72},  {255, 255, 180}};
  for (int i = 0; i < kBands; ++i) p[16 + kBand + i] = Colour(bands[i][0], bands[i][1], bands[i][2]);
  p[16 + kBevelDark] = Colour(0, 0, 108);
  p[16 + kOutline] = Colour(0, 0, 36);
  p[16 + kCastShadow] = Colour(36, 0, 72);
  return p;
}

// Eight colours of a shaded shape in the hue (r, g, b), components 0-1.
std::vector<std::uint16_t> ShadeSet(double r, double g, double b) {
  auto mix = [](double c, double k) { return static_cast<int>(std::lround(std::clamp(c * k, 0.0, 1.0) * 255)); };
  auto light = [](double c, double k) { return static_cast<int>(std::lround((c + (1 - c) * k) * 255)); };
  return {0,
          Colour(mix(r, 0.4), mix(g, 0.4), mix(b, 0.4)),
          Colour(mix(r, 0.65), mix(g, 0.65), mix(b, 0.65)),
          Colour(mix(r, 0.9), mix(g, 0.9), mix(b, 0.9)),
          Colour(light(r, 0.3), light(g, 0.3), light(b, 0.3)),
          Colour(light(r, 0.65), light(g, 0.65), light(b, 0.65)),
          Colour(mix(r, 0.12), mix(g, 0.12), mix(b, 0.12)),
          Colour(255, 255, 255)};
}

void Hue(double h, double& r, double& g, double& b) {  // h in turns; saturation 0.85, value 1
  const double s = 0.85, f = (h - std::floor(h)) * 6;
  const int sector = static_cast<int>(f);
  const double t = f - sector, p = 1 - s, q = 1 - s * t, u = 1 - s * (1 - t);
  const double table[6][3] = {{1, u, p}, {q, 1, p}, {p, 1, u}, {p, q, 1}, {u, p, 1}, {1, p, q}};
  r = table[sector % 6][0], g = table[sector % 6][1], b = table[sector % 6][2];
}

// A small generator of our own for the star positions, so the sky is the
// same at every build.
struct Random {
  std::uint32_t state = 0x51A7F00Du;
  int Below(int n) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
  }
};

// Text in three colours, each glyph with its shadow on the panel's fill.
int AddFont(TileSet& tiles, std::uint8_t colour) {
  int first = 0;
  for (int c = ' '; c <= '_'; ++c) {
    Tile tile{};
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        std::uint8_t& px = tile[static_cast<std::size_t>(y * 8 + x)];
        px = GlyphPixel(static_cast<char>(c), x, y)           ? colour
             : GlyphPixel(static_cast<char>(c), x - 1, y - 1) ? kTextShadow
                                                              : kPanelFill;
      }
    }
    const int index = tiles.Add(tile);
    if (c == ' ') first = index;
  }
  return first;
}

// The frame's pieces: a ridge (light above and left of dark) running from the
// tile's middle to the sides named.
enum Side { kNorth = 1, kEast = 2, kSouth = 4, kWest = 8 };
int AddFramePiece(TileSet& tiles, int sides) {
  Tile tile;
  tile.fill(kPanelFill);
  auto paint = [&](int x0, int x1, int y0, int y1, std::uint8_t c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) tile[static_cast<std::size_t>(y * 8 + x)] = c;
  };
  for (int pass = 0; pass < 2; ++pass) {  // dark first, so the light lines run unbroken
    const std::uint8_t c = pass ? kBorderLight : kBorderDark;
    const int line = pass ? 3 : 4;
    if (sides & kWest) paint(0, 4, line, line, c);
    if (sides & kEast) paint(3, 7, line, line, c);
    if (sides & kNorth) paint(line, line, 0, 4, c);
    if (sides & kSouth) paint(line, line, 3, 7, c);
  }
  return tiles.AddShared(tile);
}

// The panel: a frame round the whole window with a divider under the pad's
// two lines. Entries have priority, so sprites pass behind the panel.
std::vector<std::uint16_t> PanelMap(TileSet& tiles, int dividerRow) {
  std::vector<std::uint16_t> map;
  for (int row = 0; row < kPanelRows; ++row) {
    for (int column = 0; column < 40; ++column) {
      int sides = 0;
      const bool left = column == 0, right = column == 39;
      const bool top = row == 0, bottom = row == kPanelRows - 1, divider = row == dividerRow;
      if (top || bottom || divider) sides |= (left ? 0 : kWest) | (right ? 0 : kEast);
      if (left || right) sides |= (top ? 0 : kNorth) | (bottom ? 0 : kSouth);
      map.push_back(static_cast<std::uint16_t>(0x8000 | AddFramePiece(tiles, sides)));
    }
  }
  return map;
}

// The sky (a dithered gradient) with stars in three layers, one layer per
// row of tiles; each row scrolls at its layer's speed.
std::vector<std::uint16_t> Starfield(TileSet& tiles, std::vector<std::uint16_t>& speeds) {
  static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  Bitmap sky(512, 256);
  for (int y = 0; y < sky.height; ++y) {
    const double t = std::min(1.0, y / static_cast<double>(kVisibleSkyLines - 1)) * (kSkyShades - 1);
    const int shade = static_cast<int>(t);
    const int threshold = static_cast<int>((t - shade) * 16);
    for (int x = 0; x < sky.width; ++x) {
      const int s = std::min(kSkyShades - 1, shade + (threshold > bayer[y % 4][x % 4] ? 1 : 0));
      sky.at(x, y) = static_cast<std::uint8_t>(kSky + s);
    }
  }
  static const int layerSpeed[3] = {3, 8, 20};  // sixteenths of a pixel per frame
  Random random;
  speeds.assign(kScreenRows, 0);
  for (int row = 0; row < kScreenRows - kPanelRows; ++row) {
    const int layer = random.Below(3);
    speeds[static_cast<std::size_t>(row)] = static_cast<std::uint16_t>(layerSpeed[layer]);
    const int count = 5 + random.Below(4) - layer;
    for (int i = 0; i < count; ++i) {
      const int x = random.Below(512), y = row * 8 + 2 + random.Below(4);
      if (layer == 0) {
        sky.at(x, y) = kStarDim;
      } else if (layer == 1) {
        sky.at(x, y) = kStarMid;
        if (random.Below(2)) sky.at((x + 1) % 512, y) = kStarDim;
      } else {
        sky.at(x, y) = kStarBright;
        sky.at((x + 1) % 512, y) = sky.at((x + 511) % 512, y) = kStarMid;
        sky.at(x, y - 1) = sky.at(x, y + 1) = kStarDim;
      }
    }
  }
  return tiles.Cut(sky, 0);
}

// Doubles a two-colour picture, rounding its corners: each pixel becomes
// four, and a quarter next to two neighbours that agree with each other (and
// not with the two across) takes their colour.
std::vector<std::vector<bool>> Double(const std::vector<std::vector<bool>>& in) {
  const int h = static_cast<int>(in.size()), w = static_cast<int>(in[0].size());
  auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && in[y][x]; };
  std::vector<std::vector<bool>> out(static_cast<std::size_t>(h * 2), std::vector<bool>(static_cast<std::size_t>(w * 2)));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool p = at(x, y), a = at(x, y - 1), b = at(x + 1, y), c = at(x - 1, y), d = at(x, y + 1);
      out[y * 2][x * 2] = (c == a && c != d && a != b) ? a : p;
      out[y * 2][x * 2 + 1] = (a == b && a != c && b != d) ? b : p;
      out[y * 2 + 1][x * 2] = (d == c && d != b && c != a) ? c : p;
      out[y * 2 + 1][x * 2 + 1] = (b == d && b != a && d != c) ? d : p;
    }
  }
  return out;
}

constexpr const char* kTitle = "QUILLON";
constexpr int kLetterPixels = kLetterWidth * 4, kLetterLines = kLetterHeight * 4, kLetterGap = 6;

// The title: letters enlarged four times, filled with the bands, with a bevel,
// an outline and a cast shadow.
Bitmap Banner() {
  const int letters = static_cast<int>(std::char_traits<char>::length(kTitle));
  const int width = ((letters * (kLetterPixels + kLetterGap) - kLetterGap + 4 + 7) / 8) * 8;
  Bitmap banner(width, 48);
  std::vector<std::vector<bool>> mask(48, std::vector<bool>(static_cast<std::size_t>(width)));
  const int left = 2, top = 2;
  for (int i = 0; i < letters; ++i) {
    std::vector<std::vector<bool>> letter(kLetterHeight, std::vector<bool>(kLetterWidth));
    for (int y = 0; y < kLetterHeight; ++y)
      for (int x = 0; x < kLetterWidth; ++x) letter[y][x] = LetterPixel(kTitle[i], x, y);
    letter = Double(Double(letter));
    for (int y = 0; y < kLetterLines; ++y)
      for (int x = 0; x < kLetterPixels; ++x)
        if (letter[y][x]) mask[top + y][left + i * (kLetterPixels + kLetterGap) + x] = true;
  }
  auto in = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < 48 && mask[y][x]; };
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t c = 0;
      if (in(x, y)) {
        const int band = std::clamp((y - top) * kBands / kLetterLines, 0, kBands - 1);
        c = static_cast<std::uint8_t>(kBand + band);
        if (!in(x, y + 1) || !in(x + 1, y)) c = kBevelDark;
        else if ((!in(x, y - 1) || !in(x - 1, y)) && band > 0) c = static_cast<std::uint8_t>(kBand + band - 1);
      } else if (in(x - 1, y) || in(x + 1, y) || in(x, y - 1) || in(x, y + 1) || in(x - 1, y - 1) ||
                 in(x + 1, y - 1) || in(x - 1, y + 1) || in(x + 1, y + 1)) {
        c = kOutline;
      } else if (in(x - 3, y - 3) || in(x - 2, y - 3) || in(x - 3, y - 2)) {
        c = kCastShadow;
      }
      banner.at(x, y) = c;
    }
  }
  return banner;
}

constexpr double kPi = std::numbers::pi;

// The light comes from the upper left, towards the viewer.
struct Vec {
  double x, y, z;
};
Vec Normalised(Vec v) {
  const double n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / n, v.y / n, v.z / n};
}
const Vec kLight = Normalised({-1.0, -1.3, 1.6});

std::uint8_t ShadeOf(double brightness) {  // 0-1 to the five shades
  return static_cast<std::uint8_t>(kShade + std::clamp(static_cast<int>(brightness * 5), 0, 4));
}

void Outline(Bitmap& b) {
  Bitmap copy = b;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      if (!copy.get(x, y) && (copy.get(x - 1, y) || copy.get(x + 1, y) || copy.get(x, y - 1) || copy.get(x, y + 1)))
        b.at(x, y) = kShapeOutline;
}

// The player: a five-pointed star raised like a pyramid from its points to
// its middle, turned by `angle`; each of its ten faces lit by its slope.
Bitmap Star(double angle) {
  Bitmap star(32, 32);
  const double cx = 15.5, cy = 15.5, outer = 14.5, inner = 6.0, height = 7.0;
  Vec v[10];
  for (int k = 0; k < 10; ++k) {
    const double a = -kPi / 2 + angle + k * kPi / 5, r = k % 2 ? inner : outer;
    v[k] = {cx + r * std::cos(a), cy + r * std::sin(a), 0};
  }
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      for (int k = 0; k < 10; ++k) {
        const Vec& a = v[k];
        const Vec& b = v[(k + 1) % 10];
        // Inside the triangle (centre, a, b): on the same side of each edge.
        auto side = [](double x0, double y0, double x1, double y1, double qx, double qy) {
          return (x1 - x0) * (qy - y0) - (y1 - y0) * (qx - x0);
        };
        const double s0 = side(cx, cy, a.x, a.y, px, py), s1 = side(a.x, a.y, b.x, b.y, px, py),
                     s2 = side(b.x, b.y, cx, cy, px, py);
        if (!((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0))) continue;
        const Vec e1{a.x - cx, a.y - cy, -height}, e2{b.x - cx, b.y - cy, -height};
        Vec n = Normalised({e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x});
        if (n.z < 0) n = {-n.x, -n.y, -n.z};
        const double lit = n.x * kLight.x + n.y * kLight.y + n.z * kLight.z;
        star.at(x, y) = ShadeOf((lit - 0.25) / 0.55);
        break;
      }
    }
  }
  Outline(star);
  return star;
}

// An orb: a lit sphere with a glint.
Bitmap Orb() {
  Bitmap orb(16, 16);
  const double c = 7.5, r = 6.6;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const double dx = (x + 0.5 - c) / r, dy = (y + 0.5 - c) / r, d2 = dx * dx + dy * dy;
      if (d2 > 1) continue;
      const Vec n{dx, dy, std::sqrt(1 - d2)};
      const double lit = n.x * kLight.x + n.y * kLight.y + n.z * kLight.z;
      orb.at(x, y) = lit > 0.96 ? kGlint : ShadeOf(lit * 0.9 + 0.1);
    }
  }
  Outline(orb);
  return orb;
}

void Equ(std::ostream& out, const char* name, int value) {
  out << "        .equ    " << name << ", " << value << "\n";
}

}  // namespace

void WriteGraphics(std::ostream& out) {
  TileSet tiles;
  const int fontText = AddFont(tiles, kText);
  const int fontKey = AddFont(tiles, kKeyText);
  const int fontTitle = AddFont(tiles, kTitleText);
  constexpr int kDividerRow = 3;
  const std::vector<std::uint16_t> panel = PanelMap(tiles, kDividerRow);
  std::vector<std::uint16_t> speeds;
  const std::vector<std::uint16_t> stars = Starfield(tiles, speeds);
  const Bitmap bannerPicture = Banner();
  const std::vector<std::uint16_t> banner = tiles.Cut(bannerPicture, 1);
  constexpr int kStarFrames = 8;  // a fifth of a turn: the star looks the same after it
  int player = 0;
  for (int f = 0; f < kStarFrames; ++f) {
    const int first = tiles.AddSprite(Star(f * 2 * kPi / 5 / kStarFrames), 0, 0, 4, 4);
    if (f == 0) player = first;
  }
  const int orb = tiles.AddSprite(Orb(), 0, 0, 2, 2);

  out << "| Tiles in video memory from tile 1 on; name-table entries and sprite\n"
         "| patterns below use these numbers.\n";
  Equ(out, "TILE_COUNT", tiles.Count());
  Equ(out, "FONT_TEXT", fontText);
  Equ(out, "FONT_KEY", fontKey);
  Equ(out, "FONT_TITLE", fontTitle);
  Equ(out, "PLAYER_TILES", player);
  Equ(out, "PLAYER_FRAMES", kStarFrames);
  Equ(out, "ORB_TILES", orb);
  Equ(out, "BANNER_COLUMNS", bannerPicture.width / 8);
  Equ(out, "BANNER_ROWS", bannerPicture.height / 8);
  Equ(out, "PANEL_ROWS", kPanelRows);
  Equ(out, "PANEL_DIVIDER", kDividerRow);
  tiles.Write(out, "demo_tiles");
  out << "| The starfield (plane B, 64 x 32) and its rows' speeds in 1/16 pixel per frame.\n";
  WriteWords(out, "stars_map", stars);
  WriteWords(out, "star_speeds", speeds);
  out << "| The title (plane A), BANNER_COLUMNS x BANNER_ROWS.\n";
  WriteWords(out, "banner_map", banner);
  out << "| The key panel's frame (the window), 40 x PANEL_ROWS.\n";
  WriteWords(out, "panel_map", panel, 20);
  WriteWords(out, "palettes", Palettes());
  // The player's colour sets for palette line 2: gold, sky, rose, leaf.
  std::vector<std::uint16_t> sets;
  for (const double hue : {0.13, 0.53, 0.90, 0.30}) {
    double r, g, b;
    Hue(hue, r, g, b);
    const std::vector<std::uint16_t> set = ShadeSet(r, g, b);
    sets.insert(sets.end(), set.begin(), set.end());
  }
  out << "| Colours 0-7 of palette line 2, one set per colour of the player.\n";
  Equ(out, "PLAYER_COLOUR_SETS", 4);
  WriteWords(out, "player_colours", sets, 8);
  std::vector<std::uint16_t> rainbow;
  for (int h = 0; h < 32; ++h) {
    double r, g, b;
    Hue(h / 32.0, r, g, b);
    const std::vector<std::uint16_t> set = ShadeSet(r, g, b);
    rainbow.insert(rainbow.end(), set.begin(), set.end());
  }
  out << "| Colours 0-7 of palette line 3 for 32 hues round the colour wheel.\n";
  WriteWords(out, "rainbow", rainbow, 8);
  std::vector<std::uint16_t> sine;
  for (int i = 0; i < 256; ++i)
    sine.push_back(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(256 * std::sin(i * 2 * kPi / 256)))));
  out << "| sin(2 pi i / 256) x 256.\n";
  WriteWords(out, "sine", sine);
}

}  // namespace demo_assets
