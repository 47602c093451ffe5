#include "app/feeder.h"

#include "core/printable.h"
#include "core/text.h"
#include "desktop/console.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <variant>

namespace {

// Says that the desktop is lost (only an X server can be), and ends.
Step say_lost(std::FILE *out) {
    std::fputs("Lost the connection to the X server\n", out);
    std::fflush(out);
    return {false, 1, 0};
}

Step poll_again_at(Millis when) {
    return {true, 0, when};
}

// What a roll that waits for this reason says, after "Roll 35 waits: "; nothing for a reason
// that passes by itself.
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
    case Refusal::stuck:
        return "the pointer can't be put on its cell";
    case Refusal::elevated:
        return "GNU Backgammon runs as administrator: start dicefeeder as administrator too";
    case Refusal::gone:
    case Refusal::undrawn:
    case Refusal::unplaced:
    case Refusal::lost:
        break;
    }
    return nullptr;
}

// Whether the reason may come from a dialog caught drawing itself, soon to pass.
bool while_drawing(Refusal refusal) {
    return refusal == Refusal::undrawn || refusal == Refusal::no_grid ||
           refusal == Refusal::unclear || refusal == Refusal::unplaced;
}

// The roll waits for a try that can press it, and says why once; a dialog drawing itself is
// read again soon, anything else at the next news or look.
Step refuse(Feeder &feeder, Refusal refusal, std::optional<Roll> roll, std::FILE *out, Millis now) {
    if (refusal == Refusal::lost) {
        return say_lost(out);
    }
    if (feeder.last != refusal) {
        feeder.last = refusal;
        feeder.last_since = now;
    }
    const char *because = waits_because(refusal);
    // A dialog just shown may still be drawing itself, or settling where it goes, whatever it
    // seems to show: read again soon, and said only once it stays so.
    const bool drawing = while_drawing(refusal) || now - feeder.shown_at < SETTLE_MS;
    const bool settled = !drawing || now - feeder.last_since >= SETTLE_MS;
    if (because != nullptr && settled && feeder.said != refusal) {
        if (roll) {
            std::fprintf(out, "Roll %d%d waits: %s\n", roll->first.face(), roll->second.face(),
                         because);
        } else {
            std::fprintf(out, "The next roll waits: %s\n", because); // which one, the dialog tells
        }
        feeder.said = refusal;
    }
    if (drawing) {
        const bool eager = feeder.retry == 0 || now - feeder.shown_at < DRAW_EAGER_MS;
        feeder.retry = eager ? DRAW_RETRY_MS : std::min(2 * feeder.retry, LOOK_MS);
        return poll_again_at(now + feeder.retry);
    }
    return poll_again_at(now + LOOK_MS);
}

// The console window's title, as the tool's state changes: the roll pressed last.
void title_after_press(const Feeder &feeder, Cell cell) {
    const std::string title = "dicefeeder - " + progress(feeder.source) +
                              " entered: " + std::to_string(cell.column.face()) +
                              std::to_string(cell.row.face()) + "; waiting for the dice dialog";
    set_console_title(title.c_str());
}

// A press made: said, and remembered until its dialog closes.
Step pressed(Feeder &feeder, DialogHandle dialog, std::uint32_t shown, Roll roll, Cell cell,
             bool again, std::FILE *out, Millis now) {
    if (again) {
        std::fprintf(out, "Roll %d%d again: the dialog did not take the click\n", roll.first.face(),
                     roll.second.face());
    } else {
        take_roll(feeder.source);
        std::fprintf(out, "Rolled: %d%d \n", cell.column.face(), cell.row.face());
        title_after_press(feeder, cell);
    }
    feeder.pressed = Pressed{roll, cell, dialog, shown, now};
    feeder.last.reset();
    feeder.said.reset();
    feeder.retry = 0;
    return poll_again_at(now + TAKE_MS);
}

// The dialog is open and waits for a roll: read it, take the roll for its kind (or, `again`, the
// one pressed before), and press it in as one guarded step. A dialog that moved between its
// reading and the press is read again at once.
Step serve(Feeder &feeder, DialogHandle dialog, std::uint32_t shown, bool again, std::FILE *out,
           Millis now) {
    for (int tries = 0; tries < MOVED_TRIES; ++tries) {
        const std::variant<DialogShown, Refusal> read = read_dialog(dialog, feeder.view);
        const DialogShown *seen = std::get_if<DialogShown>(&read);
        Roll roll = again ? feeder.pressed->roll : PLACEHOLDER_ROLL;
        if (!again) {
            const Offer offer =
                offer_roll(feeder.source, seen ? std::optional(seen->kind) : std::nullopt, out);
            if (offer.what == Offer::What::end) {
                return {false, offer.status, now};
            }
            if (offer.what == Offer::What::needs_kind) {
                return refuse(feeder, std::get<Refusal>(read), std::nullopt, out, now);
            }
            if (offer.what == Offer::What::none) {
                if (offer.why != nullptr && feeder.said_none != offer.why) {
                    std::fprintf(out, "%s\n", offer.why);
                    feeder.said_none = offer.why;
                }
                return poll_again_at(now + LOOK_MS);
            }
            roll = offer.roll;
        }
        if (!seen) {
            return refuse(feeder, std::get<Refusal>(read), roll, out, now);
        }
        feeder.placing = feeder.placing || awaiting_placement(feeder.view);
        const Millis age = now - feeder.shown_at;
        if (feeder.placing && age < PLACE_MS &&
            (awaiting_placement(feeder.view) || age < PLACED_MS)) {
            // Its move is news, which wakes the loop; once moved, the moment is known.
            Step step = refuse(feeder, Refusal::unplaced, roll, out, now);
            if (!awaiting_placement(feeder.view)) {
                step.wake_at = std::min(step.wake_at, feeder.shown_at + PLACED_MS);
            }
            return step;
        }
        const std::variant<Aim, Refusal> aim = aim_roll(feeder.view, *seen, roll);
        if (const Refusal *refusal = std::get_if<Refusal>(&aim)) {
            return refuse(feeder, *refusal, roll, out, now);
        }
        const Aim &at = std::get<Aim>(aim);
        switch (enter_roll(dialog, *seen, at)) {
        case ClickOutcome::pressed:
            return pressed(feeder, dialog, shown, roll, at.cell, again, out, now);
        case ClickOutcome::moved:
            continue; // read it where it is now, without a word: it is not covered
        case ClickOutcome::other:
            return refuse(feeder, Refusal::covered, roll, out, now);
        case ClickOutcome::stuck:
            return refuse(feeder, Refusal::stuck, roll, out, now);
        case ClickOutcome::gone:
            return refuse(feeder, Refusal::gone, roll, out, now);
        case ClickOutcome::lost:
            return say_lost(out);
        }
    }
    return poll_again_at(now + MOVED_RETRY_MS);
}

// The folder a file named by `path` is looked for in (for a folder named as the file, with a
// separator at its end, the folder it stands in).
std::string folder_of(const char *path) {
    std::string name = path;
    while (name.size() > 1 && (name.back() == '/' || name.back() == '\\')) {
        name.pop_back();
    }
    const std::string full = full_path(name.c_str());
    const std::size_t last = full.find_last_of("/\\");
    if (last == std::string::npos) {
        return full;
    }
    // The root keeps its separator: "/", "C:\\".
    const bool root = last == 0 || (last == 2 && full[1] == ':');
    return full.substr(0, root ? last + 1 : last);
}

// What the tool has loaded, and what it waits for, on the console and in its title.
void say_start(const RollSource &source, const char *dice_file, SourceSummary summary) {
    const std::string waits = std::string(". Waiting for the dice dialog") +
                              (source.once ? "; ends after the last roll." : ".");
    std::string title = "dicefeeder - waiting for the dice dialog (";
    if (source.replay) {
        const MatchRecord &record = source.replay->record;
        const RecordedGame &first = record.games[source.replay->game];
        std::printf("Match record %s: %zu game%s, %zu rolls (%s: %s, %s), from game %d%s\n",
                    printable(full_path(dice_file)).c_str(), record.games.size(),
                    record.games.size() == 1 ? "" : "s", rolls_of(record),
                    length_of(record).c_str(), printable(name_on_one_line(first.names[0])).c_str(),
                    printable(name_on_one_line(first.names[1])).c_str(), first.number,
                    waits.c_str());
        title += "match record, from game " + std::to_string(first.number) + ")";
    } else {
        std::string holds =
            std::to_string(summary.rolls) + (summary.rolls == 1 ? " roll" : " rolls");
        if (summary.not_rolls > 0) {
            holds += ", and " + std::to_string(summary.not_rolls) +
                     (summary.not_rolls == 1 ? " number that is not a roll"
                                             : " numbers that are not rolls");
        }
        std::printf("Dice file %s: %s%s\n", printable(full_path(dice_file)).c_str(), holds.c_str(),
                    waits.c_str());
        title += std::to_string(summary.rolls) + " rolls)";
    }
    set_console_title(title.c_str());
}

// The first bytes of the open file, enough to tell a match record from a dice file (a record
// says what it is in its first lines), or the whole file; the file is left at its start.
std::string file_bytes(std::FILE *stream, std::size_t most) {
    std::rewind(stream);
    std::string bytes;
    read_stream(stream, bytes, most);
    std::rewind(stream);
    return bytes;
}

// Ends at start-up after saying why, waiting for a key when there is a console to wait on, so
// that a window of its own stays in sight.
int refuse_to_start() {
    std::fflush(stdout);
    if (console_has_keys()) {
        std::puts("Press a key to end.");
        std::fflush(stdout);
        wait_for_key();
    }
    return 1;
}

// The match record's replay from game `number`, or why there is none (said).
std::optional<MatchReplay> replay_of(const char *path, const std::string &bytes, int number) {
    const std::string shown_path = printable(path);
    const char *dice_file = shown_path.c_str();
    MatchRecord record = record_from_game(read_match_record(bytes), number);
    if (!record.problems.empty() || record.games.empty()) {
        // A replay out of step is worse than none.
        std::printf("Can't replay the match record: it can't be read whole\n");
        for (const RecordProblem &problem : record.problems) {
            std::printf("%s:%d:%d: %s\n", dice_file, problem.place.line, problem.place.column,
                        printable(problem.reason).c_str());
        }
        if (record.problems.empty()) {
            std::printf("%s: no game has begun in it\n", dice_file);
        }
        return std::nullopt;
    }
    for (std::size_t i = 0; i < record.games.size(); ++i) {
        if (record.games[i].number == number) {
            MatchReplay replay;
            replay.record = std::move(record);
            replay.game = i;
            return replay;
        }
    }
    std::printf("Can't replay the match record from game %d: its games are %d to %d\n", number,
                record.games.front().number, record.games.back().number);
    return std::nullopt;
}

Millis clock_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

Step poll_once(Feeder &feeder, std::FILE *out, Millis now) {
    const WindowSearch search = find_dice_dialog();
    if (search.link == Link::lost) {
        return say_lost(out);
    }
    bool again = false;
    if (feeder.pressed) {
        const bool still_open =
            search.window == feeder.pressed->dialog && search.shown == feeder.pressed->shown;
        if (!still_open) {
            // The dialog that took the press has closed: its roll is in.
            feeder.pressed.reset();
            if (roll_entered(feeder.source, out)) {
                std::fflush(out);
                return {false, 0, now};
            }
        } else if (now - feeder.pressed->at < TAKE_MS) {
            return poll_again_at(feeder.pressed->at + TAKE_MS);
        } else {
            again = true;
        }
    }
    if (!search.window) {
        feeder.dialog.reset();
        std::fflush(out);
        return poll_again_at(now + LOOK_MS);
    }
    if (feeder.dialog != search.window || feeder.shown != search.shown) {
        // A dialog newly shown: it is read at once, and may still be drawing itself.
        feeder.dialog = search.window;
        feeder.shown = search.shown;
        feeder.shown_at = now;
        feeder.placing = false;
        feeder.last.reset();
        feeder.retry = 0;
        feeder.said_none = nullptr;
    }
    const Step step = serve(feeder, *search.window, search.shown, again, out, now);
    std::fflush(out);
    return step;
}

int run_feeder(const CommandLine &command) {
    const char *dice_file = command.dice_file.c_str();
    std::variant<DiceSource, OpenFailure> opened = open_dice_source(dice_file);
    if (const OpenFailure *failure = std::get_if<OpenFailure>(&opened)) {
        std::printf("Can't open dice file\n%s: %s\n", printable(dice_file).c_str(),
                    failure->reason.c_str());
        const bool keys = console_has_keys();
        std::printf("Looked in %s.%s\n", printable(folder_of(dice_file)).c_str(),
                    keys ? " Press a key to end." : "");
        std::fflush(stdout);
        if (keys) {
            wait_for_key();
        }
        return 1;
    }
    Feeder feeder;
    feeder.source.dice = std::get<DiceSource>(opened);
    feeder.source.once = command.once;
    SourceSummary summary{0, 0};
    if (const std::string bytes =
            file_bytes(feeder.source.dice.stream, std::size_t{MAX_FILE_BYTES});
        read_as_record(bytes)) {
        feeder.source.replay = replay_of(dice_file, bytes, command.game);
        if (!feeder.source.replay) {
            return refuse_to_start();
        }
    } else if (command.game != 1) {
        std::printf("%s is a dice file, not a match record: it has no game %d\n",
                    printable(dice_file).c_str(), command.game);
        return refuse_to_start();
    } else {
        summary = summarise(feeder.source.dice);
        feeder.source.rolls = summary.rolls;
    }
    if (const char *error = open_desktop()) {
        std::fputs(error, stdout);
        return refuse_to_start();
    }
    say_start(feeder.source, dice_file, summary);
    std::fflush(stdout);
    for (;;) {
        const Step step = poll_once(feeder, stdout, clock_ms());
        if (!step.go_on) {
            return step.status;
        }
        const Millis wait = std::clamp<Millis>(step.wake_at - clock_ms(), 0, LOOK_MS);
        if (wait > 0) {
            wait_for_news(static_cast<std::int32_t>(wait));
        }
    }
}
