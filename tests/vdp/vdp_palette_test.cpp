// CRAM words to colours.
#include "vdp_fixture.h"

namespace {

TEST(Palette, CramWordsGiveTheirColours) {
  struct Case {
    std::uint16_t word;
    std::uint32_t rgb;
  };
  const Case cases[] = {
      {0x0EEE, 0xE0E0E0}, {0x0002, 0x200000}, {0x0E00, 0x0000E0}, {0x0000, 0x000000},
      {0xF1F1, 0x00E000},  // bits outside the three components are ignored
  };
  for (const Case& c : cases) EXPECT_EQ(VdpCramColour(c.word), c.rgb) << std::hex << c.word;
}

}  // namespace
