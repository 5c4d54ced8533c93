// The Master System's Z80 view: the image in its slots with the paging
// registers, the image's bounds, work RAM and the I/O ports. Every access is
// made by Z80 code running from work RAM, so it goes through the real maps.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "cpu/z80/z80.h"
#include "sms/sms.h"
#include "sound/sound.h"
#include "support/test_files.h"

namespace {

constexpr std::uint16_t kCodeAt = 0xC100;

class SmsMemoryMapTest : public ::testing::Test {
 protected:
  // Powers a console on for an image of `size` Pattern bytes.
  void Load(std::size_t size, bool gameGear = false) { Load(Pattern(size), gameGear); }
  void Load(const std::vector<std::uint8_t>& image, bool gameGear = false) {
    console = std::make_unique<SmsConsole>();
    console->image = image;
    console->gameGear = gameGear;
    SmsPowerOn(*console, 22050);
  }

  // Runs code from work RAM until its final HALT.
  void RunInRam(std::initializer_list<std::uint8_t> code) {
    std::vector<std::uint8_t> bytes(code);
    bytes.push_back(0x76);  // halt
    std::copy(bytes.begin(), bytes.end(), console->ram.begin() + (kCodeAt & 0x1FFF));
    z80_write_reg(console->z80, kZ80RegPC, kCodeAt);
    z80_write_reg(console->z80, kZ80RegSP, 0xDF00);
    z80_run(console->z80, 1000);
  }
  static std::uint8_t Lo(std::uint16_t v) { return static_cast<std::uint8_t>(v); }
  static std::uint8_t Hi(std::uint16_t v) { return static_cast<std::uint8_t>(v >> 8); }

  // ld a,(address); ld (0xC000),a
  std::uint8_t Read(std::uint16_t address) {
    RunInRam({0x3A, Lo(address), Hi(address), 0x32, 0x00, 0xC0});
    return console->ram[0];
  }
  // ld a,value; ld (address),a
  void Write(std::uint16_t address, std::uint8_t value) { RunInRam({0x3E, value, 0x32, Lo(address), Hi(address)}); }
  // ld a,0x12 (a high port byte that must not matter); in a,(port); ld (0xC000),a
  std::uint8_t In(std::uint8_t port) {
    RunInRam({0x3E, 0x12, 0xDB, port, 0x32, 0x00, 0xC0});
    return console->ram[0];
  }
  void Out(std::uint8_t port, std::uint8_t value) { RunInRam({0x3E, value, 0xD3, port}); }

  std::unique_ptr<SmsConsole> console;
};

TEST_F(SmsMemoryMapTest, PagingRegistersMoveTheirSlots) {
  struct Case {
    std::uint16_t reg;
    std::uint8_t bank;
    std::uint16_t probe;
    std::uint32_t offset;  // image offset the probe must reach
  };
  const Case cases[] = {
      {0xFFFF, 3, 0x8000, 0xC000}, {0xFFFF, 0, 0xBFFF, 0x3FFF}, {0xFFFE, 2, 0x4000, 0x8000},
      {0xFFFE, 3, 0x7FFF, 0xFFFF}, {0xFFFD, 1, 0x0400, 0x4400}, {0xFFFD, 2, 0x3FFF, 0xBFFF},
      {0xFFFD, 3, 0x03FF, 0x03FF},  // the first 1 KB stays on bank 0
      // The same RAM bytes reached at 0xDFFD-0xDFFF are only RAM: clearing
      // work RAM through 0xC000-0xDFFF must not move the slots.
      {0xDFFF, 3, 0x8123, 0x8123}, {0xDFFE, 3, 0x7FFF, 0x7FFF}, {0xDFFD, 2, 0x3FFF, 0x3FFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.reg << " <- " << int{c.bank} << ", probe " << c.probe);
    Load(64 * 1024);
    Write(c.reg, c.bank);
    EXPECT_EQ(Read(c.probe), console->image[c.offset]);
    EXPECT_EQ(Read(c.reg), c.bank);  // the register is work RAM too
  }
  Load(64 * 1024);  // a fresh load starts on banks 0, 1, 2
  Write(0xFFFC, 3);
  Write(0xDFFC, 3);
  EXPECT_EQ(Read(0x8001), console->image[0x8001]);
}

TEST_F(SmsMemoryMapTest, TheImageIsReadOnlyAndTheCartridgeRamTakesSlotTwo) {
  Load(64 * 1024);
  const std::vector<std::uint8_t> original = console->image;
  for (std::uint16_t address : {0x0010, 0x2000, 0x4123, 0x8000, 0xBFFF}) {
    Write(address, static_cast<std::uint8_t>(~original[address]));
    EXPECT_EQ(Read(address), original[address]) << std::hex << address;
  }
  EXPECT_EQ(console->image, original);

  EXPECT_FALSE(console->cartRamPresent) << "not until the game pages it in";
  Write(0xFFFC, 0x08);  // the cartridge's RAM, bank 0, in slot 2
  EXPECT_TRUE(console->cartRamPresent);
  const std::uint64_t writes = console->cartRamWrites;
  Write(0x8000, 0x11);
  Write(0xBFFF, 0x22);
  EXPECT_EQ(console->cartRamWrites, writes + 2);
  EXPECT_EQ(Read(0x8000), 0x11);
  EXPECT_EQ(console->cartRam[0x3FFF], 0x22);
  Write(0xFFFC, 0x0C);  // its bank 1
  EXPECT_EQ(Read(0x8000), 0x00);
  Write(0x8000, 0x33);
  EXPECT_EQ(console->cartRam[0x4000], 0x33);
  Write(0xFFFF, 3);  // a bank change of slot 2 leaves the RAM in place
  EXPECT_EQ(Read(0x8000), 0x33);
  Write(0xDFFC, 0x00);  // only work RAM
  EXPECT_EQ(Read(0x8000), 0x33);
  Write(0xFFFC, 0x00);  // the image again, on the bank chosen meanwhile
  EXPECT_EQ(Read(0x8000), original[0xC000]);
  Write(0xFFFC, 0x08);
  EXPECT_EQ(Read(0xBFFF), 0x22) << "kept while paged out";
  EXPECT_EQ(console->image, original);
}

TEST_F(SmsMemoryMapTest, AddressesWithoutImageBytesReadFFAndDropWrites) {
  Load(0xC000 + 100);  // bank 3 holds 100 bytes
  Write(0xFFFF, 3);
  EXPECT_EQ(Read(0x8063), console->image[0xC063]);
  EXPECT_EQ(Read(0x8064), 0xFF);
  EXPECT_EQ(Read(0x8100), 0xFF);
  const std::uint8_t before = console->image[0xC010];
  Write(0x8010, static_cast<std::uint8_t>(~before));  // inside the image's last page
  EXPECT_EQ(console->image[0xC010], before);
  EXPECT_EQ(Read(0x8010), before);
  Write(0x8080, 0x42);  // past its end
  EXPECT_EQ(Read(0x8080), 0xFF);
  EXPECT_EQ(console->image.size(), 0xC000u + 100);
  Write(0xFFFF, 200);  // a bank far beyond the image
  EXPECT_EQ(Read(0x8000), 0xFF);
  Write(0x8000, 1);
  EXPECT_EQ(Read(0x8000), 0xFF);

  Load(1000);  // shorter than the fixed 1 KB
  EXPECT_EQ(Read(0x03E7), console->image[999]);
  EXPECT_EQ(Read(0x03E8), 0xFF);
  EXPECT_EQ(Read(0x0400), 0xFF);
  EXPECT_EQ(Read(0x4000), 0xFF);
}

TEST_F(SmsMemoryMapTest, CodeRunsFromTheImageUpToItsEnd) {
  // ld a,0x5A; ld (0xC000),a, ending the image; the next fetch reads 0xFF
  // (rst 0x38), where a halt waits.
  std::vector<std::uint8_t> image = Pattern(0x105);
  const std::uint8_t code[] = {0x3E, 0x5A, 0x32, 0x00, 0xC0};
  std::copy(code, code + 5, image.begin() + 0x100);
  image[0x38] = 0x76;
  Load(image);
  z80_write_reg(console->z80, kZ80RegPC, 0x100);
  z80_run(console->z80, 100);
  EXPECT_EQ(console->ram[0], 0x5A);
  EXPECT_EQ(z80_read_reg(console->z80, kZ80RegPC), 0x38u);
  // A write into that last page changes neither the image nor what runs.
  Write(0x0101, 0x77);
  EXPECT_EQ(console->image[0x101], 0x5A);
  z80_write_reg(console->z80, kZ80RegPC, 0x100);
  z80_run(console->z80, 100);
  EXPECT_EQ(console->ram[0], 0x5A);
}

TEST_F(SmsMemoryMapTest, WorkRamIsMirroredEvery8K) {
  Load(32 * 1024);
  Write(0xC123, 0x99);
  EXPECT_EQ(Read(0xE123), 0x99);
  EXPECT_EQ(SmsRamRead(*console, 0xE123), 0x99);
  Write(0xFFF0, 0x31);
  EXPECT_EQ(Read(0xDFF0), 0x31);
  // Code placed at one address runs from its mirror.
  RunInRam({0x21, 0x00, 0xC8, 0x36, 0x3E, 0x23, 0x36, 0x66, 0x23, 0x36, 0xC9,  // C800: ld a,0x66; ret
            0xCD, 0x00, 0xE8, 0x32, 0x02, 0xC0});                              // call 0xE800; ld (0xC002),a
  EXPECT_EQ(console->ram[2], 0x66);
}

TEST_F(SmsMemoryMapTest, PortsAreDecodedByAddressBitsSevenSixAndZero) {
  Load(32 * 1024);
  // Port 0x3F: pins driven as outputs read back their levels (the region
  // check of export games: 0xF5 reads TH high, 0x55 low); inputs read high.
  struct Case {
    std::uint8_t control, dc, dd;
  };
  const Case cases[] = {{0xF5, 0xFF, 0xFF}, {0x55, 0xFF, 0x3F}, {0x25, 0xFF, 0x7F},
                        {0x80, 0xDF, 0xB7}, {0xFF, 0xFF, 0xFF}};
  for (const Case& c : cases) {
    Out(0x3F, c.control);
    for (std::uint8_t port : {0xDC, 0xC0, 0xFE}) EXPECT_EQ(In(port), c.dc) << std::hex << int{c.control} << " " << int{port};
    for (std::uint8_t port : {0xDD, 0xC1, 0xFF}) EXPECT_EQ(In(port), c.dd) << std::hex << int{c.control} << " " << int{port};
  }
  Out(0x01, 0x55);  // any odd port below 0x40 is the I/O control register
  EXPECT_EQ(In(0xDD), 0x3F);
  Out(0x3F, 0xFF);
  for (std::uint8_t port : {0x3F, 0x00, 0x3E, 0x20}) EXPECT_EQ(In(port), 0xFF) << std::hex << int{port};
  EXPECT_EQ(In(0xBF), 0x00);  // the status, nothing pending
  EXPECT_EQ(In(0xBD), 0x00);
  EXPECT_EQ(In(0x7E), 0x00);  // V counter: line 0
  EXPECT_EQ(In(0x41), console->video.hLatch);

  Out(0x7F, 0x94);  // PSG tone 0 attenuation 4, through either port
  EXPECT_EQ(console->psg.registers[1], 4);
  Out(0x7E, 0x9B);
  EXPECT_EQ(console->psg.registers[1], 11);

  Out(0xBF, 0x10);  // video memory 0x0010 through the chip's ports
  Out(0xBF, 0x40);
  Out(0xBE, 0xAB);
  EXPECT_EQ(console->video.videoMemory[0x10], 0xAB);
}

TEST_F(SmsMemoryMapTest, PadsAndButtonsComeFromTheInput) {
  Load(32 * 1024);
  using namespace quillon;
  struct Case {
    std::uint32_t pad1, pad2;
    bool reset;
    std::uint8_t dc, dd;
  };
  const Case cases[] = {
      {0, 0, false, 0xFF, 0xFF},
      {kButtonUp, 0, false, 0xFE, 0xFF},
      {kButtonDown | kButtonLeft, 0, false, 0xF9, 0xFF},
      {kButtonRight | kButtonA, 0, false, 0xE7, 0xFF},
      {kButtonB, 0, false, 0xDF, 0xFF},
      {kButtonC | kButtonStart | kButtonX, 0, false, 0xFF, 0xFF},  // nothing on this pad
      // Pad 2: up and down in port 0xDC, the rest in 0xDD.
      {0, kButtonUp, false, 0xBF, 0xFF},
      {0, kButtonDown, false, 0x7F, 0xFF},
      {0, kButtonLeft | kButtonA, false, 0xFF, 0xFA},
      {0, kButtonRight | kButtonB, false, 0xFF, 0xF5},
      {0, 0, true, 0xFF, 0xEF},  // the reset button
  };
  for (const Case& c : cases) {
    Input input;
    input.pads[0] = c.pad1;
    input.pads[1] = c.pad2;
    input.reset = c.reset;
    SmsSetInput(*console, input);
    EXPECT_EQ(In(0xDC), c.dc) << c.pad1 << " " << c.pad2;
    EXPECT_EQ(In(0xDD), c.dd) << c.pad1 << " " << c.pad2;
  }
}

TEST_F(SmsMemoryMapTest, ThePauseButtonRaisesOneNmiPerPress) {
  std::vector<std::uint8_t> image = Pattern(32 * 1024);
  image[0x66] = 0x76;  // the NMI handler halts there
  Load(image);
  quillon::Input input;
  input.pause = true;
  z80_write_reg(console->z80, kZ80RegPC, 0x1234);
  SmsSetInput(*console, input);
  EXPECT_EQ(z80_read_reg(console->z80, kZ80RegPC), 0x66u);
  z80_write_reg(console->z80, kZ80RegPC, 0x1234);
  SmsSetInput(*console, input);  // still held: no second one
  EXPECT_EQ(z80_read_reg(console->z80, kZ80RegPC), 0x1234u);
  SmsSetInput(*console, {});
  SmsSetInput(*console, input);
  EXPECT_EQ(z80_read_reg(console->z80, kZ80RegPC), 0x66u);
}

TEST_F(SmsMemoryMapTest, RaisingTHLatchesTheHCounter) {
  Load(32 * 1024);
  console->lineCyclesBefore = 100;  // as if the run had started 100 cycles into its line
  Out(0x3F, 0xF5);             // TH pins from input (high) to output high: no edge
  EXPECT_EQ(In(0x7F), 0x00);
  Out(0x3F, 0x55);  // down
  EXPECT_EQ(In(0x7F), 0x00);
  Out(0x3F, 0xF5);  // up: latched
  const std::uint8_t latched = In(0x7F);
  EXPECT_GE(latched, SmsHCounterAt(100));
  EXPECT_LE(latched, SmsHCounterAt(130));
  console->lineCyclesBefore = 0;
  EXPECT_EQ(In(0x7F), latched) << "held until the next rise";
}

TEST_F(SmsMemoryMapTest, GameGearPortsAndItsStartButton) {
  Load(32 * 1024, true);
  const std::uint8_t defaults[7] = {0xC0, 0x7F, 0xFF, 0x00, 0xFF, 0x00, 0xFF};
  for (std::uint8_t port = 0; port < 7; ++port) EXPECT_EQ(In(port), defaults[port]) << int{port};
  Out(0x02, 0x12);
  Out(0x04, 0x34);  // read only
  Out(0x00, 0x00);  // read only
  EXPECT_EQ(In(0x02), 0x12);
  EXPECT_EQ(In(0x04), 0xFF);
  EXPECT_EQ(In(0x00), 0xC0);
  quillon::Input input;
  input.pads[0] = quillon::kButtonStart;
  input.pads[1] = quillon::kButtonLeft;  // no pad 2 on this console
  input.pause = true;                    // nor a pause or reset button
  input.reset = true;
  SmsSetInput(*console, input);
  EXPECT_EQ(In(0x00), 0x40);
  EXPECT_EQ(In(0xDC), 0xFF);
  EXPECT_EQ(In(0xDD), 0xFF);
  EXPECT_FALSE(console->input.pause);
  Out(0xBF, 0x10);  // the ports the consoles share still answer
  Out(0xBF, 0x40);
  Out(0xBE, 0xAB);
  EXPECT_EQ(console->video.videoMemory[0x10], 0xAB);
  EXPECT_EQ(In(0x3F), 0xFF);
}

}  // namespace
