// The chip's set-up: its hooks and its reset.
#include "vdp/vdp.h"
#include "vdp/vdp_memory.h"

void VdpInstallHooks(Vdp& vdp, const VdpHooks& hooks) { vdp.hooks = hooks; }

void VdpReset(Vdp& vdp) {
  VdpState& s = vdp.state;
  s.VRAM = vdp.vram;
  s.CRAM = vdp.cram;
  s.VSRAM = vdp.vsram;
  s.planeABase = 0;
  s.planeBBase = 0;
  s.hscrollBase = 0;
  s.hv = 0;
  s.dmaMode = 0;
  s.pending = 0;
  s.status = kVdpStatusFifoEmpty;
  s.hintPending = 0;
  s.line = 0;
  s.lineStartCycle = vdp.hooks.mainCycles ? vdp.hooks.mainCycles(vdp.hooks.context) : 0;
  s.cramChanged = 1;
  // Whatever the lines carried before, the CPU hears the chip's level anew.
  s.interruptLevel = -1;
  vdp_internal::UpdateInterruptLevel(vdp);
}

void VdpMemoriesReplaced(Vdp& vdp) {
  vdp_internal::RefreshSpriteCache(vdp);
  vdp.state.cramChanged = 1;
}
