#include "feeder/check.h"

#include "dialog/dialog_kind.h"
#include "feeder/dice_source.h"
#include "feeder/roll.h"

#include <limits>
#include <optional>
#include <variant>

namespace {

constexpr char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

bool is_separator(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ';';
}

// Why a number is no roll.
const char *why_not_a_roll(const NumberAt &number) {
    if (number.digits.size() == 1) {
        return "a lone digit";
    }
    if (number.digits.size() > 2) {
        return "more than two digits";
    }
    return "a die is 1 to 6";
}

// Reads the whole stream from its start.
std::string contents(std::FILE *stream) {
    std::string bytes;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
        bytes.append(buffer, got);
    }
    return bytes;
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
            NumberAt number{0, "", place};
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

int check_dice_file(const char *path, std::FILE *out) {
    std::variant<DiceSource, OpenFailure> opened = open_dice_source(path);
    if (const OpenFailure *failure = std::get_if<OpenFailure>(&opened)) {
        std::fprintf(out, "Can't open dice file\n%s: %s\n", path, failure->reason.c_str());
        return 1;
    }
    std::FILE *stream = std::get<DiceSource>(opened).stream;
    const DiceText text = read_dice_text(contents(stream));
    std::fclose(stream);

    // Numbers and stray text, in the file's order.
    std::size_t s = 0;
    const auto strays_before = [&](TextPlace place) {
        for (; s < text.strays.size(); ++s) {
            const StrayText &stray = text.strays[s];
            if (place.line < stray.place.line ||
                (place.line == stray.place.line && place.column < stray.place.column)) {
                return;
            }
            std::fprintf(out, "%s:%d:%d: \"%s\" %s\n", path, stray.place.line, stray.place.column,
                         stray.text.c_str(),
                         stray.touches ? "against a digit: a typo?"
                                       : "between numbers: not a separator");
        }
    };
    int rolls = 0;
    for (const NumberAt &number : text.numbers) {
        strays_before(number.place);
        std::fprintf(out, "%s:%d:%d: %s: ", path, number.place.line, number.place.column,
                     number.digits.c_str());
        const std::optional<Roll> roll = decode_roll(number.value);
        if (!roll) {
            std::fprintf(out, "not a roll (%s)\n", why_not_a_roll(number));
            continue;
        }
        ++rolls;
        const Cell later = cell_for(*roll, DialogKind::later);
        const int a = roll->first.face();
        const int b = roll->second.face();
        std::fprintf(out, "later %d%d; opening: player 0 %d, player 1 %d: %s\n",
                     later.column.face(), later.row.face(), a, b,
                     a > b   ? "player 0 starts"
                     : a < b ? "player 1 starts"
                             : "a tie, rolled again");
    }
    strays_before({std::numeric_limits<int>::max(), 0});
    const int numbers = static_cast<int>(text.numbers.size());
    const int strays = static_cast<int>(text.strays.size());
    if (numbers == 0) {
        std::fprintf(out, "%s: no numbers: No rolls in dice file\n", path);
        return 1;
    }
    std::fprintf(out, "%s: %d number%s: %d roll%s, %d not a roll; %d stray text%s\n", path, numbers,
                 numbers == 1 ? "" : "s", rolls, rolls == 1 ? "" : "s", numbers - rolls, strays,
                 strays == 1 ? "" : "s");
    return rolls == numbers ? 0 : 1;
}
