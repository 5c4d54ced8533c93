// The chip's one instance, its hooks and its resets.
#include <cstring>

#include "vdp/vdp.h"

VdpGlobals vdp;

void VdpInstallHooks(const VdpHooks& hooks) { vdp.hooks = hooks; }

void VdpReset() {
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
  s.status = 0x0200;
}

void VdpPowerUp() { std::memset(&vdp, 0, sizeof vdp); }
