/*
 * Checks the screen-layout functions against tables of expected values and a round trip between
 * page pixels and screen points. Each table row is traced through the formulas, which makes the
 * rounding, the clamping and the scaling choice explicit.
 */
#include "platform/display/screen_layout.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(ScreenLayout, WindowIsCentredRoundingTowardMinusInfinity) {
  // {799, 800, −1} shows the rounding: a difference of −1 halves to −1, not 0.
  const std::array<int, 3> cases[] = {
      {1280, 800, 240}, {1024, 800, 112}, {801, 800, 0}, {800, 800, 0},
      {799, 800, -1},   {640, 800, -80},  {639, 800, -81}, {1025, 600, 212}, {0, 600, -300},
  };
  for (const auto& [screen, window, origin] : cases)
    EXPECT_EQ(centred_origin(screen, window), origin) << screen << " " << window;
}

TEST(ScreenLayout, FullScreenLadderAsksSixModesInOrder) {
  const auto ladder = full_screen_ladder(16);
  const std::array<int, 3> expected[] = {{800, 600, 16}, {800, 600, 15},  {800, 768, 16},
                                         {800, 768, 15}, {800, 1024, 16}, {800, 1024, 15}};
  ASSERT_EQ(ladder.size(), 6u);
  for (std::size_t i = 0; i < ladder.size(); ++i) {
    EXPECT_EQ(ladder[i].width, expected[i][0]);
    EXPECT_EQ(ladder[i].height, expected[i][1]);
    EXPECT_EQ(ladder[i].depth, expected[i][2]);
  }
  // 32 bits pairs with 24.
  EXPECT_EQ(full_screen_ladder(32)[1].depth, 24);
}

TEST(ScreenLayout, EachRequestAModeMeetsIsTriedInLadderOrder) {
  struct Case {
    std::vector<ModeSize> available;
    std::vector<int> tries;
  };
  // In the first case, 800 × 600 (index 2) is met by both depths of its request, then 800 × 768
  // (index 1) twice, while 800 × 1024 is missing. Near sizes such as 800 × 601 and 801 × 600 meet
  // nothing.
  const Case cases[] = {
      {{{1024, 768}, {800, 768}, {800, 600}}, {2, 2, 1, 1}},
      {{{1024, 768}, {800, 1024}, {800, 768}}, {2, 2, 1, 1}},
      {{{800, 1024}, {640, 480}}, {0, 0}},
      {{{1024, 768}, {800, 601}, {801, 600}}, {}},
      {{}, {}},
  };
  const auto ladder = full_screen_ladder(32);
  for (const Case& c : cases) EXPECT_EQ(modes_to_try(ladder, c.available), c.tries);
}

TEST(ScreenLayout, TallerModesCentreThePage) {
  EXPECT_EQ(place_page(800, 600, true).y, 0);
  // (768 − 600) / 2 = 84.
  EXPECT_EQ(place_page(800, 768, true).y, 84);
  EXPECT_EQ(place_page(800, 1024, true).y, 212);
}

TEST(ScreenLayout, ALargerScreenShowsThePageScaledUpWithItsAspectKept) {
  struct Case {
    int width, height;
    bool may_scale;
    int x, y, page_width, page_height;
  };
  // 1280 × 600 is not larger than the page in height, so it stays unscaled, centred at x 240. 1024
  // × 768 scales to fill exactly. With scaling refused, 1280 × 1024 centres at (240, 212).
  const Case cases[] = {
      {800, 600, true, 0, 0, 800, 600},        {1280, 1024, true, 0, 32, 1280, 960},
      {1920, 1080, true, 240, 0, 1440, 1080},  {1024, 768, true, 0, 0, 1024, 768},
      {1280, 1024, false, 240, 212, 800, 600}, {1280, 600, true, 240, 0, 800, 600},
      {640, 480, true, 0, 0, 800, 600},  // a smaller screen shows the page's top-left
  };
  for (const Case& c : cases) {
    const PagePlacement placement = place_page(c.width, c.height, c.may_scale);
    EXPECT_EQ(placement.x, c.x) << c.width << "x" << c.height;
    EXPECT_EQ(placement.y, c.y) << c.width << "x" << c.height;
    EXPECT_EQ(placement.width, c.page_width) << c.width << "x" << c.height;
    EXPECT_EQ(placement.height, c.page_height) << c.width << "x" << c.height;
  }
}

TEST(ScreenLayout, ScreenPointsMapToPagePixelsAndTheBlackAroundToNone) {
  // Every 7th column and 13th row: a pixel's centre on screen must map back to that same pixel, at
  // scales 1, 1.6 and 1.8.
  for (const auto& [width, height] : {std::array{800, 768}, std::array{1280, 1024}, std::array{1920, 1080}}) {
    const PagePlacement placement = place_page(width, height, true);
    for (int y = 0; y < 600; y += 13)
      for (int x = 0; x < 800; x += 7) {
        const auto [screen_x, screen_y] = screen_point(placement, x, y);
        EXPECT_EQ(page_point(placement, screen_x, screen_y), (std::array{x, y}));
      }
    EXPECT_EQ(page_point(placement, placement.x, placement.y), (std::array{0, 0}));
    EXPECT_EQ(page_point(placement, placement.x + placement.width - 1, placement.y + placement.height - 1),
              (std::array{799, 599}));
    // One point left of the page's left edge, or one just below its bottom edge, falls on the
    // black border and maps to nothing.
    EXPECT_FALSE(page_point(placement, placement.x - 1, placement.y));
    EXPECT_FALSE(page_point(placement, placement.x, placement.y + placement.height));
  }
}

}  // namespace
}  // namespace kv
