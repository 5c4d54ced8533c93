// Save states. A state starts with the 140,408-byte layout other tools read
// (main 68000 registers, video registers and memories, Z80 registers, Z80 RAM,
// work RAM), followed by the whole console in a tagged, versioned block
// (state/state.h, of kind "GEN "):
//
//   "M68K" "SUBC"  the main and SegaCD 68000s: registers, both stack
//                  pointers, pending requests, held lines
//   "WRAM" "ZRAM"  work RAM (68000 byte order) and Z80 RAM
//   "Z80 "         the Z80's registers, interrupt state and owed cycles
//   "BUS "         Z80 bus grant, reset and bank, the SegaCD hold, the pads
//   "TIME"         the frame clock and the frame count
//   "VDP "         the video processor's record, memories and sprite cache
//   "FM  " "PSG "  the sound chips (with the rate their times are counted at)
//   "CART"         cartridge RAM: switch, protection and content
//   "SCD "         the SegaCD unit's memories and state
//
// A load reads and checks the whole buffer into a pending copy before the
// console takes any of it.
#include <algorithm>
#include <cstring>
#include <memory>

#include "genesis/genesis.h"
#include "genesis/genesis_clock.h"
#include "state/state.h"

namespace {

using StateBlockWriter = quillon::state::Writer;
using StateChunkReader = quillon::state::ChunkReader;

constexpr quillon::state::Tag kStateKind = "GEN ";
// The layout of the chunks below; a change to any of them takes a new number.
constexpr std::uint16_t kStateVersion = 1;

// Offsets in the first part.
constexpr std::size_t kDataRegs = 0x80;
constexpr std::size_t kAddrRegs = 0xA0;
constexpr std::size_t kPc = 0xC8;
constexpr std::size_t kSr = 0xD0;
constexpr std::size_t kVdpRegisters = 0xFA;
constexpr std::size_t kCram = 0x112;
constexpr std::size_t kVsram = 0x192;
constexpr std::size_t kZ80Registers = 0x404;
constexpr std::size_t kZ80Ram = 0x474;
constexpr std::size_t kWorkRam = 0x2478;
constexpr std::size_t kVram = 0x12478;

// The Z80 registers in file order: AF BC DE HL IX IY PC SP AF' BC' DE' HL' IR.
constexpr int kZ80Order[13] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14};

// What an instruction can leave in SR.
constexpr std::uint16_t kSrBits = 0xA71F;

void Put32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t Get32(const std::uint8_t* at) {
  return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

// Copies host-order words to 68000 (big-endian) order or back: the same swap.
void CopySwapped(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; i += 2) {
    to[i] = from[i + 1];
    to[i + 1] = from[i];
  }
}

// ---- the first part

void WriteFirstPart(const GenesisConsole& genesis, std::uint8_t* b) {
  std::memset(b, 0, kSaveStateSize);
  std::memcpy(b, "GST", 3);
  b[6] = 0xE0;
  b[7] = 0x40;
  const M68kContext& cpu = *m68k_live_context(*genesis.main);
  for (int i = 0; i < 8; ++i) {
    Put32(b + kDataRegs + 4 * i, cpu.data_regs[i]);
    Put32(b + kAddrRegs + 4 * i, cpu.addr_regs[i]);
  }
  Put32(b + kPc, m68k_current_pc(*genesis.main));
  Put32(b + kSr, cpu.sr);
  CopySwapped(b + kWorkRam, genesis.workRam, kWorkRamSize);
  const Vdp& vdp = genesis.vdp;
  for (int i = 0; i < 24; ++i) b[kVdpRegisters + i] = static_cast<std::uint8_t>(vdp.state.registers[i]);
  std::memcpy(b + kCram, vdp.cram, sizeof vdp.cram);
  CopySwapped(b + kVsram, reinterpret_cast<const std::uint8_t*>(vdp.vsram), sizeof vdp.vsram);
  CopySwapped(b + kVram, reinterpret_cast<const std::uint8_t*>(vdp.vram), sizeof vdp.vram);
  for (int i = 0; i < 13; ++i) Put32(b + kZ80Registers + 4 * i, z80_read_reg(genesis.z80, kZ80Order[i]) & 0xFFFF);
  std::memcpy(b + kZ80Ram, genesis.z80Ram, kZ80RamSize);
}

// A state of the first part alone loads as the layout has always loaded: the
// main 68000's registers, PC and SR, the video processor's registers (with
// what derives from them) and memories, the Z80's registers and RAM, work
// RAM. Everything else stands as it was.
void LoadFirstPart(GenesisConsole& genesis, const std::uint8_t* b) {
  M68kContext& cpu = *m68k_live_context(*genesis.main);
  for (int i = 0; i < 8; ++i) {
    cpu.data_regs[i] = Get32(b + kDataRegs + 4 * i);
    cpu.addr_regs[i] = Get32(b + kAddrRegs + 4 * i);
  }
  cpu.pc = Get32(b + kPc);
  cpu.sr = static_cast<std::uint16_t>(Get32(b + kSr) & kSrBits);
  CopySwapped(genesis.workRam, b + kWorkRam, kWorkRamSize);
  Vdp& vdp = genesis.vdp;
  for (std::uint32_t i = 0; i < 24; ++i) VdpSetRegister(vdp, i, b[kVdpRegisters + i]);
  std::memcpy(vdp.cram, b + kCram, sizeof vdp.cram);
  CopySwapped(reinterpret_cast<std::uint8_t*>(vdp.vsram), b + kVsram, sizeof vdp.vsram);
  CopySwapped(reinterpret_cast<std::uint8_t*>(vdp.vram), b + kVram, sizeof vdp.vram);
  VdpMemoriesReplaced(vdp);
  for (int i = 0; i < 13; ++i) z80_write_reg(genesis.z80, kZ80Order[i], Get32(b + kZ80Registers + 4 * i));
  std::memcpy(genesis.z80Ram, b + kZ80Ram, kZ80RamSize);
}

// ---- the block: one pending copy of everything

struct Z80Saved {
  std::uint16_t words[12];  // AF BC DE HL IX IY PC SP AF' BC' DE' HL'
  std::uint8_t iff1, iff2, r, rWritten, i, lastResult, im, vector, irqLine;
  std::int32_t owed;
};

struct PendingState {
  M68kSavedState main{}, sub{};
  std::uint8_t workRam[kWorkRamSize];
  std::uint8_t z80Ram[kZ80RamSize];
  Z80Saved z80{};
  std::uint8_t z80BusGranted = 0, z80Reset = 0, extControl = 0, subHold = 0;
  std::uint16_t z80Bank = 0;
  PadPort pads[2];
  GenesisTime time;
  std::uint64_t frameNumber = 0;
  VdpSavedState vdp;
  std::unique_ptr<fm::Ym2612State> fm;
  PsgState psg;
  bool cartMapped = false, cartProtected = false;
  std::uint8_t cartBytes[kCartridgeRamMaxSize];
  bool subReady = false;
  std::uint8_t prgRam[kScdPrgRamSize];
  std::uint8_t pcmRam[kScdPcmRamSize];
  std::uint8_t cdCache[kScdCdCacheSize];
  std::uint8_t backupRam[kScdBackupRamSize];
  std::uint8_t gateRegs[kScdGateRegsSize];
};

void SaveCpu(const M68k& cpu, StateBlockWriter& out) {
  M68kSavedState s{};
  m68k_save_state(cpu, s);
  for (std::uint32_t r : s.data_regs) out.u32(r);
  for (std::uint32_t r : s.addr_regs) out.u32(r);
  out.u32(s.other_sp);
  out.u32(s.pc);
  out.u32(s.cycle_total);
  out.bytes(s.interrupt_requests);
  out.u16(s.sr);
  out.i32(s.irq_line);
  out.i32(s.irq_seen);
  out.i32(s.irq_start);
  out.boolean(s.irq_tracking);
  out.boolean(s.irq_one_more);
}

void LoadCpu(StateChunkReader& in, M68kSavedState& s) {
  for (std::uint32_t& r : s.data_regs) r = in.u32();
  for (std::uint32_t& r : s.addr_regs) r = in.u32();
  s.other_sp = in.u32();
  s.pc = in.u32();
  s.cycle_total = in.u32();
  in.bytes(s.interrupt_requests);
  s.sr = in.u16();
  s.irq_line = in.i32();
  s.irq_seen = in.i32();
  s.irq_start = in.i32();
  s.irq_tracking = in.boolean();
  s.irq_one_more = in.boolean();
  const auto level = [](std::int32_t value) { return value >= 0 && value <= 7; };
  if ((s.sr & ~kSrBits) != 0 || !level(s.irq_line) || !level(s.irq_seen) || !level(s.irq_start)) in.fail();
}

void SaveZ80(const Z80& z80, StateBlockWriter& out) {
  const Z80Context& c = z80.context;
  for (std::uint16_t word : {c.af, c.bc, c.de, c.hl, c.ix, c.iy, c.pc, c.sp, c.af2, c.bc2, c.de2, c.hl2}) out.u16(word);
  for (std::uint8_t byte : {c.iff1, c.iff2, c.r, c.rWritten, c.i, c.lastResult, c.im, c.vector, c.irqLine}) out.u8(byte);
  out.i32(z80.run.owed);
}

void LoadZ80(StateChunkReader& in, Z80Saved& z) {
  for (std::uint16_t& word : z.words) word = in.u16();
  for (std::uint8_t* byte : {&z.iff1, &z.iff2, &z.r, &z.rWritten, &z.i, &z.lastResult, &z.im, &z.vector, &z.irqLine}) {
    *byte = in.u8();
  }
  z.owed = in.i32();
  // Owed cycles are those of interrupts taken between runs: a few at most.
  if (z.iff1 > 1 || z.iff2 > 1 || z.im > 2 || z.irqLine > 1 || z.owed < 0 || z.owed > 1000) in.fail();
}

void ApplyZ80(Z80& z80, const Z80Saved& z) {
  Z80Context& c = z80.context;
  std::uint16_t* words[12] = {&c.af, &c.bc, &c.de, &c.hl, &c.ix, &c.iy, &c.pc, &c.sp, &c.af2, &c.bc2, &c.de2, &c.hl2};
  for (int i = 0; i < 12; ++i) *words[i] = z.words[i];
  c.iff1 = z.iff1;
  c.iff2 = z.iff2;
  c.r = z.r;
  c.rWritten = z.rWritten;
  c.i = z.i;
  c.lastResult = z.lastResult;
  c.im = z.im;
  c.vector = z.vector;
  c.irqLine = z.irqLine;
  z80.run.owed = z.owed;
  z80.run.acceptAfterNext = false;
  z80.run.hidden = 0;
}

void SavePad(const PadPort& pad, StateBlockWriter& out) {
  out.u16(pad.word);
  out.u8(pad.extra);
  out.u8(pad.th);
  out.u8(pad.control);
  out.u8(pad.cycle);
  out.u64(pad.lastEdge);
}

void LoadPad(StateChunkReader& in, PadPort& pad) {
  pad.word = in.u16();
  pad.extra = in.u8();
  pad.th = in.u8();
  pad.control = in.u8();
  pad.cycle = in.u8();
  pad.lastEdge = in.u64();
  if (pad.th > 1 || pad.cycle > 4 || pad.extra > 0x0F) in.fail();
}

void WriteBlock(const GenesisConsole& genesis, std::vector<std::uint8_t>& out) {
  StateBlockWriter w(kStateKind, kStateVersion);
  w.chunk("M68K");
  SaveCpu(*genesis.main, w);
  w.chunk("SUBC");
  SaveCpu(*genesis.segaCd.cpu, w);
  w.chunk("WRAM");
  std::vector<std::uint8_t> ram(kWorkRamSize);
  CopySwapped(ram.data(), genesis.workRam, kWorkRamSize);
  w.bytes(ram);
  w.chunk("ZRAM");
  w.bytes(genesis.z80Ram);
  w.chunk("Z80 ");
  SaveZ80(genesis.z80, w);
  w.chunk("BUS ");
  w.u8(genesis.z80BusGranted);
  w.u8(genesis.z80Reset);
  w.u16(genesis.z80Bank);
  w.u8(genesis.extControl);
  w.u8(genesis.segaCd.hold);
  for (const PadPort& pad : genesis.pads) SavePad(pad, w);
  w.chunk("TIME");
  w.u64(genesis.time.frameStart);
  w.i32(genesis.time.mainClock);
  w.i32(genesis.time.z80Clock);
  w.u64(genesis.frameNumber);
  w.chunk("VDP ");
  VdpSaveState(genesis.vdp, w);
  w.chunk("FM  ");
  Ym2612SaveState(genesis.sound.fm, w);
  w.chunk("PSG ");
  PsgWriteState(genesis.sound.psg, w);
  w.chunk("CART");
  w.u32(genesis.cartRam.size);
  w.boolean(genesis.cartRam.mapped);
  w.boolean(genesis.cartRam.writeProtected);
  w.bytes(std::span<const std::uint8_t>(genesis.cartRam.bytes, genesis.cartRam.size));
  w.chunk("SCD ");
  const SegaCd& unit = genesis.segaCd;
  w.boolean(unit.ready);
  w.bytes(std::span<const std::uint8_t>(unit.prgRam, kScdPrgRamSize));
  w.bytes(unit.pcmRam);
  w.bytes(unit.cdCache);
  w.bytes(unit.backupRam);
  w.bytes(unit.gateRegs);
  const std::vector<std::uint8_t> block = w.finish();
  out.insert(out.end(), block.begin(), block.end());
}

// Reads every chunk into the pending copy; false with the reason when a
// chunk is missing, of the wrong size or holds a value out of its range.
bool ReadBlock(const GenesisConsole& genesis, std::span<const std::uint8_t> block, PendingState& p,
               std::string& error) {
  quillon::state::Reader reader;
  if (!reader.open(block, kStateKind, kStateVersion, error)) return false;
  // A chunk's reader; one that reads as failed when the block has none.
  auto chunk = [&reader](const quillon::state::Tag& tag) {
    StateChunkReader found;
    if (!reader.find(tag, found)) found.fail();
    return found;
  };
  auto check = [&error](StateChunkReader& in, const char* tag) {
    if (in.done()) return true;
    std::string name(tag);
    while (name.back() == ' ') name.pop_back();
    error = "the state is damaged (its " + name + " part is missing, of the wrong size or out of range)";
    return false;
  };

  StateChunkReader in = chunk("M68K");
  LoadCpu(in, p.main);
  if (!check(in, "M68K")) return false;
  in = chunk("SUBC");
  LoadCpu(in, p.sub);
  if (!check(in, "SUBC")) return false;
  in = chunk("WRAM");
  in.bytes(p.workRam);
  if (!check(in, "WRAM")) return false;
  in = chunk("ZRAM");
  in.bytes(p.z80Ram);
  if (!check(in, "ZRAM")) return false;
  in = chunk("Z80 ");
  LoadZ80(in, p.z80);
  if (!check(in, "Z80 ")) return false;

  in = chunk("BUS ");
  p.z80BusGranted = in.u8();
  p.z80Reset = in.u8();
  p.z80Bank = in.u16();
  p.extControl = in.u8();
  p.subHold = in.u8();
  for (PadPort& pad : p.pads) LoadPad(in, pad);
  if (p.z80BusGranted > 1 || p.z80Reset > 1 || p.z80Bank > 0x1FF || p.subHold > 1) in.fail();
  if (!check(in, "BUS ")) return false;

  in = chunk("TIME");
  p.time = GenesisTime{};
  p.time.frameStart = in.u64();
  p.time.mainClock = in.i32();
  p.time.z80Clock = in.i32();
  p.frameNumber = in.u64();
  // Between frames each processor stands within a slice of the frame's start.
  constexpr std::int32_t kFrame = static_cast<std::int32_t>(genesis_clock::kMasterPerFrame);
  if (p.time.mainClock < -kFrame || p.time.mainClock > kFrame || p.time.z80Clock < -kFrame ||
      p.time.z80Clock > kFrame) {
    in.fail();
  }
  if (!check(in, "TIME")) return false;

  in = chunk("VDP ");
  VdpLoadState(in, p.vdp);
  if (!check(in, "VDP ")) return false;
  in = chunk("FM  ");
  p.fm = std::make_unique<fm::Ym2612State>(genesis.sound.fm);
  if (!Ym2612LoadState(in, *p.fm) || !check(in, "FM  ")) {
    error = "the state is damaged (its FM part is missing, of the wrong size or out of range)";
    return false;
  }
  in = chunk("PSG ");
  p.psg = genesis.sound.psg;
  if (!PsgReadState(in, p.psg)) in.fail();
  if (!check(in, "PSG ")) return false;

  in = chunk("CART");
  // The RAM is the cartridge's (its header's): a state of another one's
  // does not fit.
  if (in.u32() != genesis.cartRam.size) in.fail();
  p.cartMapped = in.boolean();
  p.cartProtected = in.boolean();
  in.bytes(std::span<std::uint8_t>(p.cartBytes, std::min<std::uint32_t>(genesis.cartRam.size, kCartridgeRamMaxSize)));
  if (!check(in, "CART")) return false;

  in = chunk("SCD ");
  p.subReady = in.boolean();
  in.bytes(p.prgRam);
  in.bytes(p.pcmRam);
  in.bytes(p.cdCache);
  in.bytes(p.backupRam);
  in.bytes(p.gateRegs);
  return check(in, "SCD ");
}

void ApplyBlock(GenesisConsole& genesis, const PendingState& p) {
  m68k_load_state(*genesis.main, p.main);
  m68k_load_state(*genesis.segaCd.cpu, p.sub);
  CopySwapped(genesis.workRam, p.workRam, kWorkRamSize);
  std::copy(std::begin(p.z80Ram), std::end(p.z80Ram), genesis.z80Ram);
  ApplyZ80(genesis.z80, p.z80);
  genesis.z80BusGranted = p.z80BusGranted;
  genesis.z80Reset = p.z80Reset;
  genesis.z80Bank = p.z80Bank;
  genesis.extControl = p.extControl;
  genesis.segaCd.hold = p.subHold;
  genesis.pads[0] = p.pads[0];
  genesis.pads[1] = p.pads[1];
  genesis.time = p.time;
  genesis.frameNumber = p.frameNumber;
  VdpApplyState(genesis.vdp, p.vdp);
  Ym2612Assign(genesis.sound.fm, *p.fm);
  genesis.sound.psg = p.psg;
  genesis.sound.rendered = 0;

  CartridgeRam& ram = genesis.cartRam;
  ram.mapped = p.cartMapped;
  ram.writeProtected = p.cartProtected;
  if (!std::equal(ram.bytes, ram.bytes + ram.size, p.cartBytes)) {
    std::copy(p.cartBytes, p.cartBytes + ram.size, ram.bytes);
    ++ram.writes;  // the game's saved data is what the state holds now
  }

  SegaCd& unit = genesis.segaCd;
  // A unit that could not start stays off; one that ran goes on.
  unit.ready = unit.ready && p.subReady;
  std::copy(std::begin(p.prgRam), std::end(p.prgRam), unit.prgRam);
  std::copy(std::begin(p.pcmRam), std::end(p.pcmRam), unit.pcmRam);
  std::copy(std::begin(p.cdCache), std::end(p.cdCache), unit.cdCache);
  if (!std::equal(std::begin(p.backupRam), std::end(p.backupRam), unit.backupRam)) {
    std::copy(std::begin(p.backupRam), std::end(p.backupRam), unit.backupRam);
    ++unit.backupWrites;
  }
  std::copy(std::begin(p.gateRegs), std::end(p.gateRegs), unit.gateRegs);
}

}  // namespace

std::vector<std::uint8_t> GenesisSaveState(const GenesisConsole& genesis) {
  std::vector<std::uint8_t> state(kSaveStateSize);
  WriteFirstPart(genesis, state.data());
  WriteBlock(genesis, state);
  return state;
}

bool GenesisLoadState(GenesisConsole& genesis, std::span<const std::uint8_t> state, std::string& error) {
  // A short buffer or another kind of data would wipe registers and memories
  // with whatever it holds.
  if (state.size() < kSaveStateSize || std::memcmp(state.data(), "GST", 3) != 0) {
    error = "too short or no \"GST\" header";
    return false;
  }
  const std::span<const std::uint8_t> rest = state.subspan(kSaveStateSize);
  // Anything after the first part that is not a block is not ours: the first
  // part loads alone, as it always has.
  if (rest.size() < 4 || std::memcmp(rest.data(), "QLST", 4) != 0) {
    LoadFirstPart(genesis, state.data());
    return true;
  }
  auto pending = std::make_unique<PendingState>();
  if (!ReadBlock(genesis, rest, *pending, error)) return false;
  ApplyBlock(genesis, *pending);
  return true;
}
