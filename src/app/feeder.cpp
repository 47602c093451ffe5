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

// Whether the reason may come from a dialog caught drawing itself, or not yet placed: soon to pass.
bool while_drawing(Refusal refusal) {
    return refusal == Refusal::undrawn || refusal == Refusal::no_grid ||
           refusal == Refusal::unclear || refusal == Refusal::unplaced;
}

// Says once why the roll waits: a reason that may pass by itself only once it has lasted.
void say_why(Feeder &feeder, Refusal refusal, std::optional<Roll> roll, bool settled,
             std::FILE *out) {
    const char *because = waits_because(refusal);
    if (because == nullptr || !settled || feeder.said == refusal) {
        return;
    }
    if (roll) {
        std::fprintf(out, "Roll %d%d waits: %s\n", roll->first.face(), roll->second.face(),
                     because);
    } else {
        std::fprintf(out, "The next roll waits: %s\n", because); // which one, the dialog tells
    }
    feeder.said = refusal;
}

// When the dialog is read again after a refusal. A dialog not yet placed is read again on the
// desktop's news of it. One that may be drawing itself is read again on its drawing where that
// is news, else soon on the clock (every DRAW_RETRY_MS while it is young, then after waits that
// double); anything else at the next news or look.
Millis read_again_at(Appearance &serving, Refusal refusal, bool drawing, bool drawing_told,
                     Millis now) {
    if (refusal == Refusal::unplaced) {
        return std::min(now + LOOK_MS, serving.since + PLACE_MS);
    }
    if (!drawing || drawing_told) {
        return now + LOOK_MS;
    }
    const bool eager = serving.retry == 0 || now - serving.since < DRAW_EAGER_MS;
    serving.retry = eager ? DRAW_RETRY_MS : std::min(2 * serving.retry, LOOK_MS);
    return now + serving.retry;
}

// The roll waits for a try that can press it, and says why once it has waited long enough.
Step refuse(Feeder &feeder, Refusal refusal, std::optional<Roll> roll, std::FILE *out, Millis now) {
    if (refusal == Refusal::lost) {
        return say_lost(out);
    }
    Appearance &serving = *feeder.serving;
    if (serving.waiting != refusal) {
        serving.waiting = refusal;
        serving.waiting_since = now;
    }
    // A dialog just shown may still be drawing itself, or settling where it goes, whatever it
    // seems to show: said only once it stays so.
    const bool drawing = while_drawing(refusal) || now - serving.since < SETTLE_MS;
    say_why(feeder, refusal, roll, !drawing || now - serving.waiting_since >= SETTLE_MS, out);
    return poll_again_at(read_again_at(serving, refusal, drawing, feeder.view.drawing_told, now));
}

// The console window's title, as the tool's state changes: the roll pressed last.
void title_after_press(const Feeder &feeder, Cell cell) {
    const std::string title = "dicefeeder - " + progress(feeder.source) +
                              " entered: " + std::to_string(cell.column.face()) +
                              std::to_string(cell.row.face()) + "; waiting for the dice dialog";
    set_console_title(title.c_str());
}

// Where the click left the pointer: off the dialog, to go back where the user had it (where it
// was still left off an earlier dialog, where the user had it then).
void left_pointer(Feeder &feeder, const PointerAfter &after, Millis now) {
    ScreenPoint user = after.user;
    if (feeder.away && after.user.x == feeder.away->at.x && after.user.y == feeder.away->at.y) {
        user = feeder.away->user;
    }
    feeder.away.reset();
    if (after.at.x != user.x || after.at.y != user.y) {
        feeder.away = PointerAway{user, after.at, feeder.view.top_level, now};
    }
}

// A press made: said, and remembered until its dialog closes.
Step pressed(Feeder &feeder, Roll roll, Cell cell, bool again, bool unsure, std::FILE *out,
             Millis now) {
    if (again) {
        std::fprintf(out, "Roll %d%d again: the dialog did not take the click\n", roll.first.face(),
                     roll.second.face());
    } else {
        take_roll(feeder.source);
        std::fprintf(out, "Rolled: %d%d \n", cell.column.face(), cell.row.face());
        title_after_press(feeder, cell);
    }
    if (unsure) {
        std::fprintf(out,
                     "Roll %d%d may have gone in elsewhere: the dialog moved as it was pressed; "
                     "check GNU Backgammon's move list\n",
                     cell.column.face(), cell.row.face());
    }
    Appearance &serving = *feeder.serving;
    feeder.pressed = Pressed{roll, cell, serving.dialog, serving.shown, now};
    ++serving.presses;
    serving.waiting.reset();
    serving.retry = 0;
    feeder.said.reset();
    return poll_again_at(now + WATCH_MS);
}

// What the click came to.
Step clicked(Feeder &feeder, ClickOutcome outcome, Roll roll, Cell cell, bool again, std::FILE *out,
             Millis now) {
    switch (outcome) {
    case ClickOutcome::pressed:
    case ClickOutcome::pressed_unsure:
        return pressed(feeder, roll, cell, again, outcome == ClickOutcome::pressed_unsure, out,
                       now);
    case ClickOutcome::other:
        return refuse(feeder, Refusal::covered, roll, out, now);
    case ClickOutcome::stuck:
        return refuse(feeder, Refusal::stuck, roll, out, now);
    case ClickOutcome::gone:
        return refuse(feeder, Refusal::gone, roll, out, now);
    case ClickOutcome::moved: // the caller reads it again
    case ClickOutcome::lost:
        break;
    }
    return say_lost(out);
}

// The roll for the dialog: the one pressed before when pressing `again`, else what the source
// offers for the dialog's kind (`seen`, when it could be read); or the step to take when there is
// none to press now.
std::variant<Roll, Step> roll_for(Feeder &feeder, const std::variant<DialogShown, Refusal> &read,
                                  bool again, std::FILE *out, Millis now) {
    if (again) {
        return feeder.pressed->roll;
    }
    const DialogShown *seen = std::get_if<DialogShown>(&read);
    const Offer offer =
        offer_roll(feeder.source, seen ? std::optional(seen->kind) : std::nullopt, out);
    switch (offer.what) {
    case Offer::What::roll:
        return offer.roll;
    case Offer::What::end:
        return Step{false, offer.status, now};
    case Offer::What::needs_kind:
        return refuse(feeder, std::get<Refusal>(read), std::nullopt, out, now);
    case Offer::What::none:
        break;
    }
    Appearance &serving = *feeder.serving;
    if (offer.why != nullptr && serving.said_none != offer.why) {
        std::fprintf(out, "%s\n", offer.why);
        serving.said_none = offer.why;
    }
    return poll_again_at(now + LOOK_MS);
}

// The dialog is open and waits for a roll: once the desktop has placed it, read it, take the roll
// for its kind (or, `again`, the one pressed before), and press it in as one guarded step. A
// dialog that moved between its reading and the press is read again at once.
Step serve(Feeder &feeder, bool again, std::FILE *out, Millis now) {
    const DialogHandle dialog = feeder.serving->dialog;
    PlaceWait &placing = feeder.serving->placing;
    placing.over = now - feeder.serving->since >= PLACE_MS;
    for (int tries = 0; tries < MOVED_TRIES; ++tries) {
        const std::variant<DialogShown, Refusal> read = read_dialog(dialog, feeder.view, placing);
        const std::variant<Roll, Step> chosen = roll_for(feeder, read, again, out, now);
        if (const Step *step = std::get_if<Step>(&chosen)) {
            return *step;
        }
        const Roll roll = std::get<Roll>(chosen);
        const DialogShown *seen = std::get_if<DialogShown>(&read);
        if (!seen) {
            return refuse(feeder, std::get<Refusal>(read), roll, out, now);
        }
        const std::variant<Aim, Refusal> aim = aim_roll(feeder.view, *seen, roll);
        if (const Refusal *refusal = std::get_if<Refusal>(&aim)) {
            return refuse(feeder, *refusal, roll, out, now);
        }
        const Aim &at = std::get<Aim>(aim);
        PointerAfter after;
        const ClickOutcome outcome = enter_roll(dialog, feeder.view, *seen, at, after);
        if (outcome == ClickOutcome::moved) {
            continue; // read it where it is now, without a word: it is not covered
        }
        if (outcome == ClickOutcome::pressed || outcome == ClickOutcome::pressed_unsure) {
            left_pointer(feeder, after, now);
        }
        return clicked(feeder, outcome, roll, at.cell, again, out, now);
    }
    return poll_again_at(now + MOVED_RETRY_MS);
}

// The pointer left off a dialog goes back where the user had it once that dialog is no longer in
// view, or AWAY_MS later, and only if the user has not moved it since: then nothing more, else
// when to look again.
std::optional<Millis> tend_pointer(Feeder &feeder, Millis now) {
    if (!feeder.away) {
        return std::nullopt;
    }
    const PointerAway &away = *feeder.away;
    if (!time_to_put_back(away, window_in_view(away.top_level), now, AWAY_MS)) {
        return away.since + AWAY_MS;
    }
    put_pointer_back(away.at, away.user);
    feeder.away.reset();
    return std::nullopt;
}

// The dialog pressed last: counted in once it has closed; while open, looked at again soon, and
// pressed again (`again`) once TAKE_MS have passed. Nothing when the poll goes on to serve.
std::optional<Step> follow_press(Feeder &feeder, const WindowSearch &search, bool &again,
                                 std::FILE *out, Millis now) {
    const Pressed &press = *feeder.pressed;
    if (search.window != press.dialog || search.shown != press.shown) {
        // The dialog that took the press has closed: its roll is in.
        feeder.pressed.reset();
        if (roll_entered(feeder.source, out)) {
            return Step{false, 0, now};
        }
        return std::nullopt;
    }
    if (now - press.at < TAKE_MS) {
        return poll_again_at(std::min(press.at + TAKE_MS, now + WATCH_MS));
    }
    Appearance &serving = *feeder.serving;
    if (serving.given_up) {
        return poll_again_at(now + LOOK_MS);
    }
    if (serving.presses >= MOST_PRESSES) {
        serving.given_up = true;
        std::fprintf(out,
                     "Roll %d%d waits: the dialog does not take the tool's clicks: is GNU "
                     "Backgammon busy, run as administrator, or are the mouse buttons swapped?\n",
                     press.roll.first.face(), press.roll.second.face());
        return poll_again_at(now + LOOK_MS);
    }
    again = true;
    return std::nullopt;
}

// The dialog found, as the appearance served: a new one when it was not the one served before.
void take_appearance(Feeder &feeder, DialogHandle dialog, std::uint32_t shown, Millis now) {
    if (!feeder.serving || feeder.serving->dialog != dialog || feeder.serving->shown != shown) {
        // A dialog newly shown: it is read at once, and may still be drawing itself.
        feeder.serving.emplace();
        feeder.serving->dialog = dialog;
        feeder.serving->shown = shown;
        feeder.serving->since = now;
    }
}

// The title the dialog was found under, said once for each title other than the English one,
// escaped as all outside text is; and when the title is one the tool did not know, that the
// dialog was told by its dice.
void say_found(Feeder &feeder, const WindowSearch &search, std::FILE *out) {
    const std::vector<std::string> &said = feeder.titles_said;
    if (search.title == DICE_DIALOG_TITLE ||
        std::find(said.begin(), said.end(), search.title) != said.end()) {
        return;
    }
    std::fprintf(out, "Found the dice dialog as \"%s\"%s\n", printable(search.title).c_str(),
                 search.by_grid ? " (by its dice: a title the tool did not know)" : "");
    feeder.titles_said.push_back(search.title);
}

// The step, woken no later than the pointer's way back asks.
Step with_pointer(Step step, std::optional<Millis> pointer_at) {
    if (step.go_on && pointer_at) {
        step.wake_at = std::min(step.wake_at, *pointer_at);
    }
    return step;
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

// The start-up line of --moves.
constexpr char MOVES_SHOWN[] =
    "The record's moves will be shown: each roll's play once it is made (at the next dice "
    "dialog), its cube actions and results.";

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
        if (source.replay->moves) {
            std::puts(MOVES_SHOWN);
        }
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

// The whole of the open file (a match record's), at most `most` bytes; the file is left at its
// start.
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
    const WindowSearch search = find_dice_dialog(feeder.lookup, now);
    if (search.link == Link::lost) {
        return say_lost(out);
    }
    const std::optional<Millis> pointer_at = tend_pointer(feeder, now);
    bool again = false;
    if (feeder.pressed) {
        if (const std::optional<Step> step = follow_press(feeder, search, again, out, now)) {
            std::fflush(out);
            return with_pointer(*step, pointer_at);
        }
    }
    if (!search.window) {
        feeder.serving.reset();
        std::fflush(out);
        return with_pointer(
            poll_again_at(std::min(now + LOOK_MS, search.look_again_at.value_or(now + LOOK_MS))),
            pointer_at);
    }
    say_found(feeder, search, out);
    take_appearance(feeder, *search.window, search.shown, now);
    const Step step = serve(feeder, again, out, now);
    std::fflush(out);
    return with_pointer(step,
                        feeder.away ? std::optional(feeder.away->since + AWAY_MS) : pointer_at);
}

void settle_pointer(Feeder &feeder, Millis (*clock)()) {
    for (std::optional<Millis> at; (at = tend_pointer(feeder, clock()));) {
        const Millis wait = std::clamp<Millis>(*at - clock(), 0, AWAY_MS);
        if (wait_for_news(static_cast<std::int32_t>(wait)) == Link::lost) {
            return;
        }
    }
}

namespace {

// The dice file can't be opened: says where the tool looked, and waits for a key where there is
// a console to press it on.
int say_not_opened(const char *dice_file, const OpenFailure &failure) {
    std::printf("Can't open dice file\n%s: %s\n", printable(dice_file).c_str(),
                failure.reason.c_str());
    const bool keys = console_has_keys();
    std::printf("Looked in %s.%s\n", printable(folder_of(dice_file)).c_str(),
                keys ? " Press a key to end." : "");
    std::fflush(stdout);
    if (keys) {
        wait_for_key();
    }
    return 1;
}

// What the open file holds, taken into the source: a match record's replay from the game asked
// for (its moves shown with --moves), or the dice file's rolls counted; false after saying why
// it can't be fed.
bool load_source(RollSource &source, const CommandLine &command, SourceSummary &summary) {
    const char *dice_file = command.dice_file.c_str();
    const int game = command.game;
    // One pass tells a record from a dice file, holding neither; only a record is read whole.
    const SourceRead read = read_source(source.dice);
    if (read.form.kind != FileKind::dice_file) {
        source.replay =
            replay_of(dice_file, file_bytes(source.dice.stream, std::size_t{MAX_FILE_BYTES}), game);
        if (source.replay) {
            source.replay->moves = command.moves;
        }
        return source.replay.has_value();
    }
    if (game != 1) {
        std::printf("%s is a dice file, not a match record: it has no game %d\n",
                    printable(dice_file).c_str(), game);
        return false;
    }
    if (command.moves) {
        std::printf("%s is a dice file, not a match record: it has no moves to show\n",
                    printable(dice_file).c_str());
        return false;
    }
    summary = read.summary;
    source.rolls = summary.rolls;
    return true;
}

// Polls until the tool is done or asked to end; the pointer goes back first either way.
int feed(Feeder &feeder) {
    for (;;) {
        const Step step = poll_once(feeder, stdout, clock_ms());
        if (!step.go_on) {
            settle_pointer(feeder, clock_ms);
            return step.status;
        }
        const Millis wait = std::clamp<Millis>(step.wake_at - clock_ms(), 0, LOOK_MS);
        if (wait > 0) {
            wait_for_news(static_cast<std::int32_t>(wait));
        }
        if (const int asked = ending_asked()) {
            settle_pointer(feeder, clock_ms);
            end_as_asked(asked);
        }
    }
}

} // namespace

int run_feeder(const CommandLine &command) {
    const char *dice_file = command.dice_file.c_str();
    std::variant<DiceSource, OpenFailure> opened = open_dice_source(dice_file);
    if (const OpenFailure *failure = std::get_if<OpenFailure>(&opened)) {
        return say_not_opened(dice_file, *failure);
    }
    Feeder feeder;
    feeder.source.dice = std::get<DiceSource>(opened);
    feeder.source.once = command.once;
    SourceSummary summary{0, 0};
    if (!load_source(feeder.source, command, summary)) {
        return refuse_to_start();
    }
    if (const char *error = open_desktop()) {
        std::fputs(error, stdout);
        return refuse_to_start();
    }
    say_start(feeder.source, dice_file, summary);
    std::fflush(stdout);
    return feed(feeder);
}
