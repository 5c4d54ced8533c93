// The SegaCD unit: the sub-CPU's maps and byte order, the BIOS image, the
// backup memory, the main CPU's control register, interrupts, and the unit
// inside Genesis runs. Sub-CPU programs come in small BIOS images made here.
// (The BIOS and backup files, read and written by the front ends:
// frontend/game_test.cpp.)
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "cpu/m68k/m68k.h"
#include "debugger/debugger.h"
#include "frontend/frontend.h"
#include "genesis/genesis.h"
#include "segacd/segacd.h"
#include "support/console_fixture.h"
#include "support/fake_machine.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kBiosStart = 0x200;   // where the test BIOS programs start
constexpr std::uint32_t kBiosStack = 0x70000;

// A BIOS image in file (68000) order: reset vectors, a program at 0x200.
struct Bios {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kScdBiosSize);

  Bios() {
    Long(0, kBiosStack);
    Long(4, kBiosStart);
  }
  Bios& Long(std::uint32_t at, std::uint32_t value) {
    return Words(at, {static_cast<std::uint16_t>(value >> 16), static_cast<std::uint16_t>(value)});
  }
  Bios& Words(std::uint32_t at, std::initializer_list<std::uint16_t> words) {
    for (std::uint16_t word : words) {
      bytes[at++] = static_cast<std::uint8_t>(word >> 8);
      bytes[at++] = static_cast<std::uint8_t>(word);
    }
    return *this;
  }
  Bios& Program(std::initializer_list<std::uint16_t> words) { return Words(kBiosStart, words); }
};

class SegaCdTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // The user's data folder lies in the test's directory.
    const char* before = std::getenv("XDG_DATA_HOME");
    dataHomeBefore_ = before ? std::optional<std::string>(before) : std::nullopt;
    ::setenv("XDG_DATA_HOME", (Dir() / "data").c_str(), 1);
    // A recognisable cartridge image, to see what the BIOS replaces (it
    // starts at 0x200 like the tiny cartridge).
    cartridge_ = Pattern(0x40000);
    const std::uint8_t vectors[8] = {0x00, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x02, 0x00};
    std::copy(vectors, vectors + 8, cartridge_.begin());
  }

  void TearDown() override {
    if (dataHomeBefore_) {
      ::setenv("XDG_DATA_HOME", dataHomeBefore_->c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
    ConsoleTest::TearDown();
  }

  // Where the front ends keep the backup memory.
  std::string BackupPath() const { return (Dir() / "data/quillon" / quillon::frontend::kSegaCdBackupFileName).string(); }
  // Sets the unit up with a BIOS (an empty program).
  void SetUpWithBios() { SetUpWith(Bios().Program({0x60FE})); }

  // Sets the unit up with the BIOS and the backup memory's content.
  void SetUpWith(const Bios& bios, std::vector<std::uint8_t> backup = {}) {
    bios_ = bios.bytes;
    backup_ = std::move(backup);
    ScdSetUp();
  }

  // What a Genesis machine does for the unit: a new console around the
  // cartridge with the BIOS and backup memory the front end read.
  void ScdSetUp() {
    console_ = std::make_unique<GenesisConsole>();
    quillon::MachineOptions options;
    options.segaCdBios = bios_;
    options.segaCdBackup = backup_;
    std::string error;
    ASSERT_TRUE(GenesisStart(*console_, cartridge_, options, error)) << error;
    ShowUnitMessages();
  }

  GenesisConsole& Genesis() { return *console_; }
  SegaCd& Unit() { return console_->segaCd; }
  M68kContext& Sub() { return *m68k_live_context(*Unit().cpu); }

  // Lines of the unit's slice; what it tells goes to the console, as a run
  // prints it.
  void RunLines(int lines) {
    for (int i = 0; i < lines; ++i) ScdRunLine(Unit());
    ShowUnitMessages();
  }
  void ShowUnitMessages() {
    for (const std::string& message : Unit().messages) ConPrintf("%s\n", message.c_str());
    Unit().messages.clear();
  }

  static std::uint16_t HostWord(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }

  std::vector<std::uint8_t> cartridge_;
  std::unique_ptr<GenesisConsole> console_;
  std::vector<std::uint8_t> bios_, backup_;

 private:
  std::optional<std::string> dataHomeBefore_;
};

// ---------------------------------------------------------------- memory

TEST_F(SegaCdTest, SubCpuReachesItsMemoriesThroughItsMaps) {
  // The backup file seeds the word at 0xFE4000 with 0x1234 (low byte first).
  std::vector<std::uint8_t> backup(kScdBackupRamSize);
  backup[0x4000] = 0x34;
  backup[0x4001] = 0x12;
  SetUpWith(Bios().Program({
      0x13FC, 0x0012, 0x00FE, 0x0001,          // move.b #$12,$FE0001
      0x3039, 0x00FE, 0x0000,                  // move.w $FE0000,d0
      0x33FC, 0xABCD, 0x00FE, 0x4000,          // move.w #$ABCD,$FE4000 (no writes there)
      0x3239, 0x00FE, 0x4000,                  // move.w $FE4000,d1
      0x3439, 0x00FD, 0x0000,                  // move.w $FD0000,d2 (nothing there)
      0x13FC, 0x005A, 0x00FF, 0x8005,          // move.b #$5A,$FF8005
      0x1639, 0x00FF, 0x8005,                  // move.b $FF8005,d3
      0x33FC, 0x4321, 0x00FF, 0x4000,          // move.w #$4321,$FF4000 (no writes there)
      0x3839, 0x00FF, 0x4000,                  // move.w $FF4000,d4
      0x33FC, 0x7777, 0x00FF, 0x3FFE,          // move.w #$7777,$FF3FFE
      0x23FC, 0x1122, 0x3344, 0x000B, 0xFFFC,  // move.l #$11223344,$0BFFFC (top of word memory)
      0x2A39, 0x000B, 0xFFFC,                  // move.l $0BFFFC,d5
      0x60FE,                                  // bra.s *
  }), backup);
  ASSERT_TRUE(Unit().ready);
  RunLines(4);

  const M68kContext& sub = Sub();
  EXPECT_EQ(sub.data_regs[0] & 0xFFFF, 0x0012u);
  EXPECT_EQ(sub.data_regs[1] & 0xFFFF, 0x1234u);
  EXPECT_EQ(sub.data_regs[2] & 0xFFFF, 0xFFFFu);
  EXPECT_EQ(sub.data_regs[3] & 0xFF, 0x5Au);
  EXPECT_EQ(sub.data_regs[4] & 0xFFFF, 0x0000u);
  EXPECT_EQ(sub.data_regs[5], 0x11223344u);

  EXPECT_EQ(HostWord(&Unit().backupRam[0]), 0x0012);
  EXPECT_EQ(HostWord(&Unit().backupRam[0x4000]), 0x1234);
  EXPECT_EQ(Unit().gateRegs[0x004], 0x5A);
  EXPECT_EQ(HostWord(&Unit().pcmRam[0x3FFE]), 0x7777);
  EXPECT_EQ(HostWord(&Unit().pcmRam[0x4000]), 0x0000);
  EXPECT_EQ(HostWord(&Unit().prgRam[0xBFFFC]), 0x1122);
  EXPECT_EQ(HostWord(&Unit().prgRam[0xBFFFE]), 0x3344);

  // Told once: the first access to a register that does nothing here; the
  // memories are not traced.
  const std::string trace = console.output;
  EXPECT_NE(trace.find("SegaCD: the sub-CPU reached register ff8005 (WriteByte)"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("fe0001"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("ReadByte"), std::string::npos) << trace;

  // The memory is kept (and handed to the front end's file) in host order:
  // the byte at 0xFE0001 is byte 0.
  EXPECT_EQ(Unit().backupRam[0], 0x12);
  EXPECT_EQ(Unit().backupRam[1], 0x00);
  EXPECT_EQ(Unit().backupRam[0x4000], 0x34);
}

TEST_F(SegaCdTest, RegisterAccessesAreToldOncePerRegisterExceptInVerboseMode) {
  // A BIOS polling one register: tst.b $FF8003; beq.s back.
  const Bios bios = Bios().Program({0x4A39, 0x00FF, 0x8003, 0x67F8});
  SetUpWith(bios);
  RunLines(60 * 262);  // a second of polling
  const std::string quiet = console.output;
  EXPECT_LT(quiet.size(), 1000u) << quiet.substr(0, 1000);
  EXPECT_NE(quiet.find("register ff8003 (ReadByte)"), std::string::npos) << quiet;

  // Verbose mode (the debugger turns it on): every access, data in as many
  // digits as it has.
  SetUpWith(bios);
  Unit().traceAccesses = true;
  RunLines(1);
  ScdPokeByte(Unit(), 0xFE0001, 0x12);
  ScdPokeWord(Unit(), 0x0BFFFC, 0x1122);
  ShowUnitMessages();
  const std::string verbose = console.output.substr(quiet.size());
  EXPECT_NE(verbose.find("SegaCD: ReadByte: 00ff8003\nSegaCD: ReadByte: 00ff8003\n"), std::string::npos);
  EXPECT_NE(verbose.find("SegaCD: WriteByte: 00fe0001 12\n"), std::string::npos) << verbose.substr(0, 200);
  EXPECT_NE(verbose.find("SegaCD: WriteWord: 000bfffc 1122\n"), std::string::npos);
}

TEST_F(SegaCdTest, InstructionsAtTheEndOfWordMemoryFetchNothingBeyondIt) {
  // An instruction in the last word whose operand lies past the memory (move.l
  // #imm,d0; jmp abs.l): the operand reads as nothing mapped does (all ones),
  // and nothing outside the memory's buffer is touched (the sanitizer build
  // checks that).
  SetUpWithBios();
  for (const std::uint16_t opcode : {0x203C, 0x4EF9}) {
    SCOPED_TRACE(opcode);
    ScdPokeWord(Unit(), 0x0BFFFE, opcode);
    Sub().pc = 0x0BFFFE;
    Sub().data_regs[0] = 0;
    m68k_run(*Unit().cpu, 1);
    if (opcode == 0x203C) {
      EXPECT_EQ(Sub().data_regs[0], 0xFFFFFFFFu);
    }
    EXPECT_NE(Sub().pc, 0x0BFFFEu);
  }
}

TEST_F(SegaCdTest, HandlersKeepWordsInHostOrder) {
  ScdSetUp();
  struct Area {
    std::uint32_t address;
    std::uint8_t* buffer;
    std::uint32_t offset;
  };
  const Area areas[] = {
      {0x000100, Unit().prgRam, 0x000100},    {0x0BFFFE, Unit().prgRam, 0x0BFFFE},
      {0xFE2222, Unit().backupRam, 0x2222},   {0xFEFFFE, Unit().backupRam, 0xFFFE},
      {0xFF7FFE, Unit().pcmRam, 0x7FFE},      {0xFF81FE, Unit().gateRegs, 0x1FE},
  };
  for (const Area& a : areas) {
    SCOPED_TRACE(a.address);
    ScdPokeWord(Unit(), a.address, 0xBEEF);
    EXPECT_EQ(a.buffer[a.offset], 0xEF);
    EXPECT_EQ(a.buffer[a.offset + 1], 0xBE);
    EXPECT_EQ(ScdPeekByte(Unit(), a.address), 0xBEu);
    EXPECT_EQ(ScdPeekByte(Unit(), a.address + 1), 0xEFu);
    ScdPokeByte(Unit(), a.address + 1, 0x12);
    EXPECT_EQ(ScdPeekWord(Unit(), a.address), 0xBE12u);
  }
  // Nothing answers elsewhere, and the backup window ends where its buffer does.
  for (std::uint32_t address : {0x0C0000u, 0xFD0000u, 0xFF8200u}) {
    SCOPED_TRACE(address);
    EXPECT_EQ(ScdPeekByte(Unit(), address), 0xFFu);
    EXPECT_EQ(ScdPeekWord(Unit(), address), 0xFFFFu);
    ScdPokeWord(Unit(), address, 0);
  }
}

// ------------------------------------------------------------------ BIOS

TEST_F(SegaCdTest, BiosFillsProgramMemoryAndTheCartridgesFirst128K) {
  Bios bios;
  for (std::uint32_t i = 0x400; i < kScdBiosSize; ++i) bios.bytes[i] = static_cast<std::uint8_t>(i * 7);
  bios.Program({0x4E71, 0x60FC});  // nop; bra.s to the nop
  SetUpWith(bios);

  EXPECT_TRUE(Unit().ready);
  EXPECT_EQ(Sub().pc, kBiosStart);
  EXPECT_EQ(Sub().addr_regs[7], kBiosStack);
  std::uint32_t differing = 0;
  for (std::uint32_t a = 0; a < kScdBiosSize; ++a) {
    differing += ReadBusByte(Genesis(), a) != bios.bytes[a];
    differing += ScdPeekByte(Unit(), a) != bios.bytes[a];
  }
  EXPECT_EQ(differing, 0u);
  EXPECT_EQ(ReadBusByte(Genesis(), kScdBiosSize), cartridge_[kScdBiosSize]) << "the rest is left alone";

  // The machine hands the sub-CPU to the debugger as CPU 1.
  quillon::MachineOptions options;
  options.segaCdBios = bios.bytes;
  std::string error;
  const auto machine = CreateGenesisMachine(cartridge_, options, error);
  ASSERT_NE(machine, nullptr) << error;
  ASSERT_EQ(machine->debug_cpu_count(), 2);
  quillon::DebugCpu& cpu = *machine->debug_cpu(1);
  EXPECT_STREQ(cpu.name(), "SegaCD 68k");
  EXPECT_EQ(&cpu.registers(), m68k_live_context(*GenesisConsoleOf(*machine)->segaCd.cpu));
  EXPECT_EQ(cpu.peek_word(kBiosStart), 0x4E71u);
  cpu.run(1);
  EXPECT_EQ(cpu.registers().pc, kBiosStart + 2);
  EXPECT_TRUE(cpu.trace_accesses(true));
  EXPECT_TRUE(GenesisConsoleOf(*machine)->segaCd.traceAccesses);
  quillon::DebugCpu* const mainCpu = machine->debug_cpu(0);
  ASSERT_NE(mainCpu, nullptr);
  EXPECT_FALSE(mainCpu->trace_accesses(true)) << "the main CPU has no such trace";
}

TEST_F(SegaCdTest, VersionByteFollowsTheLastRegionLetterLookedAt) {
  struct Case {
    const char* header;  // BIOS bytes 0x1F0-0x1F3
    std::uint8_t version;
  };
  const Case cases[] = {
      {"JEUE", 0xE0}, {"EUEJ", 0x20}, {"JEJU", 0xA1}, {"EJE ", 0xA1}, {"    ", 0xA1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    Bios bios;
    std::copy(c.header, c.header + 4, bios.bytes.begin() + 0x1F0);
    SetUpWith(bios);
    EXPECT_EQ(Genesis().versionByte, c.version);
  }
}

TEST_F(SegaCdTest, ShortBiosIsTakenAsFarAsItGoes) {
  Bios bios;
  bios.Program({0x60FE});
  bios.bytes.resize(0x300);
  SetUpWith(bios);
  EXPECT_TRUE(Unit().ready);
  EXPECT_EQ(Sub().pc, kBiosStart);
  EXPECT_EQ(ReadBusByte(Genesis(), 0x200), 0x60);
  EXPECT_EQ(ScdPeekWord(Unit(), 0x300), 0u);
  EXPECT_EQ(ReadBusWord(Genesis(), 0x300), 0u) << "the whole 128 KB are copied";
  EXPECT_EQ(Genesis().versionByte, 0xA1);
}

TEST_F(SegaCdTest, WithoutBiosTheCartridgeStaysAndTheUnitStartsFromZeroedMemory) {
  bios_.clear();
  ScdSetUp();
  ASSERT_TRUE(Unit().ready);
  EXPECT_EQ(Sub().pc, 0u);
  EXPECT_EQ(Sub().addr_regs[7], 0u);
  EXPECT_EQ(ReadBusByte(Genesis(), 0x1234), 0x1234 % 251);
  EXPECT_EQ(Genesis().versionByte, 0xA1) << "the header's (no region named: overseas)";
  // The sub-CPU executes what the memory holds (ori.b #0,d0 for zeros).
  RunLines(1);
  EXPECT_GT(Sub().pc, 0x100u);
}

TEST_F(SegaCdTest, BiosWithAnOddStartLeavesTheUnitOffAndTheProgramRunning) {
  Bios bios;
  bios.Long(4, 0x201);
  SetUpWith(bios);
  EXPECT_FALSE(Unit().ready);
  EXPECT_NE(console.output.find("68000 core failed to initialize (SCD)"), std::string::npos) << console.output;
  RunLines(1);  // a unit that is off does nothing
  EXPECT_EQ(Sub().cycle_total, 0u);
}

// ------------------------------------------- control register and interrupts

TEST_F(SegaCdTest, ControlRegisterResetsHoldsAndInterruptsTheSubCpu) {
  struct Case {
    bool word;
    std::uint16_t value;
    bool reset, held, interrupt;
  };
  const Case cases[] = {
      {false, 0x02, true, true, false},    {false, 0x03, false, true, false},
      {false, 0x00, true, false, false},   {false, 0x01, false, false, false},
      {true, 0x0101, false, false, true},  {true, 0x0200, true, true, false},
      {true, 0x0300, false, true, false},  {true, 0x0001, true, false, true},
      {true, 0x0100, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.word ? "word " : "byte ") << std::hex << c.value);
    SetUpWith(Bios().Program({0x5287, 0x60FC}));  // addq.l #1,d7; bra.s back
    RunLines(1);
    const std::uint32_t counted = Sub().data_regs[7];
    ASSERT_GT(counted, 0u);
    if (c.word) {
      IoWriteWord(Genesis(), 0xA12000, c.value);
    } else {
      IoWriteByte(Genesis(), 0xA12000, static_cast<std::uint8_t>(c.value));
    }
    EXPECT_EQ(Unit().hold, c.held ? 1 : 0);
    EXPECT_EQ(Sub().data_regs[7], c.reset ? 0u : counted);
    if (c.reset) {
      EXPECT_EQ(Sub().pc, kBiosStart);
    }
    EXPECT_EQ((Sub().interrupt_requests[0] >> 2) & 1, c.interrupt ? 1 : 0);
    const std::uint32_t before = Sub().data_regs[7];
    RunLines(2);
    if (c.held) {
      EXPECT_EQ(Sub().data_regs[7], before) << "no instruction runs while held";
    } else {
      EXPECT_GT(Sub().data_regs[7], before);
    }
  }
  EXPECT_EQ(IoReadByte(Genesis(), 0xA12000), 0u);
  EXPECT_EQ(IoReadWord(Genesis(), 0xA12000), 0u);
}

TEST_F(SegaCdTest, InterruptCausesRaiseLevelsSixFourAndTwo) {
  ScdSetUp();
  struct Case {
    int cause;
    int level;  // 0: nothing
  };
  for (const Case c : {Case{0, 6}, Case{1, 4}, Case{2, 2}, Case{3, 0}, Case{-1, 0}}) {
    SCOPED_TRACE(c.cause);
    Sub().interrupt_requests[0] = 0;
    ScdRaiseInterrupt(Unit(), c.cause);
    EXPECT_EQ(Sub().interrupt_requests[0], c.level ? 1u << c.level : 0u);
    if (c.level) {
      EXPECT_EQ(Sub().interrupt_requests[c.level], 24 + c.level);
    }
  }
}

TEST_F(SegaCdTest, MainCpuInterruptReachesTheRunningSubCpu) {
  Bios bios;
  bios.Program({0x46FC, 0x2000, 0x60FE});  // move #$2000,sr; bra.s *
  bios.Long(26 * 4, 0x300);                // level 2 autovector
  bios.Words(0x300, {0x7C2A, 0x60FE});     // moveq #42,d6; bra.s *
  SetUpWith(bios);
  RunLines(1);
  EXPECT_EQ(Sub().data_regs[6], 0u);
  IoWriteWord(Genesis(), 0xA12000, 0x0101);
  RunLines(1);
  EXPECT_EQ(Sub().data_regs[6], 42u);
}

// ----------------------------------------------------- inside Genesis runs

// A game of the front ends: the BIOS named, the backup memory kept in the
// user's data folder.
class SegaCdRunTest : public SegaCdTest {
 protected:
  // A cartridge whose main program sits above the BIOS's 128 KB, run for
  // some frames as a game, then ended.
  void RunCartridge(std::initializer_list<std::uint16_t> mainProgram, long frames) {
    Bios cartridge;
    cartridge.bytes.resize(0x30000);
    cartridge.Long(0, 0xFFFE00).Long(4, 0x20000).Words(0x20000, mainProgram);
    WriteFile("game.bin", cartridge.bytes);
    quillon::frontend::Image image;
    image.path = "game.bin";
    image.bytes = cartridge.bytes;
    game = quillon::frontend::Game::Start(std::move(image), settings, quillon::CreateMachine, reporter);
    ASSERT_NE(game, nullptr);
    for (long i = 0; i < frames; ++i) {
      game->machine().run_frame();
      game->FrameDone();
    }
    game->End();
  }

  // The console of the run.
  GenesisConsole& RunConsole() { return *GenesisConsoleOf(game->machine()); }

  // Counts its loops in the first backup word: addq.w #1,$FE0000; bra.s back.
  void WriteCountingBios() {
    WriteFile("bios.bin", Bios().Program({0x5279, 0x00FE, 0x0000, 0x60F8}).bytes);
    settings.segaCdBiosPath = "bios.bin";
  }

  std::uint16_t StoredCount() {
    const std::vector<std::uint8_t> file = ReadAll(BackupPath());
    return file.size() == kScdBackupRamSize ? HostWord(file.data()) : 0xFFFF;
  }

  quillon::frontend::GameSettings settings;
  RecordingReporter reporter;
  std::unique_ptr<quillon::frontend::Game> game;
};

TEST_F(SegaCdRunTest, SubCpuRuns868CyclesOnEveryLineAndItsBackupIsStored) {
  WriteCountingBios();
  RunCartridge({0x60FE}, 1);
  EXPECT_TRUE(reporter.shown.empty());
  EXPECT_EQ(RunConsole().segaCdSwitch, 1);
  // 262 lines of 868 cycles, each overrun by less than one 20-cycle
  // instruction, at 30 cycles a loop.
  EXPECT_GE(StoredCount(), 262 * 868 / 30);
  EXPECT_LE(StoredCount(), 262 * (868 + 20) / 30);
}

TEST_F(SegaCdRunTest, SubCpuHeldByTheMainCpuDoesNotRun) {
  WriteCountingBios();
  RunCartridge({0x13FC, 0x0002, 0x00A1, 0x2000, 0x60FE}, 2);  // move.b #2,$A12000; bra.s *
  EXPECT_EQ(RunConsole().segaCd.hold, 1);
  EXPECT_FALSE(fs::exists(BackupPath())) << "the memory did not change";
}

TEST_F(SegaCdRunTest, WithoutBiosTheGameRunsAndNoBackupIsWritten) {
  RunCartridge({0x60FE}, 3);
  EXPECT_TRUE(reporter.shown.empty());
  EXPECT_EQ(game->machine().frame_count(), 3u);
  EXPECT_EQ(Files(), std::set<std::string>{"game.bin"});
  EXPECT_EQ(m68k_live_context(*RunConsole().main)->pc, 0x20000u);
}

// The option of the command line, through the whole program.
TEST_F(SegaCdTest, NamedBiosThatIsMissingIsReportedInBatchRuns) {
  Bios cartridge;
  cartridge.bytes.resize(0x30000);
  cartridge.Long(0, 0xFFFE00).Long(4, 0x20000).Words(0x20000, {0x60FE});
  WriteFile("game.bin", cartridge.bytes);
  auto run = [](const std::string& arguments, std::string& err) {
    const std::string command =
        std::string(QUILLON_BINARY_DIR) + "/quillon " + arguments + " </dev/null >out.txt 2>err.txt";
    const int raw = std::system(command.c_str());
    std::stringstream text;
    text << std::ifstream("err.txt").rdbuf();
    err = text.str();
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  std::string err;
  EXPECT_EQ(run("--headless --frames 2 --scd-bios none.bin game.bin", err), 0);
  EXPECT_EQ(err, "Quillon .51a: Error loading SegaCD Bios Image\n");
  EXPECT_EQ(run("--headless --frames 2 game.bin", err), 0);
  EXPECT_EQ(err, "");
  EXPECT_EQ(run("--headless --scd-bios", err), 2);
  EXPECT_EQ(run("--headless --scd-bios '' game.bin", err), 2);
}

}  // namespace
