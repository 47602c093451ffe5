#include "feeder/feeder.h"

#include "fake_platform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Poller {
    Feeder feeder;
    std::FILE *out = std::tmpfile();

    explicit Poller(const std::string &bytes) : feeder{{std::tmpfile()}, std::nullopt} {
        std::fputs(bytes.c_str(), feeder.dice.stream);
        std::rewind(feeder.dice.stream);
    }
    ~Poller() {
        std::fclose(feeder.dice.stream);
        std::fclose(out);
    }
    void poll(int times = 1) {
        for (int i = 0; i < times; ++i) {
            poll_once(feeder, out);
        }
    }
    std::string output() {
        std::string text(static_cast<std::size_t>(std::ftell(out)), '\0');
        std::rewind(out);
        text.resize(std::fread(text.data(), 1, text.size(), out));
        return text;
    }
};

std::vector<std::string> clicks() {
    std::vector<std::string> downs;
    for (const std::string &call : fake.calls) {
        if (call.rfind("down ", 0) == 0 || call.rfind("move ", 0) == 0) {
            downs.push_back(call);
        }
    }
    return downs;
}

// A dialog at (200, 150) without a readable grid, large enough for every fixed point.
void dialog_open() {
    fake = {};
    fake.window = 1;
    fake.area = ClientArea{{200, 150}, 540, 330};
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

TEST(PollOnce, EntersOneNumberPerPollThatFindsTheDialog) {
    dialog_open();
    fake.pointer = {7, 9};
    Poller poller("35 70 13 123\n");
    poller.poll(5);
    EXPECT_EQ(poller.output(), "Rolled: 53 \nNot a roll: 70\nRolled: 31 \nNot a roll: 123\n"
                               "Rolled: 53 \n");
    const std::vector<std::string> expected = {"move 605 280", "down 605 280", "move 7 9",
                                               "move 455 190", "down 455 190", "move 7 9",
                                               "move 605 280", "down 605 280", "move 7 9"};
    EXPECT_EQ(clicks(), expected);
}

TEST(PollOnce, ARollThatCantBeClickedWaitsForThePollThatCan) {
    dialog_open();
    Poller poller("35 64\n");
    fake.covered = true;
    poller.poll(2);
    fake.area = ClientArea{{200, 150}, 400, 276}; // no grid, and 5-3's fixed point off it
    poller.poll();
    fake.area.reset(); // gone between the lookup and the click
    poller.poll();
    fake.area = ClientArea{{200, 150}, 540, 330};
    fake.pixels.assign(540 * 330, 0xdcdad5); // just mapped, nothing drawn yet
    poller.poll();
    fake.pixels.clear();
    fake.area = ClientArea{{200, 150}, 540, 330};
    fake.covered = false;
    poller.poll(3);
    EXPECT_EQ(poller.output(), "Roll 53 waits: another window covers its point in the dialog\n"
                               "Roll 53 waits: another window covers its point in the dialog\n"
                               "Roll 53 waits: no dice grid found in the dialog\n"
                               "Rolled: 53 \nRolled: 64 \nRolled: 53 \n");
    const std::vector<std::string> expected = {"move 605 280", "down 605 280", "move 0 0",
                                               "move 680 325", "down 680 325", "move 0 0",
                                               "move 605 280", "down 605 280", "move 0 0"};
    EXPECT_EQ(clicks(), expected);
}

TEST(PollOnce, SaysSoAndClicksNothingWhenTheFileHoldsNoNumber) {
    dialog_open();
    Poller poller("none here\n");
    poller.poll(2);
    EXPECT_EQ(poller.output(), "No rolls in dice file\nNo rolls in dice file\n");
    EXPECT_TRUE(clicks().empty());
}
