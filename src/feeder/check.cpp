#include "feeder/check.h"

#include "core/printable.h"
#include "dialog/dialog_kind.h"
#include "feeder/roll.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace {

constexpr char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

bool is_separator(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ';';
}

// What players write between a roll's two dice: 5-3, 5/3, 5x3, 5:3, 5–3 (an en dash), 5×3.
bool joins_dice(std::string_view stray) {
    for (const std::string_view mark : {"-", "/", "x", "X", ":", "\xE2\x80\x93", "\xC3\x97"}) {
        if (stray == mark) {
            return true;
        }
    }
    return false;
}

bool before(TextPlace a, TextPlace b) {
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}

bool is_die(char digit) {
    return digit >= '1' && digit <= '6';
}

// Something wrong with one number, or with two that were meant as one roll.
struct Finding {
    std::size_t first;   // the numbers it covers, from `first` to `last`
    std::size_t last;    //
    std::string written; // as the file writes them, line ends and tabs as blanks
    std::string what;    // what the feeder makes of them, and why that is no roll
    std::string fix;     // what to write instead, where that is clear; else empty
};

// Why one number on its own is no roll, and its fix where one is clear; nothing for a roll.
std::optional<Finding> finding_for(const NumberAt &number, std::size_t index) {
    if (decode_roll(number.value)) {
        return std::nullopt;
    }
    Finding finding{index, index, number.digits, "not a roll: ", ""};
    if (number.digits.size() == 1) {
        finding.what += "a lone digit";
    } else if (number.digits.size() == 2) {
        finding.what += "a die is 1 to 6";
    } else {
        finding.what += "more than two digits";
        // Rolls run together ("5361"): short enough to be sure of, every digit a die.
        constexpr std::size_t MOST_DIGITS_SPLIT = 8;
        bool dice = number.digits.size() % 2 == 0 && number.digits.size() <= MOST_DIGITS_SPLIT;
        for (const char digit : number.digits) {
            dice = dice && is_die(digit);
        }
        for (std::size_t i = 0; dice && i < number.digits.size(); i += 2) {
            finding.fix += (i > 0 ? " " : "") + number.digits.substr(i, 2);
        }
    }
    return finding;
}

// Two lone digits meant as one roll: "4 4", "5-3" and the like, on one line.
Finding finding_for_pair(const DiceText &text, std::string_view bytes, std::size_t first) {
    const NumberAt &a = text.numbers[first];
    const NumberAt &b = text.numbers[first + 1];
    Finding finding{first, first + 1, std::string(bytes.substr(a.offset, b.offset + 1 - a.offset)),
                    "read as " + a.digits + " and " + b.digits + ", neither a roll", ""};
    for (char &c : finding.written) {
        if (c == '\t' || c == '\r') {
            c = ' ';
        }
    }
    if (is_die(a.digits[0]) && is_die(b.digits[0])) {
        finding.fix = a.digits + b.digits;
    } else {
        finding.what += ": a die is 1 to 6";
    }
    return finding;
}

// What is wrong in the file, in its order; `covered` says for each stray text whether it is part
// of a finding (the "-" of "5-3"), and so said there.
std::vector<Finding> find_mistakes(const DiceText &text, std::string_view bytes,
                                   std::vector<bool> &covered) {
    const std::size_t count = text.numbers.size();
    covered.assign(text.strays.size(), false);
    // For each number, the stray texts between it and the next: [gap_start[i], gap_start[i + 1]).
    std::vector<std::size_t> gap_start(count + 1, text.strays.size());
    for (std::size_t i = 0, s = 0; i < count; ++i) {
        while (s < text.strays.size() && before(text.strays[s].place, text.numbers[i].place)) {
            ++s;
        }
        gap_start[i] = s;
    }
    const auto lone_digits_on_a_line = [&](std::size_t i) {
        const NumberAt &a = text.numbers[i];
        const NumberAt &b = text.numbers[i + 1];
        return a.digits.size() == 1 && b.digits.size() == 1 && a.place.line == b.place.line;
    };
    std::vector<bool> taken(count, false);
    std::vector<Finding> findings;
    // A separator between the dice binds them before a blank does: "3 5-3" is 3, then 5-3.
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const std::size_t s = gap_start[i];
        if (!taken[i] && lone_digits_on_a_line(i) && gap_start[i + 1] == s + 1 &&
            joins_dice(text.strays[s].text)) {
            findings.push_back(finding_for_pair(text, bytes, i));
            taken[i] = taken[i + 1] = true;
            covered[s] = true;
        }
    }
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (!taken[i] && !taken[i + 1] && lone_digits_on_a_line(i) &&
            gap_start[i + 1] == gap_start[i]) {
            findings.push_back(finding_for_pair(text, bytes, i));
            taken[i] = taken[i + 1] = true;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!taken[i]) {
            if (std::optional<Finding> finding = finding_for(text.numbers[i], i)) {
                findings.push_back(std::move(*finding));
            }
        }
    }
    std::sort(findings.begin(), findings.end(),
              [](const Finding &a, const Finding &b) { return a.first < b.first; });
    return findings;
}

const char *plural(int count) {
    return count == 1 ? "" : "s";
}

// Today's line for a number with --all: what it becomes as a later roll and as the opening roll.
void write_every_way(const NumberAt &number, std::FILE *out) {
    const std::optional<Roll> roll = decode_roll(number.value);
    if (!roll) {
        const char *why = number.digits.size() == 1  ? "a lone digit"
                          : number.digits.size() > 2 ? "more than two digits"
                                                     : "a die is 1 to 6";
        std::fprintf(out, "not a roll (%s)\n", why);
        return;
    }
    const Cell later = cell_for(*roll, DialogKind::later);
    const int a = roll->first.face();
    const int b = roll->second.face();
    std::fprintf(out, "later %d%d; opening: player 0 %d, player 1 %d: %s\n", later.column.face(),
                 later.row.face(), a, b,
                 a > b   ? "player 0 starts"
                 : a < b ? "player 1 starts"
                         : "a tie, rolled again");
}

// The opening roll, as the opening dialog takes it: player 0's die first.
void write_opening(Roll roll, bool again, std::FILE *out) {
    const int a = roll.first.face();
    const int b = roll.second.face();
    std::fprintf(out, "the opening roll%s: player 0 rolls %d, player 1 rolls %d: ",
                 again ? " again" : "", a, b);
    if (a == b) {
        std::fputs("a tie, rolled again with the next number\n", out);
    } else {
        std::fprintf(out, "player %d starts with %d-%d\n", a > b ? 0 : 1, a > b ? a : b,
                     a > b ? b : a);
    }
}

// Reads the whole stream from its start; false on a read error.
// The whole file, up to one byte past MAX_FILE_BYTES (a file that grew after it was opened).
bool read_all(std::FILE *stream, std::string &bytes) {
    char buffer[4096];
    std::size_t got;
    while (bytes.size() <= std::size_t{MAX_FILE_BYTES} &&
           (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
        bytes.append(buffer, got);
    }
    return !std::ferror(stream);
}

} // namespace

DiceText read_dice_text(std::string_view bytes) {
    DiceText text;
    TextPlace place{1, 1};
    std::size_t i = 0;
    if (bytes.substr(0, 3) == BYTE_ORDER_MARK) {
        i = 3;
    }
    // Moves on by one byte, keeping the place: a UTF-8 continuation byte is part of the
    // character before it.
    const auto step = [&] {
        const char c = bytes[i++];
        if (c == '\n') {
            place = {place.line + 1, 1};
        } else if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) {
            ++place.column;
        }
    };
    while (i < bytes.size()) {
        if (is_digit(bytes[i])) {
            NumberAt number{0, "", place, i};
            while (i < bytes.size() && is_digit(bytes[i])) {
                number.value = append_digit(number.value, bytes[i] - '0');
                number.digits += bytes[i];
                step();
            }
            text.numbers.push_back(number);
        } else if (is_separator(bytes[i])) {
            step();
        } else {
            StrayText stray{"", place, i > 0 && is_digit(bytes[i - 1])};
            while (i < bytes.size() && !is_digit(bytes[i]) && !is_separator(bytes[i])) {
                stray.text += bytes[i];
                step();
            }
            stray.touches = stray.touches || (i < bytes.size() && is_digit(bytes[i]));
            text.strays.push_back(stray);
        }
    }
    return text;
}

int check_dice_text(const char *path, std::string_view bytes, CheckDetail detail, std::FILE *out) {
    const std::string shown_path = printable(path);
    const char *name = shown_path.c_str();
    const DiceText text = read_dice_text(bytes);
    std::vector<bool> covered;
    const std::vector<Finding> findings = find_mistakes(text, bytes, covered);
    const bool every_number = detail == CheckDetail::every_number;

    // Stray text in the file's order, up to `place`; with findings only, what a finding covers
    // is said there.
    std::size_t s = 0;
    const auto strays_before = [&](TextPlace place) {
        for (; s < text.strays.size() && !before(place, text.strays[s].place); ++s) {
            const StrayText &stray = text.strays[s];
            if (covered[s] && !every_number) {
                continue;
            }
            std::fprintf(out, "%s:%d:%d: \"%s\" %s\n", name, stray.place.line, stray.place.column,
                         printable(stray.text).c_str(),
                         stray.touches ? "against a digit: a typo?"
                                       : "between numbers: not a separator");
        }
    };
    const auto write_place = [&](TextPlace place) {
        std::fprintf(out, "%s:%d:%d: ", name, place.line, place.column);
    };

    int rolls = 0;
    bool opening = true;        // the next roll is the opening roll
    bool opening_again = false; // after a tie
    std::size_t f = 0;          // the next finding
    for (std::size_t i = 0; i < text.numbers.size(); ++i) {
        const NumberAt &number = text.numbers[i];
        strays_before(number.place);
        const std::optional<Roll> roll = decode_roll(number.value);
        rolls += roll ? 1 : 0;
        if (every_number) {
            write_place(number.place);
            std::fprintf(out, "%s: ", number.digits.c_str());
            write_every_way(number, out);
            if (f < findings.size() && findings[f].last == i) {
                const Finding &finding = findings[f++];
                if (!finding.fix.empty()) {
                    write_place(text.numbers[finding.first].place);
                    std::fprintf(out, "%s: write %s\n", printable(finding.written).c_str(),
                                 finding.fix.c_str());
                }
            }
            continue;
        }
        if (f < findings.size() && findings[f].first == i) {
            const Finding &finding = findings[f++];
            write_place(number.place);
            std::fprintf(out, "%s: %s", printable(finding.written).c_str(), finding.what.c_str());
            if (!finding.fix.empty()) {
                std::fprintf(out, ": write %s", finding.fix.c_str());
            }
            std::fputc('\n', out);
        } else if (roll && opening) {
            write_place(number.place);
            std::fprintf(out, "%s: ", number.digits.c_str());
            write_opening(*roll, opening_again, out);
            opening = opening_again = roll->first == roll->second;
        }
    }
    strays_before({std::numeric_limits<int>::max(), 0});

    const int numbers = static_cast<int>(text.numbers.size());
    if (numbers == 0) {
        std::fprintf(out, "%s: no numbers: No rolls in dice file\n", name);
        return 1;
    }
    std::fprintf(out, "%s: %d number%s: %d roll%s, %d not a roll", name, numbers, plural(numbers),
                 rolls, plural(rolls), numbers - rolls);
    if (every_number) {
        const int strays = static_cast<int>(text.strays.size());
        std::fprintf(out, "; %d stray text%s\n", strays, plural(strays));
    } else if (rolls < numbers) {
        std::fputs(": each is skipped, and every roll after it goes to the other player\n", out);
    } else {
        std::fputc('\n', out);
    }
    return rolls == numbers ? 0 : 1;
}

std::variant<std::string, OpenFailure> read_dice_file(const char *path) {
    std::variant<DiceSource, OpenFailure> opened = open_dice_source(path);
    if (OpenFailure *failure = std::get_if<OpenFailure>(&opened)) {
        return std::move(*failure);
    }
    std::FILE *stream = std::get<DiceSource>(opened).stream;
    std::string bytes;
    const bool whole = read_all(stream, bytes);
    const int error = errno;
    std::fclose(stream);
    if (!whole) {
        return OpenFailure{std::strerror(error)};
    }
    if (bytes.size() > std::size_t{MAX_FILE_BYTES}) {
        return OpenFailure{TOO_LARGE};
    }
    return bytes;
}

int check_dice_file(const char *path, CheckDetail detail, std::FILE *out) {
    const std::variant<std::string, OpenFailure> read = read_dice_file(path);
    if (const OpenFailure *failure = std::get_if<OpenFailure>(&read)) {
        std::fprintf(out, "Can't open dice file\n%s: %s\n", printable(path).c_str(),
                     failure->reason.c_str());
        return 1;
    }
    return check_dice_text(path, std::get<std::string>(read), detail, out);
}
