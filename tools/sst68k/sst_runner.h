// Runs one single-instruction case on a fresh interpreter instance over a
// flat 16 MB memory and compares the outcome with the recorded final state.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sst_reader.h"

// The state a case should end in on this interpreter: the recorded final
// state, plus the trace exception the recording stops short of.
struct SstExpected {
  bool traced;              // a trace exception follows the instruction
  bool exception;           // the instruction itself started an exception
  bool frame_at_odd_address;  // the trace frame would go to an odd stack pointer
  // Before Finish: a[0..6] with usp and ssp; after it a[7] and other_sp
  // hold the active and the inactive stack pointer.
  std::uint32_t d[8], a[8], usp, ssp, other_sp, sr, pc, cycles;
  std::map<std::uint32_t, std::uint8_t> memory;  // every byte the case defines
};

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
  struct Actual;
  // The expected state; with design set, the designed one (false when the
  // instruction has no designed difference).
  bool Expect(const SstCase& c, bool design, SstExpected& e, std::string* reason) const;
  Actual Execute(const SstCase& c, SstMemoryMode mode);
  std::string Compare(const SstExpected& e, const Actual& a, SstMemoryMode mode) const;
  void LoadMemory(const SstState& s);
  void ClearMemory(const SstCase& c);

  std::vector<std::uint8_t> memory_;  // host word order: 68000 byte A at offset A ^ 1
  std::vector<std::uint32_t> written_;
};
