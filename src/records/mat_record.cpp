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

// Where GNU Backgammon's .mat export puts a row's two cells, for a game that shows neither two
// cells in one row nor a names line to learn it from.
constexpr int DEFAULT_LEFT_COLUMN = 6;
constexpr int DEFAULT_RIGHT_COLUMN = 34;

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

} // namespace

bool holds_mat_game(std::string_view bytes) {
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
            return true;
        }
    }
    return false;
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
