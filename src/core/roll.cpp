#include "core/roll.h"

std::optional<Roll> decode_roll(std::int32_t value) {
    if (value < 10 || value > 99) {
        return std::nullopt;
    }
    const std::optional<Die> first = Die::of(value / 10);
    const std::optional<Die> second = Die::of(value % 10);
    if (!first || !second) {
        return std::nullopt;
    }
    return Roll{*first, *second};
}
