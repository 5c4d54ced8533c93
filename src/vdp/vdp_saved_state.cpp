// The chip's part of a saved state. Loading checks the values the renderer
// and the ports index with, so that no saved state can take them out of the
// chip's tables.
#include <algorithm>
#include <iterator>

#include "state/state.h"
#include "vdp/vdp.h"

namespace {

// Inclusive at both ends: In(v, 0, 1) holds for 0 and 1 only.
bool In(std::uint32_t value, std::uint32_t low, std::uint32_t high) { return value >= low && value <= high; }

// Words go out one by one in span order, each through the writer's 16-bit put.
void PutWords(quillon::state::Writer& out, std::span<const std::uint16_t> words) {
  for (std::uint16_t word : words) out.u16(word);
}

void GetWords(quillon::state::ChunkReader& in, std::span<std::uint16_t> words) {
  for (std::uint16_t& word : words) word = in.u16();
}

}  // namespace

// Every value is written in the exact order VdpLoadState reads it back, so adding or moving a
// field means changing both functions together.
void VdpSaveState(const Vdp& vdp, quillon::state::Writer& out) {
  const VdpState& s = vdp.state;
  for (std::uint32_t value : {s.pending, s.code, s.address, s.dmaMode, s.command, s.status, s.hv}) out.u32(value);
  // One byte per register loses nothing, since VdpSetRegister masks each stored value to 0xFF.
  for (std::uint32_t value : s.registers) out.u8(static_cast<std::uint8_t>(value));
  for (std::uint32_t value : {s.planeABase, s.planeBBase, s.windowBase, s.spriteTableBase, s.hscrollBase, s.windowLeft,
                              s.windowTop, s.windowRight, s.windowBottom}) {
    out.u32(value);
  }
  // Line sprite indices also go out as bytes; loading rejects any not below
  // kVdpSpriteCacheEntries.
  for (std::uint32_t value : s.lineSprites) out.u8(static_cast<std::uint8_t>(value));
  out.u32(s.lineSpriteCount);
  out.i32(s.hintCounter);
  out.u32(s.hintPending);
  out.i32(s.interruptLevel);
  out.u32(s.line);
  out.u32(s.lineStartCycle);
  out.u32(s.lineVscroll[0]);
  out.u32(s.lineVscroll[1]);
  out.u32(s.dotOverflow);
  out.u32(s.cramChanged);
  PutWords(out, vdp.vram);
  PutWords(out, vdp.cram);
  PutWords(out, vdp.vsram);
  for (const auto& entry : vdp.spriteCache) PutWords(out, entry);
}

// Loading fills the VdpSavedState and leaves the live chip untouched. VdpApplyState copies it in
// afterwards, and only a load that returned true should be applied.
bool VdpLoadState(quillon::state::ChunkReader& in, VdpSavedState& saved) {
  VdpState& s = saved.state;
  // Starting from a value-initialised state means the memory pointers in saved.state are never
  // read from the stream. VdpApplyState keeps the chip's own pointers instead.
  s = VdpState{};
  for (std::uint32_t* value : {&s.pending, &s.code, &s.address, &s.dmaMode, &s.command, &s.status, &s.hv}) {
    *value = in.u32();
  }
  for (std::uint32_t& value : s.registers) value = in.u8();
  for (std::uint32_t* value : {&s.planeABase, &s.planeBBase, &s.windowBase, &s.spriteTableBase, &s.hscrollBase,
                               &s.windowLeft, &s.windowTop, &s.windowRight, &s.windowBottom}) {
    *value = in.u32();
  }
  for (std::uint32_t& value : s.lineSprites) {
    // Each index is checked as soon as it is read, because the renderer uses these values to index
    // the sprite cache.
    value = in.u8();
    if (value >= kVdpSpriteCacheEntries) in.fail();
  }
  s.lineSpriteCount = in.u32();
  s.hintCounter = in.i32();
  s.hintPending = in.u32();
  s.interruptLevel = in.i32();
  s.line = in.u32();
  s.lineStartCycle = in.u32();
  s.lineVscroll[0] = in.u32();
  s.lineVscroll[1] = in.u32();
  s.dotOverflow = in.u32();
  s.cramChanged = in.u32();
  // VRAM, CRAM and VSRAM contents need no check, since every access masks or wraps its address.
  GetWords(in, saved.vram);
  GetWords(in, saved.cram);
  GetWords(in, saved.vsram);
  for (auto& entry : saved.spriteCache) GetWords(in, entry);
  // Table bases lie in VRAM, the window within the screen's cells; the rest
  // are flags, counters and levels the chip itself keeps in range.
  const bool fits =
      In(s.pending, 0, 1) && In(s.code, 0, 0x3F) && In(s.dmaMode, 0, 3) && In(s.status, 0, 0xFFFF) &&
      In(s.hv, 0, 0xFFFF) && In(s.planeABase, 0, 0xFFFF) && In(s.planeBBase, 0, 0xFFFF) &&
      In(s.windowBase, 0, 0xFFFF) && In(s.spriteTableBase, 0, 0xFFFF) && In(s.hscrollBase, 0, 0xFFFF) &&
      In(s.windowLeft, 0, 63) && In(s.windowRight, 0, 63) && In(s.windowTop, 0, 31) && In(s.windowBottom, 0, 31) &&
      In(s.lineSpriteCount, 0, kVdpLineSpriteSlots) && s.hintCounter >= -1 && s.hintCounter <= 255 &&
      In(s.hintPending, 0, 1) &&
      (s.interruptLevel == -1 || s.interruptLevel == 0 || s.interruptLevel == kVdpLevelHorizontal ||
       s.interruptLevel == kVdpLevelVertical) &&
      In(s.line, 0, kVdpLinesPerFrame - 1) && In(s.lineVscroll[0], 0, 0xFFFF) && In(s.lineVscroll[1], 0, 0xFFFF) &&
      In(s.dotOverflow, 0, 1) && In(s.cramChanged, 0, 1);
  // A failed check only marks the reader as failed, and in.done() then reports it.
  if (!fits) in.fail();
  return in.done();
}

// The whole-struct assignment below would overwrite the live memory pointers. They are kept aside
// first and put back right after.
void VdpApplyState(Vdp& vdp, const VdpSavedState& saved) {
  VdpState& s = vdp.state;
  std::uint16_t* const vram = s.VRAM;
  std::uint16_t* const cram = s.CRAM;
  std::uint16_t* const vsram = s.VSRAM;
  s = saved.state;
  s.VRAM = vram;
  s.CRAM = cram;
  s.VSRAM = vsram;
  // Memory is copied into the chip's own arrays, so the saved object can be dropped once this
  // returns.
  std::copy(std::begin(saved.vram), std::end(saved.vram), vdp.vram);
  std::copy(std::begin(saved.cram), std::end(saved.cram), vdp.cram);
  std::copy(std::begin(saved.vsram), std::end(saved.vsram), vdp.vsram);
  for (std::uint32_t i = 0; i < kVdpSpriteCacheEntries; ++i) {
    vdp.spriteCache[i][0] = saved.spriteCache[i][0];
    vdp.spriteCache[i][1] = saved.spriteCache[i][1];
  }
  // The next frame's first drawn line makes its colours from the new CRAM
  // (it always makes a table).
}
