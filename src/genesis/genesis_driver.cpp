// The Genesis console driver: construction, set-up and the frame loop.
#include <cstdio>

#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "debugger/debugger.h"
#include "genesis/genesis.h"
#include "segacd/segacd.h"
#include "sound/sound.h"
#include "vdp/vdp.h"
#include "video/video.h"

namespace {

// The main 68000's cycles taken at the start of every slice: with those of
// the slice in progress, the clock the video processor's beam follows.
std::uint32_t mainCyclesTaken = 0;

std::uint32_t MainCycleClock() { return mainCyclesTaken + m68k_read_cycles(m68kMain); }

void RunMain(std::uint32_t cycles) {
  mainCyclesTaken += m68k_take_cycles(m68kMain);
  m68k_run(m68kMain, cycles);
}

// The video processor holds its interrupt on the 68000's lines until the
// 68000 acknowledges it.
void SetMainInterruptLevel(int level) { m68k_set_irq_level(m68kMain, level); }
void AcknowledgeMainInterrupt(std::int32_t) { VdpAcknowledgeInterrupt(); }

void RunZ80(int cycles) {
  if (!genesis.z80BusGranted) z80_run(cycles);
}

void Z80VerticalInterrupt() {
  if (genesis.z80BusGranted) return;
  z80_assert_irq(0xFF);
  z80_run(32);
  z80_clear_irq();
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
  GenesisSetUpZ80();
  GenesisSetUpM68k();
  // After the main CPU's reset: the BIOS then takes the image's first 128 KB.
  ScdSetUp();
  VdpInstallHooks({ReadBusWord, SetMainInterruptLevel, MainCycleClock});
  m68k_set_irq_acknowledge(m68kMain, AcknowledgeMainInterrupt);
  VdpReset();
  if (genesis.enterDebugger) DebuggerMain(0, nullptr);

  shell.running = true;
  FpsMeter meter;
  long framesRun = 0;
  StateKeys stateKeys;
  if (genesis.loadStateFirst) LoadState(path);

  while (shell.running) {
    genesis.padWord[0] = ReadPadKeys();
    stateKeys.Poll();
    ServeOneMessage();
    if (!shell.running || shell.pause) continue;

    // One frame of 262 lines.
    VdpBeginFrame();
    const bool draw = genesis.skipCountdown == 0;
    for (std::uint32_t line = 0; line < kVdpActiveLines; ++line) {
      VdpSetLine(line);
      RunMain(488);
      RunZ80(468);
      if (genesis.segaCdSwitch) ScdRunLine();
      if (draw && !shell.simple) VdpRenderLine(line);
    }
    Z80VerticalInterrupt();
    for (std::uint32_t line = kVdpActiveLines; line < kVdpLinesPerFrame; ++line) {
      VdpSetLine(line);
      RunMain(488);
      RunZ80(468);
      if (genesis.segaCdSwitch) ScdRunLine();
    }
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

    if (framesRun == genesis.saveAtFrame) genesis.saveRequest = true;
    if (genesis.saveRequest) {
      SaveState(path);
      genesis.saveRequest = false;
    }
    if (genesis.loadRequest) {
      LoadState(path);
      genesis.loadRequest = false;
    }
    ++framesRun;
    host::FrameCompleted();
  }
  if (genesis.segaCdSwitch) ScdStoreBackup();
}
