// The SG-1000's whole state as a block: the console's RAM and pads, the
// video chip with the picture it last drew (it draws one frame in two), the
// Z80 and the PSG. The cartridge is the image's; the Z80's maps are rebuilt.
//
// Chunks (version 1):
//   CONS  frames u64, RAM 8 KB, the 13 key bytes
//   VDP   video memory 16 KB, registers (16), status, control latch, write
//         flag, mode, line, first byte, data latch, address (u16), the five
//         table positions (u16 each: name, pattern, sprite attributes, sprite
//         patterns, colour), colour map (16), foreground, background, skip
//         counter, line position (u32), each line's background (192)
//   PICT  the last drawn picture, 256 x 192 colour numbers
//   Z80   the processor (z80_write_snapshot)
//   PSG   the sound chip (PsgWriteState)
#include <algorithm>
#include <memory>

#include "cpu/z80/z80.h"
#include "state/state.h"

#include "sg1000/sg1000.h"

namespace {

constexpr std::uint16_t kVersion = 1;
constexpr quillon::state::Tag kKind = "SG1K";

// Everything a block sets, read and checked before any of it is used.
struct Loaded {
  std::uint64_t frames;
  std::uint8_t ram[kSgRamSize];
  std::uint8_t keys[kSgPadLines];
  Tms9918 vdp;  // the fields a block holds
  std::array<std::uint8_t, kTmsPictureWidth * kTmsPictureLines> picture;
  Z80Snapshot z80;
  PsgState psg;
};

std::uint8_t Colour(quillon::state::ChunkReader& in) { return static_cast<std::uint8_t>(in.ranged(in.u8(), 0, 15)); }

bool ReadConsole(quillon::state::ChunkReader& in, Loaded& s) {
  s.frames = in.u64();
  in.bytes(s.ram);
  for (std::uint8_t& key : s.keys) key = in.boolean() ? 1 : 0;
  return in.done();
}

bool ReadVideo(quillon::state::ChunkReader& in, Tms9918& v) {
  in.bytes(v.memory);
  in.bytes(v.registers);
  v.status = in.u8();
  if (v.status & ~(kTmsStatusFrame | kTmsStatusCoincidence)) in.fail();
  v.controlLatch = in.boolean() ? 1 : 0;
  v.writeFlag = in.u8();
  v.mode = static_cast<std::uint8_t>(in.ranged(in.u8(), kTmsModeText, kTmsModeMulticolour));
  // States are taken between frames, when the chip waits at its first line.
  v.line = static_cast<std::uint8_t>(in.ranged(in.u8(), 0, 0));
  v.firstByte = in.u8();
  v.dataLatch = in.u8();
  v.address = static_cast<std::uint16_t>(in.ranged(in.u16(), 0, kTmsMemorySize - 1));
  for (std::uint32_t* table :
       {&v.nameTable, &v.patternTable, &v.spriteAttributeTable, &v.spritePatternTable, &v.colourTable}) {
    *table = in.ranged(in.u16(), 0, kTmsMemorySize - 1);
  }
  for (int& value : v.colourMap) value = Colour(in);
  v.foreground = Colour(in);
  v.background = Colour(in);
  v.skipCounter = static_cast<std::uint8_t>(in.ranged(in.u8(), 0, 1));
  v.linePosition = static_cast<int>(in.ranged(in.u32(), 0, kTmsPictureWidth * kTmsPictureLines));
  if (v.linePosition % kTmsPictureWidth != 0) in.fail();
  for (std::uint8_t& value : v.lineBackground) value = Colour(in);
  return in.done();
}

bool ReadPicture(quillon::state::ChunkReader& in, Loaded& s) {
  in.bytes(s.picture);
  if (std::any_of(s.picture.begin(), s.picture.end(), [](std::uint8_t n) { return n > 15; })) in.fail();
  return in.done();
}

}  // namespace

std::vector<std::uint8_t> SgSaveState(const Sg1000Console& console) {
  quillon::state::Writer out(kKind, kVersion);

  out.chunk("CONS");
  out.u64(console.frames);
  out.bytes(std::span(console.block).subspan(kSgRamStart, kSgRamSize));
  for (std::uint8_t key : console.keys) out.u8(key);

  const Tms9918& v = console.vdp;
  out.chunk("VDP ");
  out.bytes(v.memory);
  out.bytes(v.registers);
  out.u8(v.status);
  out.u8(v.controlLatch);
  out.u8(v.writeFlag);
  out.u8(v.mode);
  out.u8(v.line);
  out.u8(v.firstByte);
  out.u8(v.dataLatch);
  out.u16(v.address);
  for (std::uint32_t table : {v.nameTable, v.patternTable, v.spriteAttributeTable, v.spritePatternTable, v.colourTable}) {
    out.u16(static_cast<std::uint16_t>(table));
  }
  for (int value : v.colourMap) out.u8(static_cast<std::uint8_t>(value));
  out.u8(static_cast<std::uint8_t>(v.foreground));
  out.u8(static_cast<std::uint8_t>(v.background));
  out.u8(v.skipCounter);
  out.u32(static_cast<std::uint32_t>(v.linePosition));
  out.bytes(v.lineBackground);

  out.chunk("PICT");
  out.bytes(console.picture);
  out.chunk("Z80 ");
  z80_write_snapshot(z80_snapshot(console.z80), out);
  out.chunk("PSG ");
  PsgWriteState(console.psg, out);
  return out.finish();
}

bool SgLoadState(Sg1000Console& console, std::span<const std::uint8_t> block, std::string& error) {
  quillon::state::Reader reader;
  if (!reader.open(block, kKind, kVersion, error)) return false;

  const auto s = std::make_unique<Loaded>();
  s->psg = console.psg;  // read onto the chip as it is set up (its rate)
  quillon::state::ChunkReader in;
  const char* damaged = nullptr;
  if (!reader.find("CONS", in) || !ReadConsole(in, *s)) {
    damaged = "console";
  } else if (!reader.find("VDP ", in) || !ReadVideo(in, s->vdp)) {
    damaged = "video chip";
  } else if (!reader.find("PICT", in) || !ReadPicture(in, *s)) {
    damaged = "picture";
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
  std::copy(std::begin(s->ram), std::end(s->ram), console.block.begin() + kSgRamStart);
  std::copy(std::begin(s->keys), std::end(s->keys), console.keys);
  Tms9918& v = console.vdp;
  const Tms9918& from = s->vdp;
  std::copy(std::begin(from.memory), std::end(from.memory), v.memory);
  std::copy(std::begin(from.registers), std::end(from.registers), v.registers);
  v.status = from.status;
  v.controlLatch = from.controlLatch;
  v.writeFlag = from.writeFlag;
  v.mode = from.mode;
  v.line = from.line;
  v.firstByte = from.firstByte;
  v.dataLatch = from.dataLatch;
  v.address = from.address;
  v.nameTable = from.nameTable;
  v.patternTable = from.patternTable;
  v.spriteAttributeTable = from.spriteAttributeTable;
  v.spritePatternTable = from.spritePatternTable;
  v.colourTable = from.colourTable;
  std::copy(std::begin(from.colourMap), std::end(from.colourMap), v.colourMap);
  v.foreground = from.foreground;
  v.background = from.background;
  v.skipCounter = from.skipCounter;
  v.linePosition = from.linePosition;
  std::copy(std::begin(from.lineBackground), std::end(from.lineBackground), v.lineBackground);
  console.picture = s->picture;
  z80_restore(console.z80, s->z80);
  console.psg = s->psg;
  return true;
}
