#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "platform/display/display.h"
#include "platform/display/display_core.h"
#include "tests/support/display_testing.h"

namespace kv {
namespace {

// A display without a window, open for one test.
class MemoryDisplay : public ::testing::TestWithParam<int> {
 protected:
  // GetParam() is the depth, 16 or 32, from the instantiation at the end of the file, and opening
  // must return 0.
  void SetUp() override { ASSERT_EQ(testing::open_memory_display(GetParam()), 0); }
  // Runs even after a test has closed the display itself; a second close does nothing, as
  // NoDisplay checks.
  void TearDown() override { close_display(); }

  // A solid image of one colour at the display's depth.
  Image solid(int width, int height, std::uint32_t colour) {
    // The image takes the open display's depth; with no display open this fails, as NoDisplay
    // shows.
    auto image = create_image(width, height);
    EXPECT_TRUE(image.has_value());
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // Two bytes per pixel means a 16-bit display, so the 32-bit colour is converted before it
        // is stored.
        if (image->bytes_per_pixel() == 2)
          reinterpret_cast<std::uint16_t*>(image->row(y))[x] = colour_to_16(colour);
        else
          reinterpret_cast<std::uint32_t*>(image->row(y))[x] = colour;
      }
    return std::move(*image);
  }

  // The page as the screen should show it.
  static std::vector<std::uint32_t> as_shown(const std::vector<std::uint8_t>& page, int depth) {
    std::vector<std::uint32_t> screen(800 * 600);
    for (std::size_t i = 0; i < screen.size(); ++i) {
      if (depth == 32) {
        // memcpy reads the bytes without assuming the page's byte vector is aligned for 32-bit
        // access.
        std::memcpy(&screen[i], &page[i * 4], 4);
      } else {
        std::uint16_t p;
        std::memcpy(&p, &page[i * 2], 2);
        screen[i] = 0xFF000000u | (p & 0xF800u) << 8 | (p & 0x07E0u) << 5 | (p & 0x1Fu) << 3;
      }
    }
    return screen;
  }
};

TEST_P(MemoryDisplay, OpensBlackOnPageZeroAndPresentsIt) {
  EXPECT_TRUE(display_is_open());
  EXPECT_EQ(testing::current_selection(), 0);
  testing::wait_for_passes(2);
  const auto screen = testing::memory_screen();
  ASSERT_EQ(screen.size(), 800u * 600u);
  // Black reads 0xFF000000 at both depths, because 16-bit 0x0000 expands to exactly that.
  for (std::uint32_t pixel : screen) ASSERT_EQ(pixel, 0xFF000000u);
}

TEST_P(MemoryDisplay, DrawingOnTheHiddenPageShowsAfterTheSwitch) {
  testing::wait_for_passes(2);
  const long rows_before = testing::presented_rows();
  // This makes page 1 the work page while page 0 stays visible; the call returns the previous
  // selection, 0.
  ASSERT_EQ(select_pages(1, 0), 0);
  const Image image = solid(30, 20, 0xFFFFFFFF);
  // The checks below place the image at columns 100 to 129 and rows 51 to 70, so 100.4 rounds to
  // 100 and 50.6 rounds to 51.
  ASSERT_TRUE(keyed_copy(image, 100.4f, 50.6f));
  testing::wait_for_passes(2);
  EXPECT_EQ(testing::presented_rows(), rows_before);  // nothing visible changed

  // The previous selection was work 1 and visible 0, which packs to 1.
  EXPECT_EQ(select_pages(0, 1), 1);
  testing::wait_for_passes(2);
  // The screen has never shown page 1, so switching to it presents all 600 rows.
  EXPECT_EQ(testing::presented_rows(), rows_before + 600);
  const auto page = testing::page_pixels(1);
  const auto screen = testing::memory_screen();
  EXPECT_EQ(screen, as_shown(page, GetParam()));
  EXPECT_EQ(screen[51 * 800 + 100], GetParam() == 16 ? 0xFFF8FCF8u : 0xFFFFFFFFu);
  EXPECT_EQ(screen[51 * 800 + 99], 0xFF000000u);
  // Row 70 is the image's last row (51 + 20 − 1) and column 129 its last column, so row 71 below
  // must be black.
  EXPECT_EQ(screen[70 * 800 + 129], screen[51 * 800 + 100]);
  EXPECT_EQ(screen[71 * 800 + 129], 0xFF000000u);
}

TEST_P(MemoryDisplay, DrawingOnTheVisiblePagePresentsOnlyTheRowsItChanged) {
  testing::wait_for_passes(2);
  const long rows_before = testing::presented_rows();
  const Image image = solid(10, 7, 0xFF00FF00);
  // The image is 7 rows tall starting at row 596, so it is clipped to rows 596 to 599.
  ASSERT_TRUE(blend_copy(image, 5.0f, 596.0f, 255));  // 4 rows on the page
  // 5 rows on the page, glyph rows 3 to 7 of "A", the last of them blank.
  ASSERT_TRUE(draw_text(0.0f, -3.0f, "A", 0xFFFFFFFF));
  testing::wait_for_passes(2);
  // 4 image rows plus 4 text rows make 8. The blank glyph row changed no pixels, so the screen
  // still shows it as it is and it is not presented.
  EXPECT_EQ(testing::presented_rows(), rows_before + 8);
  EXPECT_EQ(testing::memory_screen(), as_shown(testing::page_pixels(0), GetParam()));

  // The same again changes nothing, and nothing is presented.
  ASSERT_TRUE(blend_copy(image, 5.0f, 596.0f, 255));
  ASSERT_TRUE(draw_text(0.0f, -3.0f, "A", 0xFFFFFFFF));
  testing::wait_for_passes(2);
  EXPECT_EQ(testing::presented_rows(), rows_before + 8);
}

TEST_P(MemoryDisplay, DrawingRefusesAnImageOfTheOtherDepth) {
  const auto other = Image::create(4, 4, GetParam() == 16 ? 32 : 16);
  ASSERT_TRUE(other.has_value());
  EXPECT_FALSE(keyed_copy(*other, 0, 0));
  EXPECT_FALSE(blend_copy(*other, 0, 0, 128));
  // Both pages are still the untouched black they opened with.
  EXPECT_EQ(testing::page_pixels(0), testing::page_pixels(1));
}

TEST_P(MemoryDisplay, PointerAndKeysFollowTheWindow) {
  testing::MemoryWindow window;
  window.x = 120;
  window.y = 340;
  // Key code 1 is held; key_state reports a held key as −1 and a free key as 0.
  window.keys[1] = true;
  testing::feed_memory_window(window);
  testing::wait_for_passes(2);
  PointerState pointer;
  ASSERT_TRUE(query_pointer(pointer));
  EXPECT_EQ(pointer.x, 120);
  EXPECT_EQ(pointer.y, 340);
  EXPECT_EQ(pointer.confinement, 0);
  EXPECT_EQ(key_state(1), -1);
  EXPECT_EQ(key_state(2), 0);

  // Losing focus deactivates input: the pointer query fails, x reads −1 and confinement −1, and
  // held keys are released.
  window.focused = false;
  testing::feed_memory_window(window);
  testing::wait_for_passes(2);
  EXPECT_FALSE(query_pointer(pointer));
  EXPECT_EQ(pointer.x, -1);
  EXPECT_EQ(pointer.confinement, -1);
  EXPECT_EQ(key_state(1), 0);  // released at deactivation, not sampled while inactive
}

// From the three calls below: x of −1 means no move (so y 77 is ignored); the third argument hides
// with 0, shows with 1 and leaves as is with −1; the fourth confines with 1, releases with 0 and
// leaves as is with −1.
TEST_P(MemoryDisplay, PointerSettingIsCarriedOutByThePresentationThread) {
  ASSERT_TRUE(set_pointer(-1, 77, 0, -1));  // hide only
  testing::wait_for_passes(2);
  auto effect = testing::memory_pointer_effect();
  EXPECT_TRUE(effect.hidden);
  EXPECT_FALSE(effect.confined);
  EXPECT_FALSE(effect.moved_to.has_value());

  ASSERT_TRUE(set_pointer(10, 20, -1, 1));
  testing::wait_for_passes(2);
  effect = testing::memory_pointer_effect();
  // Still hidden, because −1 left visibility as the first call set it.
  EXPECT_TRUE(effect.hidden);
  EXPECT_TRUE(effect.confined);
  EXPECT_EQ(effect.moved_to, (std::array{10, 20}));
  PointerState pointer;
  ASSERT_TRUE(query_pointer(pointer));
  EXPECT_EQ(pointer.x, 10);
  EXPECT_EQ(pointer.confinement, 1);

  ASSERT_TRUE(set_pointer(-1, -1, 1, 0));
  testing::wait_for_passes(2);
  effect = testing::memory_pointer_effect();
  EXPECT_FALSE(effect.hidden);
  EXPECT_FALSE(effect.confined);
}

TEST_P(MemoryDisplay, ACloseRequestQueuesItsKeyAndNoticeAndTheWindowStays) {
  // The display stays open on close requests. Of the 20 requests, only 15 keys are queued, while
  // all 20 notices are counted.
  for (int i = 0; i < 20; ++i) testing::feed_memory_close_request();
  testing::wait_for_passes(2);
  EXPECT_TRUE(display_is_open());
  int keys = 0;
  while (auto key = testing::pop_window_key()) {
    EXPECT_EQ(*key, 27647);
    ++keys;
  }
  EXPECT_EQ(keys, 15);
  EXPECT_EQ(testing::queued_close_notices(), 20);
}

TEST_P(MemoryDisplay, ClosingReleasesALockTheProgramStillHolds) {
  // The lock is taken twice, so one release would not free it; close_display must release it
  // fully.
  display_core().lock.lock();
  display_core().lock.lock();
  close_display();
  EXPECT_FALSE(display_core().lock.held_by_this_thread());
  EXPECT_FALSE(display_is_open());
}

TEST_P(MemoryDisplay, ClosingWhileTheProgramDrawsLeavesItWithoutADisplay) {
  const Image image = solid(48, 48, 0xFF123456);
  std::atomic<bool> closed{false};
  std::atomic<long> draws_after_close{0};
  std::thread program([&] {
    for (;;) {
      // The flag is read before this iteration's calls, so a true value means close_display had
      // already returned, and every drawing call in the iteration must fail.
      const bool was_closed = closed.load();
      // && skips draw_text when keyed_copy fails.
      const bool drew = keyed_copy(image, 10, 10) && draw_text(0, 0, "x", 0xFFFFFFFF);
      select_pages(1, 0);
      select_pages(0, 1);
      PointerState pointer;
      query_pointer(pointer);
      key_state(1);
      if (was_closed) {
        EXPECT_FALSE(drew);
        // Stops after 100 iterations that began after the close, so the thread runs for a while on
        // a closed display.
        if (++draws_after_close == 100) return;
      }
    }
  });
  testing::wait_for_passes(5);
  close_display();
  closed = true;
  program.join();
  // With no display, select_pages returns −1 instead of a selection.
  EXPECT_EQ(select_pages(0, 0), -1);
}

INSTANTIATE_TEST_SUITE_P(Depths, MemoryDisplay, ::testing::Values(16, 32));

// With no display, every drawing call fails. query_pointer overwrites every field, which is why
// they start at 5: position, wheel and buttons become −1 and confinement 0.
TEST(NoDisplay, EveryCallDoesNothing) {
  ASSERT_FALSE(display_is_open());
  EXPECT_EQ(select_pages(1, 1), -1);
  EXPECT_FALSE(create_image(48, 48).has_value());
  const auto image = Image::create(8, 8, 32);
  // Image::create works without a display; only drawing the image fails.
  EXPECT_FALSE(keyed_copy(*image, 0, 0));
  EXPECT_FALSE(blend_copy(*image, 0, 0, 255));
  EXPECT_FALSE(draw_text(0, 0, "x", 0));
  EXPECT_FALSE(set_pointer(1, 1, 0, 1));
  PointerState pointer{5, 5, 5, 5, 5};
  EXPECT_FALSE(query_pointer(pointer));
  EXPECT_EQ(pointer.x, -1);
  EXPECT_EQ(pointer.y, -1);
  EXPECT_EQ(pointer.wheel, -1);
  EXPECT_EQ(pointer.buttons, -1);
  EXPECT_EQ(pointer.confinement, 0);
  for (int code : {2, 0x1C, 200}) EXPECT_EQ(key_state(code), 0);
  close_display();  // closing twice is harmless
}

TEST(NoDisplay, OpeningAgainAfterClosingWorks) {
  for (int round = 0; round < 3; ++round) {
    // Alternates the depth, 32, 16, 32, across reopenings.
    ASSERT_EQ(testing::open_memory_display(round % 2 ? 16 : 32), 0);
    EXPECT_EQ(testing::open_memory_display(16), 1);  // already open
    // Each opening starts at selection 0, so 0 comes back as the previous selection.
    EXPECT_EQ(select_pages(1, 1), 0);
    close_display();
  }
  // After the last close, open_display returns 1 for these arguments, the same value as an already
  // open display, and no display is left open.
  EXPECT_EQ(open_display(640, 480, 16, 2, 0, 0), 1);
  EXPECT_EQ(open_display(800, 600, 24, 2, 0, 0), 1);
  EXPECT_FALSE(display_is_open());
}

}  // namespace
}  // namespace kv
