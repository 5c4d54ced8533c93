// CRAM to host palette conversion.
#include "vdp_fixture.h"
#include "video/video.h"

namespace {

using Palette = VdpTest;

TEST_F(Palette, ConvertsChangedEntriesAndMarksThem) {
  std::memset(HostPalette, 0, sizeof HostPalette);
  vdp.cram[0] = 0x0EEE;
  vdp.cram[1] = 0x0002;
  vdp.cram[2] = 0x0E00;
  vdp.cram[3] = 0xF1F1;  // bits outside the three components are ignored
  HostPalette[64] = {1, 2, 3, 0};
  VdpConvertPalette();
  const HostPaletteEntry expected[] = {{224, 224, 224, 1}, {32, 0, 0, 1}, {0, 0, 224, 1}, {0, 224, 0, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(HostPalette[i].red, expected[i].red) << i;
    EXPECT_EQ(HostPalette[i].green, expected[i].green) << i;
    EXPECT_EQ(HostPalette[i].blue, expected[i].blue) << i;
    EXPECT_EQ(HostPalette[i].mark, 1) << i;
  }
  EXPECT_EQ(HostPalette[4].mark, 0);  // black stays black: unchanged, unmarked
  EXPECT_EQ(HostPalette[64].red, 1);  // beyond the chip's 64 entries

  // Marks are only ever set, never cleared; an unchanged CRAM sets none.
  HostPalette[0].mark = 0;
  VdpConvertPalette();
  EXPECT_EQ(HostPalette[0].mark, 0);
  EXPECT_EQ(HostPalette[1].mark, 1);
}

}  // namespace
