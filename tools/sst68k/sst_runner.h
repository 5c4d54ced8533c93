// Runs one single-instruction case on a fresh interpreter instance over a
// flat 16 MB memory and compares the outcome with the recorded final state.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sst_reader.h"

enum class SstOutcome { kPassed, kFailed, kSkipped };

struct SstResult {
  SstOutcome outcome = SstOutcome::kPassed;
  std::string detail;  // the skip reason, or what differed for a failure
};

// How the 16 MB reach the interpreter.
enum class SstMemoryMode { kDirect, kHandlers };

class SstRunner {
 public:
  SstRunner();
  SstResult Run(const SstCase& c);

  // Used by the memory handlers of the handler mode.
  std::uint8_t* memory() { return memory_.data(); }
  void NoteWrite(std::uint32_t address) { written_.push_back(address & 0xFFFFFF); }

 private:
  struct Expected;
  struct Actual;
  Expected Expect(const SstCase& c) const;
  Actual Execute(const SstCase& c, SstMemoryMode mode);
  std::string Compare(const Expected& e, const Actual& a, SstMemoryMode mode, std::uint32_t* differences) const;
  void LoadMemory(const SstState& s);
  void ClearMemory(const SstCase& c);

  std::vector<std::uint8_t> memory_;  // host word order: 68000 byte A at offset A ^ 1
  std::vector<std::uint32_t> written_;
};
