#include "feeder/feeder.h"

#include "feeder/console.h"

#include <cstdint>
#include <variant>

namespace {

// Says that the desktop is lost (only an X server can be), for a poll that then returns false.
bool say_lost(std::FILE *out) {
    std::fputs("Lost the connection to the X server\n", out);
    std::fflush(out);
    return false;
}

// What a roll that waits for this reason says, after "Roll 35 waits: "; nothing for a reason
// that passes at the next poll by itself.
const char *waits_because(Refusal refusal) {
    switch (refusal) {
    case Refusal::covered:
        return "another window covers its point in the dialog";
    case Refusal::off_screen:
        return "part of the dialog is off the screen";
    case Refusal::no_grid:
        return "no dice grid found in the dialog";
    case Refusal::unreadable:
        return "the dialog's pixels can't be read";
    case Refusal::unclear:
        return "can't tell the opening roll's dialog from a later one";
    case Refusal::gone:
    case Refusal::undrawn:
    case Refusal::lost:
        break;
    }
    return nullptr;
}

// Whether the reason may come from a dialog caught drawing itself, and pass by the next poll.
bool may_pass(Refusal refusal) {
    return refusal == Refusal::no_grid || refusal == Refusal::unclear;
}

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
    const std::optional<Roll> roll = decode_roll(*value);
    if (!roll) {
        // The dialog has no cell for it: say so and click nothing.
        std::fprintf(out, "Not a roll: %u\n", static_cast<unsigned>(*value));
    }
    return roll;
}

} // namespace

bool poll_once(Feeder &feeder, std::FILE *out) {
    const WindowSearch search = find_dice_dialog();
    if (search.link == Link::lost) {
        return say_lost(out);
    }
    if (!search.window) {
        return true;
    }
    const std::optional<Roll> roll = next_roll(feeder, out);
    if (roll) {
        const std::variant<Aim, Refusal> aim = aim_roll(*search.window, *roll);
        if (const Aim *at = std::get_if<Aim>(&aim)) {
            feeder.waiting.reset();
            feeder.last.reset();
            feeder.said.reset();
            std::fprintf(out, "Rolled: %d%d \n", at->cell.column.face(), at->cell.row.face());
            std::fflush(out);
            enter_roll(*search.window, at->target);
        } else {
            const Refusal refusal = std::get<Refusal>(aim);
            if (refusal == Refusal::lost) {
                return say_lost(out);
            }
            // The roll waits for a poll that can click it, and says why once.
            feeder.waiting = roll;
            const char *because = waits_because(refusal);
            const bool settled = !may_pass(refusal) || feeder.last == refusal;
            if (because != nullptr && settled && feeder.said != refusal) {
                std::fprintf(out, "Roll %d%d waits: %s\n", roll->first.face(), roll->second.face(),
                             because);
                feeder.said = refusal;
            }
            feeder.last = refusal;
        }
    }
    std::fflush(out);
    return true;
}

int run_feeder(const char *dice_file) {
    std::variant<DiceSource, OpenFailure> opened = open_dice_source(dice_file);
    if (const OpenFailure *failure = std::get_if<OpenFailure>(&opened)) {
        std::printf("Can't open dice file\n%s: %s\n", dice_file, failure->reason.c_str());
        std::fflush(stdout);
        wait_for_key();
        return 1;
    }
    if (const char *error = open_desktop()) {
        std::fputs(error, stdout);
        std::fflush(stdout);
        return 1;
    }
    Feeder feeder{std::get<DiceSource>(opened), std::nullopt, std::nullopt, std::nullopt};
    while (poll_once(feeder, stdout)) {
        pause_seconds(POLL_PAUSE_SECONDS);
    }
    return 1;
}
