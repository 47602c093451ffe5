#include "feeder/feeder.h"

#include "drawn_dialog.h"
#include "fake_platform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Poller {
    Feeder feeder;
    std::FILE *out = std::tmpfile();
    bool went_on = true;

    explicit Poller(const std::string &bytes) : feeder{{std::tmpfile()}, {}, {}, {}} {
        std::fputs(bytes.c_str(), feeder.dice.stream);
        std::rewind(feeder.dice.stream);
    }
    ~Poller() {
        std::fclose(feeder.dice.stream);
        std::fclose(out);
    }
    void poll(int times = 1) {
        for (int i = 0; i < times; ++i) {
            went_on = poll_once(feeder, out) && went_on;
        }
    }
    std::string output() {
        std::string text(static_cast<std::size_t>(std::ftell(out)), '\0');
        std::rewind(out);
        text.resize(std::fread(text.data(), 1, text.size(), out));
        return text;
    }
};

// The presses, as "down X Y" on the screen.
std::vector<std::string> presses() {
    std::vector<std::string> downs;
    for (const std::string &call : fake.calls) {
        if (call.rfind("down ", 0) == 0) {
            downs.push_back(call);
        }
    }
    return downs;
}

// The dialog at (200, 150), drawn as the real one at its default size.
void dialog_open(bool opening = true) {
    fake = {};
    fake.window = 1;
    DrawnDialog d;
    d.opening = opening;
    fake.view = shown_view({200, 150}, d.width, d.height, draw(d));
}

} // namespace

TEST(PollOnce, WithoutTheDialogReadsNothingAndSaysNothing) {
    fake = {};
    Poller poller("35 13");
    poller.poll(3);
    EXPECT_EQ(std::ftell(poller.feeder.dice.stream), 0);
    EXPECT_EQ(poller.output(), "");
    EXPECT_EQ(fake.calls, std::vector<std::string>(3, "find_window GNU Backgammon - Dice"));
}

TEST(PollOnce, EntersOneNumberPerPollThatFindsTheDialogInTheCellOfItsKind) {
    dialog_open(true);
    fake.pointer = {7, 9};
    Poller poller("24 70 42 123 33\n");
    poller.poll(5);
    std::vector<std::string> pressed = presses();
    dialog_open(false);
    poller.poll(3);
    for (const std::string &press : presses()) {
        pressed.push_back(press);
    }
    EXPECT_EQ(poller.output(), "Rolled: 24 \nNot a roll: 70\nRolled: 42 \nNot a roll: 123\n"
                               "Rolled: 33 \n"
                               "Rolled: 42 \nNot a roll: 70\nRolled: 42 \n");
    const std::vector<std::string> expected = {"down 375 295", "down 495 223", "down 435 259",
                                               "down 495 223", "down 495 223"};
    EXPECT_EQ(pressed, expected);
    EXPECT_TRUE(poller.went_on);
}

TEST(PollOnce, ARollThatCantBeClickedWaitsAndSaysWhyOnceForEachReason) {
    dialog_open();
    Poller poller("53 64\n");
    fake.taker = ClickTaker::other;
    poller.poll(3); // covered, three times: said once
    const WindowView drawn = fake.view;
    fake.view.pixels.clear(); // unreadable
    poller.poll(2);
    fake.view = drawn; // covered again: a change of reason, said again
    poller.poll();
    fake.view.state = WindowView::State::gone; // gone between the lookup and the click: silent
    poller.poll();
    fake.view = drawn;
    fake.view.pixels.assign(fake.view.pixels.size(), 0xdcdad5); // not drawn yet: silent
    poller.poll();
    fake.view = drawn;
    poller.poll(); // still covered: already said
    fake.taker = ClickTaker::window;
    poller.poll(3);
    EXPECT_EQ(poller.output(), "Roll 53 waits: another window covers its point in the dialog\n"
                               "Roll 53 waits: the dialog's pixels can't be read\n"
                               "Roll 53 waits: another window covers its point in the dialog\n"
                               "Rolled: 53 \nRolled: 64 \nRolled: 53 \n");
    EXPECT_EQ(presses().size(), 3u);
}

TEST(PollOnce, SaysThatTheDialogShowsNoGridOnlyWhenASecondPollFindsNoneEither) {
    dialog_open();
    Poller poller("53 64\n");
    const WindowView drawn = fake.view;
    std::vector<Pixel> half_drawn(drawn.pixels.size(), 0xdcdad5);
    fill(half_drawn, drawn.area.width, 20, 20, 100, 30, 0x202020); // a label, no grid yet
    fake.view.pixels = half_drawn;
    poller.poll();
    fake.view = drawn; // drawn by the next poll: nothing said
    poller.poll();
    fake.view.pixels = half_drawn;
    poller.poll(3); // no grid, poll after poll: said once
    EXPECT_EQ(poller.output(), "Rolled: 53 \nRoll 64 waits: no dice grid found in the dialog\n");
}

TEST(PollOnce, ANewRollThatWaitsSaysSoAgain) {
    dialog_open();
    Poller poller("53 64\n");
    fake.taker = ClickTaker::other;
    poller.poll(2);
    fake.taker = ClickTaker::window;
    poller.poll();
    fake.taker = ClickTaker::other;
    poller.poll(2);
    EXPECT_EQ(poller.output(), "Roll 53 waits: another window covers its point in the dialog\n"
                               "Rolled: 53 \n"
                               "Roll 64 waits: another window covers its point in the dialog\n");
}

TEST(PollOnce, ALostDesktopEndsThePollingWithALine) {
    for (const bool while_aiming : {false, true}) {
        dialog_open();
        Poller poller("53\n");
        if (while_aiming) {
            fake.view.state = WindowView::State::lost;
        } else {
            fake.link = Link::lost;
        }
        poller.poll();
        EXPECT_FALSE(poller.went_on);
        EXPECT_EQ(poller.output(), "Lost the connection to the X server\n");
        EXPECT_TRUE(presses().empty());
    }
}

TEST(PollOnce, SaysSoAndClicksNothingWhenTheFileHoldsNoNumber) {
    dialog_open();
    Poller poller("none here\n");
    poller.poll(2);
    EXPECT_EQ(poller.output(), "No rolls in dice file\nNo rolls in dice file\n");
    EXPECT_TRUE(presses().empty());
}
