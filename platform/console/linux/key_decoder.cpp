#include "platform/console/linux/key_decoder.h"

#include <iterator>

namespace kv {
namespace {

using namespace bios;

constexpr unsigned char escape = 27;

constexpr int plain_code(unsigned char byte) { return byte == 127 ? 8 : byte; }

// The xterm modifier parameter is 1 + (Shift 1, Alt 2, Ctrl 4).
int table_code(const TableKey& key, int modifier) {
  int bits = modifier > 1 ? modifier - 1 : 0;
  return table_code(key, bits & 1, bits & 4, bits & 2);
}

// CSI n ~: Home and End come as 1 and 4 or as 7 and 8, depending on the terminal.
const TableKey* tilde_key(int number) {
  static constexpr const TableKey* keys[] = {
      nullptr, &home, &insert, &del, &end, &page_up, &page_down, &home, &end, nullptr, nullptr, &f1, &f2,
      &f3,     &f4,   &f5,     nullptr, &f6, &f7, &f8, &f9, &f10, nullptr, &f11, &f12};
  return number < int(std::size(keys)) ? keys[number] : nullptr;
}

const TableKey* letter_key(unsigned char final_byte) {
  switch (final_byte) {
    case 'A': return &up;
    case 'B': return &down;
    case 'C': return &right;
    case 'D': return &left;
    case 'H': return &home;
    case 'F': return &end;
    case 'P': return &f1;
    case 'Q': return &f2;
    case 'R': return &f3;
    case 'S': return &f4;
    case 'Z': return &back_tab;
    case 'E':  // CSI E, SS3 E
    case 'G':  // the Linux console
      return &keypad_five;
    default: return nullptr;
  }
}

// The keypad in application mode sends SS3 and a letter for its digits (with
// Num Lock on), operators and Enter: they give what the same keys give in
// numeric mode.
int application_keypad_code(unsigned char final_byte) {
  if (final_byte >= 'p' && final_byte <= 'y') return '0' + (final_byte - 'p');
  switch (final_byte) {
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    case 'X': return '=';
    case 'M': return 13;
    default: return no_key;
  }
}

// A complete sequence: parameters like "1;5" (or "5" in the SS3 form), then its final byte.
int sequence_code(bool ss3, std::span<const unsigned char> parameters, unsigned char final_byte) {
  if (ss3 && parameters.empty()) {
    if (int code = application_keypad_code(final_byte); code != no_key) return code;
  }
  int numbers[2] = {0, 0};
  int count = 0;
  for (unsigned char byte : parameters) {
    if (byte == ';') {
      if (++count == 2) break;
    } else if (byte >= '0' && byte <= '9') {
      numbers[count] = numbers[count] * 10 + (byte - '0');
      if (numbers[count] > 1000) return unknown_key;
    } else {
      return unknown_key;
    }
  }
  if (final_byte == '~') {
    const TableKey* key = tilde_key(numbers[0]);
    return key ? table_code(*key, numbers[1]) : unknown_key;
  }
  // A letter key's modifier is its last number: CSI 1;5 A, or SS3 5 A.
  const TableKey* key = letter_key(final_byte);
  return key ? table_code(*key, numbers[count > 0 ? 1 : 0]) : unknown_key;
}

bool is_parameter(unsigned char byte) { return byte >= 0x20 && byte <= 0x3F; }
bool is_final(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }

// ESC [ or ESC O, parameter bytes, one final byte; the Linux console also sends
// F1 to F5 as ESC [ [ A to ESC [ [ E. Another byte breaks the sequence off and
// starts the next key, so no byte of a sequence ever becomes a character.
DecodedKey decode_sequence(std::span<const unsigned char> bytes, bool paused) {
  const DecodedKey unfinished = paused ? DecodedKey{bytes.size(), no_key} : DecodedKey{};
  if (bytes[1] == '[' && bytes.size() > 2 && bytes[2] == '[') {
    if (bytes.size() == 3) return unfinished;
    if (!is_final(bytes[3])) return {3, no_key};
    const TableKey* keys[] = {&f1, &f2, &f3, &f4, &f5};
    int index = bytes[3] - 'A';
    return {4, index >= 0 && index < 5 ? table_code(*keys[index], 1) : unknown_key};
  }
  // Alone and followed by a pause, ESC [ and ESC O are Alt+[ and Alt+O.
  if (bytes.size() == 2) return paused ? DecodedKey{2, alt_code(bytes[1])} : DecodedKey{};
  std::size_t at = 2;
  while (at < bytes.size() && is_parameter(bytes[at])) ++at;
  if (at == bytes.size()) return unfinished;
  if (!is_final(bytes[at])) return {at, no_key};
  return {at + 1, sequence_code(bytes[1] == 'O', bytes.subspan(2, at - 2), bytes[at])};
}

}  // namespace

DecodedKey decode_key(std::span<const unsigned char> bytes, bool paused) {
  if (bytes[0] != escape) return {1, plain_code(bytes[0])};
  if (bytes.size() == 1) return paused ? DecodedKey{1, escape} : DecodedKey{};
  if (bytes[1] == '[' || bytes[1] == 'O') return decode_sequence(bytes, paused);
  // Escape typed twice: the first is a key of its own.
  if (bytes[1] == escape) return {1, escape};
  return {2, alt_code(bytes[1])};
}

}  // namespace kv
