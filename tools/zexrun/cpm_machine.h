// A minimal CP/M machine for running instruction exercisers on the Z80 interpreter:
// 64 KB of RAM through the interpreter's page tables, and the two system calls such
// programs use for printing, trapped through an OUT to a port.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace cpm {

// Where the program's text output goes, one character at a time.
using OutputSink = std::function<void(char)>;

// Loads a .COM program at 0x0100 and sets up the machine. Returns false (with a reason)
// when the file cannot be read or does not fit.
bool Load(const std::string& path, std::string& error);

// Sets up the machine around a program image already in memory (for tests).
void LoadImage(const std::uint8_t* image, std::size_t size);

void SetOutput(OutputSink sink);

// The exercisers keep a list of the test groups to run, followed by one 96-byte
// descriptor per group. A build may list fewer groups than it carries; this rebuilds
// the list (in free memory above the image) with every descriptor present. Returns the
// number of groups, or 0 (with a reason) when the image does not have that layout.
int ListEveryGroup(std::string& error);

// Runs until the program returns to CP/M (jumps to 0x0000) or max cycles pass.
// Returns the cycles run; finished tells whether the program ended by itself.
std::uint64_t Run(std::uint64_t maxCycles, bool& finished);

}  // namespace cpm
