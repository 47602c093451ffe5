#include "core/roll.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string text(const std::optional<Roll> &roll) {
    return roll ? std::to_string(roll->first.face()) + std::to_string(roll->second.face()) : "none";
}

} // namespace

TEST(DecodeRoll, KeepsTheDigitsAsWrittenAndTakesOnlyTwoDiceFromOneToSix) {
    for (std::int32_t value = -20; value < 1000; ++value) {
        const bool two_dice =
            value / 10 >= 1 && value / 10 <= 6 && value % 10 >= 1 && value % 10 <= 6;
        EXPECT_EQ(text(decode_roll(value)), two_dice ? std::to_string(value) : "none") << value;
    }
    EXPECT_EQ(text(decode_roll(2147483647)), "none");
    EXPECT_EQ(text(decode_roll(-2147483647 - 1)), "none");
}

TEST(Die, HoldsOnlyOneToSix) {
    for (std::int32_t face = -1; face <= 8; ++face) {
        const std::optional<Die> die = Die::of(face);
        ASSERT_EQ(die.has_value(), face >= 1 && face <= 6) << face;
        if (die) {
            EXPECT_EQ(die->face(), face);
            EXPECT_EQ(die->index(), std::size_t(face - 1));
        }
    }
}
