// One Master System / Game Gear frame: 262 lines of Z80 time, each line's
// picture drawn when the beam reaches it (after the line's blank part), with
// the chip's interrupt output followed as it changes; then the picture framed
// for presentation.
#include <cstring>

#include "cpu/z80/z80.h"
#include "video/video.h"

#include "sms/sms.h"

namespace {

// Where line y of the picture is drawn: straight into the frame buffer for
// the Master System, into the field for the Game Gear (whose screen is a
// scaled window of it).
std::uint8_t* LineTarget(int y) {
  if (sms.gameGear) return sms.field.data() + static_cast<std::size_t>(y) * kSmsLineWidth;
  return FrameBuffer + (kSmsPictureTop + y) * kFrameWidth + kSmsPictureLeft;
}

// The Master System's border beside line y takes that line's backdrop.
void DrawSideBorders(int y) {
  std::uint8_t* row = FrameBuffer + (kSmsPictureTop + y) * kFrameWidth;
  const std::uint8_t backdrop = SmsVdpBackdrop();
  std::memset(row, backdrop, kSmsPictureLeft);
  std::memset(row + kSmsPictureLeft + kSmsLineWidth, backdrop, kFrameWidth - kSmsPictureLeft - kSmsLineWidth);
}

// Runs the Z80 for a part of a line (plus what the last part overran, as a
// negative carry), letting it take the chip's interrupt whenever the output
// is up. A run ends early when the chip raises its output mid-line.
int RunFor(int cycles, int carry) {
  int left = cycles + carry;
  while (left > 0) {
    if (SmsVdpIrqPending()) {
      z80_assert_irq(sms.z80, 0xFF);  // taken at once if the Z80 has interrupts enabled
    } else {
      z80_clear_irq(sms.z80);
    }
    const int used = z80_run(sms.z80, left);
    left -= used;
    sms.lineCyclesBefore += used;
    if (used == 0) break;
  }
  return left;
}

}  // namespace

void SmsRunFrame() {
  if (sms.gameGear && sms.field.size() != static_cast<std::size_t>(kSmsLineWidth * kSmsLines)) {
    sms.field.assign(static_cast<std::size_t>(kSmsLineWidth * kSmsLines), 0);
  }
  for (int line = 0; line < kSmsLinesPerFrame; ++line) {
    // The blank part first: the line interrupt of the line before is served
    // there, so what its handler changes in time shows on this line.
    SmsVdpStartLine(line);
    sms.lineCyclesBefore = 0;
    sms.lineCarry = RunFor(kSmsBlankCycles, sms.lineCarry);
    if (line < kSmsLines) {
      SmsVdpDecodeChangedTiles();
      SmsVdpRenderLine(line, LineTarget(line));
      if (!sms.gameGear) DrawSideBorders(line);
    }
    sms.lineCarry = RunFor(kSmsCyclesPerLine - kSmsBlankCycles, sms.lineCarry);
  }
}

void SmsFinishPicture() {
  if (!sms.gameGear) {
    const std::uint8_t backdrop = SmsVdpBackdrop();
    std::memset(FrameBuffer, backdrop, kSmsPictureTop * kFrameWidth);
    const int below = kSmsPictureTop + kSmsLines;
    std::memset(FrameBuffer + below * kFrameWidth, backdrop, static_cast<std::size_t>((kFrameHeight - below) * kFrameWidth));
    return;
  }
  // The Game Gear's screen, one and a half times as large: source pixels
  // alternately take two and one columns (and rows), around it black.
  std::memset(FrameBuffer, kSmsBlackEntry, sizeof FrameBuffer);
  int sourceColumn[kGgPictureWidth];
  for (int x = 0; x < kGgPictureWidth; ++x) sourceColumn[x] = kGgScreenLeft + x * 2 / 3;
  for (int y = 0; y < kGgPictureHeight; ++y) {
    const std::uint8_t* source = sms.field.data() + (kGgScreenTop + y * 2 / 3) * kSmsLineWidth;
    std::uint8_t* out = FrameBuffer + (kGgPictureTop + y) * kFrameWidth + kGgPictureLeft;
    for (int x = 0; x < kGgPictureWidth; ++x) out[x] = source[sourceColumn[x]];
  }
}
