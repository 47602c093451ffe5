#include "vision/pointer_way.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string text(const std::vector<ScreenPoint> &points) {
    std::string t;
    for (const ScreenPoint &p : points) {
        t += (t.empty() ? "" : " ") + std::to_string(p.x) + "," + std::to_string(p.y);
    }
    return t;
}

} // namespace

TEST(WaysOff, TheNearestPointOutsideTheFrameFirstAtEveryEdgeOfTheScreen) {
    const ScreenRect screen{0, 0, 1600, 1200};
    struct Case {
        const char *what;
        ScreenRect frame;
        ScreenPoint from;
        const char *ways;
    };
    const Case cases[] = {
        {"in the middle, nearest the right",
         {100, 100, 600, 400},
         {600, 300},
         "700,300 600,500 600,99 99,300"},
        {"in the top-left corner", {0, 0, 500, 300}, {100, 250}, "100,300 500,250"},
        {"in the bottom-right corner", {1100, 900, 500, 300}, {1500, 1000}, "1500,899 1099,1000"},
        {"across the left edge", {-50, 400, 300, 200}, {10, 450}, "10,399 10,600 250,450"},
        {"as wide as the screen", {0, 500, 1600, 200}, {800, 650}, "800,700 800,499"},
        {"covering the whole screen", {0, 0, 1600, 1200}, {800, 600}, ""},
        {"larger than the screen", {-10, -10, 1700, 1300}, {5, 5}, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(text(ways_off(c.frame, screen, c.from)), c.ways) << c.what;
    }
    // A screen that does not start at 0 (Windows' virtual screen, monitors left of the first).
    EXPECT_EQ(text(ways_off({-1900, 0, 400, 300}, {-1920, 0, 3840, 1080}, {-1890, 100})),
              "-1901,100 -1890,300 -1500,100");
}

TEST(WaysOff, ThePointerGoesBackOnceTheDialogHasGoneOrAfterTheBound) {
    const PointerAway away{{400, 300}, {700, 300}, 7, 1000};
    EXPECT_FALSE(time_to_put_back(away, true, 1500, 1000));
    EXPECT_TRUE(time_to_put_back(away, false, 1001, 1000)); // no longer in view
    EXPECT_TRUE(time_to_put_back(away, true, 2000, 1000));  // still there after the bound
}
