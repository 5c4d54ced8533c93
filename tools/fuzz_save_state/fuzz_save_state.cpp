// libFuzzer target for loading Genesis save states: the file is read through
// the program's own LoadState, and the state it leaves is then run for a few
// lines (both CPUs, the video chip's line timing and line drawing), so that
// every field of the file reaches the code that uses it.
//
// The first input byte picks how the rest becomes the file:
//   even: the rest is the whole file (any size, any header);
//   odd:  the rest, after a 3-byte big-endian offset, is written over a valid
//         state (the "GST" header, everything else zero) at that offset
//         (modulo the file's size), so that small inputs reach every field,
//         the memories at the end of the file included.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "genesis/genesis.h"
#include "host/headless/headless.h"
#include "shell/shell.h"
#include "vdp/vdp.h"

namespace {

constexpr const char* kImage = "fuzz.bin";

// The console set up once, as a run would set it up, around a cartridge that
// loops at 0x200.
void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  char pattern[] = "/tmp/quillon-fuzz-state-XXXXXX";
  if (!::mkdtemp(pattern) || ::chdir(pattern) != 0) std::abort();
  auto* backend = new host::headless::HeadlessBackend;
  backend->CaptureConsoleOutput(true);
  host::InstallBackend(backend);
  ShellResetState();
  shell.batch = true;

  std::vector<std::uint8_t> cartridge(0x1000);
  const std::uint8_t vectors[8] = {0x00, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x02, 0x00};
  std::copy(vectors, vectors + 8, cartridge.begin());
  cartridge[0x200] = 0x60;  // bra.s *
  cartridge[0x201] = 0xFE;
  std::FILE* file = std::fopen(kImage, "wb");
  if (!file) std::abort();
  std::fwrite(cartridge.data(), 1, cartridge.size(), file);
  std::fclose(file);

  static GenesisDriver driver;
  if (!driver.LoadRom(kImage)) std::abort();
  m68k_init(m68kMain);
  GenesisSetUpZ80();
  if (!GenesisSetUpM68k()) std::abort();
  VdpInstallHooks({ReadBusWord, RaiseMainInterrupt});
}

// The lines run after a load: the first, one in the middle, the last active
// one, and the vertical blank.
void RunSomeLines() {
  VdpBeginFrame();
  for (const std::uint32_t line : {0u, 1u, 112u, 223u, 224u, 261u}) {
    VdpSetLine(line);
    if (line < kVdpActiveLines) {
      VdpLineInterrupt();
    } else if (line == kVdpActiveLines) {
      VdpVBlankStart();
    }
    m68k_take_cycles(m68kMain);
    m68k_run(m68kMain, 488);
    if (!genesis.z80BusGranted) z80_run(228);
    if (line < kVdpActiveLines) VdpRenderLine(line);
  }
  VdpConvertPalette();
  VdpVBlankEnd();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  SetUpOnce();

  std::vector<std::uint8_t> state;
  if ((data[0] & 1) == 0) {
    state.assign(data + 1, data + size);
  } else {
    if (size < 4) return 0;
    state.assign(kSaveStateSize, 0);
    std::memcpy(state.data(), "GST", 3);
    state[6] = 0xE0;
    state[7] = 0x40;
    const std::size_t offset = ((std::size_t{data[1]} << 16) | (std::size_t{data[2]} << 8) | data[3]) % kSaveStateSize;
    const std::size_t length = std::min(size - 4, kSaveStateSize - offset);
    std::memcpy(state.data() + offset, data + 4, length);
  }
  genesis.saveSlot = 0;
  const std::string name = SaveStateFileName(kImage);
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (!file) return 0;
  if (!state.empty()) std::fwrite(state.data(), 1, state.size(), file);
  std::fclose(file);

  // Each input starts from the same reset console.
  GenesisSetUpZ80();
  m68k_reset(m68kMain);
  VdpReset();
  if (LoadState(kImage)) RunSomeLines();
  std::remove(name.c_str());
  return 0;
}
