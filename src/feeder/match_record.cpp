#include "feeder/match_record.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
// Numbers of the record (game and row numbers, scores, lengths) stop growing here.
constexpr int NUMBER_CAP = 999'999'999;
// How much of the record's own text a problem quotes.
constexpr std::size_t QUOTE_LENGTH = 24;
// Where GNU Backgammon's .mat export puts a row's two cells, for a game that shows neither two
// cells in one row nor a names line to learn it from.
constexpr int DEFAULT_LEFT_COLUMN = 6;
constexpr int DEFAULT_RIGHT_COLUMN = 34;

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// Whether a byte is a UTF-8 continuation byte: part of the character before it.
bool continues_character(char c) {
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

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

// The value of a run of digits, stopping at NUMBER_CAP.
int number_of(std::string_view digits) {
    int value = 0;
    for (char c : digits) {
        const int digit = c - '0';
        value = value > (NUMBER_CAP - digit) / 10 ? NUMBER_CAP : value * 10 + digit;
    }
    return value;
}

// How many digits `text` begins with.
std::size_t digits_at_start(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && is_digit(text[n])) {
        ++n;
    }
    return n;
}

// The record's own text, for a problem: one line, not too long.
std::string quote(std::string_view text) {
    std::string out = "\"";
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool continuation = continues_character(text[i]);
        if (!continuation && characters == QUOTE_LENGTH) {
            out += "...";
            break;
        }
        characters += continuation ? 0 : 1;
        out += byte < 0x20 || byte == 0x7f ? ' ' : text[i];
    }
    return out + "\"";
}

// The turns of one game: rolls take turns, a double waits for its answer, nothing but the result
// comes after the end.
enum class Act { roll, double_offer, take, drop, win, resign };

struct Turns {
    int on_roll = -1;    // who rolls next; -1 before the opening roll
    int offered_by = -1; // whose double waits for its answer; -1 for none
    bool over = false;
    bool finished = false; // the result is known: a drop or a win
};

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

// Gathers the problems, and the games as they are read.
struct Reading {
    MatchRecord record;
    std::optional<int> last_number; // the number of the game read last
};

void problem(Reading &reading, TextPlace place, std::string reason) {
    reading.record.problems.push_back({place, std::move(reason)});
}

// One game as it is read.
struct GameRead {
    RecordedGame game; // made by blank_game
    Turns turns;
    bool has_opening = false;
    bool has_play = false; // a roll, a cube action or a result
};

// A game with nothing read yet (its opening a placeholder until it is read).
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

// Plays an action that takes no roll.
void add_act(Reading &reading, GameRead &read, int player, Act act, TextPlace place) {
    read.has_play = true;
    if (const char *why = play(read.turns, player, act)) {
        problem(reading, place, why);
    }
}

// Plays a roll of dice `a` and `b` (digits as written) by `player`: the opening roll, or a later
// one.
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

// Ends a game: kept when its opening roll was read. `last` says whether it is the record's last.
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

// ---------------------------------------------------------------------------------------------
// The .mat text

struct Line {
    std::string_view text; // without its line end
    int number;            // from 1
};

// The lines of the text, ended by LF, CR LF or a lone CR; a byte-order mark is no part of the
// first.
std::vector<Line> lines_of(std::string_view bytes) {
    if (bytes.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK) {
        bytes.remove_prefix(BYTE_ORDER_MARK.size());
    }
    std::vector<Line> lines;
    std::size_t start = 0;
    int number = 1;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n' && bytes[i] != '\r') {
            continue;
        }
        lines.push_back({bytes.substr(start, i - start), number++});
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            ++i;
        }
        start = i + 1;
    }
    if (start < bytes.size()) {
        lines.push_back({bytes.substr(start), number});
    }
    return lines;
}

// The column of the byte at `at` in `line`: characters, not bytes, from 1.
int column_of(std::string_view line, std::size_t at) {
    int column = 1;
    for (std::size_t i = 0; i < at && i < line.size(); ++i) {
        column += continues_character(line[i]) ? 0 : 1;
    }
    return column;
}

TextPlace place_in(const Line &line, std::string_view part) {
    return {line.number,
            column_of(line.text, static_cast<std::size_t>(part.data() - line.text.data()))};
}

// Whether a line is let through wherever it stands: blank, or a comment (a tag is one too).
bool blank_or_comment(std::string_view line) {
    line = trim(line);
    return line.empty() || line.front() == ';';
}

// "Game 3": the game's number.
std::optional<int> game_header(std::string_view line) {
    line = trim(line);
    constexpr std::string_view WORD = "game";
    if (line.size() <= WORD.size() || !equal_ignoring_case(line.substr(0, WORD.size()), WORD) ||
        !is_blank(line[WORD.size()])) {
        return std::nullopt;
    }
    const std::string_view number = trim(line.substr(WORD.size()));
    if (number.empty() || digits_at_start(number) != number.size()) {
        return std::nullopt;
    }
    return number_of(number);
}

// " 7 point match": the match's length.
std::optional<int> match_length_line(std::string_view line) {
    line = trim(line);
    const std::size_t digits = digits_at_start(line);
    if (digits == 0) {
        return std::nullopt;
    }
    std::string_view rest = trim(line.substr(digits));
    constexpr std::string_view POINT = "point";
    constexpr std::string_view MATCH = "match";
    if (digits == line.size() || !is_blank(line[digits]) || rest.size() < POINT.size() ||
        !equal_ignoring_case(rest.substr(0, POINT.size()), POINT)) {
        return std::nullopt;
    }
    rest = rest.substr(POINT.size());
    if (rest.empty() || !is_blank(rest.front()) || !equal_ignoring_case(trim(rest), MATCH)) {
        return std::nullopt;
    }
    return number_of(line.substr(0, digits));
}

// The line that names a game's players and their scores: "alice : 0      Bob Smith (1723.4) : 3".
struct NamesLine {
    std::array<std::string_view, 2> names;
    std::array<int, 2> scores;
    std::array<std::size_t, 2> at; // where each name begins in the line
};

// Whether a colon at `colon` is followed by blanks and a score: the score's digits.
std::string_view score_after(std::string_view line, std::size_t colon) {
    std::size_t i = colon + 1;
    while (i < line.size() && is_blank(line[i])) {
        ++i;
    }
    const std::size_t digits = digits_at_start(line.substr(i));
    if (digits == 0 || (i + digits < line.size() && !is_blank(line[i + digits]))) {
        return {};
    }
    return line.substr(i, digits);
}

std::optional<NamesLine> names_line(std::string_view line) {
    // The first colon with a score after it ends player 0's name; the last one, player 1's.
    std::size_t first = std::string_view::npos;
    std::size_t last = std::string_view::npos;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == ':' && !score_after(line, i).empty()) {
            first = std::min(first, i);
            last = i;
        }
    }
    if (first == std::string_view::npos || first == last) {
        return std::nullopt;
    }
    const std::string_view score0 = score_after(line, first);
    const std::string_view score1 = score_after(line, last);
    if (!trim(line.substr(score1.data() + score1.size() - line.data())).empty()) {
        return std::nullopt; // text after player 1's score
    }
    const std::size_t after_score0 =
        static_cast<std::size_t>(score0.data() + score0.size() - line.data());
    const std::string_view name0 = trim(line.substr(0, first));
    const std::string_view name1 = trim(line.substr(after_score0, last - after_score0));
    if (name0.empty() || name1.empty()) {
        return std::nullopt;
    }
    return NamesLine{{name0, name1},
                     {number_of(score0), number_of(score1)},
                     {static_cast<std::size_t>(name0.data() - line.data()),
                      static_cast<std::size_t>(name1.data() - line.data())}};
}

// What a .mat cell says.
enum class CellKind { roll, action, unknown };

struct Cell {
    std::string_view text; // from its first character to its last
    int column;
    CellKind kind;
    Act act;     // for an action
    int dice[2]; // for a roll: the digits as written
};

struct Keyword {
    std::string_view word;
    Act act;
};

// The actions a cell may hold: the cube's (a beaver or raccoon answers a double with a double),
// the result and a resignation.
constexpr Keyword KEYWORDS[] = {
    {"doubles", Act::double_offer}, {"beavers", Act::double_offer}, {"raccoons", Act::double_offer},
    {"takes", Act::take},           {"drops", Act::drop},           {"wins", Act::win},
    {"resigns", Act::resign},
};

// The action a word of the record begins with ("Doubles", "Takes", ...), if any.
std::optional<Act> keyword_of(std::string_view word) {
    for (const Keyword &keyword : KEYWORDS) {
        if (word.size() >= keyword.word.size() &&
            equal_ignoring_case(word.substr(0, keyword.word.size()), keyword.word) &&
            (word.size() == keyword.word.size() || !is_letter(word[keyword.word.size()]))) {
            return keyword.act;
        }
    }
    return std::nullopt;
}

// Whether a word is a roll's dice: digits, then a colon ("53:").
bool is_roll_word(std::string_view word) {
    const std::size_t digits = digits_at_start(word);
    return digits > 0 && digits < word.size() && word[digits] == ':';
}

Cell cell_of(std::string_view text, int column) {
    Cell cell{text, column, CellKind::unknown, Act::roll, {0, 0}};
    if (is_roll_word(text)) {
        if (digits_at_start(text) == 2) {
            cell.kind = CellKind::roll;
            cell.dice[0] = text[0] - '0';
            cell.dice[1] = text[1] - '0';
        }
    } else if (const std::optional<Act> act = keyword_of(text)) {
        cell.kind = CellKind::action;
        cell.act = *act;
    }
    return cell;
}

// A numbered row: "  3) 62: 24/18 18/16             55: 13/8 13/8 6/1* 6/1".
struct Row {
    const Line *line;
    int number;
    TextPlace place;        // of its number
    std::string_view cells; // the text after its ')'
};

std::optional<Row> row_of(const Line &line) {
    std::size_t i = 0;
    while (i < line.text.size() && is_blank(line.text[i])) {
        ++i;
    }
    const std::size_t digits = digits_at_start(line.text.substr(i));
    if (digits == 0 || i + digits >= line.text.size() || line.text[i + digits] != ')') {
        return std::nullopt;
    }
    return Row{&line,
               number_of(line.text.substr(i, digits)),
               {line.number, column_of(line.text, i)},
               line.text.substr(i + digits + 1)};
}

// The cells of a row. A cell begins at the row's first word, at a roll's dice or an action's
// word, and at a word past `split` (the column between the two cells) after two blanks or more
// that follows a cell begun before it: there a right cell begins that may be neither.
std::vector<Cell> cells_of(const Row &row, int split) {
    std::vector<Cell> cells;
    const std::string_view text = row.line->text;
    std::size_t i = static_cast<std::size_t>(row.cells.data() - text.data());
    int column = column_of(text, i); // of the byte at i
    const auto step = [&] { column += continues_character(text[i++]) ? 0 : 1; };
    std::size_t cell_start = std::string_view::npos;
    std::size_t cell_end = 0;
    int cell_column = 0;
    const auto close = [&] {
        if (cell_start != std::string_view::npos) {
            cells.push_back(cell_of(text.substr(cell_start, cell_end - cell_start), cell_column));
        }
    };
    while (i < text.size()) {
        std::size_t blanks = 0;
        for (; i < text.size() && is_blank(text[i]); ++blanks) {
            step();
        }
        if (i == text.size()) {
            break;
        }
        const std::size_t word_start = i;
        const int word_column = column;
        while (i < text.size() && !is_blank(text[i])) {
            step();
        }
        const std::string_view word = text.substr(word_start, i - word_start);
        const bool begins =
            cell_start == std::string_view::npos || is_roll_word(word) || keyword_of(word) ||
            (blanks >= 2 && word_column >= split && cells.empty() && cell_column < split);
        if (begins) {
            close();
            cell_start = word_start;
            cell_column = word_column;
        }
        cell_end = i;
    }
    close();
    return cells;
}

// The most common of some columns; `otherwise` when there are none.
int most_common(const std::vector<int> &columns, int otherwise) {
    std::map<int, int> counts;
    for (int column : columns) {
        ++counts[column];
    }
    int best = otherwise;
    int best_count = 0;
    for (const auto &[column, count] : counts) {
        if (count > best_count) {
            best = column;
            best_count = count;
        }
    }
    return best;
}

// A line of a game after its names line: a row, or a result on a line of its own ("Wins 2
// points").
struct GameLine {
    const Line *line;
    std::optional<Row> row;
};

void read_mat_game(Reading &reading, const std::vector<Line> &lines, std::size_t header,
                   std::size_t end, bool last) {
    const Line &header_line = lines[header];
    const std::string_view header_text = trim(header_line.text);
    GameRead read =
        begin_game(reading, *game_header(header_line.text), place_in(header_line, header_text));
    const std::string name = "game " + std::to_string(read.game.number);

    // Its names line: the first that is not blank nor a comment.
    std::size_t i = header + 1;
    while (i < end && blank_or_comment(lines[i].text)) {
        ++i;
    }
    int left_name = DEFAULT_LEFT_COLUMN;
    int right_name = DEFAULT_RIGHT_COLUMN;
    bool named = false;
    if (i < end) {
        if (const std::optional<NamesLine> names = names_line(lines[i].text)) {
            for (int p = 0; p < 2; ++p) {
                read.game.names[p] = std::string(names->names[p]);
                read.game.scores[p] = names->scores[p];
            }
            left_name = column_of(lines[i].text, names->at[0]);
            right_name = column_of(lines[i].text, names->at[1]);
            named = true;
            ++i;
        }
    }
    if (!named) {
        problem(reading, read.game.place,
                name + " has no line naming its players with their scores");
    }

    // Its rows and results; anything else is out of place.
    std::vector<GameLine> game_lines;
    for (; i < end; ++i) {
        const Line &line = lines[i];
        if (blank_or_comment(line.text)) {
            continue;
        }
        if (std::optional<Row> row = row_of(line)) {
            game_lines.push_back({&line, row});
            continue;
        }
        const std::string_view text = trim(line.text);
        if (keyword_of(text) == Act::win) {
            game_lines.push_back({&line, std::nullopt});
            continue;
        }
        problem(reading, place_in(line, text),
                quote(text) + ": neither a row of " + name + " nor its result");
    }

    // Where its two cells stand: from its rows of two cells, else from its names line.
    std::vector<int> lefts;
    std::vector<int> rights;
    for (const GameLine &game_line : game_lines) {
        if (game_line.row) {
            const std::vector<Cell> cells = cells_of(*game_line.row, NUMBER_CAP);
            if (cells.size() == 2) {
                lefts.push_back(cells[0].column);
                rights.push_back(cells[1].column);
            }
        }
    }
    const int left = most_common(lefts, left_name);
    const int right = most_common(rights, right_name);
    const int split = (left + right + 1) / 2;

    // The rows in order: each row a turn of the left player then one of the right; only the
    // first row's left cell (the right player starts) and the last row's right cell (the game
    // ends, or the record) may be empty.
    int expected_row = 1;
    bool right_empty = false; // a row before this one ends with an empty right cell
    for (const GameLine &game_line : game_lines) {
        const Line &line = *game_line.line;
        if (!game_line.row) {
            add_act(reading, read, 0, Act::win, place_in(line, trim(line.text)));
            continue;
        }
        const Row &row = *game_line.row;
        const std::string row_name = "row " + std::to_string(row.number);
        if (row.number != expected_row) {
            problem(reading, row.place,
                    row_name + " out of sequence: row " + std::to_string(expected_row) +
                        " expected");
        }
        expected_row = std::min(NUMBER_CAP - 1, row.number) + 1;
        std::vector<Cell> cells = cells_of(row, split);
        if (cells.empty()) {
            problem(reading, row.place, row_name + " holds neither a roll nor an action");
            continue;
        }
        if (cells.size() > 2) {
            problem(reading, place_in(line, cells[2].text),
                    row_name + " holds more than two cells: " + quote(cells[2].text));
            cells.resize(2);
        }
        const bool lone_right = cells.size() == 1 && cells[0].column >= split;
        if (right_empty) {
            problem(reading, row.place, row_name + " follows a row whose right cell is empty");
        } else if (lone_right && read.has_play) {
            problem(reading, row.place, row_name + " has an empty left cell within the game");
        }
        right_empty = cells.size() == 1 && !lone_right;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const Cell &cell = cells[c];
            const int player = lone_right || c == 1 ? 1 : 0;
            const TextPlace place = place_in(line, cell.text);
            switch (cell.kind) {
            case CellKind::roll:
                add_roll(reading, read, player, cell.dice[0], cell.dice[1], place);
                break;
            case CellKind::action:
                add_act(reading, read, player, cell.act, place);
                break;
            case CellKind::unknown:
                problem(reading, place,
                        quote(cell.text) + ": neither a roll (two dice 1 to 6 and a colon, " +
                            "as \"53:\") nor an action");
                break;
            }
        }
    }
    end_game(reading, std::move(read), last);
}

void read_mat(Reading &reading, std::string_view bytes) {
    const std::vector<Line> lines = lines_of(bytes);
    std::vector<std::size_t> headers;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (game_header(lines[i].text)) {
            headers.push_back(i);
        }
    }
    // Before the first game: tags, comments, the match's length, whatever else but a row.
    bool has_length = false;
    const std::size_t first_game = headers.empty() ? lines.size() : headers.front();
    for (std::size_t i = 0; i < first_game; ++i) {
        const Line &line = lines[i];
        if (const std::optional<int> length = match_length_line(line.text)) {
            if (has_length) {
                problem(reading, place_in(line, trim(line.text)), "a second match length");
            }
            reading.record.match_length = *length;
            has_length = true;
        } else if (row_of(line)) {
            problem(reading, place_in(line, trim(line.text)), "a row before any game");
        }
    }
    for (std::size_t g = 0; g < headers.size(); ++g) {
        const bool last = g + 1 == headers.size();
        read_mat_game(reading, lines, headers[g], last ? lines.size() : headers[g + 1], last);
    }
    if (headers.empty()) {
        problem(reading, {1, 1}, "no game (a \"Game 1\" line) in the record");
    }
}

// ---------------------------------------------------------------------------------------------
// GNU Backgammon's SGF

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
        while (!done() && (is_blank(peek()) || peek() == '\n' || peek() == '\r' || peek() == '\v' ||
                           peek() == '\f')) {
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

// One game tree's state: its game, and dice set (DI) but not yet played.
struct TreeRead {
    GameRead read;
    std::optional<Dice> set_dice;
    bool has_gm = false;
    bool named[2] = {false, false};
    bool root = true;
};

void flush_dice(SgfReading &sgf, TreeRead &tree) {
    if (tree.set_dice) {
        const Dice dice = *tree.set_dice;
        tree.set_dice.reset();
        add_roll(sgf.reading, tree.read, dice.player, dice.a, dice.b, dice.place);
    }
}

// A move: W[53qvsv], B[63] (no move), W[double], B[take], W[drop]; read as written, so that a
// roll's place shows its dice.
void play_move(SgfReading &sgf, TreeRead &tree, int player, const Value &value) {
    const std::string_view text = value.raw;
    if (text.size() >= 2 && is_digit(text[0]) && is_digit(text[1])) {
        const int a = text[0] - '0';
        const int b = text[1] - '0';
        // Dice set by the player and then played are one roll (GNU Backgammon saves a roll not
        // yet moved as PL[B]DI[61] and then B[61]).
        if (tree.set_dice && tree.set_dice->player == player &&
            std::minmax(tree.set_dice->a, tree.set_dice->b) == std::minmax(a, b)) {
            flush_dice(sgf, tree);
            return;
        }
        flush_dice(sgf, tree);
        add_roll(sgf.reading, tree.read, player, a, b, value.place);
        return;
    }
    flush_dice(sgf, tree);
    if (equal_ignoring_case(text, "double")) {
        add_act(sgf.reading, tree.read, player, Act::double_offer, value.place);
    } else if (equal_ignoring_case(text, "take")) {
        add_act(sgf.reading, tree.read, player, Act::take, value.place);
    } else if (equal_ignoring_case(text, "drop")) {
        add_act(sgf.reading, tree.read, player, Act::drop, value.place);
    } else {
        problem(sgf.reading, value.place,
                quote(std::string(player == 0 ? "W[" : "B[") + std::string(text) + "]") +
                    ": neither a roll (two dice 1 to 6 first) nor a cube action");
    }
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
    } else if (property.id == "PW" || property.id == "PB") {
        const int player = property.id == "PW" ? 0 : 1;
        game.names[player] = value.text;
        tree.named[player] = true;
    } else if (property.id == "RE") {
        tree.read.turns.finished = tree.read.turns.finished || !value.text.empty();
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
    const std::string name = "game " + std::to_string(tree.read.game.number);
    if (!tree.has_gm) {
        problem(sgf.reading, tree.read.game.place,
                name + " is not marked a backgammon game (GM[6])");
    }
    if (!tree.named[0] || !tree.named[1]) {
        problem(sgf.reading, tree.read.game.place, name + " does not name both players (PW, PB)");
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

// Reads one game tree from its '('.
void read_tree(SgfReading &sgf) {
    Cursor &cursor = sgf.cursor;
    const TextPlace place = cursor.place;
    TreeRead tree{blank_game(0, place), std::nullopt};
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
                // The game begins with its root node, whose MI[game:N] numbers it from 0.
                int number = sgf.reading.last_number ? *sgf.reading.last_number + 1 : 1;
                for (const Property &property : node) {
                    for (const Value &info : property.values) {
                        const std::optional<int> n = match_info(info.text, "game:");
                        if (property.id == "MI" && n) {
                            number = std::min(NUMBER_CAP, *n + 1);
                        }
                    }
                }
                tree.read = begin_game(sgf.reading, number, place);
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

void read_sgf(Reading &reading, std::string_view bytes) {
    SgfReading sgf{reading, Cursor{bytes}, std::nullopt};
    Cursor &cursor = sgf.cursor;
    if (bytes.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK) {
        cursor.at = BYTE_ORDER_MARK.size();
    }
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

} // namespace

std::optional<RecordForm> record_form(std::string_view bytes) {
    if (bytes.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK) {
        bytes.remove_prefix(BYTE_ORDER_MARK.size());
    }
    Cursor cursor{bytes};
    cursor.skip_white();
    if (!cursor.done() && cursor.peek() == '(') {
        cursor.next();
        cursor.skip_white();
        if (!cursor.done() && cursor.peek() == ';') {
            return RecordForm::sgf;
        }
    }
    const std::vector<Line> lines = lines_of(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!game_header(lines[i].text)) {
            continue;
        }
        std::size_t next = i + 1;
        while (next < lines.size() && blank_or_comment(lines[next].text)) {
            ++next;
        }
        if (next < lines.size() && (names_line(lines[next].text) || row_of(lines[next]))) {
            return RecordForm::mat;
        }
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
