// The Jellyfish .mat reader: the text servers and programs export (GNU Backgammon's
// `export match mat`), a "Game N" line, a line naming the players with their scores, then
// numbered rows of two cells, player 0's turn at the left and player 1's at the right.
#include "records/record_reading.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <vector>

namespace record_reading {

namespace {

// How far a cell may stand from its column and still be read as in it: an action is written a
// blank further in (" Doubles => 2"), a long move in the left cell pushes the right one out.
constexpr int CELL_SLACK = 2;

struct Line {
    std::string_view text; // without its line end
    int number;            // from 1
};

// The lines of the text, ended by LF, CR LF or a lone CR; a byte-order mark is no part of the
// first.
std::vector<Line> lines_of(std::string_view bytes) {
    bytes.remove_prefix(byte_order_mark_length(bytes));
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
    // A name may be empty (a server that lost it): it stands where its colon is.
    const std::string_view name0 = trim(line.substr(0, first));
    const std::string_view name1 = trim(line.substr(after_score0, last - after_score0));
    const auto at = [&](std::string_view name, std::size_t colon) {
        return name.empty() ? colon : static_cast<std::size_t>(name.data() - line.data());
    };
    return NamesLine{{name0, name1},
                     {number_of(score0), number_of(score1)},
                     {at(name0, first), at(name1, last)}};
}

// What a .mat cell says: a roll (its play perhaps not recorded, "63: ????"), an action (the
// cube's, a result, a resignation), a turn marked as never rolled ("????", "00: ????"), or text
// this reader does not know.
enum class CellKind { roll, action, no_roll, unknown };

struct Cell {
    std::string_view text; // from its first character to its last
    int column;
    CellKind kind;
    Act act;               // for an action
    int dice[2];           // for a roll: the digits as written
    bool unrecorded;       // for a roll: its play is not recorded ("63: ????")
    std::string_view play; // for a roll: the play as written, after the dice
};

struct Keyword {
    std::string_view word;
    Act act;
    std::string_view verb; // what --moves says the player did
};

// The actions a cell may hold: the cube's (a beaver or raccoon answers a double with a double),
// the result and a resignation.
constexpr Keyword KEYWORDS[] = {
    {"doubles", Act::double_offer, "doubles"},
    {"beavers", Act::double_offer, "beavers"},
    {"raccoons", Act::double_offer, "raccoons"},
    {"takes", Act::take, "takes"},
    {"drops", Act::drop, "drops"},
    {"wins", Act::win, "wins"},
    {"resigns", Act::resign, "resigns"},
    {"losses", Act::resign, "loses"},
    {"concedes", Act::resign, "concedes"},
};

// What marks a turn that was never rolled.
constexpr std::string_view NO_ROLL = "????";

// The keyword a word of the record begins with ("Doubles", "Takes", ...), if any.
const Keyword *keyword_at(std::string_view word) {
    for (const Keyword &keyword : KEYWORDS) {
        if (word.size() >= keyword.word.size() &&
            equal_ignoring_case(word.substr(0, keyword.word.size()), keyword.word) &&
            (word.size() == keyword.word.size() || !is_letter(word[keyword.word.size()]))) {
            return &keyword;
        }
    }
    return nullptr;
}

// The action a word of the record begins with, if any.
std::optional<Act> keyword_of(std::string_view word) {
    const Keyword *keyword = keyword_at(word);
    return keyword ? std::optional(keyword->act) : std::nullopt;
}

// What --moves says of an action's text (which begins with its keyword): "doubles to 4" (the
// cube as offered), "takes", "wins 2 points and the match", "loses 1 point".
std::string action_text(std::string_view text, int cube) {
    const Keyword &keyword = *keyword_at(text);
    std::string said(keyword.verb);
    if (keyword.act == Act::double_offer) {
        return said + " to " + std::to_string(cube);
    }
    const std::string_view rest = trim(text.substr(keyword.word.size()));
    return rest.empty() ? said : said + " " + std::string(rest);
}

// Whether a word is a roll's dice: digits, then a colon ("53:").
bool is_roll_word(std::string_view word) {
    const std::size_t digits = digits_at_start(word);
    return digits > 0 && digits < word.size() && word[digits] == ':';
}

// What marks a turn never rolled in place of its dice ("00: ????").
constexpr std::string_view NO_DICE = "00";

Cell cell_of(std::string_view text, int column) {
    Cell cell{text, column, CellKind::unknown, Act::roll, {0, 0}, false, {}};
    const std::size_t digits = digits_at_start(text);
    // "63: ????" is the roll 63, made but its play not recorded (as a game that ended by a
    // resignation or a result writes its last roll); "????" and "00: ????" are no roll.
    const bool dice_written = digits == 2 && text.substr(0, 2) != NO_DICE;
    if (text == NO_ROLL ||
        (is_roll_word(text) && !dice_written && trim(text.substr(digits + 1)) == NO_ROLL)) {
        cell.kind = CellKind::no_roll;
    } else if (is_roll_word(text)) {
        if (digits == 2) {
            cell.kind = CellKind::roll;
            cell.dice[0] = text[0] - '0';
            cell.dice[1] = text[1] - '0';
            cell.play = trim(text.substr(digits + 1));
            cell.unrecorded = cell.play == NO_ROLL;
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
            (word == NO_ROLL && !is_roll_word(text.substr(cell_start, cell_end - cell_start))) ||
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

// A line of a game after its names line: a row, or a result or resignation on a line of its own
// ("Wins 2 points", "Losses 3 point").
struct GameLine {
    const Line *line;
    std::optional<Row> row;
};

// Where a game's two cells stand: the columns its rows write the left and the right player's
// rolls at. `right` is 0 when the game's own layout does not tell it.
struct Layout {
    int left;
    int right;
};

// The game's own layout: from its rows that hold two rolls, else the left cell after its row's
// ") " and the right one under the second name of its names line. Never a fixed column.
Layout layout_of(const std::vector<GameLine> &game_lines, std::optional<int> right_name) {
    std::vector<int> lefts;
    std::vector<int> rights;
    std::vector<int> after_numbers;
    for (const GameLine &game_line : game_lines) {
        if (!game_line.row) {
            continue;
        }
        const Row &row = *game_line.row;
        after_numbers.push_back(
            column_of(row.line->text,
                      static_cast<std::size_t>(row.cells.data() - row.line->text.data())) +
            1);
        const std::vector<Cell> cells = cells_of(row, NUMBER_CAP);
        if (cells.size() == 2 && cells[0].kind == CellKind::roll &&
            cells[1].kind == CellKind::roll) {
            lefts.push_back(cells[0].column);
            rights.push_back(cells[1].column);
        }
    }
    const int left = most_common(lefts, most_common(after_numbers, 0));
    const int right = most_common(rights, right_name.value_or(0));
    return {left, right > left + 2 * CELL_SLACK ? right : 0};
}

// Which player a row's lone cell is: 0 at the left column, 1 at the right one or past it;
// nothing when its column tells neither.
std::optional<int> lone_cell_player(const Cell &cell, Layout layout) {
    if (cell.column <= layout.left + CELL_SLACK) {
        return 0;
    }
    if (layout.right > 0 && cell.column >= layout.right - CELL_SLACK) {
        return 1;
    }
    return std::nullopt;
}

// Whether a cell takes a turn (a roll or the cube's action), not a result or a mark of its end.
bool takes_turn(const Cell &cell) {
    return cell.kind == CellKind::roll ||
           (cell.kind == CellKind::action && cell.act != Act::win && cell.act != Act::resign);
}

// A game as its rows are read: the rows in order, each a turn of the left player then one of the
// right. Only the first row's left cell (the right player starts) may be empty; once a row
// leaves its right cell empty, or holds nothing but its number, the play is over: the rows
// after it may hold results, resignations and turns never rolled, not a roll or a cube action.
struct RowsRead {
    std::string game_name; // "game 3"
    Layout layout;
    int split;
    int expected_row = 1;
    int ended_at = 0; // the row that ended the play; 0 while it goes on
};

std::string at_row(const RowsRead &rows, const Row &row) {
    return rows.game_name + ", row " + std::to_string(row.number) + ": ";
}

// Plays one cell of a row by `player`.
void play_cell(Reading &reading, GameRead &read, const RowsRead &rows, const Row &row,
               const Cell &cell, int player) {
    const TextPlace place = place_in(*row.line, cell.text);
    if (rows.ended_at > 0 && takes_turn(cell)) {
        problem(reading, place,
                at_row(rows, row) + quote(cell.text) + ": play after row " +
                    std::to_string(rows.ended_at) +
                    ", which ended it (a row with an empty right cell, or with nothing but its "
                    "number)");
        return;
    }
    switch (cell.kind) {
    case CellKind::roll:
        if (add_roll(reading, read, player, cell.dice[0], cell.dice[1], place)) {
            add_move(read, player,
                     roll_text(cell.dice[0], cell.dice[1],
                               cell.unrecorded ? std::nullopt : std::optional(cell.play)));
        }
        if (cell.unrecorded) { // nothing but the result after it, as after a turn never rolled
            add_act(reading, read, player, Act::no_roll, place);
        }
        break;
    case CellKind::action:
        add_act(reading, read, player, cell.act, place);
        add_move(read, player,
                 player < 0 ? std::string(cell.text) : action_text(cell.text, read.turns.cube));
        break;
    case CellKind::no_roll:
        add_act(reading, read, player, Act::no_roll, place);
        break;
    case CellKind::unknown:
        problem(reading, place,
                at_row(rows, row) + quote(cell.text) +
                    ": not a roll, a cube action or a result this reader knows");
        break;
    }
}

// The players of a row's cells, by where they stand; nothing when it can't be told (said).
std::optional<std::vector<int>> players_of(Reading &reading, const GameRead &read,
                                           const RowsRead &rows, const Row &row,
                                           const std::vector<Cell> &cells) {
    if (cells.size() >= 2) {
        std::vector<int> players(cells.size(), 1);
        players[0] = 0;
        return players;
    }
    const std::optional<int> player = lone_cell_player(cells[0], rows.layout);
    if (!player && takes_turn(cells[0])) {
        problem(reading, place_in(*row.line, cells[0].text),
                at_row(rows, row) + quote(cells[0].text) +
                    ": whose turn it is can't be told: its cell stands at column " +
                    std::to_string(cells[0].column) + ", neither under the left cell (column " +
                    std::to_string(rows.layout.left) + ") nor under the right one");
        return std::nullopt;
    }
    if (player == 1 && read.has_play && takes_turn(cells[0]) && rows.ended_at == 0) {
        problem(reading, row.place,
                at_row(rows, row) + "the left cell is empty within the game: a turn is missing");
    }
    return std::vector<int>{player.value_or(-1)}; // a result's player may not be told
}

void read_row(Reading &reading, GameRead &read, RowsRead &rows, const Row &row) {
    reading.where = at_row(rows, row);
    // After the game's end (a result, a resignation, a drop) no roll can hide: the rows' numbers
    // may jump there, as a concession's do.
    if (row.number != rows.expected_row && !read.turns.over) {
        problem(reading, row.place,
                rows.expected_row == 1 && !read.has_play
                    ? at_row(rows, row) + "the game starts at row " + std::to_string(row.number) +
                          ", not at the opening roll (row 1): it can't be replayed from the "
                          "opening"
                    : at_row(rows, row) + "out of sequence: row " +
                          std::to_string(rows.expected_row) + " expected");
    }
    rows.expected_row = std::min(NUMBER_CAP - 1, row.number) + 1;
    std::vector<Cell> cells = cells_of(row, rows.split);
    // The row's own number written again in a cell ("24) 43: 21/18   24)  Losses 2 point") says
    // nothing.
    const std::string again = std::to_string(row.number) + ")";
    cells.erase(std::remove_if(cells.begin(), cells.end(),
                               [&](const Cell &cell) { return cell.text == again; }),
                cells.end());
    if (cells.empty()) { // nothing but its number
        rows.ended_at = rows.ended_at > 0 ? rows.ended_at : row.number;
        return;
    }
    // Past the two cells, only the result may stand ("Losses 2 point   Wins 2 point").
    for (std::size_t c = 2; c < cells.size(); ++c) {
        if (cells[c].kind != CellKind::action || takes_turn(cells[c])) {
            problem(reading, place_in(*row.line, cells[c].text),
                    at_row(rows, row) + "more than two cells: " + quote(cells[c].text));
            cells.resize(c);
        }
    }
    const std::optional<std::vector<int>> players = players_of(reading, read, rows, row, cells);
    if (!players) {
        return;
    }
    for (std::size_t c = 0; c < cells.size(); ++c) {
        play_cell(reading, read, rows, row, cells[c], (*players)[c]);
    }
    if (cells.size() == 1 && players->front() == 0 && rows.ended_at == 0) {
        rows.ended_at = row.number; // its right cell is empty
    }
}

// The game's names line, the first after its header that is neither blank nor a comment: its
// names and scores into the game; the line after it, and the right name's column.
std::size_t read_names(Reading &reading, GameRead &read, const std::vector<Line> &lines,
                       std::size_t i, std::size_t end, std::optional<int> &right_name) {
    while (i < end && blank_or_comment(lines[i].text)) {
        ++i;
    }
    const std::optional<NamesLine> names = i < end ? names_line(lines[i].text) : std::nullopt;
    if (!names) {
        problem(reading, read.game.place,
                "game " + std::to_string(read.game.number) +
                    ": no line naming its players with their scores (\"alice : 0   bob : 0\")");
        return i;
    }
    for (int p = 0; p < 2; ++p) {
        read.game.names[p] = std::string(names->names[p]);
        read.game.scores[p] = names->scores[p];
    }
    right_name = column_of(lines[i].text, names->at[1]);
    return i + 1;
}

// The game's rows and results from line `i` to `end`; anything else is out of place (said).
std::vector<GameLine> game_lines_of(Reading &reading, const std::string &game_name,
                                    const std::vector<Line> &lines, std::size_t i,
                                    std::size_t end) {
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
        const std::optional<Act> act = keyword_of(text);
        if (act == Act::win || act == Act::resign) {
            game_lines.push_back({&line, std::nullopt});
            continue;
        }
        problem(reading, place_in(line, text),
                game_name + ": " + quote(text) +
                    ": neither a numbered row nor a result this reader knows");
    }
    return game_lines;
}

void read_mat_game(Reading &reading, const std::vector<Line> &lines, std::size_t header,
                   std::size_t end, bool last) {
    const Line &header_line = lines[header];
    GameRead read = begin_game(reading, *game_header(header_line.text),
                               place_in(header_line, trim(header_line.text)));
    std::optional<int> right_name;
    const std::size_t first = read_names(reading, read, lines, header + 1, end, right_name);
    RowsRead rows{"game " + std::to_string(read.game.number), {0, 0}, NUMBER_CAP};
    const std::vector<GameLine> game_lines =
        game_lines_of(reading, rows.game_name, lines, first, end);
    rows.layout = layout_of(game_lines, right_name);
    if (rows.layout.right > 0) {
        rows.split = (rows.layout.left + rows.layout.right + 1) / 2;
    }
    // A result on a line of its own is the player's its place tells; a resignation there is the
    // loser's, whose place some write at the left whoever it is: the other of the winner.
    std::vector<std::pair<std::size_t, std::string_view>> resignations;
    for (const GameLine &game_line : game_lines) {
        if (game_line.row) {
            read_row(reading, read, rows, *game_line.row);
            continue;
        }
        const Line &line = *game_line.line;
        const std::string_view text = trim(line.text);
        reading.where = rows.game_name + ": ";
        const TextPlace place = place_in(line, text);
        const Act act = *keyword_of(text);
        const int player = lone_cell_player(cell_of(text, place.column), rows.layout).value_or(-1);
        add_act(reading, read, act == Act::win ? player : -1, act, place);
        if (act == Act::win && player >= 0) {
            add_move(read, player, action_text(text, read.turns.cube));
        } else {
            if (act == Act::resign) {
                resignations.emplace_back(read.game.moves.size(), text);
            }
            add_move(read, -1, std::string(text));
        }
    }
    for (const auto &[at, text] : resignations) {
        if (read.turns.winner >= 0) {
            read.game.moves[at] = {read.game.moves[at].rolls, 1 - read.turns.winner,
                                   action_text(text, read.turns.cube)};
        }
    }
    end_game(reading, std::move(read), last);
}

} // namespace

void judge_line(FormReading &reading, std::string_view text, bool cut) {
    const Line line{text, reading.line_number};
    const std::string_view trimmed = trim(text);
    // What only a whole line can be.
    const bool header = !cut && game_header(text);
    if (!reading.sign_place && (header || (!cut && match_length_line(text)) ||
                                trimmed.starts_with("; [") || trimmed.starts_with("(;"))) {
        reading.sign_place = place_in(line, trimmed);
        reading.sign = quote(trimmed);
    }
    if (reading.header_waits) {
        if (cut ? trimmed.starts_with(';') : blank_or_comment(text)) {
            return;
        }
        reading.mat_game = reading.mat_game || (!cut && names_line(text)) || row_of(line);
    }
    reading.header_waits = header;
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

} // namespace record_reading
