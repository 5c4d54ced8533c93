// The SegaCD unit: the sub-CPU's maps and byte order, the BIOS image, the
// backup file, the main CPU's control register, interrupts, and the unit
// inside Genesis runs. Sub-CPU programs come in small BIOS files written here.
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
#include "genesis/genesis.h"
#include "genesis/genesis_driver.h"
#include "segacd/segacd.h"
#include "support/file_size_limit.h"
#include "support/headless_fixture.h"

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

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SegaCdTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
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
    HeadlessTest::TearDown();
  }

  // Where the backup memory is kept.
  std::string BackupPath() const { return (Dir() / "data/quillon" / kScdBackupFileName).string(); }
  void WriteBackup(const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(Dir() / "data/quillon");
    WriteFile(BackupPath(), bytes);
  }
  // Names a BIOS (an empty program) and sets the unit up.
  void SetUpWithBios() { SetUpWith(Bios().Program({0x60FE})); }

  // The names in the test directory and the data folder, nothing else left about.
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(Dir())) {
      if (!entry.is_directory()) names.insert(fs::relative(entry.path(), Dir()).string());
    }
    return names;
  }

  // Writes the BIOS file and names it, then sets the unit up.
  void SetUpWith(const Bios& bios) {
    WriteFile("bios.bin", bios.bytes);
    genesisSettings.scdBiosPath = "bios.bin";
    genesisSettings.scdBiosPathNamed = true;
    ScdSetUp();
  }

  // What a Genesis run does for the unit: the BIOS and backup from their
  // files, then a new console around the cartridge.
  void ScdSetUp() {
    console_ = std::make_unique<GenesisConsole>();
    quillon::MachineOptions options;
    options.segaCdBios = ReadScdBios(genesisSettings);
    if (genesisSettings.scdBiosPathNamed) options.segaCdBackup = backupFile_.Open();
    std::string error;
    ASSERT_TRUE(GenesisStart(*console_, cartridge_, options, error)) << error;
    ShowUnitMessages();
  }
  // What the end of a run does: the backup memory to its file.
  void ScdStoreBackup() {
    if (genesisSettings.scdBiosPathNamed && Unit().hasBios) backupFile_.Store(Unit().backupRam);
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
  ScdBackupFile backupFile_;

 private:
  std::optional<std::string> dataHomeBefore_;
};

// ---------------------------------------------------------------- memory

TEST_F(SegaCdTest, SubCpuReachesItsMemoriesThroughItsMaps) {
  // The backup file seeds the word at 0xFE4000 with 0x1234 (low byte first).
  std::vector<std::uint8_t> backup(kScdBackupRamSize);
  backup[0x4000] = 0x34;
  backup[0x4001] = 0x12;
  WriteBackup(backup);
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
  }));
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
  const std::string trace = backend.ConsoleOutput();
  EXPECT_NE(trace.find("SegaCD: the sub-CPU reached register ff8005 (WriteByte)"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("fe0001"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("ReadByte"), std::string::npos) << trace;

  // The backup file holds the memory in host order: the byte at 0xFE0001 is file byte 0.
  ScdStoreBackup();
  const std::vector<std::uint8_t> file = ReadAll(BackupPath());
  ASSERT_EQ(file.size(), kScdBackupRamSize);
  EXPECT_EQ(file[0], 0x12);
  EXPECT_EQ(file[1], 0x00);
  EXPECT_EQ(file[0x4000], 0x34);
  EXPECT_EQ(Files(), (std::set<std::string>{"bios.bin", "data/quillon/scd_backup.ram"}));
}

TEST_F(SegaCdTest, RegisterAccessesAreToldOncePerRegisterExceptInVerboseMode) {
  // A BIOS polling one register: tst.b $FF8003; beq.s back.
  const Bios bios = Bios().Program({0x4A39, 0x00FF, 0x8003, 0x67F8});
  SetUpWith(bios);
  RunLines(60 * 262);  // a second of polling
  const std::string quiet = backend.ConsoleOutput();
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
  const std::string verbose = backend.ConsoleOutput().substr(quiet.size());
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

  EXPECT_TRUE(Messages().empty());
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
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Sub().pc, kBiosStart);
  EXPECT_EQ(ReadBusByte(Genesis(), 0x200), 0x60);
  EXPECT_EQ(ScdPeekWord(Unit(), 0x300), 0u);
  EXPECT_EQ(ReadBusWord(Genesis(), 0x300), 0u) << "the whole 128 KB are copied";
  EXPECT_EQ(Genesis().versionByte, 0xA1);
}

TEST_F(SegaCdTest, MissingBiosLeavesTheCartridgeAndStartsFromZeroedMemory) {
  struct Case {
    bool named;
    std::size_t boxes;
  };
  for (const Case c : {Case{true, 1}, Case{false, 0}}) {
    SCOPED_TRACE(c.named);
    backend.ClearMessageBoxes();
    genesisSettings.scdBiosPath = "no-such-bios.bin";
    genesisSettings.scdBiosPathNamed = c.named;
    ScdSetUp();
    ASSERT_TRUE(Unit().ready);
    ASSERT_EQ(Messages().size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(Messages()[0], "Error loading SegaCD Bios Image");
      EXPECT_EQ(backend.MessageBoxes()[0].caption, std::string(kProgramCaption));
    }
    EXPECT_EQ(Sub().pc, 0u);
    EXPECT_EQ(Sub().addr_regs[7], 0u);
    EXPECT_EQ(ReadBusByte(Genesis(), 0x1234), 0x1234 % 251);
    EXPECT_EQ(Genesis().versionByte, 0xA1) << "the header's (no region named: overseas)";
    // The sub-CPU executes what the memory holds (ori.b #0,d0 for zeros).
    RunLines(1);
    EXPECT_GT(Sub().pc, 0x100u);
  }
  EXPECT_NE(backend.ConsoleOutput().find("SegaCD: Error loading SegaCD Bios Image (no-such-bios.bin)\n"),
            std::string::npos);
  EXPECT_NE(backend.ConsoleOutput().find("SegaCD: no BIOS image named"), std::string::npos);
}

TEST_F(SegaCdTest, BiosWithAnOddStartLeavesTheUnitOffAndTheProgramRunning) {
  Bios bios;
  bios.Long(4, 0x201);
  SetUpWith(bios);
  EXPECT_FALSE(Unit().ready);
  EXPECT_NE(backend.ConsoleOutput().find("68000 core failed to initialize (SCD)"), std::string::npos)
      << backend.ConsoleOutput();
  RunLines(1);  // a unit that is off does nothing
  EXPECT_EQ(Sub().cycle_total, 0u);
}

// ----------------------------------------------------------- backup file

TEST_F(SegaCdTest, BackupIsWrittenOnlyWithABiosAndWhenTheRunChangedIt) {
  struct Case {
    const char* what;
    bool bios;
    bool change;
    bool written;
  };
  const Case cases[] = {
      {"no BIOS named", false, true, false},
      {"a BIOS, memory unchanged", true, false, false},
      {"a BIOS, memory changed", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Dir() / "data");
    if (c.bios) {
      SetUpWithBios();
    } else {
      ScdSetUp();
    }
    if (c.change) ScdPokeByte(Unit(), 0xFE0001, 0x12);
    ScdStoreBackup();
    EXPECT_EQ(fs::exists(BackupPath()), c.written);
    EXPECT_FALSE(fs::exists(kScdBackupFileName)) << "never in the current directory";
  }
  EXPECT_EQ(ReadAll(BackupPath())[0], 0x12);
}

TEST_F(SegaCdTest, BackupLeftInTheCurrentDirectoryIsReadOnceAndMovedToTheDataFolder) {
  std::vector<std::uint8_t> old(kScdBackupRamSize, 0x5A);
  WriteFile(kScdBackupFileName, old);
  SetUpWithBios();
  EXPECT_EQ(ScdPeekWord(Unit(), 0xFE0000), 0x5A5Au);
  EXPECT_FALSE(fs::exists(kScdBackupFileName));
  EXPECT_EQ(ReadAll(BackupPath()), old);

  // Once there, the data folder's file is the one used; another one in the
  // current directory is left alone.
  WriteFile(kScdBackupFileName, std::vector<std::uint8_t>(kScdBackupRamSize, 0x33));
  SetUpWithBios();
  EXPECT_EQ(ScdPeekWord(Unit(), 0xFE0000), 0x5A5Au);
  EXPECT_EQ(ReadAll(kScdBackupFileName)[0], 0x33);
}

TEST_F(SegaCdTest, ShortBackupFileIsReadAsFarAsItGoesAndStoredWhole) {
  WriteBackup({0x11, 0x22, 0x33});
  SetUpWithBios();
  EXPECT_EQ(ScdPeekWord(Unit(), 0xFE0000), 0x2211u);
  EXPECT_EQ(ScdPeekWord(Unit(), 0xFE0002), 0x0033u);
  EXPECT_EQ(ScdPeekWord(Unit(), 0xFE0004), 0u);
  ScdPokeByte(Unit(), 0xFEFFFE, 0x44);
  ScdStoreBackup();
  const std::vector<std::uint8_t> file = ReadAll(BackupPath());
  ASSERT_EQ(file.size(), kScdBackupRamSize);
  EXPECT_EQ(file[0], 0x11);
  EXPECT_EQ(file[2], 0x33);
  EXPECT_EQ(file[0xFFFF], 0x44);
}

TEST_F(SegaCdTest, BackupThatIsNotOursToReplaceIsNeverWrittenOver) {
  // Something holds the name that the unit cannot read, may not write, or
  // that holds more than a backup memory: it is left as it is at the end.
  const std::vector<std::uint8_t> big(1024 * 1024, 0x77);
  const std::vector<std::uint8_t> readOnly(kScdBackupRamSize, 0x66);
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* said;
  };
  const Case cases[] = {
      {"directory",
       [](const std::string& p) {
         fs::create_directory(p);
         std::ofstream(p + "/keep") << "x";
       },
       "could not be read; it will not be written over"},
      {"link to nowhere", [](const std::string& p) { fs::create_symlink("unmounted/scd_backup.ram", p); },
       "could not be read; it will not be written over"},
      {"1 MB file", [&](const std::string& p) { WriteFile(p, big); }, "is larger than a backup memory"},
      {"read-only file",
       [&](const std::string& p) {
         WriteFile(p, readOnly);
         fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       "could not be written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Dir() / "data");
    fs::create_directories(Dir() / "data/quillon");
    c.make(BackupPath());
    const auto before = fs::symlink_status(BackupPath()).type();
    const auto bytes = fs::is_regular_file(BackupPath()) ? ReadAll(BackupPath()) : std::vector<std::uint8_t>{};
    SetUpWithBios();
    EXPECT_TRUE(Unit().ready);
    ScdPokeByte(Unit(), 0xFE0001, 0x12);
    ScdStoreBackup();
    EXPECT_EQ(fs::symlink_status(BackupPath()).type(), before);
    if (!bytes.empty()) {
      EXPECT_EQ(ReadAll(BackupPath()), bytes);
    }
    EXPECT_NE(backend.ConsoleOutput().find(c.said), std::string::npos) << backend.ConsoleOutput();
  }
}

TEST_F(SegaCdTest, FailedStoreKeepsTheOldBackup) {
  std::vector<std::uint8_t> old(kScdBackupRamSize, 0x5A);
  WriteBackup(old);
  SetUpWithBios();
  ScdPokeByte(Unit(), 0xFE0001, 0x12);
  {
    // No room for the new file (a file size limit stands in for a full disk).
    FileSizeLimit limit(1000);
    ScdStoreBackup();
  }
  EXPECT_EQ(ReadAll(BackupPath()), old);
  EXPECT_NE(backend.ConsoleOutput().find("scd_backup.ram could not be written"), std::string::npos);
  EXPECT_EQ(Files(), (std::set<std::string>{"bios.bin", "data/quillon/scd_backup.ram"})) << "no temporary left";
  ScdStoreBackup();
  EXPECT_EQ(ReadAll(BackupPath())[0], 0x12);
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

class SegaCdRunTest : public SegaCdTest {
 protected:
  void SetUp() override {
    SegaCdTest::SetUp();
    OpenMainWindow();
  }

  // A cartridge whose main program sits above the BIOS's 128 KB.
  void RunCartridge(std::initializer_list<std::uint16_t> mainProgram, long frames) {
    Bios cartridge;
    cartridge.bytes.resize(0x30000);
    cartridge.Long(0, 0xFFFE00).Long(4, 0x20000).Words(0x20000, mainProgram);
    WriteFile("game.bin", cartridge.bytes);
    backend.frameLimit = frames;
    backend.AnswerDialog("game.bin");
    OpenRomFile(shell.mainWindow);
  }

  // The console of the run.
  GenesisConsole& RunConsole() {
    auto* driver = dynamic_cast<GenesisDriver*>(shell.currentDriver);
    EXPECT_TRUE(driver && driver->machine());
    return *GenesisConsoleOf(*driver->machine());
  }

  // Counts its loops in the first backup word: addq.w #1,$FE0000; bra.s back.
  void WriteCountingBios() {
    WriteFile("bios.bin", Bios().Program({0x5279, 0x00FE, 0x0000, 0x60F8}).bytes);
    genesisSettings.scdBiosPath = "bios.bin";
    genesisSettings.scdBiosPathNamed = true;
  }

  std::uint16_t StoredCount() {
    const std::vector<std::uint8_t> file = ReadAll(BackupPath());
    return file.size() == kScdBackupRamSize ? HostWord(file.data()) : 0xFFFF;
  }
};

TEST_F(SegaCdRunTest, SubCpuRuns868CyclesOnEveryLineAndItsBackupIsStored) {
  WriteCountingBios();
  RunCartridge({0x60FE}, 1);
  EXPECT_TRUE(Messages().empty());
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
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(backend.FramesCompleted(), 3);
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
