#include "app/feeder.h"

#include "records/match_record.h"

#include "drawn_dialog.h"
#include "fake_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The feeder on a dice file holding `bytes`, polled at moments of a clock of the test's own.
struct Poller {
    Feeder feeder;
    std::FILE *out = std::tmpfile();
    Step last{true, 0, 0};

    explicit Poller(const std::string &bytes, bool once = false) {
        feeder.source.dice = DiceSource{std::tmpfile()};
        feeder.source.once = once;
        std::fputs(bytes.c_str(), feeder.source.dice.stream);
        std::rewind(feeder.source.dice.stream);
    }
    ~Poller() {
        std::fclose(feeder.source.dice.stream);
        std::fclose(out);
    }
    // One poll at `now`; returns how long it asks the loop to wait.
    Millis poll(Millis now) {
        last = poll_once(feeder, out, now);
        return last.wake_at - now;
    }
    std::string output() {
        std::string text(static_cast<std::size_t>(std::ftell(out)), '\0');
        std::rewind(out);
        text.resize(std::fread(text.data(), 1, text.size(), out));
        std::fseek(out, 0, SEEK_END);
        return text;
    }
};

// The dialog at (200, 150), drawn as the real one at its default size, shown for the `shown`th
// time.
void dialog_open(bool opening = true, std::uint32_t shown = 1) {
    const std::vector<std::string> calls = fake.calls;
    fake = {};
    fake.calls = calls;
    fake.window = 1;
    fake.shown = shown;
    DrawnDialog d;
    d.opening = opening;
    fake.view = shown_view({200, 150}, d.width, d.height, draw(d));
}

void dialog_closed() {
    fake.window.reset();
}

} // namespace

TEST(PollOnce, WithoutTheDialogReadsNothingAndSaysNothing) {
    fake = {};
    Poller poller("35 13");
    for (Millis now : {0, 1000, 2000}) {
        EXPECT_EQ(poller.poll(now), LOOK_MS);
    }
    EXPECT_EQ(std::ftell(poller.feeder.source.dice.stream), 0);
    EXPECT_EQ(poller.output(), "");
    EXPECT_EQ(fake.calls, std::vector<std::string>(3, "find_windows"));
}

TEST(PollOnce, EntersOneRollPerAppearanceOfTheDialogInTheCellOfItsKind) {
    fake = {};
    Poller poller("24 70 42 123 33\n");
    dialog_open(true, 1);
    poller.poll(0); // the opening roll as written
    dialog_closed();
    poller.poll(100); // its dialog closed: the roll is in
    dialog_open(false, 2);
    poller.poll(150);      // a number that is not a roll is said and passed over
    dialog_open(false, 3); // closed and shown again between two polls: a new appearance
    poller.poll(160);
    dialog_closed();
    poller.poll(170);
    dialog_open(false, 4);
    poller.poll(180); // back at the file's start
    EXPECT_EQ(poller.output(), "Rolled: 24 \nNot a roll: 70\nRolled: 42 \nNot a roll: 123\n"
                               "Rolled: 33 \nEnd of dice file: starting again from its first "
                               "number\nRolled: 42 \n");
    const std::vector<std::string> expected = {"press 375 295", "press 495 223", "press 435 259",
                                               "press 495 223"};
    EXPECT_EQ(fake_presses(), expected);
    EXPECT_TRUE(poller.last.go_on);
}

// The dialog in the program's translations: said once for each title found other than the
// English one, before the roll goes in; a title the tool does not know, once the dialog's grid
// shows it to be the dice dialog, with its control characters escaped. Nothing else changes.
TEST(PollOnce, SaysOnceForEachTitleUnderWhichItFoundTheDialog) {
    fake = {};
    Poller poller("35 13 66 21 64 55\n");
    Millis now = 0;
    const auto dialog = [&](const std::string &title, bool opening, std::uint32_t shown) {
        dialog_open(opening, shown);
        fake.title = title;
        fake.programs = fake.dialog = true;
        poller.poll(now += 100);
        dialog_closed();
        poller.poll(now += 100);
    };
    dialog("GNU Backgammon - Würfel", true, 1);
    dialog("GNU Backgammon - Würfel", false, 2);
    dialog("GNU Backgammon - Dice", false, 3);
    dialog("GNU Backgammon - ダイス", false, 4);
    dialog("GNU Backgammon - \x1b]0;Zar\a", false, 5);
    dialog("GNU Backgammon - Würfel", false, 6);
    EXPECT_EQ(poller.output(),
              "Found the dice dialog as \"GNU Backgammon - Würfel\"\nRolled: 35 \nRolled: 31 \n"
              "Rolled: 66 \nFound the dice dialog as \"GNU Backgammon - ダイス\"\nRolled: 21 \n"
              "Found the dice dialog as \"GNU Backgammon - \\x1b]0;Zar\\x07\" (by its dice: a "
              "title the tool did not know)\nRolled: 64 \nRolled: 55 \n");
    EXPECT_EQ(fake_presses().size(), 6u);
}

// A dialog of the program's own under a title not known, whose pixels show no grid (another of
// its dialogs): read while it may be drawing itself, then no more; nothing said or pressed.
TEST(PollOnce, PassesOverTheProgramsOtherDialogsQuietly) {
    fake = {};
    Poller poller("35 13\n");
    dialog_open(true);
    fake.title = "GNU Backgammon - Ĵetkuboj";
    fake.programs = fake.dialog = true;
    fake.view.pixels.assign(fake.view.pixels.size(), 0xdcdad5);
    EXPECT_EQ(poller.poll(0), UNKNOWN_RETRY_MS);
    Millis now = UNKNOWN_RETRY_MS;
    while (now < 5000) {
        now += poller.poll(now);
    }
    EXPECT_EQ(poller.poll(now), LOOK_MS);
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "view_window"), 24);
    EXPECT_EQ(poller.output(), "");
    EXPECT_TRUE(fake_presses().empty());
}

TEST(PollOnce, ADialogStillOpenASecondAfterItsClickGetsTheSameRollAgain) {
    fake = {};
    Poller poller("53 64\n");
    dialog_open(false);
    EXPECT_EQ(poller.poll(0), WATCH_MS);
    EXPECT_EQ(poller.poll(400), WATCH_MS); // still open: looked at often until it closes
    EXPECT_EQ(poller.output(), "Rolled: 53 \n");
    poller.poll(TAKE_MS); // not taken: the same roll, not the next
    EXPECT_EQ(poller.output(), "Rolled: 53 \nRoll 53 again: the dialog did not take the click\n");
    dialog_open(false, 2);
    poller.poll(TAKE_MS + 20);
    EXPECT_EQ(poller.output(), "Rolled: 53 \nRoll 53 again: the dialog did not take the click\n"
                               "Rolled: 64 \n");
    EXPECT_EQ(fake_presses(),
              std::vector<std::string>({"press 555 259", "press 555 259", "press 615 295"}));
}

TEST(PollOnce, ARollThatCantBeClickedWaitsAndSaysWhyOnceForEachReason) {
    fake = {};
    Poller poller("53 64\n");
    dialog_open(false);
    fake.outcome = ClickOutcome::other;
    Millis now = 0;
    // Just shown, the dialog may still be settling: read again soon, nothing said yet.
    EXPECT_EQ(poller.poll(now), DRAW_RETRY_MS);
    EXPECT_EQ(poller.output(), "");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(poller.poll(now += 1000), LOOK_MS); // covered, three times: said once
    }
    const WindowView drawn = fake.view;
    fake.view.pixels.clear(); // unreadable
    poller.poll(now += 1000);
    poller.poll(now += 1000);
    fake.view = drawn; // covered again: a change of reason, said again
    poller.poll(now += 1000);
    fake.view.state = WindowView::State::gone; // gone between the lookup and the click: silent
    poller.poll(now += 1000);
    fake.view = drawn;
    fake.outcome = ClickOutcome::stuck;
    poller.poll(now += 1000);
    fake.outcome = ClickOutcome::pressed;
    poller.poll(now += 1000);
    EXPECT_EQ(poller.output(), "Roll 53 waits: another window covers its point in the dialog\n"
                               "Roll 53 waits: the dialog's pixels can't be read\n"
                               "Roll 53 waits: another window covers its point in the dialog\n"
                               "Roll 53 waits: the pointer can't be put on its cell\n"
                               "Rolled: 53 \n");
    EXPECT_EQ(fake_presses().size(), 1u);
}

TEST(PollOnce, ADialogDrawingItselfIsReadAgainSoonAndSaysSoOnlyWhenItStaysUndrawn) {
    fake = {};
    Poller poller("53 64\n");
    dialog_open(true);
    const WindowView drawn = fake.view;
    fake.view.pixels.assign(drawn.pixels.size(), 0xdcdad5); // nothing drawn yet
    EXPECT_EQ(poller.poll(0), DRAW_RETRY_MS);
    std::vector<Pixel> half_drawn(drawn.pixels.size(), 0xdcdad5);
    fill(half_drawn, drawn.area.width, 20, 20, 100, 30, 0x202020); // a label, no grid yet
    fake.view.pixels = half_drawn;
    // Every few milliseconds while it is young, then less and less often.
    Millis at = DRAW_RETRY_MS;
    while (at < DRAW_EAGER_MS) {
        EXPECT_EQ(poller.poll(at), DRAW_RETRY_MS);
        at += DRAW_RETRY_MS;
    }
    EXPECT_EQ(poller.poll(at), 2 * DRAW_RETRY_MS);
    EXPECT_EQ(poller.poll(at += 2 * DRAW_RETRY_MS), 4 * DRAW_RETRY_MS);
    fake.view = drawn; // drawn by the next read: nothing said
    poller.poll(at += 4 * DRAW_RETRY_MS);
    dialog_open(false, 2);
    fake.view.pixels = half_drawn;
    Millis now = 100;
    while (now < 100 + 3 * SETTLE_MS) {
        now += poller.poll(now); // no grid, read after read: said once, a second on
    }
    EXPECT_EQ(poller.output(), "Rolled: 53 \nRoll 64 waits: no dice grid found in the dialog\n");
    EXPECT_EQ(poller.poll(now), LOOK_MS); // read once a second from then on
}

TEST(PollOnce, ADialogThatMovedBeforeThePressIsReadAgainAtOnceWithoutALine) {
    fake = {};
    Poller poller("53 64\n");
    dialog_open(false);
    fake.moves = 2;
    poller.poll(0);
    EXPECT_EQ(poller.output(), "Rolled: 53 \n");
    EXPECT_EQ(fake_presses(), std::vector<std::string>{"press 557 259"}); // where it is now
    // A dialog that moves at every try is tried again a little later.
    dialog_open(false, 2);
    fake.moves = 100;
    EXPECT_EQ(poller.poll(2000), MOVED_RETRY_MS);
    EXPECT_EQ(poller.output(), "Rolled: 53 \n");
}

TEST(PollOnce, ALostDesktopEndsThePollingWithALine) {
    for (const bool while_aiming : {false, true}) {
        fake = {};
        Poller poller("53\n");
        dialog_open();
        if (while_aiming) {
            fake.view.state = WindowView::State::lost;
        } else {
            fake.link = Link::lost;
        }
        poller.poll(0);
        EXPECT_FALSE(poller.last.go_on);
        EXPECT_EQ(poller.last.status, 1);
        EXPECT_EQ(poller.output(), "Lost the connection to the X server\n");
        EXPECT_TRUE(fake_presses().empty());
    }
}

TEST(PollOnce, SaysOncePerAppearanceThatTheFileHoldsNoRoll) {
    const auto count = [](const std::string &text, const std::string &line) {
        std::size_t n = 0;
        for (std::size_t at = text.find(line); at != std::string::npos;
             at = text.find(line, at + 1)) {
            ++n;
        }
        return n;
    };
    for (const char *file : {"none here\n", "7 70 0\n"}) {
        fake = {};
        Poller poller(file);
        dialog_open();
        poller.poll(0);
        poller.poll(1000); // the same appearance: said already
        dialog_open(true, 2);
        poller.poll(2000);
        const std::string said = poller.output();
        EXPECT_EQ(count(said, "No rolls in dice file\n"), 2u) << said;
        EXPECT_EQ(said.rfind("No rolls in dice file\n"), said.size() - 22) << said;
        EXPECT_TRUE(fake_presses().empty()) << file;
    }
}

TEST(PollOnce, OnceEndsWhenTheLastRollHasGoneIn) {
    fake = {};
    Poller poller("53 64\n", true);
    dialog_open(true);
    poller.poll(0);
    dialog_open(false, 2);
    poller.poll(50);
    EXPECT_TRUE(poller.last.go_on); // 64 pressed, its dialog still open
    dialog_closed();
    poller.poll(100);
    EXPECT_FALSE(poller.last.go_on);
    EXPECT_EQ(poller.last.status, 0);
    EXPECT_EQ(poller.output(),
              "Rolled: 53 \nRolled: 64 \nEnd of dice file: every roll has gone in\n");
}

namespace {

// Two games of a 3-point match: alice (player 0) starts the first with 53, written larger die
// first; bob the second, with 61 written as rolled, smaller die first.
constexpr char TWO_GAMES[] = R"rec( 3 point match

 Game 1
 alice : 0                      bob, the 2nd : 0
  1) 53: 8/3 6/3                 42: 8/4 6/4
  2) 66: 24/18 24/18 13/7 13/7   Doubles => 2
  3)  Drops                      Wins 1 point

 Game 2
 alice : 0                      bob, the 2nd : 1
  1)                             16: 13/7 8/7
  2) 31: 8/5 6/5                 22: 6/4 6/4 13/11 13/11
  3) 55:                         Wins 1 point
)rec";

// The feeder on a match record holding `text`.
struct Replayer : Poller {
    explicit Replayer(const char *text, bool once = false, bool moves = false) : Poller("", once) {
        MatchReplay replay;
        replay.record = read_match_record(text);
        replay.moves = moves;
        feeder.source.replay = replay;
    }
    // A dialog of `kind`, shown anew, served at `now`, then closed (it took the roll).
    void dialog(bool opening, Millis now) {
        dialog_open(opening, ++appearance);
        poll(now);
        dialog_closed();
        poll(now + 1);
    }
    std::uint32_t appearance = 0;
};

} // namespace

TEST(Replay, EntersEachGameInStepWithTheProgramsDialogs) {
    fake = {};
    Replayer replay(TWO_GAMES);
    ASSERT_TRUE(replay.feeder.source.replay->record.problems.empty());
    Millis now = 0;
    replay.dialog(false, now += 100); // a later roll's dialog first: not the record's
    replay.dialog(true, now += 100);  // game 1's opening
    replay.dialog(false, now += 100);
    replay.dialog(false, now += 100);
    replay.dialog(false, now += 100); // game 1 of the record is over: its game outlasts it
    replay.dialog(false, now += 100);
    replay.dialog(true, now += 100); // game 2's opening: bob's 6 against alice's 1
    replay.dialog(false, now += 100);
    replay.dialog(true, now += 100); // the replay's game 2 ends sooner: no game 3
    replay.dialog(false, now += 100);
    EXPECT_EQ(replay.output(),
              "Game 1 of the record begins at an opening roll's dialog: enter this roll yourself\n"
              "Game 1 of the record starts: alice 0, bob, the 2nd 0 (3 point match)\n"
              "Rolled: 53 \nRolled: 42 \nRolled: 66 \n"
              "Game 1 of the record has no more rolls: enter the rest yourself\n"
              "Game 2 of the record starts: alice 0, bob, the 2nd 1 (3 point match)\n"
              "Rolled: 16 \nRolled: 31 \n"
              "The record has no more games: enter the rest yourself\n");
    EXPECT_EQ(fake_presses().size(), 5u);
}

TEST(Replay, NamesTheNextRollOnlyOnceTheDialogsKindIsKnown) {
    fake = {};
    Replayer replay(TWO_GAMES);
    dialog_open(true);
    fake.view.pixels.clear(); // unreadable: which roll, the dialog's kind would tell
    replay.poll(0);
    replay.poll(2000);
    EXPECT_EQ(replay.output(), "The next roll waits: the dialog's pixels can't be read\n");
    EXPECT_TRUE(fake_presses().empty());
}

TEST(Replay, OnceEndsWhenTheRecordsLastRollHasGoneIn) {
    fake = {};
    Replayer replay(TWO_GAMES, true);
    Millis now = 0;
    for (const bool opening : {true, false, false, true, false, false, false}) {
        replay.dialog(opening, now += 100);
    }
    EXPECT_FALSE(replay.last.go_on);
    EXPECT_EQ(replay.last.status, 0);
    const std::string said = replay.output();
    EXPECT_EQ(said.substr(said.rfind("Rolled")),
              "Rolled: 55 \nEnd of the record: every roll has gone in\n");
}

// With --moves, a roll's play in the record is said once it has been made, as the next dialog
// shows: with the cube's actions after it and, once the recorded game has no more rolls or the
// program's game is over, the game's result; each line once, whatever the dialogs.
TEST(Replay, SaysTheRecordsPlayOfEachRollOnceItIsMade) {
    fake = {};
    Replayer replay(TWO_GAMES, false, true);
    Millis now = 0;
    replay.dialog(true, now += 100);
    replay.dialog(false, now += 100);
    dialog_open(false, ++replay.appearance); // covered: read again, its lines not said again
    fake.outcome = ClickOutcome::other;
    replay.poll(now += 100);
    replay.poll(now += 2000);
    fake.outcome = ClickOutcome::pressed;
    replay.poll(now += 100);
    dialog_closed();
    replay.poll(now += 1);
    replay.dialog(false, now += 100); // the recorded game has no more rolls: its end is said
    replay.dialog(false, now += 100);
    replay.dialog(true, now += 100);
    replay.dialog(false, now += 100);
    replay.dialog(true, now += 100); // the program's game 2 ends sooner
    EXPECT_EQ(replay.output(),
              "Game 1 of the record starts: alice 0, bob, the 2nd 0 (3 point match)\n"
              "Rolled: 53 \n"
              "In the record: alice 53: 8/3 6/3\n"
              "Rolled: 42 \n"
              "In the record: bob, the 2nd 42: 8/4 6/4\n"
              "Roll 66 waits: another window covers its point in the dialog\n"
              "Rolled: 66 \n"
              "In the record: alice 66: 24/18 24/18 13/7 13/7\n"
              "In the record: bob, the 2nd doubles to 2\n"
              "In the record: alice drops\n"
              "In the record: bob, the 2nd wins 1 point\n"
              "Game 1 of the record has no more rolls: enter the rest yourself\n"
              "Game 2 of the record starts: alice 0, bob, the 2nd 1 (3 point match)\n"
              "Rolled: 16 \n"
              "In the record: bob, the 2nd 16: 13/7 8/7\n"
              "Rolled: 31 \n"
              "In the record: alice 31: 8/5 6/5\n"
              "The record has no more games: enter the rest yourself\n");
}

// With --once, the record's last lines come as the tool ends.
TEST(Replay, OnceSaysTheRecordsLastLinesAsItEnds) {
    fake = {};
    Replayer replay(TWO_GAMES, true, true);
    Millis now = 0;
    for (const bool opening : {true, false, false, true, false, false, false}) {
        replay.dialog(opening, now += 100);
    }
    EXPECT_FALSE(replay.last.go_on);
    const std::string said = replay.output();
    EXPECT_EQ(said.substr(said.rfind("Rolled")), "Rolled: 55 \nIn the record: alice 55: no move\n"
                                                 "In the record: bob, the 2nd wins 1 point\n"
                                                 "End of the record: every roll has gone in\n");
}

TEST(PollOnce, OnceWithNoRollInTheFileSaysSoAndEndsWithStatusOne) {
    fake = {};
    Poller poller("7 70\n", true);
    dialog_open();
    poller.poll(0);
    EXPECT_FALSE(poller.last.go_on);
    EXPECT_EQ(poller.last.status, 1);
    EXPECT_EQ(poller.output(), "Not a roll: 7\nNot a roll: 70\nNo rolls in dice file\n");
}

TEST(ReadSource, TellsTheFilesFormAndCountsTheRollsAsTheFeederReadsThem) {
    // Past the size of one piece read, a number cut in two by the pieces' edge.
    std::string bytes(4095, ' ');
    bytes += "53 7 123,66\n12x";
    RollSource source;
    source.dice = DiceSource{std::tmpfile()};
    std::fputs(bytes.c_str(), source.dice.stream);
    const SourceRead read = read_source(source.dice);
    EXPECT_EQ(read.form.kind, FileKind::dice_file);
    EXPECT_EQ(read.summary.rolls, 3);
    EXPECT_EQ(read.summary.not_rolls, 2);
    EXPECT_EQ(next_value(source.dice), 53); // left at the start
    // A record whose game begins pieces later, its names line cut by a piece's edge (at byte
    // 16384, the line's tenth).
    std::fseek(source.dice.stream, 0, SEEK_END);
    std::fputs(
        std::string(16384 - bytes.size() - std::strlen(" 3 point match\n\n Game 1\n") - 10, '\n')
            .c_str(),
        source.dice.stream);
    std::fputs(TWO_GAMES, source.dice.stream);
    EXPECT_EQ(read_source(source.dice).form.kind, FileKind::record);
    std::fclose(source.dice.stream);
}

// How often the fake was asked for a call.
long calls_of(const std::string &call) {
    return std::count(fake.calls.begin(), fake.calls.end(), call);
}

// A dialog in a frame at the screen's corner, as weston shows a new window: not read, and asked
// to draw itself again once for each change its window manager makes meanwhile, until the frame
// moves (weston moves it on a drawing after it has shown it), then pressed at once; one never
// placed is pressed at the bound.
TEST(PollOnce, ADialogNotYetPlacedIsAskedToDrawOnEachChangeThenPressedWhereItIsPut) {
    for (const bool placed : {true, false}) {
        fake = {};
        Poller poller("53 64\n");
        dialog_open(false);
        fake.view.framed = true;
        fake.view.frame = {0, 0, 1000, 700};
        // Not read again on the clock: the placing is news, which wakes the loop.
        EXPECT_EQ(poller.poll(0), LOOK_MS);
        EXPECT_EQ(poller.poll(500), LOOK_MS);
        ++fake.view.changes;
        poller.poll(505);
        EXPECT_TRUE(fake_presses().empty());
        EXPECT_EQ(calls_of("ask_to_draw"), 2);
        EXPECT_EQ(calls_of("view_pixels"), 0);
        if (placed) {
            fake.view.frame.x = 190;
            poller.poll(510); // the news of its place
            EXPECT_EQ(fake_presses().size(), 1u);
        } else {
            EXPECT_EQ(poller.poll(2500), PLACE_MS - 2500); // never told: pressed at the bound
            poller.poll(PLACE_MS);
            EXPECT_EQ(fake_presses().size(), 1u);
        }
        EXPECT_EQ(calls_of("ask_to_draw"), 2);
        EXPECT_EQ(poller.output(), "Rolled: 53 \n");
    }
}

// A dialog of a program that runs above the tool (elevated, as administrator) drops the tool's
// input: it is not pressed, and the tool says why once, whatever the later looks. Levels that
// can't be read, or equal ones, or a lower program's, are pressed as ever.
TEST(PollOnce, ADialogOfAProgramRunningAboveTheToolIsNotPressedAndSaidOnce) {
    fake = {};
    Poller poller("53 64\n");
    dialog_open(false);
    fake.view.owner_integrity = 0x3000; // high: run as administrator
    fake.view.own_integrity = 0x2000;   // medium
    Millis now = 0;
    for (int i = 0; i < 4; ++i) {
        poller.poll(now += 1000);
    }
    dialog_open(false, 2);
    fake.view.owner_integrity = 0x3000;
    fake.view.own_integrity = 0x2000;
    for (int i = 0; i < 3; ++i) {
        poller.poll(now += 1000);
    }
    EXPECT_EQ(poller.output(), "Roll 53 waits: GNU Backgammon runs as administrator: start "
                               "dicefeeder as administrator too\n");
    EXPECT_TRUE(fake_presses().empty());

    fake.view.own_integrity = 0x3000; // the tool started as administrator too
    poller.poll(now += 1000);
    EXPECT_EQ(fake_presses(), std::vector<std::string>({"press 555 259"}));
}

TEST(PollOnce, ADialogThatTellsOfItsDrawingIsReadAgainWhenItDraws) {
    fake = {};
    Poller poller("53\n");
    dialog_open(false);
    const WindowView drawn = fake.view;
    fake.view.drawing_told = true;
    fake.view.pixels.assign(drawn.pixels.size(), 0xdcdad5); // nothing drawn yet
    EXPECT_EQ(poller.poll(0), LOOK_MS);                     // its drawing wakes the loop
    fake.view = drawn;
    poller.poll(7);
    EXPECT_EQ(fake_presses().size(), 1u);
}

TEST(PollOnce, ThePointerLeavesThePressedDialogAndComesBackOnceItHasGone) {
    struct Case {
        const char *what;
        ScreenPoint user;   // where the user has the pointer
        bool user_moves;    // while it is away
        bool closes;        // the dialog closes after the press
        const char *output; // the pointer's calls after the press
    };
    // The dialog's frame: (190, 120) to (700, 480) on a 1600 x 1200 screen.
    const Case cases[] = {
        {"outside the dialog: back at once", {50, 60}, false, true, ""},
        {"on the dialog: off it, back once it has gone",
         {400, 300},
         false,
         true,
         "put back 400 300"},
        {"moved by the user meanwhile: left alone", {400, 300}, true, true, ""},
        {"on a dialog that stays open: back after a while",
         {400, 300},
         false,
         false,
         "put back 400 300"},
    };
    for (const Case &c : cases) {
        fake = {};
        Poller poller("53\n");
        dialog_open(false);
        fake.view.frame = {190, 120, 510, 360};
        fake.pointer = c.user;
        poller.poll(0);
        ASSERT_EQ(fake_presses(), std::vector<std::string>{"press 555 259"}) << c.what;
        const bool inside = c.user.x == 400;
        // Off the dialog by the nearest way from its cell (555, 259): over its top edge.
        EXPECT_EQ(fake.pointer.x, inside ? 555 : c.user.x) << c.what;
        EXPECT_EQ(fake.pointer.y, inside ? 119 : c.user.y) << c.what;
        fake.calls.clear();
        poller.poll(5); // the dialog still there: the pointer stays off it
        if (c.user_moves) {
            fake.pointer = {900, 900};
        }
        if (c.closes) {
            dialog_closed();
            poller.poll(20);
        } else {
            poller.poll(AWAY_MS);
        }
        std::string calls;
        for (const std::string &call : fake.calls) {
            calls += call.rfind("put back", 0) == 0 ? call : "";
        }
        EXPECT_EQ(calls, c.output) << c.what;
    }
}

TEST(PollOnce, ADialogThatTakesNoneOfThreePressesIsPressedNoMoreAndSaysWhyOnce) {
    fake = {};
    Poller poller("53 64\n");
    dialog_open(false);
    Millis now = 0;
    while (now < 10 * TAKE_MS) {
        now += poller.poll(now);
    }
    EXPECT_EQ(fake_presses().size(), std::size_t(MOST_PRESSES));
    EXPECT_EQ(poller.output(), "Rolled: 53 \n"
                               "Roll 53 again: the dialog did not take the click\n"
                               "Roll 53 again: the dialog did not take the click\n"
                               "Roll 53 waits: the dialog does not take the tool's clicks: is GNU "
                               "Backgammon busy, run as administrator, or are the mouse buttons "
                               "swapped?\n");
    dialog_open(false, 2); // shown again: served as any new appearance
    poller.poll(now);
    EXPECT_EQ(fake_presses().size(), std::size_t(MOST_PRESSES) + 1);
}

TEST(PollOnce, APressTheDialogMovedUnderIsSaidNeverSilently) {
    fake = {};
    Poller poller("53 64\n");
    dialog_open(false);
    fake.outcome = ClickOutcome::pressed_unsure; // moved between the click's checks and its press
    poller.poll(0);
    EXPECT_EQ(poller.output(), "Rolled: 53 \nRoll 53 may have gone in elsewhere: the dialog moved "
                               "as it was pressed; check GNU Backgammon's move list\n");
    dialog_closed(); // it closed: a roll went in, and the file goes on
    poller.poll(50);
    dialog_open(false, 2);
    fake.outcome = ClickOutcome::pressed;
    poller.poll(100);
    EXPECT_EQ(fake_presses().size(), 2u);
    EXPECT_NE(poller.output().find("Rolled: 64 \n"), std::string::npos);
}
