/*
 * A back end that shows and plays nothing: it records what the host layer sends (message boxes,
 * dialog requests, the last picture shown, sound bytes) and answers from scripted input and
 * settable failure results. Keys come from held keys and from a key script whose frame ranges are
 * checked against the count that FrameCompleted advances. The display needs DisplayOpen before
 * DisplayCreateBackSurface, and Lock and Show need a back surface. Show copies the surface into
 * the kept picture, which ToRgb turns into 8-bit RGB. Sound bytes are kept in memory, streamed to
 * a recorder, or both.
 */
#include "host/headless/headless.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>

namespace host::headless {

HeadlessBackend::HeadlessBackend() = default;

// ----------------------------------------------------------------- windows

bool HeadlessBackend::WindowCreated(Window, const WindowSpec&) { return true; }
void HeadlessBackend::WindowDestroyed(Window) {}

// --------------------------------------------------------------- keyboard

void HeadlessBackend::SetKey(int virtualKey, bool down) {
  // Each key is held at most once, so pressing a held key or releasing an unheld one changes
  // nothing.
  auto it = std::find(heldKeys_.begin(), heldKeys_.end(), virtualKey);
  if (down && it == heldKeys_.end()) heldKeys_.push_back(virtualKey);
  if (!down && it != heldKeys_.end()) heldKeys_.erase(it);
}

// A held key wins outright. Script ranges are inclusive at both ends: a range from 10 to 12 holds
// its keys while 10, 11 or 12 frames have completed.
bool HeadlessBackend::IsKeyDown(int virtualKey) {
  if (std::find(heldKeys_.begin(), heldKeys_.end(), virtualKey) != heldKeys_.end()) return true;
  for (const KeyRange& range : keyScript) {
    if (frames_ < range.first || frames_ > range.last) continue;
    if (std::find(range.keys.begin(), range.keys.end(), virtualKey) != range.keys.end()) return true;
  }
  return false;
}

// ---------------------------------------------------------------- dialogs

void HeadlessBackend::MessageBox(Window owner, const std::string& text, const std::string& caption) {
  // Every box is recorded; a batch run also prints it to stderr as "caption: text".
  messageBoxes_.push_back({owner, text, caption});
  if (batch) std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

// Answers are queued first in, first out, and each GetOpenFileName call consumes one.
void HeadlessBackend::AnswerDialog(const std::string& path) { dialogAnswers_.push_back({true, path, 0}); }

void HeadlessBackend::AnswerDialogWithError(std::uint32_t errorCode) {
  dialogAnswers_.push_back({false, {}, errorCode});
}

bool HeadlessBackend::GetOpenFileName(const OpenFileRequest& request, std::string& path,
                                      std::uint32_t& errorCode) {
  // The request is remembered even when no answer is queued.
  lastDialogRequest_ = request;
  if (dialogAnswers_.empty()) {
    errorCode = 0;  // nobody to answer: the user cancelled
    return false;
  }
  DialogAnswer answer = dialogAnswers_.front();
  dialogAnswers_.pop_front();
  if (!answer.ok) {
    errorCode = answer.error;
    return false;
  }
  constexpr std::uint32_t kBufferTooSmall = 0x3003;
  // The path and its terminator must fit, so a 10-character path needs a bufferSize of at least
  // 11. The answer is consumed either way.
  if (answer.path.size() + 1 > request.bufferSize) {
    errorCode = kBufferTooSmall;
    return false;
  }
  path = answer.path;
  return true;
}

// ------------------------------------------------------------ presentation

int HeadlessBackend::BytesPerPixel() const {
  // Depths 15 and 16 both take two bytes. Other depths round up to whole bytes with at least one:
  // 8 gives 1, 12 gives 2, 0 gives 1.
  switch (pixelDepth) {
    case 15:
    case 16:
      return 2;
    case 24:
      return 3;
    case 32:
      return 4;
    default:
      return std::max(1, (pixelDepth + 7) / 8);
  }
}

std::uint32_t HeadlessBackend::DisplayOpen(Window, bool) {
  // A preset failure result is returned without opening the display.
  if (displayOpenResult != DD_OK) return displayOpenResult;
  displayOpen_ = true;
  return DD_OK;
}

std::uint32_t HeadlessBackend::DisplaySetMode(int, int, int) { return DD_OK; }

std::uint32_t HeadlessBackend::DisplayCreateBackSurface(int width, int height) {
  if (!displayOpen_) return DDERR_INVALIDOBJECT;
  if (backSurfaceResult != DD_OK) return backSurfaceResult;
  if (width <= 0 || height <= 0) return DDERR_INVALIDPARAMS;
  backWidth_ = width;
  backHeight_ = height;
  // Each call makes a fresh zero-filled surface whose rows are packed with no padding.
  backSurface_.assign(static_cast<std::size_t>(width) * height * BytesPerPixel(), 0);
  return DD_OK;
}

std::uint32_t HeadlessBackend::DisplayGetPixelFormat(PixelFormat& format) {
  if (!displayOpen_) return DDERR_INVALIDOBJECT;
  // A 15-bit mode reports 16 bits, and only the green mask tells it apart from a 16-bit one.
  format.bitsPerPixel = pixelDepth == 15 ? 16 : pixelDepth;
  format.greenMask = pixelDepth == 15 ? 0x03E0 : pixelDepth == 16 ? 0x07E0 : 0x00FF00;
  return DD_OK;
}

std::uint32_t HeadlessBackend::DisplayLock(void*& pixels) {
  pixels = nullptr;
  if (backSurface_.empty()) return DDERR_INVALIDOBJECT;
  if (lockResult != DD_OK) return lockResult;
  locked_ = true;
  pixels = backSurface_.data();
  return DD_OK;
}

std::uint32_t HeadlessBackend::DisplayUnlock() {
  // Unlocking with no lock held returns an error code. DisplayShow does not look at the lock.
  if (!locked_) return 0x88760248;  // not locked
  locked_ = false;
  return DD_OK;
}

std::uint32_t HeadlessBackend::DisplayShow(int width, int height) {
  if (backSurface_.empty()) return DDERR_INVALIDOBJECT;
  // Clamping copies only what the surface holds, and a negative size becomes 0.
  width = std::clamp(width, 0, backWidth_);
  height = std::clamp(height, 0, backHeight_);
  // The picture keeps its storage from frame to frame: a batch run shows
  // thousands of pictures a second.
  if (!lastPicture_) lastPicture_.emplace();
  Picture& picture = *lastPicture_;
  picture.width = width;
  picture.height = height;
  DisplayGetPixelFormat(picture.format);
  // The real depth replaces the 16 reported for 15-bit, so ToRgb can tell the two layouts apart.
  picture.format.bitsPerPixel = pixelDepth;
  const std::size_t bpp = BytesPerPixel();
  const std::size_t rowBytes = static_cast<std::size_t>(width) * bpp;
  // Source rows step by the full surface width, while the picture is packed at the shown width:
  // with a 320-pixel surface shown at 256 and two bytes per pixel, rowBytes is 512 and pitch is
  // 640.
  const std::size_t pitch = static_cast<std::size_t>(backWidth_) * bpp;
  picture.pixels.resize(rowBytes * height);
  for (int y = 0; y < height; ++y) {
    std::memcpy(picture.pixels.data() + y * rowBytes, backSurface_.data() + y * pitch, rowBytes);
  }
  ++picturesShown_;
  return DD_OK;
}

// Lock and Show fail until the display is reopened, but the last picture is kept.
void HeadlessBackend::DisplayClose() {
  displayOpen_ = false;
  locked_ = false;
  backSurface_.clear();
  backWidth_ = backHeight_ = 0;
}

std::vector<std::uint8_t> Picture::ToRgb() const {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  const int depth = format.bitsPerPixel;
  // Any depth other than 15, 16 or 24 is read as four bytes.
  const std::size_t bpp = depth == 15 || depth == 16 ? 2 : depth == 24 ? 3 : 4;
  // Pixels too short for the size give an all-black image of the right size.
  if (pixels.size() < static_cast<std::size_t>(width) * height * bpp) return rgb;
  for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i) {
    const std::uint8_t* p = pixels.data() + i * bpp;
    std::uint32_t v = 0;
    // Bytes are put together little-endian, lowest byte first.
    for (std::size_t b = 0; b < bpp; ++b) v |= static_cast<std::uint32_t>(p[b]) << (8 * b);
    std::uint8_t r, g, bl;
    if (depth == 15) {
      // 5-bit channels are shifted up by 3, so 0x1F becomes 248; the 6-bit green of depth 16 is
      // shifted by 2, so 0x3F becomes 252.
      r = static_cast<std::uint8_t>(((v >> 10) & 0x1F) << 3);
      g = static_cast<std::uint8_t>(((v >> 5) & 0x1F) << 3);
      bl = static_cast<std::uint8_t>((v & 0x1F) << 3);
    } else if (depth == 16) {
      r = static_cast<std::uint8_t>(((v >> 11) & 0x1F) << 3);
      g = static_cast<std::uint8_t>(((v >> 5) & 0x3F) << 2);
      bl = static_cast<std::uint8_t>((v & 0x1F) << 3);
    } else {
      // Three- and four-byte pixels are read as 0x00RRGGBB.
      r = static_cast<std::uint8_t>(v >> 16);
      g = static_cast<std::uint8_t>(v >> 8);
      bl = static_cast<std::uint8_t>(v);
    }
    rgb[i * 3] = r;
    rgb[i * 3 + 1] = g;
    rgb[i * 3 + 2] = bl;
  }
  return rgb;
}

// ------------------------------------------------------------------ sound

bool HeadlessBackend::AudioOpenDevice() { return failAudioStep != 0; }
// failAudioStep picks the step that fails; steps 1 to 6 follow this call order.
bool HeadlessBackend::AudioSetCooperativeLevel(Window) { return failAudioStep != 1; }
bool HeadlessBackend::AudioCreatePrimary() { return failAudioStep != 2; }
bool HeadlessBackend::AudioSetFormat(int) { return failAudioStep != 3; }
bool HeadlessBackend::AudioPlayPrimary() { return failAudioStep != 4; }

bool HeadlessBackend::AudioBufferCreated(const AudioBufferInfo& buffer) {
  if (failAudioStep == 5) return false;
  ++soundBuffers_;
  // Only the rate of the most recently created buffer is kept.
  recordedSoundRate_ = buffer.rate;
  return true;
}

bool HeadlessBackend::AudioBufferPlay(const AudioBufferInfo&) {
  if (failAudioStep == 6) return false;
  soundPlaying_ = true;
  return true;
}

void HeadlessBackend::AudioBufferStop(const AudioBufferInfo&) { soundPlaying_ = false; }

void HeadlessBackend::AudioBufferWritten(const AudioBufferInfo& buffer, std::uint32_t offset, std::uint32_t bytes) {
  // The check is written as a subtraction so that offset plus bytes cannot overflow. A range that
  // does not fit is dropped whole.
  if (offset > buffer.bytes || bytes > buffer.bytes - offset) return;
  if (keepSound) recordedSound_.insert(recordedSound_.end(), buffer.data + offset, buffer.data + offset + bytes);
  if (soundRecorder) soundRecorder->Append(buffer.data + offset, bytes, buffer.rate);
}

void HeadlessBackend::AudioBufferReleased(const AudioBufferInfo&) {
  // The count of live buffers goes down, and playing stops with any release.
  --soundBuffers_;
  soundPlaying_ = false;
}

void HeadlessBackend::AudioCloseDevice() {}

// ---------------------------------------------------------------- console

void HeadlessBackend::SetConsoleInput(const std::string& text) { console_.SetInput(text); }

bool HeadlessBackend::ConsoleWrite(const char* text, std::size_t length) {
  // While captured, writes go to consoleOutput_ and always succeed.
  if (captureConsole_) {
    consoleOutput_.append(text, length);
    return true;
  }
  return console_.Write(text, length);
}

// A captured console keeps only the text written.
void HeadlessBackend::ConsoleClear() {
  if (!captureConsole_) console_.Clear();
}

void HeadlessBackend::ConsoleSetTitle(const std::string& title) {
  if (!captureConsole_) console_.SetTitle(title);
}

// Keys are read from the console even while it is captured, taken from the SetConsoleInput text.
int HeadlessBackend::ConsoleReadKey() { return console_.ReadKey(); }

// ------------------------------------------------------------- time, frames

std::uint32_t HeadlessBackend::TimeMs() {
  using namespace std::chrono;
  // The steady clock in milliseconds is cut to 32 bits and so wraps; unsigned differences stay
  // correct across one wrap.
  return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void HeadlessBackend::FrameCompleted() {
  // The frame loops stop at the limit themselves (FrameLimitReached).
  ++frames_;
}

}  // namespace host::headless
