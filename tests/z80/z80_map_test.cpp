// Memory maps (pages, regions with partial pages), ports, and the record as handlers
// see it during a run.
#include "z80_fixture.h"

namespace {

std::uint8_t bank[0x400];
std::uint8_t otherBank[0x100];
std::vector<std::uint16_t> handlerReads;
std::vector<std::pair<std::uint16_t, std::uint8_t>> handlerWrites;

std::uint8_t ReadHandler(void*, std::uint16_t address) {
  handlerReads.push_back(address);
  return static_cast<std::uint8_t>(address ^ 0x5A);
}
void WriteHandler(void*, std::uint16_t address, std::uint8_t data) { handlerWrites.emplace_back(address, data); }

class Z80MapTest : public Z80Test {
 protected:
  void SetUp() override {
    Z80Test::SetUp();
    for (unsigned i = 0; i < sizeof bank; ++i) bank[i] = static_cast<std::uint8_t>(i * 7);
    handlerReads.clear();
    handlerWrites.clear();
  }
  // Maps RAM for 0x0000-0x3FFF only, then the test's regions, then closes the maps.
  void LowRamOnly() {
    z80_clear_maps(cpu);
    z80_fetch_pages(cpu, 0x0000, 0x3FFF, ram);
    z80_read_pages(cpu, 0x0000, 0x3FFF, ram);
    z80_write_pages(cpu, 0x0000, 0x3FFF, ram);
  }
  // LD A,(nn) through the interpreter.
  std::uint8_t CpuRead(std::uint16_t address) {
    Program({0x3A, static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8)});
    z80_run(cpu, 0);
    return static_cast<std::uint8_t>(Reg(kZ80RegAF) >> 8);
  }
  // LD (nn),A through the interpreter.
  void CpuWrite(std::uint16_t address, std::uint8_t value) {
    Program({0x32, static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8)});
    SetReg(kZ80RegAF, static_cast<std::uint32_t>(value) << 8);
    z80_run(cpu, 0);
  }
};

TEST_F(Z80MapTest, RegionsServePartialPagesThroughTheListAndWholePagesDirectly) {
  LowRamOnly();
  z80_read_region(cpu, 0x4010, 0x402F, ReadHandler);  // inside one page
  z80_read_region(cpu, 0x4030, 0x417F, bank);         // starts and ends inside pages
  z80_write_region(cpu, 0x4010, 0x402F, WriteHandler);
  z80_write_region(cpu, 0x4030, 0x417F, bank);
  z80_close_maps(cpu);

  EXPECT_EQ(CpuRead(0x4000), 0xFF);  // list-served page, no region: the catch-all
  EXPECT_EQ(CpuRead(0x4010), 0x10 ^ 0x5A);
  EXPECT_EQ(CpuRead(0x402F), 0x2F ^ 0x5A);
  EXPECT_EQ(CpuRead(0x4030), bank[0]);
  EXPECT_EQ(CpuRead(0x40FF), bank[0xCF]);
  EXPECT_EQ(CpuRead(0x4100), bank[0xD0]);
  EXPECT_EQ(CpuRead(0x417F), bank[0x14F]);
  EXPECT_EQ(CpuRead(0x4180), 0xFF);
  EXPECT_EQ(handlerReads, (std::vector<std::uint16_t>{0x4010, 0x402F}));

  CpuWrite(0x4020, 0x11);
  CpuWrite(0x4031, 0x22);
  CpuWrite(0x4170, 0x33);
  CpuWrite(0x4190, 0x44);  // uncovered: dropped
  CpuWrite(0x5000, 0x55);  // unmapped page: dropped
  EXPECT_EQ(handlerWrites, (std::vector<std::pair<std::uint16_t, std::uint8_t>>{{0x4020, 0x11}}));
  EXPECT_EQ(bank[0x01], 0x22);
  EXPECT_EQ(bank[0x140], 0x33);
  EXPECT_EQ(CpuRead(0x4190), 0xFF);
  EXPECT_EQ(CpuRead(0x5000), 0xFF);
}

TEST_F(Z80MapTest, WholePageRegionsAndTheirBases) {
  LowRamOnly();
  z80_read_region(cpu, 0x8000, 0x83FF, bank);
  z80_write_region(cpu, 0x8000, 0x80FF, WriteHandler);
  z80_read_region(cpu, 0x9000, 0x90FF, ReadHandler);
  z80_close_maps(cpu);
  EXPECT_EQ(CpuRead(0x8000), bank[0]);
  EXPECT_EQ(CpuRead(0x83FF), bank[0x3FF]);
  EXPECT_EQ(CpuRead(0x9042), 0x42 ^ 0x5A);
  CpuWrite(0x80FF, 0x99);
  EXPECT_EQ(handlerWrites.size(), 1u);
}

TEST_F(Z80MapTest, UnmappedFetchesExecuteRst38) {
  z80_fetch_pages(cpu, 0x9000, 0x90FF, nullptr);
  SetReg(kZ80RegPC, 0x9000);
  EXPECT_EQ(z80_run(cpu, 0), 11);
  EXPECT_EQ(Reg(kZ80RegPC), 0x0038u);
  EXPECT_EQ(PeekWord(0xEFFE), 0x9001u);
}

TEST_F(Z80MapTest, ClearMapsDropsDataPagesButKeepsFetchPages) {
  ram[0x0100] = 0x3E;  // LD A,0x77
  ram[0x0101] = 0x77;
  ram[0x2000] = 0x12;
  z80_clear_maps(cpu);
  EXPECT_EQ(CpuRead(0x2000), 0xFF);  // fetch still works, data reads give 0xFF
  CpuWrite(0x2000, 0x34);
  EXPECT_EQ(ram[0x2000], 0x12);
}

TEST_F(Z80MapTest, PortAddressesOfTheIoForms) {
  const struct {
    std::vector<std::uint8_t> bytes;
    std::uint16_t af;
    std::uint16_t bc;
    PortAccess access;
  } cases[] = {
      {{0xDB, 0x7E}, 0x1200, 0x0000, {0x127E, 0xA5, false}},  // IN A,(n): A * 256 + n
      {{0xD3, 0xBF}, 0x3400, 0x0000, {0x34BF, 0x34, true}},   // OUT (n),A
      {{0xED, 0x40}, 0x0000, 0x1234, {0x1234, 0xA5, false}},  // IN B,(C): BC
      {{0xED, 0x70}, 0x0000, 0x1234, {0x1234, 0xA5, false}},  // IN (C)
      {{0xED, 0x51}, 0x0000, 0x5678, {0x5678, 0x00, true}},   // OUT (C),D (D = 0)
      {{0xED, 0x71}, 0x0000, 0x5678, {0x5678, 0x00, true}},   // OUT (C),0
      {{0xED, 0xA2}, 0x0000, 0x0210, {0x0010, 0xA5, false}},  // INI: C alone
      {{0xED, 0xBA}, 0x0000, 0x0210, {0x0010, 0xA5, false}},  // INDR
      {{0xED, 0xA3}, 0x0000, 0x0310, {0x0010, 0x00, true}},   // OUTI
      {{0xED, 0xBB}, 0x0000, 0x0310, {0x0010, 0x00, true}},   // OTDR
  };
  for (const auto& test : cases) {
    ports.clear();
    ram[0x2000] = 0;
    for (std::size_t i = 0; i < test.bytes.size(); ++i) ram[0x0100 + i] = test.bytes[i];
    SetReg(kZ80RegPC, 0x0100);
    SetReg(kZ80RegAF, test.af);
    SetReg(kZ80RegBC, test.bc);
    SetReg(kZ80RegDE, 0);
    SetReg(kZ80RegHL, 0x2000);
    z80_run(cpu, 0);
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0], test.access) << std::hex << int(test.bytes[1]);
  }
}

TEST_F(Z80MapTest, BlockInputRepeatsUntilBIsZero) {
  Program({0xED, 0xB2});  // INIR
  SetReg(kZ80RegBC, 0x0342);
  SetReg(kZ80RegHL, 0x2000);
  EXPECT_EQ(z80_run(cpu, 1), 21);
  EXPECT_EQ(z80_run(cpu, 1), 21);
  EXPECT_EQ(z80_run(cpu, 1), 16);
  EXPECT_EQ(Reg(kZ80RegPC), 0x0102u);
  EXPECT_EQ(Reg(kZ80RegBC), 0x0042u);
  EXPECT_EQ(Reg(kZ80RegHL), 0x2003u);
  EXPECT_EQ(PeekWord(0x2000), 0xA5A5u);
  EXPECT_EQ(Peek(0x2002), 0xA5);
  EXPECT_NE(Reg(kZ80RegAF) & 0x40, 0u);  // Z: B reached zero
  EXPECT_EQ(ports.size(), 3u);
}

// --- The record around handler calls ------------------------------------------------

struct Seen {
  std::uint32_t pc, af, bc, de, hl, ix, sp;
  int cyclesDone;
};
Seen seen;
bool haltSlice = false;
bool setBc = false;

void WatchingWrite(void* context, std::uint16_t, std::uint8_t) {
  Z80& cpu = FixtureOf(context).cpu;
  seen = {z80_read_reg(cpu, kZ80RegPC), z80_read_reg(cpu, kZ80RegAF), z80_read_reg(cpu, kZ80RegBC),
          z80_read_reg(cpu, kZ80RegDE), z80_read_reg(cpu, kZ80RegHL), z80_read_reg(cpu, kZ80RegIX),
          z80_read_reg(cpu, kZ80RegSP), z80_cycles_done(cpu)};
  if (haltSlice) z80_halt_slice(cpu);
  if (setBc) z80_write_reg(cpu, kZ80RegBC, 0xBEEF);
  z80_clear_irq(cpu);
  EXPECT_EQ(z80_run(cpu, 100), 0);  // no nested runs
}

// Bank switching from a write handler: the written byte picks the bank at 0x4000.
void BankSwitch(void* context, std::uint16_t, std::uint8_t data) {
  z80_read_pages(FixtureOf(context).cpu, 0x4000, 0x40FF, data == 0 ? bank : otherBank);
}

TEST_F(Z80MapTest, HandlersSeeTheRegistersAsTheyStand) {
  z80_write_region(cpu, 0x8000, 0x80FF, WatchingWrite);
  Program({0x23, 0x32, 0x00, 0x80, 0x00});  // INC HL; LD (0x8000),A; NOP
  SetReg(kZ80RegAF, 0x12D7);
  SetReg(kZ80RegBC, 0x3456);
  SetReg(kZ80RegDE, 0x789A);
  SetReg(kZ80RegHL, 0x1FFF);
  SetReg(kZ80RegIX, 0x4321);
  z80_assert_irq(cpu, 0xFF);  // disabled: only the line goes up
  haltSlice = false;
  setBc = false;
  EXPECT_EQ(z80_run(cpu, 100), 103);  // then NOPs until the budget is spent
  EXPECT_EQ(seen.pc, 0x0104u);  // just past the bytes fetched so far
  EXPECT_EQ(seen.af, 0x12D7u);
  EXPECT_EQ(seen.bc, 0x3456u);
  EXPECT_EQ(seen.de, 0x789Au);
  EXPECT_EQ(seen.hl, 0x2000u);  // HL is written back too
  EXPECT_EQ(seen.ix, 0x4321u);
  EXPECT_EQ(seen.sp, 0xF000u);
  EXPECT_EQ(seen.cyclesDone, 6);  // INC HL done; the store is charged after it
  EXPECT_EQ(Reg(kZ80RegIrqLine), 0u);
}

TEST_F(Z80MapTest, HandlerCanEndTheSliceAndChangeRegisters) {
  z80_write_region(cpu, 0x8000, 0x80FF, WatchingWrite);
  Program({0x23, 0x32, 0x00, 0x80, 0x00});
  haltSlice = true;
  setBc = true;
  EXPECT_EQ(z80_run(cpu, 1000), 6 + 13);  // ends after the store, counting only cycles used
  EXPECT_EQ(Reg(kZ80RegPC), 0x0104u);
  EXPECT_EQ(Reg(kZ80RegBC), 0xBEEFu);
  EXPECT_EQ(z80_cycles_done(cpu), 19);
  haltSlice = false;
  setBc = false;
}

TEST_F(Z80MapTest, BankSwitchFromAWriteHandlerTakesEffectAtOnce) {
  otherBank[0x10] = 0x66;
  z80_read_pages(cpu, 0x4000, 0x40FF, bank);
  z80_write_region(cpu, 0xFF00, 0xFFFF, BankSwitch);
  // LD (0xFFFF),A; LD A,(0x4010)
  Program({0x32, 0xFF, 0xFF, 0x3A, 0x10, 0x40});
  SetReg(kZ80RegAF, 0x0100);
  z80_run(cpu, 20);
  EXPECT_EQ(Reg(kZ80RegAF) >> 8, 0x66u);
}

}  // namespace
