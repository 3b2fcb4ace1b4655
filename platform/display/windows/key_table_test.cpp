#include "platform/display/windows/key_table.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

constexpr std::uint32_t released = 0xC0000000u, extended = 1u << 24;

std::uint32_t key(unsigned scan_code) { return scan_code << 16 | 1; }

TEST(KeyTable, KeysAreHeldFromDownToUpByScanCode) {
  KeyTable table;
  table.key_message(key(0x01));
  table.key_message(key(0x1D) | extended);  // right Ctrl
  table.key_message(key(0x48) | extended);  // the up arrow
  EXPECT_TRUE(table.held()[0x01]);
  EXPECT_TRUE(table.held()[0x1D]) << "an extended key at its base key's entry";
  EXPECT_TRUE(table.held()[0x48]);

  // The left Ctrl released releases the shared entry.
  table.key_message(key(0x1D) | released);
  EXPECT_FALSE(table.held()[0x1D]);
  // A repeat keeps the key held.
  table.key_message(key(0x01) | 1u << 30);
  EXPECT_TRUE(table.held()[0x01]);

  table.release_all();
  EXPECT_EQ(table.held(), (std::array<bool, 128>{}));
}

TEST(KeyTable, CodesBeyondTheTableAreIgnored) {
  KeyTable table;
  table.key_message(key(0x80));
  table.key_message(key(0xFF));
  EXPECT_EQ(table.held(), (std::array<bool, 128>{}));
}

}  // namespace
}  // namespace kv
