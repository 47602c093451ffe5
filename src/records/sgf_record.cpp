// GNU Backgammon's SGF reader (`save match`, `save game`): a collection of game trees, one a
// game, each a root node (GM[6], the players PW and PB, the match's MI, the result RE) and a node
// a move (W[...] for player 0, B[...] for player 1), dice set but not yet played (DI) included.
#include "records/record_reading.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace record_reading {

namespace {

// What separates an SGF's parts: blanks, line ends, vertical tabs and form feeds.
constexpr bool is_white(char c) {
    return is_blank(c) || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The SGF's bytes, read one at a time, with the place of each.
struct Cursor {
    std::string_view bytes;
    std::size_t at = 0;
    TextPlace place{1, 1};

    bool done() const { return at >= bytes.size(); }
    char peek() const { return bytes[at]; }
    // Moves past one byte; a CR LF is one line end, as is a lone CR.
    void next() {
        const char c = bytes[at++];
        if (c == '\r' && !done() && peek() == '\n') {
            ++at;
        }
        if (c == '\r' || c == '\n') {
            place = {place.line + 1, 1};
        } else if (!continues_character(c)) {
            ++place.column;
        }
    }
    // The character at the cursor, with its continuation bytes.
    std::string_view character() const {
        std::size_t end = at + 1;
        while (end < bytes.size() && continues_character(bytes[end])) {
            ++end;
        }
        return bytes.substr(at, end - at);
    }
    void skip_white() {
        while (!done() && is_white(peek())) {
            next();
        }
    }
};

struct Value {
    std::string text;     // with its escapes undone
    std::string_view raw; // as written
    TextPlace place;      // of its first character
};

struct Property {
    std::string id; // its capital letters ("PW")
    std::vector<Value> values;
};

// Reads a value from its '['. False when it never ends.
bool read_value(Cursor &cursor, Value &value) {
    cursor.next(); // '['
    value.place = cursor.place;
    const std::size_t start = cursor.at;
    while (!cursor.done()) {
        const char c = cursor.peek();
        if (c == ']') {
            value.raw = cursor.bytes.substr(start, cursor.at - start);
            cursor.next();
            return true;
        }
        if (c == '\\') {
            cursor.next();
            if (cursor.done()) {
                break;
            }
            const char escaped = cursor.peek();
            cursor.next();
            if (escaped != '\n' && escaped != '\r') { // else a soft line break: nothing
                value.text += escaped;
            }
            continue;
        }
        value.text += c;
        cursor.next();
    }
    return false;
}

// The SGF's reader: the game being read and the one before it, which is ended once it is known
// whether another follows.
struct SgfReading {
    Reading &reading;
    Cursor cursor;
    std::optional<GameRead> previous;
    bool broken = false; // a value never ends: nothing after it can be read
    bool has_length = false;
};

struct Dice {
    int player;
    int a;
    int b;
    TextPlace place;
};

// ---- A move's play, in the usual notation ----

// A move's checker steps are pairs of letters: a to x the points from player 0's 1 to its 24
// (player 1's 24 to its 1), y the bar, z off the board.
constexpr char BAR = 'y';
constexpr char OFF = 'z';
constexpr int POINTS = 24;

// The game's position as its moves are read, for the hits a play marks: each point's checkers,
// player 0's counted up and player 1's down, by the points' letters; each player's on the bar.
struct Board {
    std::array<int, POINTS> points{};
    std::array<int, 2> bar{};
    bool known = true; // until a step does not fit it: then no hit is marked
};

Board starting_board() {
    Board board;
    for (const auto &[at, count] : {std::pair{23, 2}, {12, 5}, {7, 3}, {5, 5}}) {
        board.points[static_cast<std::size_t>(at)] = count;               // player 0's
        board.points[static_cast<std::size_t>(POINTS - 1 - at)] = -count; // player 1's
    }
    return board;
}

// A step's end as `player` counts it: "13", "bar", "off".
std::string point_name(int player, char letter) {
    if (letter == BAR || letter == OFF) {
        return letter == BAR ? "bar" : "off";
    }
    const int index = letter - 'a';
    return std::to_string(player == 0 ? index + 1 : POINTS - index);
}

// Plays one step on the board; whether it hit a lone checker of the other player.
bool play_step(Board &board, int player, char from, char to) {
    const int sign = player == 0 ? 1 : -1;
    int &start = from == BAR ? board.bar[static_cast<std::size_t>(player)]
                             : board.points[static_cast<std::size_t>(from - 'a')];
    if (start * (from == BAR ? 1 : sign) < 1) {
        board.known = false; // no checker of the player's there
        return false;
    }
    start -= from == BAR ? 1 : sign;
    if (to == OFF) {
        return false;
    }
    int &end = board.points[static_cast<std::size_t>(to - 'a')];
    if (end * sign < -1) {
        board.known = false; // a point the other player holds
        return false;
    }
    const bool hit = end == -sign;
    if (hit) {
        end = 0;
        ++board.bar[static_cast<std::size_t>(1 - player)];
    }
    end += sign;
    return hit;
}

// The play of a move's steps (the letters after its dice) from the mover's side, a hit marked:
// "13/8 24/23*", "bar/22", "6/off"; the letters as written when they are no steps.
std::string play_of(Board &board, int player, std::string_view steps) {
    const auto is_step = [](char from, char to) {
        return from >= 'a' && from <= BAR && ((to >= 'a' && to < BAR) || to == OFF);
    };
    for (std::size_t i = 0; i < steps.size(); i += 2) {
        if (i + 1 == steps.size() || !is_step(steps[i], steps[i + 1])) {
            board.known = false;
            return std::string(steps);
        }
    }
    std::string play;
    for (std::size_t i = 0; i < steps.size(); i += 2) {
        const bool hit = board.known && play_step(board, player, steps[i], steps[i + 1]);
        if (!play.empty()) {
            play += ' ';
        }
        play.append(point_name(player, steps[i])).append("/");
        play.append(point_name(player, steps[i + 1])).append(hit ? "*" : "");
    }
    return play;
}

// One game tree's state: its game, dice set (DI) but not yet played, its position and result.
struct TreeRead {
    GameRead read;
    std::optional<Dice> set_dice;
    bool has_gm = false;
    bool root = true;
    bool set_up = false; // a position set (AE, AB, AW): said once
    Board board = starting_board();
    std::string result; // RE, as written
};

// The dice set and not yet played, as a roll, played by `steps` (the letters after a move's
// dice) when it is; without them its play is not recorded.
void flush_dice(SgfReading &sgf, TreeRead &tree,
                std::optional<std::string_view> steps = std::nullopt) {
    if (tree.set_dice) {
        const Dice dice = *tree.set_dice;
        tree.set_dice.reset();
        if (add_roll(sgf.reading, tree.read, dice.player, dice.a, dice.b, dice.place)) {
            const std::string play = steps ? play_of(tree.board, dice.player, *steps) : "";
            add_move(tree.read, dice.player,
                     roll_text(dice.a, dice.b, steps ? std::optional(play) : std::nullopt));
        }
    }
}

// A move: W[53qvsv], B[63] (no move), W[double], B[take], W[drop], a resignation and its answer
// (B[resign:2], W[accept], W[reject]); read as written, so that a roll's place shows its dice.
void play_move(SgfReading &sgf, TreeRead &tree, int player, const Value &value) {
    const std::string_view text = value.raw;
    if (text.size() >= 2 && is_digit(text[0]) && is_digit(text[1])) {
        const int a = text[0] - '0';
        const int b = text[1] - '0';
        // Dice set by the player and then played are one roll (GNU Backgammon saves a roll not
        // yet moved as PL[B]DI[61] and then B[61]).
        const std::string_view steps = text.substr(2);
        if (tree.set_dice && tree.set_dice->player == player &&
            std::minmax(tree.set_dice->a, tree.set_dice->b) == std::minmax(a, b)) {
            flush_dice(sgf, tree, steps);
            return;
        }
        flush_dice(sgf, tree);
        if (add_roll(sgf.reading, tree.read, player, a, b, value.place)) {
            add_move(tree.read, player, roll_text(a, b, play_of(tree.board, player, steps)));
        }
        return;
    }
    flush_dice(sgf, tree);
    const std::string_view word = text.substr(0, text.find(':')); // "resign:2": its points aside
    if (equal_ignoring_case(word, "resign")) {
        add_act(sgf.reading, tree.read, player, Act::offer_resign, value.place);
        add_move(tree.read, player,
                 word == text ? "offers to resign"
                              : "offers to resign (" + std::string(text) + ")");
        return;
    }
    constexpr std::pair<std::string_view, std::pair<Act, std::string_view>> ACTS[] = {
        {"accept", {Act::accept, "accepts"}},
        {"reject", {Act::reject, "rejects"}},
        {"double", {Act::double_offer, "doubles"}},
        {"take", {Act::take, "takes"}},
        {"drop", {Act::drop, "drops"}}};
    for (const auto &[name, act] : ACTS) {
        if (equal_ignoring_case(text, name)) {
            add_act(sgf.reading, tree.read, player, act.first, value.place);
            add_move(tree.read, player,
                     std::string(act.second) + (act.first == Act::double_offer
                                                    ? " to " + std::to_string(tree.read.turns.cube)
                                                    : ""));
            return;
        }
    }
    problem(sgf.reading, value.place,
            quote(std::string(player == 0 ? "W[" : "B[") + std::string(text) + "]") +
                ": not a roll, a cube action or a resignation this reader knows");
}

// The game's result as --moves says it, from its RE: who won ("W+2": player 0), "wins 2 points",
// "wins 1 point on a resignation" ("B+1R"); the record's own words when they tell no winner.
std::pair<int, std::string> result_of(std::string_view result) {
    const int player = result.starts_with("W+") ? 0 : result.starts_with("B+") ? 1 : -1;
    if (player < 0) {
        return {-1, "the result: " + std::string(result)};
    }
    const std::string_view rest = result.substr(2);
    const std::size_t digits = digits_at_start(rest);
    if (digits == 0) {
        return {player, "wins (" + std::string(rest) + ")"};
    }
    const int points = number_of(rest.substr(0, digits));
    const std::string_view after = rest.substr(digits);
    return {player, "wins " + std::to_string(points) + " point" + plural(points) +
                        (after == "R"    ? " on a resignation"
                         : after.empty() ? ""
                                         : " (" + std::string(after) + ")")};
}

// An integer of MI ("length:7"); nothing when it is no number.
std::optional<int> match_info(const std::string &text, std::string_view key) {
    if (text.size() <= key.size() || text.compare(0, key.size(), key) != 0) {
        return std::nullopt;
    }
    const std::string_view digits = std::string_view(text).substr(key.size());
    if (digits_at_start(digits) != digits.size()) {
        return std::nullopt;
    }
    return number_of(digits);
}

void root_property(SgfReading &sgf, TreeRead &tree, const Property &property) {
    Reading &reading = sgf.reading;
    RecordedGame &game = tree.read.game;
    const Value &value = property.values.front();
    if (property.id == "GM") {
        tree.has_gm = true;
        if (value.text != "6") {
            problem(reading, value.place,
                    quote("GM[" + value.text + "]") + ": not a backgammon game (GM[6])");
        }
    } else if (property.id == "PW" || property.id == "PB") { // a game may lack them
        game.names[property.id == "PW" ? 0 : 1] = value.text;
    } else if (property.id == "RE") {
        tree.read.turns.finished = tree.read.turns.finished || !value.text.empty();
        tree.result = value.text;
    } else if (property.id == "MI") {
        for (const Value &info : property.values) {
            std::optional<int> number;
            const std::string &text = info.text;
            const auto known = [&](std::string_view key) {
                return text.size() >= key.size() && text.compare(0, key.size(), key) == 0;
            };
            if (known("length:")) {
                number = match_info(text, "length:");
                if (number && !sgf.has_length) {
                    reading.record.match_length = *number;
                    sgf.has_length = true;
                } else if (number && *number != reading.record.match_length) {
                    problem(reading, info.place,
                            "a match of " + std::to_string(*number) + " points, after games of a " +
                                std::to_string(reading.record.match_length) + " point match");
                }
            } else if (known("game:")) {
                number = match_info(text, "game:"); // the game's number, read with its root
            } else if (known("ws:") || known("bs:")) {
                number = match_info(text, text[0] == 'w' ? "ws:" : "bs:");
                if (number) {
                    game.scores[text[0] == 'w' ? 0 : 1] = *number;
                }
            } else {
                continue; // other match information
            }
            if (!number) {
                problem(reading, info.place, quote("MI[" + text + "]") + ": no number");
            }
        }
    }
}

// Plays one node's properties.
void play_node(SgfReading &sgf, TreeRead &tree, const std::vector<Property> &node,
               TextPlace node_place) {
    int moves = 0;
    int set_player = -1;
    for (const Property &property : node) {
        if (property.id == "PL") {
            const std::string &text = property.values.front().text;
            set_player = text == "W" ? 0 : text == "B" ? 1 : -1;
        }
    }
    for (const Property &property : node) {
        if (tree.root) {
            root_property(sgf, tree, property);
        }
        if (property.id == "W" || property.id == "B") {
            if (++moves == 2) {
                problem(sgf.reading, node_place, "two moves in one node");
            }
            play_move(sgf, tree, property.id == "W" ? 0 : 1, property.values.front());
        } else if ((property.id == "AE" || property.id == "AB" || property.id == "AW") &&
                   !tree.set_up) {
            tree.set_up = true;
            problem(sgf.reading, node_place,
                    "game " + std::to_string(tree.read.game.number) + ": " + property.id +
                        " sets up a position of its own; the program's game starts from the "
                        "opening, so this game can't be replayed");
        } else if (property.id == "DI") {
            const Value &value = property.values.front();
            const std::string_view text = value.raw;
            const int player = set_player >= 0 ? set_player : tree.read.turns.on_roll;
            if (text.size() != 2 || !is_digit(text[0]) || !is_digit(text[1])) {
                problem(sgf.reading, value.place,
                        quote("DI[" + value.text + "]") + ": not two dice");
            } else if (player < 0) {
                problem(sgf.reading, value.place, "dice set with no player to roll them");
            } else {
                flush_dice(sgf, tree);
                tree.set_dice = Dice{player, text[0] - '0', text[1] - '0', value.place};
            }
        }
    }
}

// Ends the game tree just read; the one before it is then known not to be the last.
void end_tree(SgfReading &sgf, TreeRead &tree) {
    flush_dice(sgf, tree);
    if (!tree.result.empty()) {
        auto [player, text] = result_of(tree.result);
        add_move(tree.read, player, std::move(text));
    }
    const std::string name = "game " + std::to_string(tree.read.game.number);
    if (!tree.has_gm) {
        problem(sgf.reading, tree.read.game.place,
                name + " is not marked a backgammon game (GM[6])");
    }
    if (sgf.previous) {
        end_game(sgf.reading, std::move(*sgf.previous), false);
    }
    sgf.previous = std::move(tree.read);
}

// Skips a variation from its '(' to its ')', or to the end.
void skip_variation(SgfReading &sgf) {
    Cursor &cursor = sgf.cursor;
    int depth = 0;
    while (!cursor.done()) {
        const char c = cursor.peek();
        if (c == '[') {
            Value ignored;
            const TextPlace place = cursor.place;
            if (!read_value(cursor, ignored)) {
                problem(sgf.reading, place, "a property value that never ends (no ']')");
                sgf.broken = true;
                return;
            }
            continue;
        }
        cursor.next();
        if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return;
        }
    }
}

// Reads one node's properties from its ';'. False when a value never ends.
bool read_node(SgfReading &sgf, std::vector<Property> &node) {
    Cursor &cursor = sgf.cursor;
    cursor.next(); // ';'
    for (;;) {
        cursor.skip_white();
        if (cursor.done() || !is_letter(cursor.peek())) {
            return true;
        }
        Property property;
        const TextPlace place = cursor.place;
        while (!cursor.done() && is_letter(cursor.peek())) {
            if (cursor.peek() >= 'A' && cursor.peek() <= 'Z') {
                property.id += cursor.peek(); // an old SGF's lower-case letters are not part of it
            }
            cursor.next();
        }
        cursor.skip_white();
        while (!cursor.done() && cursor.peek() == '[') {
            const TextPlace value_place = cursor.place;
            Value value;
            if (!read_value(cursor, value)) {
                problem(sgf.reading, value_place, "a property value that never ends (no ']')");
                return false;
            }
            property.values.push_back(std::move(value));
            cursor.skip_white();
        }
        if (property.values.empty()) {
            problem(sgf.reading, place, "a property without a value");
            continue;
        }
        node.push_back(std::move(property));
    }
}

// The number of the game whose root node is `root`: its MI[game:N] numbers it from 0; else the
// one after the game before.
int game_number(const Reading &reading, const std::vector<Property> &root) {
    int number = reading.last_number ? *reading.last_number + 1 : 1;
    for (const Property &property : root) {
        for (const Value &info : property.values) {
            const std::optional<int> n = match_info(info.text, "game:");
            if (property.id == "MI" && n) {
                number = std::min(NUMBER_CAP, *n + 1);
            }
        }
    }
    return number;
}

// Reads one game tree from its '('.
void read_tree(SgfReading &sgf) {
    Cursor &cursor = sgf.cursor;
    const TextPlace place = cursor.place;
    TreeRead tree{blank_game(0, place), std::nullopt, false, true, false, starting_board(), {}};
    cursor.next(); // '('
    bool junk = false;
    bool variations = false;
    for (;;) {
        cursor.skip_white();
        if (cursor.done()) {
            problem(sgf.reading, place, "a game tree that never ends (no ')')");
            break;
        }
        const char c = cursor.peek();
        if (c == ';') {
            const TextPlace node_place = cursor.place;
            std::vector<Property> node;
            if (!read_node(sgf, node)) {
                sgf.broken = true;
                break;
            }
            if (tree.root) {
                tree.read = begin_game(sgf.reading, game_number(sgf.reading, node), place);
            }
            play_node(sgf, tree, node, node_place);
            tree.root = false;
            junk = false;
        } else if (c == '(') {
            if (!variations) {
                problem(sgf.reading, cursor.place,
                        "a variation (a second line of play) is not read");
            }
            variations = true;
            skip_variation(sgf);
            if (sgf.broken) {
                break;
            }
        } else if (c == ')') {
            cursor.next();
            break;
        } else {
            if (!junk) {
                problem(sgf.reading, cursor.place,
                        quote(cursor.character()) +
                            ": neither a node (';') nor the game tree's end");
            }
            junk = true;
            cursor.next();
        }
    }
    if (tree.root) {
        problem(sgf.reading, place, "a game tree without a node");
        return;
    }
    end_tree(sgf, tree);
}

} // namespace

SgfStart sgf_start(SgfStart state, char c) {
    if (state == SgfStart::yes || state == SgfStart::no || is_white(c)) {
        return state;
    }
    if (state == SgfStart::before) {
        return c == '(' ? SgfStart::opened : SgfStart::no;
    }
    return c == ';' ? SgfStart::yes : SgfStart::no;
}

void read_sgf(Reading &reading, std::string_view bytes) {
    SgfReading sgf{reading, Cursor{bytes}, std::nullopt};
    Cursor &cursor = sgf.cursor;
    cursor.at = byte_order_mark_length(bytes);
    bool junk = false;
    while (!sgf.broken) {
        cursor.skip_white();
        if (cursor.done()) {
            break;
        }
        if (cursor.peek() == '(') {
            read_tree(sgf);
            junk = false;
            continue;
        }
        if (!junk) {
            problem(reading, cursor.place,
                    quote(cursor.character()) + (cursor.peek() == ')'
                                                     ? ": a ')' with no '(' before it"
                                                     : ": text outside a game tree"));
        }
        junk = true;
        cursor.next();
    }
    if (sgf.previous) {
        end_game(reading, std::move(*sgf.previous), true);
    }
}

} // namespace record_reading
