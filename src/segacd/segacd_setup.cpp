// Setting the unit up for a run, its per-line slice and its interrupts.
#include <cstdio>
#include <cstring>
#include <new>

#include "cpu/m68k/m68k.h"
#include "debugger/debugger.h"
#include "genesis/genesis.h"
#include "segacd/segacd.h"
#include "segacd/segacd_internal.h"
#include "shell/shell.h"

namespace {

// A fresh zero-filled buffer in place of the last run's; false after the
// message when there is no memory for it.
bool Allocate(std::unique_ptr<std::uint8_t[]>& buffer, std::uint32_t size, const char* failure) {
  buffer.reset();
  buffer.reset(new (std::nothrow) std::uint8_t[size]());
  if (buffer) return true;
  ShowProgramMessage(failure);
  return false;
}

void RegisterWithDebugger() {
  CpuDescriptor descriptor = {};
  std::snprintf(descriptor.name, sizeof descriptor.name, "%s", "SegaCD 68k");
  descriptor.fetch = m68k_sub_peek_word;
  descriptor.execute = m68k_sub_run;
  descriptor.interrupt = m68k_sub_interrupt;
  descriptor.flushInterrupts = m68k_sub_service_interrupts;
  descriptor.context = m68k_live_context(m68kSub);
  DbgRegisterCpu(1, descriptor);
}

}  // namespace

void ScdSetUp() {
  segaCd.ready = false;
  segaCd.backupWritable = false;
  segaCd.registersReported.reset();
  M68kContext& context = *m68k_live_context(m68kSub);
  context = M68kContext{};

  // A failure leaves the unit half set up: it never runs and stores nothing,
  // and the console's run goes on without it.
  if (!Allocate(segaCd.prgRam, kScdPrgRamSize + kScdFetchSlack, "Error allocating memory for SegaCD RAM") ||
      !Allocate(segaCd.pcmRam, kScdPcmRamSize, "Error allocating memory for SegaCD PCM Memory") ||
      !Allocate(segaCd.cdCache, kScdCdCacheSize, "Erorr allocating memory for SegaCD CD CACHE") ||
      !Allocate(segaCd.backupRam, kScdBackupRamSize, "Erorr allocating memory for SegaCD Backup RAM")) {
    return;
  }

  std::memset(segaCd.prgRam.get() + kScdPrgRamSize, 0xFF, kScdFetchSlack);
  ScdInstallMaps(context);
  ScdLoadBios();
  ScdLoadBackup();

  // Without a BIOS the memory is zero: stack pointer 0 and PC 0, a valid start.
  if (m68k_reset(m68kSub) != 0) {
    // A BIOS that cannot start (an odd start address) is the user's input:
    // the unit stays off and the console runs on without it.
    ShowProgramMessage("68000 core failed to initialize (SCD): the BIOS's start address is odd; the SegaCD unit "
                       "stays off");
    return;
  }
  RegisterWithDebugger();
  segaCd.ready = true;
}

void ScdRunLine() {
  if (genesis.subCpuHold == 1 || !segaCd.ready) return;
  m68k_take_cycles(m68kSub);
  m68k_run(m68kSub, kScdLineCycles);
}

void ScdRaiseInterrupt(int cause) {
  switch (cause) {
    case 0: m68k_interrupt(m68kSub, 6, -1); break;
    case 1: m68k_interrupt(m68kSub, 4, -1); break;
    case 2: m68k_interrupt(m68kSub, 2, -1); break;
    default: break;
  }
}
