// The Genesis console driver: construction, set-up and the frame loop.
#include <strings.h>

#include <cstdio>
#include <string>

#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "debugger/debugger.h"
#include "genesis/frame_clock.h"
#include "genesis/genesis.h"
#include "genesis/genesis_clock.h"
#include "segacd/segacd.h"
#include "sound/sound.h"
#include "vdp/vdp.h"
#include "video/video.h"

namespace {

using namespace genesis_clock;

// The Z80's interrupt line is held for the first cycles of the vertical
// blank; a program with interrupts enabled takes it then.
constexpr std::uint32_t kZ80InterruptCycles = 32;

// The 68000's cycles on the frame clock: the video processor's beam follows
// them within a line.
std::uint32_t MainCycleClock() { return static_cast<std::uint32_t>(GenesisTimeNow() / kM68kDivider); }

// The video processor holds its interrupt on the 68000's lines until the
// 68000 acknowledges it.
void SetMainInterruptLevel(int level) { m68k_set_irq_level(m68kMain, level); }
void AcknowledgeMainInterrupt(std::int32_t) { VdpAcknowledgeInterrupt(); }

void Z80VerticalInterrupt() {
  if (!Z80Runs()) return;
  z80_assert_irq(genesis.z80, 0xFF);
  RunZ80Until(FrameClockLineTime(kZ80InterruptCycles * kZ80Divider));
  z80_clear_irq(genesis.z80);
}

// Save and load keys, acted on when they go down: F5 saves, F8 loads, F6 and
// F7 pick the previous and next slot.
struct StateKeys {
  bool held[4] = {};
  void Poll() {
    static const int kKeys[4] = {host::VK_F1 + 4, host::VK_F1 + 7, host::VK_F1 + 5, host::VK_F1 + 6};
    for (int i = 0; i < 4; ++i) {
      const bool down = host::IsKeyDown(kKeys[i]);
      if (down && !held[i]) Act(i);
      held[i] = down;
    }
  }
  static void Act(int key) {
    switch (key) {
      case 0: genesis.saveRequest = true; break;
      case 1: genesis.loadRequest = true; break;
      case 2: genesis.saveSlot = (genesis.saveSlot + 9) % 10; break;
      default: genesis.saveSlot = (genesis.saveSlot + 1) % 10; break;
    }
  }
};

// What the cartridge's saved data is named after: the file the user chose,
// with the case of its name as chosen (the archive, for an image taken from
// one), or the image as the driver was given it.
std::string BackupSourcePath(const std::string& imagePath) {
  const std::string& opened = shell.openedPath;
  const bool fromArchive = opened.size() > 4 && ::strcasecmp(opened.c_str() + opened.size() - 4, ".ZIP") == 0;
  return fromArchive || ::strcasecmp(opened.c_str(), imagePath.c_str()) == 0 ? opened : imagePath;
}

void DrawWholeFrame() {
  for (std::uint32_t pass = 0; pass < 28; ++pass) {
    for (std::uint32_t line = pass; line < kVdpActiveLines; line += 28) VdpRenderLine(line);
  }
}

}  // namespace

GenesisDriver::GenesisDriver() {
  GenesisSoundInit();
  Init();
}

GenesisDriver::~GenesisDriver() { GenesisSoundShutdown(); }

bool GenesisDriver::Init() {
  genesis.versionByte = 0x80;
  genesis.z80BusGranted = 1;
  genesis.z80Reset = 1;  // the console starts with the Z80 held in reset
  genesis.saveSlot = 0;

  CpuDescriptor descriptor = {};
  std::snprintf(descriptor.name, sizeof descriptor.name, "%s", "Genesis 68k");
  descriptor.fetch = m68k_main_peek_word;
  descriptor.execute = m68k_main_run;
  descriptor.interrupt = m68k_main_interrupt;
  descriptor.flushInterrupts = m68k_main_service_interrupts;
  descriptor.context = m68k_live_context(m68kMain);
  DbgRegisterCpu(0, descriptor);
  return true;
}

void RaiseMainInterrupt(int kind) {
  switch (kind) {
    case 0: m68k_interrupt(m68kMain, 6, -1); break;
    case 1: m68k_interrupt(m68kMain, 4, -1); break;
    case 2: m68k_interrupt(m68kMain, 2, -1); break;
    default: break;
  }
}

void GenesisDriver::Run() {
  genesis.segaCdSwitch = 1;
  m68k_init(m68kSub);
  m68k_init(m68kMain);
  genesis.saveAtFrameOutcome = GenesisGlobals::Outcome::NotReached;
  genesis.loadStateFirstOutcome = GenesisGlobals::Outcome::NotReached;
  GenesisSetUpZ80();
  if (!GenesisSetUpM68k()) {
    // The image cannot start: it counts as a failed load, and nothing runs.
    shell.lastLoadSucceeded = false;
    return;
  }
  // After the main CPU's reset: the BIOS then takes the image's first 128 KB.
  ScdSetUp();
  VdpInstallHooks({ReadBusWord, SetMainInterruptLevel, MainCycleClock});
  m68k_set_irq_acknowledge(m68kMain, AcknowledgeMainInterrupt);
  VdpReset();
  if (genesis.enterDebugger) DebuggerMain(0, nullptr);

  shell.running = true;
  FpsMeter meter;
  genesis.frameNumber = 0;
  StateKeys stateKeys;
  FrameClockStartRun();
  CartridgeRamLoad(genesis.cartRam.present ? CartridgeRamFileName(BackupSourcePath(givenPath)) : std::string());
  using Outcome = GenesisGlobals::Outcome;
  if (genesis.loadStateFirst) {
    genesis.loadStateFirstOutcome = LoadState(path, /*reportMissing=*/true) ? Outcome::Done : Outcome::Failed;
  }

  while (shell.running) {
    for (int port = 0; port < 2; ++port) {
      genesis.pads[port].word = ReadPadKeys(port);
      genesis.pads[port].extra = ReadPadExtraKeys(port);
    }
    stateKeys.Poll();
    ServeOneMessage();
    if (!shell.running || shell.pause) continue;

    // One frame of 262 lines.
    VdpBeginFrame();
    const bool draw = genesis.skipCountdown == 0;
    for (std::uint32_t line = 0; line < kVdpActiveLines; ++line) {
      FrameClockStartLine(line);
      VdpSetLine(line);
      RunMainUntil(FrameClockLineTime(kMasterPerLine));
      RunZ80Until(FrameClockLineTime(kMasterPerLine));
      if (genesis.segaCdSwitch) ScdRunLine();
      if (draw && !shell.simple) VdpRenderLine(line);
    }
    FrameClockStartLine(kVdpActiveLines);
    Z80VerticalInterrupt();
    for (std::uint32_t line = kVdpActiveLines; line < kVdpLinesPerFrame; ++line) {
      FrameClockStartLine(line);
      VdpSetLine(line);
      RunMainUntil(FrameClockLineTime(kMasterPerLine));
      RunZ80Until(FrameClockLineTime(kMasterPerLine));
      if (genesis.segaCdSwitch) ScdRunLine();
    }
    FrameClockEndFrame();
    GenesisSoundRender();
    if (draw) {
      if (shell.simple) DrawWholeFrame();
      columns256 = (vdp.state.registers[12] & 1) == 0;
      presentRows = VdpPictureRows();
      presentRowPixels = VdpRowPixelTables();
      // The renderer draws picture line 0 at row 8 of its buffer; the blitter
      // adds the border width back, so rows start at column 0.
      PresentFrame(vdp.frameBuffer + kVdpPictureOrigin - 8);
      presentRows = kPictureRows;
      presentRowPixels = nullptr;
    }
    VdpEndFrame();
    GenesisSoundOutput();

    meter.FrameDone();
    if (!shell.fullScreen) {
      char title[128];
      std::snprintf(title, sizeof title, "%s (Gen/MD) - %03d FPS FS:%u", kProgramCaption, static_cast<int>(meter.fps),
                    static_cast<unsigned>(shell.frameSkip));
      host::SetWindowTitle(shell.mainWindow, title);
    }
    if (--genesis.skipCountdown < 0) genesis.skipCountdown = shell.frameSkip;

    CartridgeRamFrameDone(genesis.frameNumber);
    if (genesis.frameNumber == genesis.saveAtFrame) genesis.saveRequest = true;
    if (genesis.saveRequest) {
      const bool saved = SaveState(path);
      if (genesis.frameNumber == genesis.saveAtFrame) {
        genesis.saveAtFrameOutcome = saved ? Outcome::Done : Outcome::Failed;
      }
      genesis.saveRequest = false;
    }
    if (genesis.loadRequest) {
      LoadState(path);
      genesis.loadRequest = false;
    }
    ++genesis.frameNumber;
    host::FrameCompleted();
  }
  CartridgeRamStore();
  if (genesis.segaCdSwitch) ScdStoreBackup();
}
