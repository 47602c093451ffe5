#include "feeder/feeder.h"

#include "dialog/dialog.h"
#include "feeder/console.h"

#include <cstdint>
#include <optional>
#include <variant>

namespace {

// The next roll to enter: the one waiting, else one from the file. Nothing, after saying why,
// when the file gives none.
std::optional<Roll> next_roll(Feeder &feeder, std::FILE *out) {
    if (feeder.waiting) {
        return feeder.waiting;
    }
    const std::optional<std::int32_t> value = next_value(feeder.dice);
    if (!value) {
        std::fputs("No rolls in dice file\n", out);
        return std::nullopt;
    }
    const Roll roll = decode_roll(*value);
    if (!is_dice_roll(roll)) {
        // The dialog has no point for it: say so and click nothing.
        std::fprintf(out, "Not a roll: %u\n", static_cast<unsigned>(*value));
        return std::nullopt;
    }
    return roll;
}

} // namespace

void poll_once(Feeder &feeder, std::FILE *out) {
    const std::optional<DialogHandle> dialog = find_dice_dialog();
    if (!dialog) {
        return;
    }
    const std::optional<Roll> roll = next_roll(feeder, out);
    if (roll) {
        const std::variant<ScreenPoint, Refusal> aim = aim_roll(*dialog, *roll);
        const Refusal *refusal = std::get_if<Refusal>(&aim);
        // The roll waits for a poll that can click it. A dialog that has gone, or has not drawn
        // itself yet, is as if the poll had not found it: nothing to say.
        feeder.waiting = refusal ? roll : std::nullopt;
        if (!refusal) {
            std::fprintf(out, "Rolled: %d%d \n", roll->first, roll->second);
            std::fflush(out);
            enter_roll(std::get<ScreenPoint>(aim));
        } else if (*refusal == Refusal::covered) {
            std::fprintf(out, "Roll %d%d waits: another window covers its point in the dialog\n",
                         roll->first, roll->second);
        } else if (*refusal == Refusal::no_grid || *refusal == Refusal::off_dialog) {
            std::fprintf(out, "Roll %d%d waits: no dice grid found in the dialog\n", roll->first,
                         roll->second);
        }
    }
    std::fflush(out);
}

int run_feeder(const char *dice_file) {
    std::optional<DiceSource> dice = open_dice_source(dice_file);
    if (!dice) {
        std::fputs("Can't open dice file\n", stdout);
        std::fflush(stdout);
        wait_for_key();
        return 0;
    }
    if (const char *error = open_desktop()) {
        std::fputs(error, stdout);
        std::fflush(stdout);
        return 1;
    }
    Feeder feeder{*dice, std::nullopt};
    for (;;) {
        poll_once(feeder, stdout);
        pause_seconds(POLL_PAUSE_SECONDS);
    }
}
