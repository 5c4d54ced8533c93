// Line timing: HV counter, H-interrupt line counting, V-interrupt and the
// status flags owned by timing. Called between CPU slices only.
#include "vdp/vdp.h"

namespace {

void Raise(int kind) {
  if (vdp.hooks.raiseMainInterrupt) vdp.hooks.raiseMainInterrupt(kind);
}

}  // namespace

void VdpBeginFrame() { vdp.state.hintCounter = static_cast<std::int32_t>(vdp.state.registers[10]); }

void VdpSetLine(std::uint32_t line) {
  const std::uint32_t horizontal = (vdp.state.registers[12] & 1) ? 0x9F : 0x7F;
  vdp.state.hv = line * 256 + horizontal;
}

// While H-interrupts are off the counter keeps falling and is only reloaded
// by the next frame's start; enabling them then fires on the next line.
void VdpLineInterrupt() {
  VdpState& s = vdp.state;
  s.hintCounter -= 1;
  if (s.hintCounter < 0 && (s.registers[0] & 0x10)) {
    s.status |= kVdpStatusHBlank;
    Raise(kVdpInterruptHorizontal);
    s.hintCounter = static_cast<std::int32_t>(s.registers[10]);
  }
}

void VdpClearLineFlag() { vdp.state.status &= ~kVdpStatusHBlank; }

void VdpVBlankStart() {
  VdpState& s = vdp.state;
  if (s.registers[1] & 0x20) Raise(kVdpInterruptVertical);
  s.status |= kVdpStatusVInt | kVdpStatusVBlank;
}

void VdpVBlankEnd() { vdp.state.status &= ~(kVdpStatusVInt | kVdpStatusVBlank); }
