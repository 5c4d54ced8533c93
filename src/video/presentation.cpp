// The presentation object: the display, its back surface and its failures.
#include <cstdio>

#include "shell/shell.h"
#include "video/video.h"

DIRECTX directx;

namespace {

// How often Lock tries again before giving up on a surface that stays busy or lost.
constexpr int kLockAttempts = 1000;

const char* ErrorText(std::uint32_t result) {
  struct Known {
    std::uint32_t result;
    int id;
  };
  static const Known kKnown[] = {
      {0x88760232, 44}, {0x88760231, 45}, {0x80004005, 46}, {0x80070057, 47}, {0x88760233, 48}, {0x8007000E, 49},
      {0x88760082, 50}, {0x88760096, 51}, {0x88760248, 52}, {0x887601C2, 53}, {0x88760064, 54}, {0x887601AE, 55},
  };
  for (const Known& known : kKnown) {
    if (known.result == result) return LoadResourceText(known.id);
  }
  return nullptr;
}

}  // namespace

int (*PresentFrame)(const std::uint8_t* source) = BlitNormal;

void DIRECTX::ReportError(const char* caption) {
  char text[512];
  if (const char* known = ErrorText(lastResult)) {
    std::snprintf(text, sizeof text, "%s - %s", caption, known);
  } else {
    std::snprintf(text, sizeof text, "%s - %s [%u]", caption, LoadResourceText(56), lastResult & 0xFFFF);
  }
  host::MessageBox(host::kNoWindow, text, "Quillon Video");
  host::PostQuitMessage(0);
}

bool DIRECTX::CreateSurface(int width, int height, bool, bool primary) {
  // The primary is the window (or the screen) the display was opened for.
  lastResult = primary ? host::DD_OK : host::DisplayCreateBackSurface(width, height);
  if (lastResult != host::DD_OK) {
    ReportError("CreateSurface1.1");
    return false;
  }
  return true;
}

int DIRECTX::Setup() {
  PresentFrame = shell.scanlines ? BlitScanlines : BlitNormal;
  // A re-created window gets a fresh display; the previous one goes first.
  if (open) Shutdown();

  lastResult = host::DisplayOpen(shell.mainWindow, shell.fullScreen != 0);
  if (lastResult != host::DD_OK) {
    ReportError("DIRECTX()->DirectDrawCreate()");
    return 0;
  }
  open = true;
  if (shell.fullScreen) {
    if (shell.scanlines) {
      host::DisplaySetMode(640, 480, 16);
    } else {
      host::DisplaySetMode(320, 240, 16);
    }
  }
  if (!CreateSurface(320, 240, false, true)) return 0;
  // Both blitters need room for the tall interlaced picture at twice its width.
  if (!CreateSurface(640, 480, false, false)) return 0;

  host::PixelFormat format;
  pixelDepth = host::DisplayGetPixelFormat(format) == host::DD_OK ? static_cast<std::uint8_t>(format.bitsPerPixel) : 0;
  if (pixelDepth == 16 && format.greenMask == 0x03E0) pixelDepth = 15;
  return 1;
}

void DIRECTX::Shutdown() {
  host::DisplayUnlock();
  if (open) host::DisplayClose();
  open = false;
}

std::uint8_t* DIRECTX::Lock() {
  void* pixels = nullptr;
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    lastResult = host::DisplayLock(pixels);
    if (lastResult == host::DD_OK) return static_cast<std::uint8_t*>(pixels);
    if (lastResult == host::DDERR_OUTOFMEMORY || lastResult == host::DDERR_INVALIDOBJECT ||
        lastResult == host::DDERR_INVALIDPARAMS) {
      break;
    }
  }
  ReportError("DIRECTX::Lock()");
  return nullptr;
}

void DIRECTX::Unlock() { lastResult = host::DisplayUnlock(); }
