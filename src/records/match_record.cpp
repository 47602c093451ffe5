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

// The length of the UTF-8 character that begins `text`, and its code point; 0 when the bytes
// are no UTF-8 character (a Latin-1 byte, say).
std::size_t utf8_character(std::string_view text, char32_t &code) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80                   ? 1
                               : lead >= 0xc2 && lead < 0xe0 ? 2
                               : lead >= 0xe0 && lead < 0xf0 ? 3
                               : lead >= 0xf0 && lead < 0xf5 ? 4
                                                             : 0;
    if (length == 0 || length > text.size()) {
        return 0;
    }
    code = length == 1 ? lead : lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (!continues_character(text[i])) {
            return 0;
        }
        code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3f);
    }
    constexpr char32_t LEAST[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool sound =
        code >= LEAST[length] && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
    return sound ? length : 0;
}

void append_utf8(std::string &out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else { // a Latin-1 byte read as its character: two bytes of UTF-8
        out += static_cast<char>(0xc0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3f));
    }
}

// Why a roll or a cube action can't be played now, or nullptr: a result, an answer or a turn
// never rolled stands in its way.
const char *play_stopped(const Turns &turns) {
    if (turns.over) {
        return "play after the game's end";
    }
    if (turns.no_more_rolls) {
        return "play after a turn marked \"????\", which only a game's last turn is";
    }
    if (turns.resigning >= 0) {
        return "play while a resignation waits for its answer";
    }
    return nullptr;
}

const char *play_roll(Turns &turns, int player) {
    if (const char *why = play_stopped(turns)) {
        return why;
    }
    if (turns.offered_by >= 0) {
        return "a roll while a double waits for its answer";
    }
    if (turns.on_roll >= 0 && turns.on_roll != player) {
        return "the same player rolls twice in a row";
    }
    turns.on_roll = 1 - player;
    return nullptr;
}

const char *play_cube(Turns &turns, int player, Act act) {
    if (const char *why = play_stopped(turns)) {
        return why;
    }
    if (act == Act::double_offer) {
        if (turns.offered_by == player) {
            return "a second double before the first is answered";
        }
        if (turns.offered_by < 0 && turns.on_roll < 0) {
            return "a double before the opening roll";
        }
        if (turns.offered_by < 0 && turns.on_roll != player) {
            return "a double by the player who has just rolled";
        }
        turns.offered_by = player; // a double, or a beaver or raccoon in answer to one
        turns.cube = turns.cube > NUMBER_CAP / 2 ? NUMBER_CAP : 2 * turns.cube;
        return nullptr;
    }
    if (turns.offered_by < 0 || turns.offered_by == player) {
        return "a take or drop with no double to answer";
    }
    turns.offered_by = -1;
    if (act == Act::drop) {
        turns.over = turns.finished = true;
    }
    return nullptr;
}

// A result, a resignation and its answer, a turn never rolled.
const char *play_end(Turns &turns, int player, Act act) {
    switch (act) {
    case Act::win:
        turns.over = turns.finished = true;
        turns.winner = player;
        return nullptr;
    case Act::resign:
        turns.over = true; // the result, if any, follows
        return nullptr;
    case Act::offer_resign:
        if (turns.over) {
            return "a resignation after the game's end";
        }
        turns.resigning = player;
        return nullptr;
    case Act::accept:
    case Act::reject:
        if (turns.resigning < 0 || turns.resigning == player) {
            return "an answer with no resignation to answer";
        }
        turns.resigning = -1;
        turns.over = turns.finished = act == Act::accept;
        return nullptr;
    default: // Act::no_roll
        turns.no_more_rolls = true;
        return nullptr;
    }
}

// Plays `act` by `player`; returns why it can't be played there, or nullptr.
const char *play(Turns &turns, int player, Act act) {
    switch (act) {
    case Act::roll:
        return play_roll(turns, player);
    case Act::double_offer:
    case Act::take:
    case Act::drop:
        return play_cube(turns, player, act);
    default:
        return play_end(turns, player, act);
    }
}

} // namespace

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

std::string shown_text(std::string_view text, std::size_t most) {
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++characters) {
        if (characters == most) {
            return out + "...";
        }
        char32_t code = 0;
        std::size_t length = utf8_character(text.substr(i), code);
        if (length == 0) {
            length = 1;
            code = static_cast<unsigned char>(text[i]);
        }
        const bool control = code < 0x20 || (code >= 0x7f && code < 0xa0);
        if (control) {
            out += ' ';
        } else if (length > 1) {
            out += text.substr(i, length);
        } else {
            append_utf8(out, code);
        }
        i += length;
    }
    return out;
}

std::string quote(std::string_view text) {
    std::string quoted = "\"";
    quoted += shown_text(text, QUOTE_LENGTH);
    quoted += '"';
    return quoted;
}

void problem(Reading &reading, TextPlace place, std::string reason) {
    reading.record.problems.push_back({place, std::move(reason)});
}

GameRead blank_game(int number, TextPlace place) {
    return {RecordedGame{
                number, place, {}, {0, 0}, 0, Roll{*Die::of(2), *Die::of(1)}, place, {}, false, {}},
            {},
            false,
            false};
}

GameRead begin_game(Reading &reading, int number, TextPlace place) {
    reading.where = "game " + std::to_string(number) + ": ";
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
        problem(reading, place, reading.where + why);
    }
}

bool add_roll(Reading &reading, GameRead &read, int player, int a, int b, TextPlace place) {
    read.has_play = true;
    const bool opening = read.turns.on_roll < 0 && !read.turns.over;
    if (const char *why = play(read.turns, player, Act::roll)) {
        problem(reading, place, reading.where + why);
        return false;
    }
    const std::optional<Die> first = Die::of(a);
    const std::optional<Die> second = Die::of(b);
    if (!first || !second) {
        problem(reading, place,
                reading.where + "\"" + std::to_string(a) + std::to_string(b) +
                    "\": a die is 1 to 6");
        return false;
    }
    if (!opening) {
        read.game.rolls.push_back({Roll{*first, *second}, place, player});
        return true;
    }
    if (a == b) {
        problem(reading, place,
                reading.where +
                    "an opening roll can't be a double (a tie is rolled again and not recorded)");
        return false;
    }
    // The starter's die is the higher; the opening dialog takes player 0's die first.
    const Die high = std::max(*first, *second);
    const Die low = std::min(*first, *second);
    read.game.starter = player;
    read.game.opening = player == 0 ? Roll{high, low} : Roll{low, high};
    read.game.opening_place = place;
    read.has_opening = true;
    return true;
}

std::string roll_text(int a, int b, std::optional<std::string_view> play) {
    std::string text = std::to_string(a) + std::to_string(b) + ": ";
    if (!play) {
        return text + "the play is not recorded";
    }
    return text + (play->empty() ? std::string("no move") : std::string(*play));
}

void add_move(GameRead &read, int player, std::string text) {
    const std::size_t rolls = read.has_opening ? read.game.rolls.size() + 1 : 0;
    read.game.moves.push_back({rolls, player, std::move(text)});
}

void end_game(Reading &reading, GameRead read, bool last) {
    RecordedGame &game = read.game;
    game.finished = read.turns.finished;
    const std::string name = "game " + std::to_string(game.number);
    if (read.turns.on_roll < 0) { // no opening roll, not even a wrong one
        if (read.turns.over) {
            problem(reading, game.place,
                    name + " has no opening roll: it ends (a resignation or a result) before any "
                           "roll, and the program's game would ask for one");
        } else if (!last || read.has_play) {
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

MatchRecord read_match_record(std::string_view bytes) {
    Reading reading{MatchRecord{RecordForm::mat, 0, {}, {}}, std::nullopt, {}};
    const FileForm form = file_form(bytes);
    if (form.kind == FileKind::dice_file) {
        problem(reading, {1, 1}, "neither a match record (.mat) nor a GNU Backgammon record (SGF)");
        return reading.record;
    }
    if (form.kind == FileKind::unplaced_record) {
        problem(reading, form.place, form.reason);
        return reading.record;
    }
    reading.record.form = form.form;
    if (form.form == RecordForm::mat) {
        read_mat(reading, bytes);
    } else {
        read_sgf(reading, bytes);
    }
    return reading.record;
}

MatchRecord record_from_game(MatchRecord record, int number) {
    const auto game = std::find_if(record.games.begin(), record.games.end(),
                                   [&](const RecordedGame &g) { return g.number == number; });
    if (game == record.games.end()) {
        return record;
    }
    const TextPlace start = game->place;
    std::erase_if(record.problems,
                  [&](const RecordProblem &problem) { return before(problem.place, start); });
    return record;
}

std::optional<int> first_game_after_problems(const MatchRecord &record) {
    for (const RecordedGame &game : record.games) {
        const bool after_all = std::none_of(
            record.problems.begin(), record.problems.end(),
            [&](const RecordProblem &problem) { return !before(problem.place, game.place); });
        if (after_all) {
            return game.number;
        }
    }
    return std::nullopt;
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
    return name.empty() ? "\"\"" : shown_text(name, std::string::npos);
}
