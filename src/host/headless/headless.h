// The headless back end: no display and no sound card. It answers dialogs from
// a script, records message boxes (and prints them to stderr in batch use),
// holds keys from a script, keeps the last presented picture and every sound
// segment written, and runs the debugger console on the terminal (stdin and
// stdout), or on a string and a capture for tests. Tests and batch runs drive
// the whole program through it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "host/backend.h"
#include "host/terminal_console.h"

namespace host::headless {

struct RecordedMessageBox {
  Window owner = kNoWindow;
  std::string text;
  std::string caption;
};

// Keys held over ranges of frames, counted from 0 (the first emulated frame).
struct KeyRange {
  long first = 0, last = 0;  // inclusive
  std::vector<int> keys;     // virtual key codes
};

// Parses "60-70:Enter,100-160:Right+A" (a single frame "5:A" also works).
// Returns false with a message naming the fault.
bool ParseKeyScript(const std::string& text, std::vector<KeyRange>& ranges, std::string& error);
// The virtual key code of a key name ("Enter", "Left", "A", "F4", "Num1", ...), or -1.
int KeyCodeFromName(const std::string& name);

// What one presented picture looked like: the shown rectangle of the back
// surface, as the blitter wrote it.
struct Picture {
  int width = 0, height = 0;
  PixelFormat format;
  std::vector<std::uint8_t> pixels;  // packed rows, bytes per pixel from format
  // The picture as 8-bit RGB triples.
  std::vector<std::uint8_t> ToRgb() const;
};

// Writes an 8-bit RGB picture as PNG. Returns false with a reason.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb,
              std::string& error);

// The 44-byte header of a 16-bit stereo PCM WAV file whose sample data is
// dataBytes long.
constexpr std::size_t kWavHeaderBytes = 44;
std::array<std::uint8_t, kWavHeaderBytes> WavHeader(int rate, std::uint32_t dataBytes);
// Writes recorded sound (16-bit little-endian stereo pairs; a trailing partial
// pair is dropped) as a PCM WAV file at rate Hz. Returns false with a reason.
bool WriteWav(const std::string& path, int rate, const std::vector<std::uint8_t>& samples, std::string& error);

// A WAV file written while the sound plays, so that a run of any length keeps
// none of its sound in memory. The output is written safely (OutputFile); its
// header is completed at the end, or, on a FIFO or a device, where nothing
// can be gone back to, written first claiming the largest size a WAV allows.
class WavRecorder {
 public:
  // False with the reason when the output cannot be written.
  bool Open(const std::string& path, std::string& error);
  bool IsOpen() const { return output_.Stream() != nullptr; }
  // Sound bytes (16-bit stereo pairs) played at rate Hz; failures are kept
  // for Finish.
  void Append(const std::uint8_t* data, std::size_t bytes, int rate);
  // Completes the file; `rate` serves when no sound was appended. False with
  // the reason (the first failure met while writing, if any).
  bool Finish(int rate, std::string& error);

 private:
  bool WriteHeader(std::uint32_t dataBytes);
  void Fail(const std::string& reason);

  OutputFile output_;
  std::string path_;
  std::string error_;  // the first failure
  int rate_ = 0;
  bool headerWritten_ = false;
  std::uint64_t dataBytes_ = 0;
  std::uint8_t carry_[4] = {};  // the start of a pair not yet complete
  std::size_t carried_ = 0;
};

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend();

  // ---- configuration
  bool batch = false;  // message boxes also go to stderr
  int screenWidth = 1024, screenHeight = 768;
  int pixelDepth = 32;                       // 15, 16, 24 or 32 (others are reported as they are)
  std::optional<long> frameLimit;            // stop once this many frames completed (0: run none)
  // Sound written to the looping buffer is kept in memory (RecordedSound)
  // unless this is cleared, and handed to the recorder when one is set.
  bool keepSound = true;
  WavRecorder* soundRecorder = nullptr;
  std::vector<KeyRange> keyScript;
  // Display and sound steps can be made to fail for tests.
  std::uint32_t displayOpenResult = DD_OK;
  std::uint32_t backSurfaceResult = DD_OK;
  std::uint32_t lockResult = DD_OK;
  int failAudioStep = -1;  // 0 device, 1 level, 2 primary, 3 format, 4 play primary, 5 buffer, 6 play buffer
  bool failAudioLock = false;

  // Open-file dialog answers, taken in order; with none queued the dialog is cancelled.
  void AnswerDialog(const std::string& path);
  void AnswerDialogWithError(std::uint32_t errorCode);
  std::size_t PendingDialogAnswers() const { return dialogAnswers_.size(); }
  // What the last open dialog was asked to show.
  const std::optional<OpenFileRequest>& LastDialogRequest() const { return lastDialogRequest_; }
  // Holds or releases a key directly (in addition to the script).
  void SetKey(int virtualKey, bool down);
  // Console input: by default stdin; a string can stand in for it.
  void SetConsoleInput(const std::string& text);
  // Console output: by default stdout; or kept for inspection.
  void CaptureConsoleOutput(bool capture) { captureConsole_ = capture; }

  // ---- inspection
  const std::vector<RecordedMessageBox>& MessageBoxes() const { return messageBoxes_; }
  void ClearMessageBoxes() { messageBoxes_.clear(); }
  long FramesCompleted() const { return frames_; }
  const std::optional<Picture>& LastPicture() const { return lastPicture_; }
  long PicturesShown() const { return picturesShown_; }
  const std::string& ConsoleOutput() const { return consoleOutput_; }
  // Every sound byte written to the looping buffer, in the order written
  // (16-bit little-endian stereo), and the rate of the buffer it went to.
  const std::vector<std::uint8_t>& RecordedSound() const { return recordedSound_; }
  int RecordedSoundRate() const { return recordedSoundRate_; }
  bool SoundPlaying() const { return soundPlaying_; }
  int SoundBuffersAlive() const { return soundBuffers_; }

  // ---- Backend
  bool WindowCreated(Window window, const WindowSpec& spec) override;
  void WindowDestroyed(Window window) override;
  int ScreenWidth() override { return screenWidth; }
  int ScreenHeight() override { return screenHeight; }
  bool IsKeyDown(int virtualKey) override;
  void MessageBox(Window owner, const std::string& text, const std::string& caption) override;
  bool GetOpenFileName(const OpenFileRequest& request, std::string& path, std::uint32_t& errorCode) override;

  std::uint32_t DisplayOpen(Window window, bool fullScreen) override;
  std::uint32_t DisplaySetMode(int width, int height, int bits) override;
  std::uint32_t DisplayCreateBackSurface(int width, int height) override;
  std::uint32_t DisplayGetPixelFormat(PixelFormat& format) override;
  std::uint32_t DisplayLock(void*& pixels) override;
  std::uint32_t DisplayUnlock() override;
  std::uint32_t DisplayShow(int width, int height) override;
  void DisplayClose() override;

  bool AudioOpenDevice() override;
  bool AudioSetCooperativeLevel(Window window) override;
  bool AudioCreatePrimary() override;
  bool AudioSetFormat(int rate) override;
  bool AudioPlayPrimary() override;
  bool AudioBufferCreated(const AudioBufferInfo& buffer) override;
  bool AudioBufferPlay(const AudioBufferInfo& buffer) override;
  void AudioBufferStop(const AudioBufferInfo& buffer) override;
  bool AudioBufferLock(const AudioBufferInfo&) override { return !failAudioLock; }
  void AudioBufferWritten(const AudioBufferInfo& buffer, std::uint32_t offset, std::uint32_t bytes) override;
  void AudioBufferReleased(const AudioBufferInfo& buffer) override;
  void AudioCloseDevice() override;

  void ConsoleOpen() override { console_.Open(); }
  void ConsoleClose() override { console_.Close(); }
  void ConsoleClear() override;
  void ConsoleSetTitle(const std::string& title) override;
  bool ConsoleWrite(const char* text, std::size_t length) override;
  int ConsoleReadKey() override;
  void ConsoleStartBreakWatch() override { console_.StartBreakWatch(); }
  bool ConsoleBreakRequested() override { return console_.BreakRequested(); }
  void ConsoleStopBreakWatch() override { console_.StopBreakWatch(); }

  std::uint32_t TimeMs() override;
  void Sleep(std::uint32_t) override {}  // batch runs are not paced
  void FrameCompleted() override;
  bool FrameLimitReached() override { return frameLimit && frames_ >= *frameLimit; }

 private:
  struct DialogAnswer {
    bool ok = false;
    std::string path;
    std::uint32_t error = 0;
  };
  std::deque<DialogAnswer> dialogAnswers_;
  std::optional<OpenFileRequest> lastDialogRequest_;
  std::vector<RecordedMessageBox> messageBoxes_;
  std::vector<int> heldKeys_;
  long frames_ = 0;

  bool displayOpen_ = false;
  int backWidth_ = 0, backHeight_ = 0;
  std::vector<std::uint8_t> backSurface_;
  bool locked_ = false;
  std::optional<Picture> lastPicture_;
  long picturesShown_ = 0;

  std::vector<std::uint8_t> recordedSound_;
  int recordedSoundRate_ = 0;
  bool soundPlaying_ = false;
  int soundBuffers_ = 0;

  TerminalConsole console_;
  bool captureConsole_ = false;
  std::string consoleOutput_;

  int BytesPerPixel() const;
};

}  // namespace host::headless
