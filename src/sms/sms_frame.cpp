// One Master System / Game Gear frame: 262 lines of Z80 time, each line's
// picture drawn when the beam reaches it (after the line's blank part), with
// the chip's interrupt output followed as it changes.
#include "cpu/z80/z80.h"

#include "sms/sms.h"

namespace {

// Runs the Z80 for a part of a line (plus what the last part overran, as a
// negative carry), letting it take the chip's interrupt whenever the output
// is up. A run ends early when the chip raises its output mid-line.
int RunFor(SmsConsole& console, int cycles, int carry) {
  Z80& cpu = console.z80;
  int left = cycles + carry;
  while (left > 0) {
    if (SmsVdpIrqPending(console.video)) {
      z80_assert_irq(cpu, 0xFF);  // taken at once if the Z80 has interrupts enabled
    } else {
      z80_clear_irq(cpu);
    }
    const int used = z80_run(cpu, left);
    left -= used;
    console.lineCyclesBefore += used;
    if (used == 0) break;
  }
  return left;
}

}  // namespace

void SmsRunFrame(SmsConsole& console) {
  SmsVideo& video = console.video;
  // A frame run without drawing still draws each line (its sprites set the
  // chip's flags), into a line of its own.
  std::uint8_t scratch[kSmsLineWidth];
  for (int line = 0; line < kSmsLinesPerFrame; ++line) {
    // The blank part first: the line interrupt of the line before is served
    // there, so what its handler changes in time shows on this line.
    SmsVdpStartLine(video, line);
    console.lineCyclesBefore = 0;
    console.lineCarry = RunFor(console, kSmsBlankCycles, console.lineCarry);
    if (line < kSmsLines) {
      SmsVdpDecodeChangedTiles(video);
      if (console.drawing) {
        SmsVdpRenderLine(video, line, console.lines.data() + line * kSmsLineWidth);
        // The border beside the line takes the backdrop it has now.
        console.lineBackdrop[static_cast<std::size_t>(line)] = SmsVdpBackdrop(video);
      } else {
        SmsVdpRenderLine(video, line, scratch);
      }
    }
    console.lineCarry = RunFor(console, kSmsCyclesPerLine - kSmsBlankCycles, console.lineCarry);
  }
  ++console.frames;
}
