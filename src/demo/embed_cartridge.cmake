# Writes a C++ source that defines quillon::DemoCartridge() from a binary:
#   cmake -DINPUT=demo.bin -DOUTPUT=demo_cartridge.cpp -P embed_cartridge.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
if(digits EQUAL 0)
  message(FATAL_ERROR "${INPUT} is empty")
endif()
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
"// Generated at build time from the assembled demo cartridge; do not edit.
#include \"demo/demo.h\"

namespace quillon {

namespace {

constexpr std::uint8_t kCartridge[${size}] = {
    ${bytes}
};

}  // namespace

std::span<const std::uint8_t> DemoCartridge() { return kCartridge; }

}  // namespace quillon
")
# Replaced only when it changed, so an unchanged cartridge compiles nothing.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
