#include "core/printable.h"

#include <cstdint>

namespace {

constexpr char HEX[] = "0123456789abcdef";

void escape(std::string &out, const char *prefix, std::uint8_t value) {
    out += prefix;
    out += HEX[value >> 4];
    out += HEX[value & 0xf];
}

// The length of the well-formed UTF-8 sequence at `at` (2 to 4 bytes, no overlong form, no
// surrogate, nothing past U+10FFFF), or 0 when none begins there.
std::size_t sequence_at(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
    const std::uint8_t lead = byte(0);
    const std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 0;
    if (length == 0 || lead > 0xf4 || at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80) {
            return 0;
        }
    }
    const std::uint8_t second = byte(1);
    if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second >= 0xa0) ||
        (lead == 0xf0 && second < 0x90) || (lead == 0xf4 && second >= 0x90)) {
        return 0;
    }
    return length;
}

} // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<std::uint8_t>(text[at]);
        if (byte < 0x80) {
            if ((byte < 0x20 && byte != '\t') || byte == 0x7f) {
                escape(out, "\\x", byte);
            } else {
                out += text[at];
            }
            ++at;
            continue;
        }
        const std::size_t length = sequence_at(text, at);
        if (length == 0) {
            escape(out, "\\x", byte);
            ++at;
        } else if (byte == 0xc2 && static_cast<std::uint8_t>(text[at + 1]) < 0xa0) {
            escape(out, "\\u00", static_cast<std::uint8_t>(text[at + 1])); // C1: U+0080 to U+009F
            at += 2;
        } else {
            out.append(text, at, length);
            at += length;
        }
    }
    return out;
}
