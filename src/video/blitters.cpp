// The blitters: colour indices to host pixels through HostPixelTable (or a
// table per row), into the back surface, then shown. The surface is 640 x 480
// for both blitters; its rows lie one after the other at that width.
#include <cstring>

#include "shell/shell.h"
#include "video/video.h"

namespace {

// The normal blitter's surface is wide enough for the tall picture shown at
// twice the width; a 224-row picture fills its top left corner.
constexpr int kSurfaceWidth = 640;

int BytesPerPixel(unsigned depth) {
  switch (depth) {
    case 15:
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 0;  // nothing is drawn at other depths
  }
}

int BorderWidth() { return shell.currentDriver ? shell.currentDriver->GetBorderWidth() : 0; }

bool Tall() { return presentRows == kTallPictureRows; }

const std::uint32_t* RowTable(int y) { return presentRowPixels ? presentRowPixels[y] : HostPixelTable; }

template <int Bytes>
inline std::uint8_t* Put(std::uint8_t* out, std::uint32_t value) {
  if constexpr (Bytes == 2) {
    const auto v = static_cast<std::uint16_t>(value);
    std::memcpy(out, &v, 2);
  } else if constexpr (Bytes == 3) {
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
    out[2] = static_cast<std::uint8_t>(value >> 16);
  } else {
    std::memcpy(out, &value, 4);
  }
  return out + Bytes;
}

// Writes one surface row: count pixels converted through table (each
// repeated `repeat` times) between `margin` black pixels on each side.
template <int Bytes>
std::uint8_t* Row(std::uint8_t* out, const std::uint8_t* s, const std::uint32_t* table, int count, int repeat,
                  int margin) {
  std::memset(out, 0, static_cast<std::size_t>(margin) * Bytes);
  out += margin * Bytes;
  for (int x = 0; x < count; ++x) {
    const std::uint32_t value = table[s[x]];
    for (int r = 0; r < repeat; ++r) out = Put<Bytes>(out, value);
  }
  std::memset(out, 0, static_cast<std::size_t>(margin) * Bytes);
  return out + margin * Bytes;
}

// A picture row at its width (twice it for the tall picture).
template <int Bytes>
void PictureRow(std::uint8_t* out, const std::uint8_t* s, const std::uint32_t* table, int repeat) {
  if (columns256)
    Row<Bytes>(out, s, table, 256, repeat, 32 * repeat);
  else
    Row<Bytes>(out, s, table, 320, repeat, 0);
}

template <int Bytes>
void Normal(std::uint8_t* out, const std::uint8_t* s, int stride) {
  const int repeat = Tall() ? 2 : 1;
  // Rows are packed at the shown width, which is the surface's.
  for (int y = 0; y < presentRows; ++y, s += stride) {
    PictureRow<Bytes>(out, s, RowTable(y), repeat);
    out += kSurfaceWidth * Bytes;
  }
}

template <int Bytes>
void Scanlines(std::uint8_t* out, const std::uint8_t* s, int stride) {
  constexpr int rowBytes = 640 * Bytes;
  // The tall picture has a picture row for every surface row.
  const int step = Tall() ? rowBytes : 2 * rowBytes;
  for (int y = 0; y < presentRows; ++y, s += stride) {
    PictureRow<Bytes>(out, s, RowTable(y), 2);
    out += step;  // the row between stays black
  }
}

}  // namespace

int BlitNormal(const std::uint8_t* source) {
  std::uint8_t* out = directx.Lock();
  if (!out) return 0;
  const int border = BorderWidth();
  const std::uint8_t* s = source + border;
  const int stride = 320 + 2 * border;
  ConvertPalette(0);
  switch (BytesPerPixel(directx.pixelDepth)) {
    case 2: Normal<2>(out, s, stride); break;
    case 3: Normal<3>(out, s, stride); break;
    case 4: Normal<4>(out, s, stride); break;
    default: break;
  }
  directx.Unlock();
  if (Tall())
    host::DisplayShow(640, kTallPictureRows);
  else
    host::DisplayShow(320, kPictureRows);
  return 1;
}

int BlitScanlines(const std::uint8_t* source) {
  std::uint8_t* out = directx.Lock();
  if (!out) return 0;
  const int bytes = BytesPerPixel(directx.pixelDepth);
  if (bytes) std::memset(out, 0, static_cast<std::size_t>(640) * 480 * bytes);
  ConvertPalette(0);
  const int border = BorderWidth();
  const std::uint8_t* s = source + border;
  const int stride = 320 + 2 * border;
  switch (bytes) {
    case 2: Scanlines<2>(out, s, stride); break;
    case 3: Scanlines<3>(out, s, stride); break;
    case 4: Scanlines<4>(out, s, stride); break;
    default: break;
  }
  directx.Unlock();
  host::DisplayShow(640, 448);
  return 1;
}

namespace {

// A picture row of 0x00RRGGBB pixels at the surface's depth, each repeated
// `repeat` times, between `margin` black pixels on each side.
template <int Bytes>
void RgbRow(std::uint8_t* out, const std::uint32_t* s, int count, int repeat, int margin) {
  std::memset(out, 0, static_cast<std::size_t>(margin) * Bytes);
  out += margin * Bytes;
  if (Bytes == 4 && repeat == 1) {
    // The surface's 32-bit pixels are the picture's own.
    std::memcpy(out, s, static_cast<std::size_t>(count) * 4);
    out += count * 4;
  } else {
    for (int x = 0; x < count; ++x) {
      const std::uint32_t rgb = s[x];
      const std::uint32_t value =
          Bytes == 2 ? HostPixelValue(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF) : rgb;
      for (int r = 0; r < repeat; ++r) out = Put<Bytes>(out, value);
    }
  }
  std::memset(out, 0, static_cast<std::size_t>(margin) * Bytes);
}

template <int Bytes>
void RgbPicture(std::uint8_t* out, const std::uint32_t* pixels, int width, int height, int pitch, bool scanlines) {
  const bool tall = height == kTallPictureRows;
  const int repeat = scanlines || tall ? 2 : 1;
  const int margin = width < 320 ? (320 - width) / 2 * repeat : 0;
  constexpr int rowBytes = kSurfaceWidth * Bytes;
  // With scanlines, the row between two picture rows stays black (the tall
  // picture has a picture row for every surface row).
  const int step = scanlines && !tall ? 2 * rowBytes : rowBytes;
  for (int y = 0; y < height; ++y, pixels += pitch, out += step) RgbRow<Bytes>(out, pixels, width, repeat, margin);
}

}  // namespace

// ---- frames of colours

namespace {

// A colour 0x00RRGGBB as a host pixel: at 24 and 32 bits the colour itself.
template <int Bytes>
std::uint32_t HostFromColour(std::uint32_t colour) {
  if constexpr (Bytes == 2) {
    return HostPixelValue((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
  } else {
    return colour & 0xFFFFFF;
  }
}

// One frame row of kShownWidth colours into the surface, each pixel
// `repeat` times.
template <int Bytes>
void ColourRow(std::uint8_t* out, const std::uint32_t* s, int repeat) {
  if constexpr (Bytes == 4) {
    if (repeat == 1) {
      std::memcpy(out, s, static_cast<std::size_t>(kShownWidth) * 4);
      return;
    }
  }
  for (int x = 0; x < kShownWidth; ++x) {
    const std::uint32_t value = HostFromColour<Bytes>(s[x]);
    for (int r = 0; r < repeat; ++r) out = Put<Bytes>(out, value);
  }
}

template <int Bytes>
void ColourFrame(std::uint8_t* out, const std::uint32_t* frame, bool scanlines) {
  const int repeat = scanlines ? 2 : 1;
  // With scanlines every second surface row stays black.
  const std::size_t step = static_cast<std::size_t>(kSurfaceWidth) * Bytes * (scanlines ? 2 : 1);
  for (int y = 0; y < kShownHeight; ++y, out += step) ColourRow<Bytes>(out, frame + y * kShownWidth, repeat);
}

}  // namespace

int PresentPicture(const std::uint32_t* pixels, int width, int height, int pitch) {
  const bool scanlines = PresentFrame == BlitScanlines;
  std::uint8_t* out = directx.Lock();
  if (!out) return 0;
  const int bytes = BytesPerPixel(directx.pixelDepth);
  if (scanlines && bytes) std::memset(out, 0, static_cast<std::size_t>(640) * 480 * bytes);
  switch (bytes) {
    case 2: RgbPicture<2>(out, pixels, width, height, pitch, scanlines); break;
    case 3: RgbPicture<3>(out, pixels, width, height, pitch, scanlines); break;
    case 4: RgbPicture<4>(out, pixels, width, height, pitch, scanlines); break;
    default: break;
  }
  directx.Unlock();
  if (scanlines || height == kTallPictureRows)
    host::DisplayShow(640, 448);
  else
    host::DisplayShow(320, kPictureRows);
  return 1;
}

int PresentColourFrame(const std::uint32_t* frame) {
  std::uint8_t* out = directx.Lock();
  if (!out) return 0;
  const bool scanlines = PresentFrame == BlitScanlines;
  const int bytes = BytesPerPixel(directx.pixelDepth);
  if (scanlines && bytes) std::memset(out, 0, static_cast<std::size_t>(640) * 480 * bytes);
  switch (bytes) {
    case 2: ColourFrame<2>(out, frame, scanlines); break;
    case 3: ColourFrame<3>(out, frame, scanlines); break;
    case 4: ColourFrame<4>(out, frame, scanlines); break;
    default: break;
  }
  directx.Unlock();
  if (scanlines) {
    host::DisplayShow(640, 448);
  } else {
    host::DisplayShow(kShownWidth, kPictureRows);
  }
  return 1;
}
