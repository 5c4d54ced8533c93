// A console's set-up from an image, and its frame of 262 lines.
#include <algorithm>

#include "genesis/frame_clock.h"
#include "genesis/genesis.h"
#include "genesis/genesis_clock.h"

namespace {

using namespace genesis_clock;

// The Z80's interrupt line is held for the first cycles of the vertical
// blank; a program with interrupts enabled takes it then.
constexpr std::uint32_t kZ80InterruptCycles = 32;

GenesisConsole& Console(void* context) { return *static_cast<GenesisConsole*>(context); }

// The 68000's cycles on the frame clock: the video processor's beam follows
// them within a line.
std::uint32_t MainCycleClock(void* context) {
  return static_cast<std::uint32_t>(GenesisTimeNow(Console(context)) / kM68kDivider);
}

// The video processor holds its interrupt on the 68000's lines until the
// 68000 acknowledges it.
void SetMainInterruptLevel(void* context, int level) { m68k_set_irq_level(*Console(context).main, level); }
void AcknowledgeMainInterrupt(void* owner, std::int32_t) { VdpAcknowledgeInterrupt(Console(owner).vdp); }
std::uint16_t DmaReadWord(void* context, std::uint32_t address) { return ReadBusWord(Console(context), address); }

void Z80VerticalInterrupt(GenesisConsole& genesis) {
  if (!Z80Runs(genesis)) return;
  z80_assert_irq(genesis.z80, 0xFF);
  RunZ80Until(genesis, FrameClockLineTime(genesis, kZ80InterruptCycles * kZ80Divider));
  z80_clear_irq(genesis.z80);
}

// One line's CPU time: the 68000, the Z80 and the SegaCD unit in turn.
void RunLine(GenesisConsole& genesis, std::uint32_t line) {
  FrameClockStartLine(genesis, line);
  VdpSetLine(genesis.vdp, line);
  RunMainUntil(genesis, FrameClockLineTime(genesis, kMasterPerLine));
  RunZ80Until(genesis, FrameClockLineTime(genesis, kMasterPerLine));
  if (genesis.segaCdSwitch) ScdRunLine(genesis.segaCd);
}

}  // namespace

bool GenesisStart(GenesisConsole& genesis, std::span<const std::uint8_t> image, const quillon::MachineOptions& options,
                  std::string& error) {
  if (image.empty() || image.size() > kImageBufferSize) {
    error = image.empty() ? "the image is empty" : "the image is larger than 4 MB";
    return false;
  }
  std::copy(image.begin(), image.end(), genesis.imageBuffer);
  std::fill(genesis.imageBuffer + image.size(), genesis.imageBuffer + kImageBufferSize, 0);
  genesis.imageSize = static_cast<std::uint32_t>(image.size());
  genesis.versionByte = options.region >= 0 ? static_cast<std::uint8_t>(options.region)
                                            : VersionFromHeader(genesis.imageBuffer);
  genesis.sixButtonPads = options.sixButtonPads;
  CartridgeRamFromHeader(genesis.cartRam, genesis.imageBuffer, genesis.imageSize);
  // RAM without a battery forgets: it starts erased.
  const bool kept = genesis.cartRam.present && genesis.cartRam.battery;
  CartridgeRamFill(genesis.cartRam, kept ? std::span<const std::uint8_t>(options.cartridgeRam)
                                         : std::span<const std::uint8_t>());
  GenesisSoundInit(genesis.sound, options.sampleRate);

  genesis.segaCdSwitch = 1;
  GenesisSetUpZ80(genesis);
  if (!GenesisSetUpM68k(genesis, error)) return false;
  // After the main CPU's reset: a BIOS then takes the image's first 128 KB.
  if (!ScdSetUp(genesis.segaCd, options.segaCdBios, options.segaCdBackup, genesis.imageBuffer,
                genesis.versionByte)) {
    error = "no memory for the SegaCD unit's 68000";
    return false;
  }
  VdpInstallHooks(genesis.vdp, {DmaReadWord, SetMainInterruptLevel, MainCycleClock, &genesis});
  m68k_set_irq_acknowledge(*genesis.main, AcknowledgeMainInterrupt);
  VdpReset(genesis.vdp);
  FrameClockStartRun(genesis);
  genesis.frameNumber = 0;
  return true;
}

void RaiseMainInterrupt(GenesisConsole& genesis, int kind) {
  switch (kind) {
    case 0: m68k_interrupt(*genesis.main, 6, -1); break;
    case 1: m68k_interrupt(*genesis.main, 4, -1); break;
    case 2: m68k_interrupt(*genesis.main, 2, -1); break;
    default: break;
  }
}

void GenesisDrawWholeFrame(GenesisConsole& genesis) {
  for (std::uint32_t pass = 0; pass < 28; ++pass) {
    for (std::uint32_t line = pass; line < kVdpActiveLines; line += 28) VdpRenderLine(genesis.vdp, line);
  }
}

void GenesisRunFrame(GenesisConsole& genesis) {
  VdpBeginFrame(genesis.vdp);
  const bool drawLines = genesis.drawing && !genesis.wholeFrameDrawing;
  for (std::uint32_t line = 0; line < kVdpActiveLines; ++line) {
    RunLine(genesis, line);
    if (drawLines) VdpRenderLine(genesis.vdp, line);
  }
  FrameClockStartLine(genesis, kVdpActiveLines);
  Z80VerticalInterrupt(genesis);
  for (std::uint32_t line = kVdpActiveLines; line < kVdpLinesPerFrame; ++line) RunLine(genesis, line);
  FrameClockEndFrame(genesis);
  GenesisSoundRender(genesis.sound);
  if (genesis.drawing && genesis.wholeFrameDrawing) GenesisDrawWholeFrame(genesis);
  VdpEndFrame(genesis.vdp);
  ++genesis.frameNumber;
}
