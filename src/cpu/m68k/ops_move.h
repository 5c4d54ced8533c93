// MOVE and MOVEA: one handler per size, source mode, destination mode and
// destination register. The three sizes live in three files to spread the
// compile work.
#pragma once

#include "cpu/m68k/m68k_ea.h"

namespace m68k_detail {

// Destination time of MOVE: as the effective-address time, except that
// -(An) costs no more than (An).
template <int M, int S> constexpr int kMoveDestTime = M == kAiPre || M == kA7Pre ? (S == 4 ? 8 : 4) : kEaTime<M, S>;

template <int S, int SM, int DM, int DR>
void op_move(M68k& c, std::uint32_t op) {
  c.cycles -= 4 + kEaTime<SM, S> + kMoveDestTime<DM, S>;
  const std::uint32_t v = ea_read<SM, S>(c, op & 7);
  if constexpr (DM == kAn) {
    A(c, DR) = static_cast<std::uint32_t>(sext<S>(v));  // MOVEA: whole register, no flags
  } else {
    if constexpr (DM == kDn) set_d<S>(c, DR, v);
    else if constexpr (DM == kAiPre && S == 4) write_long_descending(c, ea_address<DM, S>(c, DR), v);
    else write<S>(c, ea_address<DM, S>(c, DR), v);
    set_logic<S>(c, v);
  }
}

// Destination slots: modes 0-6 with registers 0-7, then absolute short and long.
constexpr int kMoveDestSlots = 58;

template <int S> struct MoveHandlers {
  template <int I> static constexpr M68kOp get() {
    constexpr int src = I / kMoveDestSlots;
    constexpr int slot = I % kMoveDestSlots;
    constexpr int dmode = slot < 56 ? slot / 8 : 7;
    constexpr int dreg = slot < 56 ? slot % 8 : slot - 56;
    constexpr int dst = DecodeEa(dmode, dreg, S);
    constexpr bool src_ok = (src != kA7Post && src != kA7Pre) || S == 1;
    constexpr bool dst_ok = IsDataAlterable(dst) || (dst == kAn && S != 1);
    if constexpr (src_ok && dst_ok) return &op_move<S, src, dst, dreg>;
    else return nullptr;
  }
};

template <int S> void fill_move(M68kOp* table, std::uint32_t line) {
  static constexpr auto handlers = MakeHandlers<MoveHandlers<S>, kEaCount * kMoveDestSlots>();
  for (std::uint32_t low = 0; low < 0x1000; ++low) {
    const std::uint32_t op = (line << 12) | low;
    const int dreg = (op >> 9) & 7;
    const int dmode = (op >> 6) & 7;
    const int src = DecodeEa((op >> 3) & 7, op & 7, S);
    if (src < 0) continue;
    int slot;
    if (dmode < 7) slot = dmode * 8 + dreg;
    else if (dreg < 2) slot = 56 + dreg;
    else continue;
    const M68kOp h = handlers[src * kMoveDestSlots + slot];
    if (h != nullptr) table[op] = h;
  }
}

}  // namespace m68k_detail
