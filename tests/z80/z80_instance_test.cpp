// Instances: two processors side by side, each reaching its own owner through the
// handler context, whatever the order in which maps and context are set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "cpu/z80/z80.h"

namespace {

// An owner of one processor: RAM below 0x8000, a handler for 0x8000-0x80FF (a whole
// page), another for 0x9010-0x902F (a partly covered page, served by the region list),
// and ports; every handler call is logged with the owner it reached.
struct Owner {
  Z80 cpu;
  std::uint8_t ram[0x8000] = {};
  std::uint8_t id = 0;
  std::vector<std::uint32_t> log;  // id << 24 | kind << 16 | address
  Owner* other = nullptr;          // run from a port write, when set
  int otherUsed = -1;
};

enum Kind : std::uint32_t { kWholeRead = 1, kPartialRead, kWholeWrite, kPartialWrite, kPortIn, kPortOut, kReti };

void Log(void* context, Kind kind, std::uint16_t address) {
  Owner& owner = *static_cast<Owner*>(context);
  owner.log.push_back(std::uint32_t{owner.id} << 24 | kind << 16 | address);
}
std::uint8_t WholeRead(void* c, std::uint16_t a) { Log(c, kWholeRead, a); return static_cast<Owner*>(c)->id; }
std::uint8_t PartialRead(void* c, std::uint16_t a) { Log(c, kPartialRead, a); return static_cast<Owner*>(c)->id; }
void WholeWrite(void* c, std::uint16_t a, std::uint8_t) { Log(c, kWholeWrite, a); }
void PartialWrite(void* c, std::uint16_t a, std::uint8_t) { Log(c, kPartialWrite, a); }
std::uint8_t PortIn(void* c, std::uint16_t p) { Log(c, kPortIn, p & 0xFF); return static_cast<Owner*>(c)->id; }
void PortOut(void* c, std::uint16_t p, std::uint8_t) {
  Log(c, kPortOut, p & 0xFF);
  Owner& owner = *static_cast<Owner*>(c);
  if (owner.other != nullptr) owner.otherUsed = z80_run(owner.other->cpu, 0);
}
void Reti(void* c) { Log(c, kReti, 0); }

void MapOwner(Owner& owner) {
  Z80& cpu = owner.cpu;
  z80_clear_maps(cpu);
  z80_fetch_pages(cpu, 0x0000, 0x7FFF, owner.ram);
  z80_read_pages(cpu, 0x0000, 0x7FFF, owner.ram);
  z80_write_pages(cpu, 0x0000, 0x7FFF, owner.ram);
  z80_read_region(cpu, 0x8000, 0x80FF, WholeRead);
  z80_write_region(cpu, 0x8000, 0x80FF, WholeWrite);
  z80_read_region(cpu, 0x9010, 0x902F, PartialRead);
  z80_write_region(cpu, 0x9010, 0x902F, PartialWrite);
  z80_port_reader(cpu, PortIn);
  z80_port_writer(cpu, PortOut);
  z80_reti_hook(cpu, Reti);
  z80_close_maps(cpu);
  z80_reset_cpu(cpu);
}

// LD A,(0x8005); LD B,A; LD A,(0x9020); LD C,A; LD (0x8006),A; LD (0x9021),A;
// IN A,(0x12); OUT (0x34),A; RETI (to 0x0000, whose NOP is what the stack holds)
constexpr std::uint8_t kProgram[] = {0x3A, 0x05, 0x80, 0x47, 0x3A, 0x20, 0x90, 0x4F, 0x32, 0x06, 0x80,
                                     0x32, 0x21, 0x90, 0xDB, 0x12, 0xD3, 0x34, 0xED, 0x4D};
constexpr int kProgramCycles = 13 + 4 + 13 + 4 + 13 + 13 + 11 + 11 + 14;

std::vector<std::uint32_t> ExpectedLog(std::uint8_t id) {
  const std::uint32_t o = std::uint32_t{id} << 24;
  return {o | kWholeRead << 16 | 0x8005, o | kPartialRead << 16 | 0x9020, o | kWholeWrite << 16 | 0x8006,
          o | kPartialWrite << 16 | 0x9021, o | kPortIn << 16 | 0x12,    o | kPortOut << 16 | 0x34,
          o | kReti << 16};
}

void LoadProgram(Owner& owner) {
  std::copy(std::begin(kProgram), std::end(kProgram), owner.ram + 0x0100);
  z80_write_reg(owner.cpu, kZ80RegPC, 0x0100);
  z80_write_reg(owner.cpu, kZ80RegSP, 0x7000);
}

TEST(Z80Instances, TwoProcessorsRunSideBySideEachReachingItsOwner) {
  auto first = std::make_unique<Owner>();
  auto second = std::make_unique<Owner>();
  first->id = 1;
  second->id = 2;
  // One owner names its context before mapping, the other after: every handler
  // (whole pages, region-list pages, ports, RETI) gets it either way.
  z80_set_handler_context(first->cpu, first.get());
  MapOwner(*first);
  MapOwner(*second);
  z80_set_handler_context(second->cpu, second.get());
  LoadProgram(*first);
  LoadProgram(*second);
  z80_write_reg(second->cpu, kZ80RegDE, 0x2222);

  // Interleaved: a few cycles of one, then of the other, to the end.
  int used1 = 0, used2 = 0;
  while (used1 < kProgramCycles || used2 < kProgramCycles) {
    if (used1 < kProgramCycles) used1 += z80_run(first->cpu, 10);
    if (used2 < kProgramCycles) used2 += z80_run(second->cpu, 7);
  }
  for (const Owner* owner : {first.get(), second.get()}) {
    EXPECT_EQ(owner->log, ExpectedLog(owner->id)) << int{owner->id};
    EXPECT_EQ(z80_read_reg(owner->cpu, kZ80RegBC), 0x0101u * owner->id);
    EXPECT_EQ(z80_read_reg(owner->cpu, kZ80RegAF) >> 8, owner->id);
  }
  EXPECT_EQ(z80_read_reg(first->cpu, kZ80RegDE), 0u);
  EXPECT_EQ(z80_read_reg(second->cpu, kZ80RegDE), 0x2222u);
}

TEST(Z80Instances, AHandlerMayRunAnotherProcessorButNotItsOwn) {
  auto first = std::make_unique<Owner>();
  auto second = std::make_unique<Owner>();
  for (Owner* owner : {first.get(), second.get()}) {
    z80_set_handler_context(owner->cpu, owner);
    MapOwner(*owner);
  }
  first->ram[0x0000] = 0xD3;  // OUT (0x34),A: runs the second processor's NOP
  first->other = second.get();
  EXPECT_EQ(z80_run(first->cpu, 0), 11);
  EXPECT_EQ(first->otherUsed, 4);
  EXPECT_EQ(z80_read_reg(second->cpu, kZ80RegPC), 1u);

  first->other = first.get();  // its own: refused
  z80_write_reg(first->cpu, kZ80RegPC, 0);
  z80_run(first->cpu, 0);
  EXPECT_EQ(first->otherUsed, 0);
}

TEST(Z80Instances, ARecordLoadedIntoAnotherInstanceSearchesThatInstancesRegionList) {
  auto first = std::make_unique<Owner>();
  auto second = std::make_unique<Owner>();
  first->id = 1;
  z80_set_handler_context(first->cpu, first.get());
  MapOwner(*first);
  LoadProgram(*first);
  std::vector<std::uint8_t> record(z80_context_bytes());
  z80_save_context(first->cpu, record.data());
  z80_load_context(second->cpu, record.data());
  // The first instance's lists change; the second keeps the copy it loaded.
  z80_clear_maps(first->cpu);
  z80_run(second->cpu, kProgramCycles - 1);
  EXPECT_EQ(first->log, ExpectedLog(1)) << "the loaded record keeps its handlers and their context";
  EXPECT_EQ(z80_read_reg(second->cpu, kZ80RegBC), 0x0101u);
}

}  // namespace
