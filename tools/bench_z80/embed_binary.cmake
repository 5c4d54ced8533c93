# Turns a binary file into a C++ initializer list: cmake -DIN=file -DOUT=file.inc -P embed_binary.cmake
file(READ "${IN}" bytes HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
file(WRITE "${OUT}" "// Generated from ${IN}; do not edit.\n${bytes}\n")
