// The shared part of the record reader: which form a record is in, the dispatch to its reader,
// and what both readers use (the text's helpers, a game's turns, the games and problems).
#include "records/match_record.h"

#include "records/record_reading.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace record_reading {

namespace {

// How much of the record's own text a problem quotes.
constexpr std::size_t QUOTE_LENGTH = 24;

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Plays `act` by `player`; returns why it can't be played there, or nullptr.
const char *play(Turns &turns, int player, Act act) {
    switch (act) {
    case Act::roll:
        if (turns.over) {
            return "a roll after the game's end";
        }
        if (turns.offered_by >= 0) {
            return "a roll while a double waits for its answer";
        }
        if (turns.on_roll >= 0 && turns.on_roll != player) {
            return "the same player rolls twice in a row";
        }
        turns.on_roll = 1 - player;
        return nullptr;
    case Act::double_offer:
        if (turns.over) {
            return "a double after the game's end";
        }
        if (turns.offered_by == player) {
            return "a second double before the first is answered";
        }
        if (turns.offered_by < 0) {
            if (turns.on_roll < 0) {
                return "a double before the opening roll";
            }
            if (turns.on_roll != player) {
                return "a double by the player who has just rolled";
            }
        }
        turns.offered_by = player; // a double, or a beaver or raccoon in answer to one
        return nullptr;
    case Act::take:
    case Act::drop:
        if (turns.over) {
            return "a cube answer after the game's end";
        }
        if (turns.offered_by < 0 || turns.offered_by == player) {
            return "a take or drop with no double to answer";
        }
        turns.offered_by = -1;
        if (act == Act::drop) {
            turns.over = turns.finished = true;
        }
        return nullptr;
    case Act::win:
        turns.over = turns.finished = true;
        return nullptr;
    case Act::resign:
        if (turns.over) {
            return "a resignation after the game's end";
        }
        turns.over = true;
        return nullptr;
    }
    return nullptr;
}

} // namespace

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

int number_of(std::string_view digits) {
    int value = 0;
    for (char c : digits) {
        const int digit = c - '0';
        value = value > (NUMBER_CAP - digit) / 10 ? NUMBER_CAP : value * 10 + digit;
    }
    return value;
}

std::size_t digits_at_start(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && is_digit(text[n])) {
        ++n;
    }
    return n;
}

std::string quote(std::string_view text) {
    std::string out = "\"";
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool continuation = continues_character(text[i]);
        if (!continuation && characters == QUOTE_LENGTH) {
            out += "...";
            break;
        }
        characters += continuation ? 0 : 1;
        out += blank_if_control(text[i]);
    }
    return out + "\"";
}

void problem(Reading &reading, TextPlace place, std::string reason) {
    reading.record.problems.push_back({place, std::move(reason)});
}

GameRead blank_game(int number, TextPlace place) {
    return {RecordedGame{
                number, place, {}, {0, 0}, 0, Roll{*Die::of(2), *Die::of(1)}, place, {}, false},
            {},
            false,
            false};
}

GameRead begin_game(Reading &reading, int number, TextPlace place) {
    if (reading.last_number && number != *reading.last_number + 1) {
        problem(reading, place,
                "game " + std::to_string(number) + " follows game " +
                    std::to_string(*reading.last_number) + ": a game is missing or out of place");
    }
    reading.last_number = number;
    return blank_game(number, place);
}

void add_act(Reading &reading, GameRead &read, int player, Act act, TextPlace place) {
    read.has_play = true;
    if (const char *why = play(read.turns, player, act)) {
        problem(reading, place, why);
    }
}

void add_roll(Reading &reading, GameRead &read, int player, int a, int b, TextPlace place) {
    read.has_play = true;
    const bool opening = read.turns.on_roll < 0 && !read.turns.over;
    if (const char *why = play(read.turns, player, Act::roll)) {
        problem(reading, place, why);
        return;
    }
    const std::optional<Die> first = Die::of(a);
    const std::optional<Die> second = Die::of(b);
    if (!first || !second) {
        problem(reading, place,
                "\"" + std::to_string(a) + std::to_string(b) + "\": a die is 1 to 6");
        return;
    }
    if (!opening) {
        read.game.rolls.push_back({Roll{*first, *second}, place, player});
        return;
    }
    if (a == b) {
        problem(reading, place,
                "an opening roll can't be a double (a tie is rolled again and not recorded)");
        return;
    }
    // The starter's die is the higher; the opening dialog takes player 0's die first.
    const Die high = std::max(*first, *second);
    const Die low = std::min(*first, *second);
    read.game.starter = player;
    read.game.opening = player == 0 ? Roll{high, low} : Roll{low, high};
    read.game.opening_place = place;
    read.has_opening = true;
}

void end_game(Reading &reading, GameRead read, bool last) {
    RecordedGame &game = read.game;
    game.finished = read.turns.finished;
    const std::string name = "game " + std::to_string(game.number);
    if (read.turns.on_roll < 0) { // no opening roll, not even a wrong one
        if (!last || read.has_play) {
            problem(reading, game.place, name + " has no opening roll");
        } // else it has not begun
        return;
    }
    if (!last && !game.finished) {
        problem(reading, game.place, name + " has no result, yet another game follows it");
    }
    if (read.has_opening) {
        reading.record.games.push_back(std::move(game));
    }
}

} // namespace record_reading

using namespace record_reading;

std::optional<RecordForm> record_form(std::string_view bytes) {
    bytes.remove_prefix(byte_order_mark_length(bytes));
    if (begins_sgf(bytes)) {
        return RecordForm::sgf;
    }
    if (holds_mat_game(bytes)) {
        return RecordForm::mat;
    }
    return std::nullopt;
}

MatchRecord read_match_record(std::string_view bytes) {
    Reading reading{MatchRecord{RecordForm::mat, 0, {}, {}}, std::nullopt};
    const std::optional<RecordForm> form = record_form(bytes);
    if (!form) {
        problem(reading, {1, 1}, "neither a match record (.mat) nor a GNU Backgammon record (SGF)");
        return reading.record;
    }
    reading.record.form = *form;
    if (*form == RecordForm::mat) {
        read_mat(reading, bytes);
    } else {
        read_sgf(reading, bytes);
    }
    return reading.record;
}

std::size_t rolls_of(const MatchRecord &record) {
    std::size_t rolls = 0;
    for (const RecordedGame &game : record.games) {
        rolls += game.rolls.size() + 1;
    }
    return rolls;
}

std::string length_of(const MatchRecord &record) {
    return record.match_length > 0 ? std::to_string(record.match_length) + " point match"
                                   : "money play";
}

std::string name_on_one_line(const std::string &name) {
    if (name.empty()) {
        return "\"\"";
    }
    std::string shown = name;
    for (char &c : shown) {
        c = blank_if_control(c);
    }
    return shown;
}
