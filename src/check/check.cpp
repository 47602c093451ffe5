#include "check/check.h"

#include "core/printable.h"
#include "core/roll.h"
#include "vision/dialog_kind.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace {

bool is_separator(int c) {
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
            finding.fix += i > 0 ? " " : "";
            finding.fix.append(number.digits, i, 2);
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

// A report in the making: what it is of, and how far it has got.
struct Report {
    const char *name;
    const DiceText &text;
    const std::vector<Finding> &findings;
    const std::vector<bool> &covered; // for each stray text, whether its finding says it
    bool every_number;                // --all
    std::FILE *out;
    std::size_t stray = 0;      // the next stray text
    std::size_t finding = 0;    // the next finding
    bool opening = true;        // the next roll is the opening roll
    bool opening_again = false; // after a tie
};

void write_place(const Report &report, TextPlace place) {
    std::fprintf(report.out, "%s:%d:%d: ", report.name, place.line, place.column);
}

// Stray text in the file's order, up to `place`; with findings only, what a finding covers is
// said there.
void write_strays_before(Report &report, TextPlace place) {
    const std::vector<StrayText> &strays = report.text.strays;
    for (; report.stray < strays.size() && !before(place, strays[report.stray].place);
         ++report.stray) {
        const StrayText &stray = strays[report.stray];
        if (report.covered[report.stray] && !report.every_number) {
            continue;
        }
        write_place(report, stray.place);
        std::fprintf(report.out, "\"%s\" %s\n", printable(stray.text).c_str(),
                     stray.touches ? "against a digit: a typo?"
                                   : "between numbers: not a separator");
    }
}

// With --all: number `i`'s line, and after the last number of a mistake with a clear fix, the fix.
void write_in_full(Report &report, std::size_t i) {
    const NumberAt &number = report.text.numbers[i];
    write_place(report, number.place);
    std::fprintf(report.out, "%s: ", number.digits.c_str());
    write_every_way(number, report.out);
    if (report.finding < report.findings.size() && report.findings[report.finding].last == i) {
        const Finding &finding = report.findings[report.finding++];
        if (!finding.fix.empty()) {
            write_place(report, report.text.numbers[finding.first].place);
            std::fprintf(report.out, "%s: write %s\n", printable(finding.written).c_str(),
                         finding.fix.c_str());
        }
    }
}

// With findings only: the mistake that begins at number `i`, or the opening roll it is.
void write_finding(Report &report, std::size_t i) {
    const NumberAt &number = report.text.numbers[i];
    const std::optional<Roll> roll = decode_roll(number.value);
    if (report.finding < report.findings.size() && report.findings[report.finding].first == i) {
        const Finding &finding = report.findings[report.finding++];
        write_place(report, number.place);
        std::fprintf(report.out, "%s: %s", printable(finding.written).c_str(),
                     finding.what.c_str());
        if (!finding.fix.empty()) {
            std::fprintf(report.out, ": write %s", finding.fix.c_str());
        }
        std::fputc('\n', report.out);
    } else if (roll && report.opening) {
        write_place(report, number.place);
        std::fprintf(report.out, "%s: ", number.digits.c_str());
        write_opening(*roll, report.opening_again, report.out);
        report.opening = report.opening_again = roll->first == roll->second;
    }
}

// The last line: the totals, and with findings only, what a number that is no roll does.
// Returns the check's status.
int write_totals(const Report &report, int rolls) {
    std::FILE *out = report.out;
    const int numbers = static_cast<int>(report.text.numbers.size());
    if (numbers == 0) {
        std::fprintf(out, "%s: no numbers: No rolls in dice file\n", report.name);
        return 1;
    }
    std::fprintf(out, "%s: %d number%s: %d roll%s, %d not a roll", report.name, numbers,
                 plural(numbers), rolls, plural(rolls), numbers - rolls);
    if (report.every_number) {
        const int strays = static_cast<int>(report.text.strays.size());
        std::fprintf(out, "; %d stray text%s\n", strays, plural(strays));
    } else if (rolls < numbers) {
        std::fputs(": each is skipped, and every roll after it goes to the other player\n", out);
    } else {
        std::fputc('\n', out);
    }
    return rolls == numbers ? 0 : 1;
}

} // namespace

DiceText read_dice_text(std::string_view bytes) {
    DiceText text;
    TextPlace place{1, 1};
    NumberScanner scanner;
    NumberAt number{0, "", place, 0};  // the number being read, from its first digit
    StrayText stray{"", place, false}; // the stray text being read, while in_stray
    bool in_stray = false;
    for (std::size_t i = byte_order_mark_length(bytes);; ++i) {
        const int c = i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : EOF;
        if (!scanner.in_number && is_digit(c)) {
            number = {0, "", place, i};
        }
        if (const std::optional<std::int32_t> value = scan_byte(scanner, c)) {
            number.value = *value;
            number.digits = bytes.substr(number.offset, i - number.offset);
            text.numbers.push_back(number);
        }
        const bool stray_byte = c != EOF && !is_digit(c) && !is_separator(c);
        if (in_stray && !stray_byte) {
            stray.touches = stray.touches || is_digit(c);
            text.strays.push_back(stray);
        } else if (!in_stray && stray_byte) {
            stray = {"", place, i > 0 && is_digit(bytes[i - 1])};
        }
        in_stray = stray_byte;
        if (c == EOF) {
            return text;
        }
        if (in_stray) {
            stray.text += bytes[i];
        }
        // A UTF-8 continuation byte is part of the character before it.
        if (c == '\n') {
            place = {place.line + 1, 1};
        } else if ((c & 0xc0) != 0x80) {
            ++place.column;
        }
    }
}

int check_dice_text(const char *path, std::string_view bytes, CheckDetail detail, std::FILE *out) {
    const std::string shown_path = printable(path);
    const char *name = shown_path.c_str();
    const DiceText text = read_dice_text(bytes);
    std::vector<bool> covered;
    const std::vector<Finding> findings = find_mistakes(text, bytes, covered);
    Report report{name, text, findings, covered, detail == CheckDetail::every_number, out};
    int rolls = 0;
    for (std::size_t i = 0; i < text.numbers.size(); ++i) {
        write_strays_before(report, text.numbers[i].place);
        rolls += decode_roll(text.numbers[i].value) ? 1 : 0;
        if (report.every_number) {
            write_in_full(report, i);
        } else {
            write_finding(report, i);
        }
    }
    write_strays_before(report, {std::numeric_limits<int>::max(), 0});
    return write_totals(report, rolls);
}

std::variant<std::string, OpenFailure> read_dice_file(const char *path) {
    std::variant<DiceSource, OpenFailure> opened = open_dice_source(path);
    if (OpenFailure *failure = std::get_if<OpenFailure>(&opened)) {
        return std::move(*failure);
    }
    std::FILE *stream = std::get<DiceSource>(opened).stream;
    std::string bytes;
    // Up to one byte past the limit: a file that grew after it was opened.
    const bool whole = read_stream(stream, bytes, std::size_t{MAX_FILE_BYTES} + 1);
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
