// A stand-in 68000 for the debugger's tests: what it fetches, what running
// and interrupting do, and its register record are the test's.
#pragma once

#include <string>

#include "cpu/m68k/m68k.h"
#include "machine/machine.h"

// Each DebugCpu call except service_interrupts goes straight to a function pointer or register
// record given at construction.
class StandInCpu final : public quillon::DebugCpu {
 public:
  using Fetch = std::uint32_t (*)(std::uint32_t address);
  using Execute = std::uint32_t (*)(std::uint32_t cycles);
  using Interrupt = std::uint32_t (*)(std::int32_t level, std::int32_t vector);

  // The pointers are called without a check, so each must be set before its method is used.
  StandInCpu(std::string name, M68kContext& context, Fetch fetch, Execute execute, Interrupt interrupter)
      : name_(std::move(name)), context_(context), fetch_(fetch), execute_(execute), interrupt_(interrupter) {}

  const char* name() const override { return name_.c_str(); }
  M68kContext& registers() override { return context_; }
  std::uint32_t peek_word(std::uint32_t address) override { return fetch_(address); }
  std::uint32_t run(std::uint32_t cycles) override { return execute_(cycles); }
  std::uint32_t interrupt(std::int32_t level, std::int32_t vector) override { return interrupt_(level, vector); }
  // Does nothing, so interrupts happen only through interrupt().
  void service_interrupts() override {}

 private:
  std::string name_;
  // A reference: the test's M68kContext must outlive this object, and changes made through
  // registers() reach it directly.
  M68kContext& context_;
  Fetch fetch_;
  Execute execute_;
  Interrupt interrupt_;
};
