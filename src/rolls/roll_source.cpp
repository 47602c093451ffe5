#include "rolls/roll_source.h"

#include "core/printable.h"

namespace {

constexpr char NO_ROLLS[] = "No rolls in dice file";

void say_end(std::FILE *out) {
    std::fputs("End of dice file: every roll has gone in\n", out);
}

// ---- A plain dice file ----

Offer offer_from_file(RollSource &source, std::FILE *out) {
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
                std::fprintf(out, "%s\n", NO_ROLLS);
                return {Offer::What::end, PLACEHOLDER_ROLL, nullptr, 1};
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
            source.barren = true;
            return {Offer::What::none, PLACEHOLDER_ROLL, NO_ROLLS};
        }
        if (first_place == 0) {
            first_place = source.dice.place;
        }
        if (const std::optional<Roll> roll = decode_roll(*value)) {
            if (started_over) {
                std::fputs("End of dice file: starting again from its first number\n", out);
            }
            source.held = roll;
            source.barren = false;
            ++source.roll_place;
            return {Offer::What::roll, *roll};
        }
        // The dialog has no cell for it: say so and click nothing.
        if (!source.barren) {
            std::fprintf(out, "Not a roll: %u\n", static_cast<unsigned>(*value));
        }
    }
}

// ---- A match record ----

// With --moves, the record's lines of the game in play that its rolls gone in have reached, and
// not yet shown.
void show_moves(MatchReplay &replay, std::FILE *out) {
    const std::vector<RecordedGame> &games = replay.record.games;
    if (!replay.moves || !replay.started || replay.game >= games.size()) {
        return;
    }
    const RecordedGame &game = games[replay.game];
    const std::size_t gone_in = replay.next + 1; // the opening, and the later rolls pressed
    for (;
         replay.moves_shown < game.moves.size() && game.moves[replay.moves_shown].rolls <= gone_in;
         ++replay.moves_shown) {
        std::fprintf(out, "%s\n", move_line(game, game.moves[replay.moves_shown]).c_str());
    }
}

// "Game 2 of the record starts: alice 1, bob 0 (7 point match)".
void say_game_starts(const MatchReplay &replay, std::FILE *out) {
    const RecordedGame &game = replay.record.games[replay.game];
    std::fprintf(out, "Game %d of the record starts: %s %d, %s %d (%s)\n", game.number,
                 printable(name_on_one_line(game.names[0])).c_str(), game.scores[0],
                 printable(name_on_one_line(game.names[1])).c_str(), game.scores[1],
                 length_of(replay.record).c_str());
}

// Nothing to enter now: `line` said once, until the next opening roll's dialog.
Offer out_of_rolls(MatchReplay &replay, const std::string &line, std::FILE *out) {
    if (!replay.said_out) {
        std::fprintf(out, "%s\n", line.c_str());
        replay.said_out = true;
    }
    return {Offer::What::none, PLACEHOLDER_ROLL, nullptr};
}

constexpr char NO_MORE_GAMES[] = "The record has no more games: enter the rest yourself";

Offer offer_from_record(MatchReplay &replay, std::optional<DialogKind> kind, std::FILE *out) {
    show_moves(replay, out); // the dialog shows once the last roll's play is made
    if (!kind) {
        return {Offer::What::needs_kind};
    }
    const std::vector<RecordedGame> &games = replay.record.games;
    replay.offered_opening = *kind == DialogKind::opening;
    if (*kind == DialogKind::opening) {
        // The game in play is over (the replay's may end sooner than the recorded one): the
        // record's next begins. One whose opening has not gone in yet (a tie entered by hand
        // leaves it so) is still to begin.
        if (replay.started) {
            ++replay.game;
            replay.started = false;
            replay.next = 0;
            replay.announced = false;
            replay.said_out = false;
            replay.moves_shown = 0;
        }
        if (replay.game >= games.size()) {
            return out_of_rolls(replay, NO_MORE_GAMES, out);
        }
        if (!replay.announced) {
            say_game_starts(replay, out);
            replay.announced = true;
        }
        replay.said_out = false;
        return {Offer::What::roll, games[replay.game].opening};
    }
    if (replay.game >= games.size()) {
        return out_of_rolls(replay, NO_MORE_GAMES, out);
    }
    const RecordedGame &game = games[replay.game];
    const std::string number = std::to_string(game.number);
    if (!replay.started) {
        // The record's game starts with an opening roll's dialog: a later one before it is not
        // the record's.
        return out_of_rolls(replay,
                            "Game " + number +
                                " of the record begins at an opening roll's dialog: enter this "
                                "roll yourself",
                            out);
    }
    if (replay.next >= game.rolls.size()) {
        return out_of_rolls(
            replay, "Game " + number + " of the record has no more rolls: enter the rest yourself",
            out);
    }
    return {Offer::What::roll, game.rolls[replay.next].roll};
}

// Whether the record's last roll has been pressed.
bool record_done(const MatchReplay &replay) {
    const std::vector<RecordedGame> &games = replay.record.games;
    return replay.game >= games.size() || (replay.game + 1 == games.size() && replay.started &&
                                           replay.next >= games[replay.game].rolls.size());
}

} // namespace

std::string move_line(const RecordedGame &game, const RecordedMove &move) {
    std::string line = "In the record: ";
    if (move.player == 0 || move.player == 1) {
        line += name_on_one_line(game.names[static_cast<std::size_t>(move.player)]) + " ";
    }
    return printable(line + move.text);
}

SourceRead read_source(DiceSource &dice) {
    std::rewind(dice.stream);
    SourceSummary summary{0, 0};
    FormReading form;
    // The numbers as next_value reads them.
    NumberScanner scanner;
    const auto count = [&](std::optional<std::int32_t> value) {
        if (value) {
            ++(decode_roll(*value) ? summary.rolls : summary.not_rolls);
        }
    };
    char buffer[4096];
    // No further than MAX_FILE_BYTES, should the file grow after it was opened: the counts fit.
    std::int64_t read = 0;
    for (std::size_t got;
         read < MAX_FILE_BYTES && (got = std::fread(buffer, 1, sizeof buffer, dice.stream)) > 0;
         read += static_cast<std::int64_t>(got)) {
        for (std::size_t i = 0; i < got; ++i) {
            count(scan_byte(scanner, static_cast<unsigned char>(buffer[i])));
        }
        read_form(form, std::string_view(buffer, got));
    }
    count(scan_byte(scanner, EOF));
    std::rewind(dice.stream);
    return {form_read(form), summary};
}

Offer offer_roll(RollSource &source, std::optional<DialogKind> kind, std::FILE *out) {
    return source.replay ? offer_from_record(*source.replay, kind, out)
                         : offer_from_file(source, out);
}

void take_roll(RollSource &source) {
    source.gave_any = true;
    if (!source.replay) {
        source.held.reset();
    } else if (source.replay->offered_opening) {
        source.replay->started = true;
    } else {
        ++source.replay->next;
    }
}

bool roll_entered(RollSource &source, std::FILE *out) {
    if (!source.once) {
        return false;
    }
    if (source.replay) {
        if (!record_done(*source.replay)) {
            return false;
        }
        show_moves(*source.replay, out);
        std::fputs("End of the record: every roll has gone in\n", out);
        return true;
    }
    if (number_ahead(source.dice)) {
        return false;
    }
    say_end(out);
    return true;
}

std::string progress(const RollSource &source) {
    if (!source.replay) {
        return "roll " + std::to_string(source.roll_place) + " of " + std::to_string(source.rolls);
    }
    const MatchReplay &replay = *source.replay;
    const std::vector<RecordedGame> &games = replay.record.games;
    if (replay.game >= games.size()) {
        return "the record's end";
    }
    const RecordedGame &game = games[replay.game];
    const std::string at =
        "game " + std::to_string(game.number) + " of " + std::to_string(games.back().number);
    if (replay.next == 0) {
        return at + ", opening roll";
    }
    return at + ", roll " + std::to_string(replay.next) + " of " +
           std::to_string(game.rolls.size());
}
