#include "feeder/roll_source.h"

#include "feeder/check.h"

#include <string>

namespace {

constexpr char NO_ROLLS[] = "No rolls in dice file";

void say_end(std::FILE *out) {
    std::fputs("End of dice file: every roll has gone in\n", out);
}

} // namespace

Offer offer_roll(RollSource &source, std::optional<DialogKind>, std::FILE *out) {
    if (source.held) {
        return {Offer::What::roll, *source.held};
    }
    // Numbers that are not rolls are said and passed over, for one pass of the file at the most:
    // until the number read first here would be read again.
    std::int32_t first_place = 0;
    bool started_over = false;
    for (;;) {
        if (source.once && !number_ahead(source.dice)) {
            if (!source.gave_any) {
                return {Offer::What::none, {*Die::of(1), *Die::of(1)}, NO_ROLLS};
            }
            say_end(out);
            return {Offer::What::end};
        }
        const std::optional<std::int32_t> value = next_value(source.dice);
        if (source.dice.started_over) {
            source.roll_place = 0;
        }
        started_over = started_over || source.dice.started_over;
        if (!value || (started_over && source.dice.place == first_place)) {
            return {Offer::What::none, {*Die::of(1), *Die::of(1)}, NO_ROLLS};
        }
        if (first_place == 0) {
            first_place = source.dice.place;
        }
        if (const std::optional<Roll> roll = decode_roll(*value)) {
            if (started_over) {
                std::fputs("End of dice file: starting again from its first number\n", out);
            }
            source.held = roll;
            ++source.roll_place;
            return {Offer::What::roll, *roll};
        }
        // The dialog has no cell for it: say so and click nothing.
        std::fprintf(out, "Not a roll: %u\n", static_cast<unsigned>(*value));
    }
}

void take_roll(RollSource &source) {
    source.held.reset();
    source.gave_any = true;
}

bool roll_entered(RollSource &source, std::FILE *out) {
    if (source.once && !number_ahead(source.dice)) {
        say_end(out);
        return true;
    }
    return false;
}

SourceSummary summarise(RollSource &source) {
    std::FILE *stream = source.dice.stream;
    std::rewind(stream);
    std::string bytes;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0;) {
        bytes.append(buffer, got);
    }
    std::rewind(stream);
    SourceSummary summary{0, 0};
    for (const NumberAt &number : read_dice_text(bytes).numbers) {
        ++(decode_roll(number.value) ? summary.rolls : summary.not_rolls);
    }
    return summary;
}
