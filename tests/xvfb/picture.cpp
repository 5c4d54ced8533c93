// Pictures: reading screenshots and reference pictures, and finding the
// game's picture inside a window however it is scaled and placed.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <unordered_map>

#include "xvfb/harness.h"

namespace xvfb {

Rgb Picture::At(int x, int y) const {
  const std::size_t at = (static_cast<std::size_t>(y) * width_ + x) * 3;
  return {rgb_[at], rgb_[at + 1], rgb_[at + 2]};
}

void Picture::Set(int x, int y, Rgb colour) {
  const std::size_t at = (static_cast<std::size_t>(y) * width_ + x) * 3;
  rgb_[at] = colour.r;
  rgb_[at + 1] = colour.g;
  rgb_[at + 2] = colour.b;
}

std::optional<Picture> Picture::ReadPng(const std::filesystem::path& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
  png.format = PNG_FORMAT_RGB;
  Picture picture(static_cast<int>(png.width), static_cast<int>(png.height));
  const bool read = png_image_finish_read(&png, nullptr, picture.rgb_.data(), 0, nullptr) != 0;
  png_image_free(&png);
  if (!read) return std::nullopt;
  return picture;
}

bool Picture::WritePng(const std::filesystem::path& path) const {
  if (Empty()) return false;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width_);
  png.height = static_cast<png_uint_32>(height_);
  png.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&png, path.c_str(), 0, rgb_.data(), 0, nullptr) != 0;
}

std::optional<Picture> Picture::FromPpm(const std::string& bytes) {
  // "P6", width, height, largest value, each after white space or comments,
  // then one white space character and the samples.
  std::size_t at = 0;
  auto number = [&]() -> long {
    for (;;) {
      while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
      if (at < bytes.size() && bytes[at] == '#') {
        while (at < bytes.size() && bytes[at] != '\n') ++at;
        continue;
      }
      break;
    }
    long value = 0;
    const std::size_t first = at;
    while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])) && value < 1'000'000) {
      value = value * 10 + (bytes[at++] - '0');
    }
    return at == first ? -1 : value;
  };
  if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '6') return std::nullopt;
  at = 2;
  const long width = number(), height = number(), largest = number();
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || largest <= 0 || largest > 65535) {
    return std::nullopt;
  }
  ++at;  // the single white space before the samples
  const std::size_t sampleBytes = largest > 255 ? 2 : 1;
  const std::size_t needed = static_cast<std::size_t>(width) * height * 3 * sampleBytes;
  if (bytes.size() < at || bytes.size() - at < needed) return std::nullopt;
  Picture picture(static_cast<int>(width), static_cast<int>(height));
  for (std::size_t i = 0; i < picture.rgb_.size(); ++i) {
    // Wide samples: the high byte first.
    const auto sample = static_cast<unsigned char>(bytes[at + i * sampleBytes]);
    picture.rgb_[i] = largest == 255 || sampleBytes == 2 ? sample : static_cast<std::uint8_t>(sample * 255 / largest);
  }
  return picture;
}

namespace {

std::uint32_t Key(Rgb colour) { return (colour.r << 16) | (colour.g << 8) | colour.b; }

struct Bounds {
  long count = 0;
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right and bottom inclusive
  void Add(int x, int y) {
    ++count;
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
};

// screen = offset + scale * picture, fitted to (picture, screen) pairs.
struct Line {
  double offset = 0, scale = 0;
};

std::optional<Line> Fit(const std::vector<std::pair<double, double>>& points) {
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const auto& [x, y] : points) {
    n += 1;
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  const double spread = n * sxx - sx * sx;
  if (n < 2 || spread <= 0) return std::nullopt;
  Line line;
  line.scale = (n * sxy - sx * sy) / spread;
  line.offset = (sy - line.scale * sx) / n;
  if (line.scale <= 0) return std::nullopt;
  return line;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Placement& placement) {
  return out << "at (" << placement.x << ", " << placement.y << "), pixels of " << placement.scaleX << " x "
             << placement.scaleY;
}

std::optional<Placement> LocatePicture(const Picture& shot, const Picture& reference) {
  if (shot.Empty() || reference.Empty()) return std::nullopt;
  std::unordered_map<std::uint32_t, Bounds> inReference, inShot;
  for (int y = 0; y < reference.Height(); ++y) {
    for (int x = 0; x < reference.Width(); ++x) inReference[Key(reference.At(x, y))].Add(x, y);
  }
  for (int y = 0; y < shot.Height(); ++y) {
    for (int x = 0; x < shot.Width(); ++x) {
      const auto found = inReference.find(Key(shot.At(x, y)));
      if (found != inReference.end()) inShot[found->first].Add(x, y);
    }
  }
  // Each colour's edges: where it starts and where it ends (the far edge of
  // its last pixel) in both pictures.
  struct Witness {
    double pictureLeft, pictureRight, pictureTop, pictureBottom;
    double shotLeft, shotRight, shotTop, shotBottom;
  };
  std::vector<Witness> witnesses;
  for (const auto& [key, bounds] : inReference) {
    const auto shown = inShot.find(key);
    if (bounds.count < 4 || shown == inShot.end()) continue;
    const Bounds& s = shown->second;
    witnesses.push_back({double(bounds.left), double(bounds.right + 1), double(bounds.top), double(bounds.bottom + 1),
                         double(s.left), double(s.right + 1), double(s.top), double(s.bottom + 1)});
  }
  // Fit, then drop the colour that disagrees most, until all agree within
  // a pixel of the picture (scaled) or too few are left.
  while (!witnesses.empty()) {
    std::vector<std::pair<double, double>> across, down;
    for (const Witness& w : witnesses) {
      across.emplace_back(w.pictureLeft, w.shotLeft);
      across.emplace_back(w.pictureRight, w.shotRight);
      down.emplace_back(w.pictureTop, w.shotTop);
      down.emplace_back(w.pictureBottom, w.shotBottom);
    }
    const std::optional<Line> h = Fit(across), v = Fit(down);
    if (!h || !v) return std::nullopt;
    const double toleranceX = std::max(2.0, 0.6 * h->scale), toleranceY = std::max(2.0, 0.6 * v->scale);
    std::size_t worst = 0;
    double worstError = -1;
    for (std::size_t i = 0; i < witnesses.size(); ++i) {
      const Witness& w = witnesses[i];
      const double error = std::max({std::abs(h->offset + h->scale * w.pictureLeft - w.shotLeft) / toleranceX,
                                     std::abs(h->offset + h->scale * w.pictureRight - w.shotRight) / toleranceX,
                                     std::abs(v->offset + v->scale * w.pictureTop - w.shotTop) / toleranceY,
                                     std::abs(v->offset + v->scale * w.pictureBottom - w.shotBottom) / toleranceY});
      if (error > worstError) {
        worstError = error;
        worst = i;
      }
    }
    if (worstError <= 1) return Placement{h->offset, v->offset, h->scale, v->scale};
    witnesses.erase(witnesses.begin() + static_cast<long>(worst));
  }
  return std::nullopt;
}

Picture Unscale(const Picture& shot, const Placement& placement, int width, int height) {
  Picture picture(width, height);
  for (int y = 0; y < height; ++y) {
    const int sy = static_cast<int>(std::floor(placement.y + placement.scaleY * (y + 0.5)));
    for (int x = 0; x < width; ++x) {
      const int sx = static_cast<int>(std::floor(placement.x + placement.scaleX * (x + 0.5)));
      // Outside the screenshot: a colour no reference pixel is near.
      const bool inside = sx >= 0 && sy >= 0 && sx < shot.Width() && sy < shot.Height();
      picture.Set(x, y, inside ? shot.At(sx, sy) : Rgb{255, 0, 254});
    }
  }
  return picture;
}

double Likeness(const Picture& a, const Picture& b, int tolerance) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.Empty()) return 0;
  long alike = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      const Rgb p = a.At(x, y), q = b.At(x, y);
      alike += std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance && std::abs(p.b - q.b) <= tolerance;
    }
  }
  return static_cast<double>(alike) / (static_cast<double>(a.Width()) * a.Height());
}

namespace {

bool Near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Whether the screenshot shows the reference's pixel (x, y) where the
// placement puts it: any screen pixel whose centre falls inside the pixel's
// scaled extent, widened by a quarter of a screen pixel, has its colour. At
// whole scales that is exactly the pixels it covers; at others it forgives
// how a stretch rounds its edges.
bool ShownAt(const Picture& shot, const Placement& placement, Rgb want, int x, int y) {
  constexpr double kWidening = 0.25;
  const int left = static_cast<int>(std::ceil(placement.x + placement.scaleX * x - 0.5 - kWidening));
  const int right = static_cast<int>(std::ceil(placement.x + placement.scaleX * (x + 1) - 0.5 + kWidening)) - 1;
  const int top = static_cast<int>(std::ceil(placement.y + placement.scaleY * y - 0.5 - kWidening));
  const int bottom = static_cast<int>(std::ceil(placement.y + placement.scaleY * (y + 1) - 0.5 + kWidening)) - 1;
  for (int sy = std::max(0, top); sy <= std::min(bottom, shot.Height() - 1); ++sy) {
    for (int sx = std::max(0, left); sx <= std::min(right, shot.Width() - 1); ++sx) {
      if (Near(shot.At(sx, sy), want, 24)) return true;
    }
  }
  return false;
}

}  // namespace

bool ShownWhole(const Picture& shot, const Picture& reference, const Placement& placement, double minimumLikeness) {
  const double slack = 0.5;
  if (placement.x < -slack || placement.y < -slack || placement.Right(reference.Width()) > shot.Width() + slack ||
      placement.Bottom(reference.Height()) > shot.Height() + slack) {
    return false;
  }
  // A console's picture is mostly its backdrop, so a placement a pixel or
  // more off, or a frame before the game drew its sprites and text, would
  // still match almost everywhere: the pixels of every other colour must
  // match too.
  std::unordered_map<std::uint32_t, long> counts;
  for (int y = 0; y < reference.Height(); ++y) {
    for (int x = 0; x < reference.Width(); ++x) ++counts[Key(reference.At(x, y))];
  }
  std::uint32_t backdrop = 0;
  long most = -1;
  for (const auto& [key, count] : counts) {
    if (count > most) most = count, backdrop = key;
  }
  long shown = 0, detail = 0, detailShown = 0;
  for (int y = 0; y < reference.Height(); ++y) {
    for (int x = 0; x < reference.Width(); ++x) {
      const Rgb want = reference.At(x, y);
      const bool there = ShownAt(shot, placement, want, x, y);
      shown += there;
      if (Key(want) == backdrop) continue;
      ++detail;
      detailShown += there;
    }
  }
  const double pixels = static_cast<double>(reference.Width()) * reference.Height();
  return shown >= minimumLikeness * pixels && (detail == 0 || detailShown >= 0.9 * static_cast<double>(detail));
}

std::optional<std::pair<double, double>> CentreOf(const Picture& picture, Rgb colour, int left, int top, int right,
                                                  int bottom) {
  double sumX = 0, sumY = 0, count = 0;
  for (int y = std::max(0, top); y < std::min(bottom, picture.Height()); ++y) {
    for (int x = std::max(0, left); x < std::min(right, picture.Width()); ++x) {
      if (picture.At(x, y) == colour) {
        sumX += x;
        sumY += y;
        count += 1;
      }
    }
  }
  if (count == 0) return std::nullopt;
  return std::make_pair(sumX / count, sumY / count);
}

}  // namespace xvfb
