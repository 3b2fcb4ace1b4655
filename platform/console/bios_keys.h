#pragma once

// The PC BIOS style keyboard table behind the codes of keys without a
// character: such a key gives 256 × E + 255, E from the table's plain, Shift,
// Ctrl or Alt column. Shared by every system's key decoding.
namespace kv {

inline constexpr int no_key = -1;
inline constexpr int unknown_key = 256 * 0xFF + 255;

constexpr int extended(int e) { return 256 * e + 255; }

// E codes of one key in the four columns of the table.
struct TableKey {
  int plain, shift, ctrl, alt;
};

// The keys themselves, apart from other names.
namespace bios {

//                           plain shift ctrl  alt
inline constexpr TableKey f1{0x3B, 0x54, 0x5E, 0x68};
inline constexpr TableKey f2{0x3C, 0x55, 0x5F, 0x69};
inline constexpr TableKey f3{0x3D, 0x56, 0x60, 0x6A};
inline constexpr TableKey f4{0x3E, 0x57, 0x61, 0x6B};
inline constexpr TableKey f5{0x3F, 0x58, 0x62, 0x6C};
inline constexpr TableKey f6{0x40, 0x59, 0x63, 0x6D};
inline constexpr TableKey f7{0x41, 0x5A, 0x64, 0x6E};
inline constexpr TableKey f8{0x42, 0x5B, 0x65, 0x6F};
inline constexpr TableKey f9{0x43, 0x5C, 0x66, 0x70};
inline constexpr TableKey f10{0x44, 0x5D, 0x67, 0x71};
inline constexpr TableKey f11{0x85, 0x87, 0x89, 0x8B};
inline constexpr TableKey f12{0x86, 0x88, 0x8A, 0x8C};
inline constexpr TableKey home{0x47, 0x47, 0x77, 0x97};
inline constexpr TableKey up{0x48, 0x48, 0x8D, 0x98};
inline constexpr TableKey page_up{0x49, 0x49, 0x84, 0x99};
inline constexpr TableKey left{0x4B, 0x4B, 0x73, 0x9B};
inline constexpr TableKey right{0x4D, 0x4D, 0x74, 0x9D};
inline constexpr TableKey end{0x4F, 0x4F, 0x75, 0x9F};
inline constexpr TableKey down{0x50, 0x50, 0x91, 0xA0};
inline constexpr TableKey page_down{0x51, 0x51, 0x76, 0xA1};
inline constexpr TableKey insert{0x52, 0x52, 0x92, 0xA2};
inline constexpr TableKey del{0x53, 0x53, 0x93, 0xA3};
inline constexpr TableKey back_tab{0x0F, 0x0F, 0x94, 0xA5};  // Shift+Tab
// Keypad 5 without Num Lock; with Alt the keypad composes codes instead.
inline constexpr TableKey keypad_five{0x4C, 0x4C, 0x8F, 0x4C};

}  // namespace bios

// The table has one column per key, so Alt wins over Ctrl and Ctrl over Shift.
constexpr int table_code(const TableKey& key, bool shift, bool ctrl, bool alt) {
  if (alt) return extended(key.alt);
  if (ctrl) return extended(key.ctrl);
  if (shift) return extended(key.shift);
  return extended(key.plain);
}

// Alt with a character key: the key's scan code, which runs in keyboard rows,
// or a BIOS code of its own; unknown_key for a character the table lacks.
int alt_code(unsigned char character);

}  // namespace kv
