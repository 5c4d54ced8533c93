// The Master System's / Game Gear's whole state as a block: the console's
// memories, ports and paging, the cartridge's RAM, the video chip, the Z80
// and the PSG. What is worked out from these (the tile cache, the sprite
// lists, the colours, the Z80's maps) is rebuilt after a load.
//
// Chunks (version 1):
//   CONS  frames u64, work RAM 8 KB, I/O control, memory control, pads 1 and 2,
//         reset, pause, start, pause held, Game Gear ports (7), cycles before
//         the run (i32), line carry (i32), slot banks (3 x u32)
//   CART  present (shown to the front end), register 0xFFFC, the 32 KB
//   VDP   registers (16), access pointer (u16), read buffer, access target,
//         video memory 16 KB, colour memory 64, first control byte, command
//         (u16), colour latch, status, line pending, line counter, line (u16),
//         H latch, vertical scroll
//   Z80   the processor (z80_write_snapshot)
//   PSG   the sound chip (PsgWriteState)
#include <algorithm>
#include <memory>

#include "cpu/z80/z80.h"
#include "state/state.h"

#include "sms/sms.h"

namespace {

constexpr std::uint16_t kVersion = 1;
constexpr std::uint32_t kBankSize = 0x4000;

const quillon::state::Tag& Kind(bool gameGear) {
  static const quillon::state::Tag kMasterSystem = "SMS ", kGameGear = "GG  ";
  return gameGear ? kGameGear : kMasterSystem;
}

// Everything a block sets, read and checked before any of it is used.
struct Loaded {
  std::uint64_t frames;
  std::array<std::uint8_t, kSmsRamSize> ram;
  std::uint8_t ioControl, memoryControl;
  SmsInput input;
  bool pauseWasHeld;
  GgPorts gg;
  int lineCyclesBefore, lineCarry;
  std::uint32_t slotBank[3];
  bool cartRamPresent;
  std::uint8_t cartRamControl;
  std::vector<std::uint8_t> cartRam;
  SmsVdp vdp;
  std::uint8_t videoMemory[kSmsVideoMemorySize];
  std::uint8_t colourMemory[kGgColourMemorySize];
  bool firstControlByte;
  std::uint16_t command;
  std::uint8_t colourLatch, status;
  bool linePending;
  std::uint8_t lineCounter;
  int line;
  std::uint8_t hLatch, verticalScroll;
  Z80Snapshot z80;
  PsgState psg;
};

bool ReadConsole(quillon::state::ChunkReader& in, Loaded& s) {
  s.frames = in.u64();
  in.bytes(s.ram);
  s.ioControl = in.u8();
  s.memoryControl = in.u8();
  s.input.pad1 = in.u8();
  s.input.pad2 = in.u8();
  s.input.reset = in.boolean();
  s.input.pause = in.boolean();
  s.input.start = in.boolean();
  s.pauseWasHeld = in.boolean();
  in.bytes(s.gg.registers);
  s.lineCyclesBefore = static_cast<int>(in.ranged(in.u32(), 0, 2 * kSmsCyclesPerLine));
  // A line's run overruns its budget by an instruction and an interrupt's
  // acceptance at most.
  s.lineCarry = in.i32();
  if (s.lineCarry > 0 || s.lineCarry < -128) in.fail();
  for (std::uint32_t& bank : s.slotBank) {
    bank = in.ranged(in.u32(), 0, 0xFF * kBankSize);
    if (bank % kBankSize != 0) in.fail();
  }
  return in.done();
}

bool ReadCartridgeRam(quillon::state::ChunkReader& in, Loaded& s) {
  s.cartRamPresent = in.boolean();
  s.cartRamControl = in.u8();
  s.cartRam.assign(kSmsCartRamSize, 0);
  in.bytes(s.cartRam);
  // RAM paged into slot 2 is RAM the cartridge has.
  if ((s.cartRamControl & 0x08) && !s.cartRamPresent) in.fail();
  return in.done();
}

bool ReadVideo(quillon::state::ChunkReader& in, Loaded& s, bool gameGear) {
  for (std::uint16_t& value : s.vdp.registers) value = in.u8();
  s.vdp.accessPointer = in.u16();
  s.vdp.readBuffer = in.u8();
  const bool colours = in.boolean();
  s.vdp.accessTarget = colours ? SmsVdpTarget::ColourMemory : SmsVdpTarget::VideoMemory;
  const int targetSize = !colours ? kSmsVideoMemorySize : gameGear ? kGgColourMemorySize : kSmsColourMemorySize;
  if (s.vdp.accessPointer >= targetSize) in.fail();
  in.bytes(s.videoMemory);
  in.bytes(s.colourMemory);
  s.firstControlByte = in.boolean();
  s.command = in.u16();
  s.colourLatch = in.u8();
  s.status = in.u8();
  if (s.status & ~(kSmsStatusFrame | kSmsStatusOverflow | kSmsStatusCollision)) in.fail();
  s.linePending = in.boolean();
  s.lineCounter = in.u8();
  s.line = static_cast<int>(in.ranged(in.u16(), 0, kSmsLinesPerFrame - 1));
  s.hLatch = in.u8();
  s.verticalScroll = in.u8();
  return in.done();
}

}  // namespace

std::vector<std::uint8_t> SmsSaveState(const SmsConsole& console) {
  quillon::state::Writer out(Kind(console.gameGear), kVersion);

  out.chunk("CONS");
  out.u64(console.frames);
  out.bytes(console.ram);
  out.u8(console.ioControl);
  out.u8(console.memoryControl);
  out.u8(console.input.pad1);
  out.u8(console.input.pad2);
  out.boolean(console.input.reset);
  out.boolean(console.input.pause);
  out.boolean(console.input.start);
  out.boolean(console.pauseWasHeld);
  out.bytes(console.gg.registers);
  out.i32(console.lineCyclesBefore);
  out.i32(console.lineCarry);
  for (std::uint32_t bank : console.slotBank) out.u32(bank);

  out.chunk("CART");
  out.boolean(console.cartRamPresent);
  out.u8(console.cartRamControl);
  out.bytes(console.cartRam);

  const SmsVideo& video = console.video;
  out.chunk("VDP ");
  for (std::uint16_t value : video.vdp.registers) out.u8(static_cast<std::uint8_t>(value));
  out.u16(video.vdp.accessPointer);
  out.u8(video.vdp.readBuffer);
  out.boolean(video.vdp.accessTarget == SmsVdpTarget::ColourMemory);
  out.bytes(video.videoMemory);
  out.bytes(video.colourMemory);
  out.boolean(video.firstControlByte);
  out.u16(video.command);
  out.u8(video.colourLatch);
  out.u8(video.status);
  out.boolean(video.linePending);
  out.u8(video.lineCounter);
  out.u16(static_cast<std::uint16_t>(video.line));
  out.u8(video.hLatch);
  out.u8(video.verticalScroll);

  out.chunk("Z80 ");
  z80_write_snapshot(z80_snapshot(console.z80), out);
  out.chunk("PSG ");
  PsgWriteState(console.psg, out);
  return out.finish();
}

bool SmsLoadState(SmsConsole& console, std::span<const std::uint8_t> block, std::string& error) {
  quillon::state::Reader reader;
  if (!reader.open(block, Kind(console.gameGear), kVersion, error)) return false;

  const auto s = std::make_unique<Loaded>();
  s->psg = console.psg;  // read onto the chip as it is set up (its rate)
  quillon::state::ChunkReader in;
  const char* damaged = nullptr;
  if (!reader.find("CONS", in) || !ReadConsole(in, *s)) {
    damaged = "console";
  } else if (!reader.find("CART", in) || !ReadCartridgeRam(in, *s)) {
    damaged = "cartridge RAM";
  } else if (!reader.find("VDP ", in) || !ReadVideo(in, *s, console.gameGear)) {
    damaged = "video chip";
  } else if (!reader.find("Z80 ", in) || !z80_read_snapshot(in, s->z80)) {
    damaged = "Z80";
  } else if (!reader.find("PSG ", in) || !PsgReadState(in, s->psg)) {
    damaged = "sound chip";
  }
  if (damaged) {
    error = std::string("the state is damaged (its ") + damaged + " part)";
    return false;
  }

  console.frames = s->frames;
  console.ram = s->ram;
  console.ioControl = s->ioControl;
  console.memoryControl = s->memoryControl;
  console.input = s->input;
  console.pauseWasHeld = s->pauseWasHeld;
  console.gg = s->gg;
  console.lineCyclesBefore = s->lineCyclesBefore;
  console.lineCarry = s->lineCarry;
  std::copy(std::begin(s->slotBank), std::end(s->slotBank), console.slotBank);
  // The RAM of a state replaces the cartridge's: the front end learns of it
  // as of a write.
  console.cartRamPresent = s->cartRamPresent;
  console.cartRamControl = s->cartRamControl;
  console.cartRam = s->cartRam;
  ++console.cartRamWrites;

  SmsVideo& video = console.video;
  video.vdp = s->vdp;
  std::copy(std::begin(s->videoMemory), std::end(s->videoMemory), video.videoMemory);
  std::copy(std::begin(s->colourMemory), std::end(s->colourMemory), video.colourMemory);
  video.firstControlByte = s->firstControlByte;
  video.command = s->command;
  video.colourLatch = s->colourLatch;
  video.status = s->status;
  video.linePending = s->linePending;
  video.lineCounter = s->lineCounter;
  video.line = s->line;
  video.hLatch = s->hLatch;
  video.verticalScroll = s->verticalScroll;
  video.stamp = 0;
  std::fill(std::begin(video.spriteStamp), std::end(video.spriteStamp), 0u);
  SmsVdpDecodeTiles(video);
  SmsVdpRebuildPalette(video);

  SmsMapMemory(console);
  z80_restore(console.z80, s->z80);
  console.psg = s->psg;
  return true;
}
