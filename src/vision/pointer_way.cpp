#include "vision/pointer_way.h"

#include <algorithm>
#include <cstdlib>

std::vector<ScreenPoint> ways_off(ScreenRect frame, ScreenRect screen, ScreenPoint from) {
    const std::int32_t screen_right = screen.x + screen.width - 1;
    const std::int32_t screen_bottom = screen.y + screen.height - 1;
    const std::int32_t x = std::clamp(from.x, screen.x, screen_right);
    const std::int32_t y = std::clamp(from.y, screen.y, screen_bottom);
    const ScreenPoint sides[] = {{frame.x - 1, y},
                                 {frame.x + frame.width, y},
                                 {x, frame.y - 1},
                                 {x, frame.y + frame.height}};
    std::vector<ScreenPoint> ways;
    for (const ScreenPoint &side : sides) {
        if (contains(screen, side) && !contains(frame, side)) {
            ways.push_back(side);
        }
    }
    const auto distance = [&](ScreenPoint p) {
        return std::abs(std::int64_t(p.x) - from.x) + std::abs(std::int64_t(p.y) - from.y);
    };
    std::stable_sort(ways.begin(), ways.end(),
                     [&](ScreenPoint a, ScreenPoint b) { return distance(a) < distance(b); });
    return ways;
}

bool time_to_put_back(const PointerAway &away, bool top_level_in_view, std::int64_t now,
                      std::int64_t bound) {
    return !top_level_in_view || now - away.since >= bound;
}
