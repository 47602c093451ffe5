// One roll of two dice, and how a number from the dice file becomes one.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>

// One die's face: 1 to 6, and nothing else. Made only by Die::of, so that a die outside the
// dialog's grid can't be held, let alone clicked.
class Die {
  public:
    static constexpr std::int32_t FACES = 6;

    // The die showing `face`; nothing when `face` is not 1 to 6.
    static constexpr std::optional<Die> of(std::int32_t face) {
        if (face < 1 || face > FACES) {
            return std::nullopt;
        }
        return Die(face);
    }

    constexpr std::int32_t face() const { return face_; }
    // 0 for a 1, up to 5 for a 6: the place of its column or row in the dialog's grid.
    constexpr std::size_t index() const { return static_cast<std::size_t>(face_ - 1); }

    friend constexpr bool operator==(Die, Die) = default;
    friend constexpr auto operator<=>(Die, Die) = default;

  private:
    explicit constexpr Die(std::int32_t face) : face_(face) {}
    std::int32_t face_;
};

// One roll as the dice file writes it: `first` is the number's first digit, `second` its
// second. Later rolls don't care for the order (35 and 53 are the same roll); the opening roll
// does: its first die is player 0's, its second player 1's.
struct Roll {
    Die first;
    Die second;
};

// The roll a number stands for: exactly two digits, each 1 to 6 (35 gives 3 then 5). Nothing
// for any other number (7, 70, 123, 0): the dialog has no cell for it.
std::optional<Roll> decode_roll(std::int32_t value);

// A roll where one must be held and none is meant yet: never entered as such.
inline constexpr Roll PLACEHOLDER_ROLL{*Die::of(1), *Die::of(1)};
