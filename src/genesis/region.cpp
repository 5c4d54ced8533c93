// The console's region, told to games by the version register at 0xA10001.
#include "genesis/genesis.h"

// The region field holds the letters of the markets the game was made for
// (J Japan, U America, E Europe, in any order), or one hexadecimal digit
// whose bits are the same markets (bit 0 Japan, bit 2 America, bit 3
// Europe). The console runs at 60 Hz, so a game made for America or Japan
// meets the console it expects; only a game made for Europe alone sees the
// European value.
std::uint8_t VersionFromHeader(const std::uint8_t* image) {
  bool japan = false, america = false, europe = false, letters = false;
  for (int i = 0; i < 3; ++i) {
    switch (image[0x1F0 + i]) {
      case 'J': japan = letters = true; break;
      case 'U': america = letters = true; break;
      case 'E': europe = letters = true; break;
      default: break;
    }
  }
  if (!letters) {
    const char digit = static_cast<char>(image[0x1F0]);
    int bits = -1;
    if (digit >= '0' && digit <= '9') bits = digit - '0';
    if (digit >= 'A' && digit <= 'F') bits = digit - 'A' + 10;
    if (bits >= 0) {
      japan = (bits & 1) != 0;
      america = (bits & 4) != 0;
      europe = (bits & 8) != 0;
    }
  }
  if (america) return kVersionOverseasNtsc;
  if (japan) return kVersionDomesticNtsc;
  if (europe) return kVersionEurope;
  return kVersionOverseasNtsc;  // no market named
}

