#include "rolls/dice_source.h"

#include "desktop/console.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace {

// Why something that exists is no dice file.
std::string not_a_file(const struct stat &status) {
    return S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
}

// stat(), but a folder named with a separator at the end ("rolls/") is found on Windows too,
// whose C library finds nothing by such a name.
bool path_status(const char *path, struct stat &status) {
    if (file_status(path, status)) {
        return true;
    }
    std::string trimmed = path;
    while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\')) {
        trimmed.pop_back();
    }
    return trimmed != path && file_status(trimmed.c_str(), status);
}

// Reads the next number from the current position; nothing when the end comes first.
std::optional<std::int32_t> read_number(std::FILE *stream) {
    NumberScanner scanner;
    for (;;) {
        const int c = std::getc(stream);
        if (const std::optional<std::int32_t> value = scan_byte(scanner, c)) {
            // The byte after the number is the next read's.
            if (c != EOF) {
                std::ungetc(c, stream);
            }
            return value;
        }
        if (c == EOF) {
            return std::nullopt;
        }
    }
}

} // namespace

std::optional<std::int32_t> scan_byte(NumberScanner &scanner, int c) {
    if (is_digit(c)) {
        scanner.value = append_digit(scanner.in_number ? scanner.value : 0, c - '0');
        scanner.in_number = true;
        return std::nullopt;
    }
    if (!scanner.in_number) {
        return std::nullopt;
    }
    scanner.in_number = false;
    return scanner.value;
}

std::variant<DiceSource, OpenFailure> open_dice_source(const char *path) {
    // Looked at before it is opened: opening a pipe would wait for a writer.
    struct stat status;
    if (path_status(path, status) && !S_ISREG(status.st_mode)) {
        return OpenFailure{not_a_file(status)};
    }
    std::FILE *stream = open_file(path);
    if (stream == nullptr) {
        return OpenFailure{std::strerror(errno)};
    }
    // And again once open, in case it was replaced in between; a size too large for the system's
    // own count is too large here.
    std::optional<std::string> refusal;
    if (fstat(fileno(stream), &status) != 0) {
        refusal = errno == EOVERFLOW ? TOO_LARGE : std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        refusal = not_a_file(status);
    } else if (status.st_size > MAX_FILE_BYTES) {
        refusal = TOO_LARGE;
    }
    if (refusal) {
        std::fclose(stream);
        return OpenFailure{*refusal};
    }
    // Unbuffered, so that a file edited in place is read as it now is, not as it was when a
    // buffer was filled; at one number a second the extra reads cost nothing.
    std::setvbuf(stream, nullptr, _IONBF, 0);
    return DiceSource{stream};
}

std::optional<std::int32_t> next_value(DiceSource &dice) {
    // A read that meets the end without a number starts over at once, so a line end after the
    // last number does not cost a request; a second miss means the file holds no number.
    dice.started_over = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (std::feof(dice.stream) || std::ferror(dice.stream)) {
            std::rewind(dice.stream);
            dice.started_over = true;
            dice.place = 0;
        }
        if (const std::optional<std::int32_t> value = read_number(dice.stream)) {
            // Held at its most should the file grow past any size while it is read.
            dice.place += dice.place < std::numeric_limits<std::int32_t>::max() ? 1 : 0;
            return value;
        }
    }
    return std::nullopt;
}

bool number_ahead(DiceSource &dice) {
    if (std::feof(dice.stream) || std::ferror(dice.stream)) {
        return false;
    }
    const long at = std::ftell(dice.stream);
    int c;
    do {
        c = std::getc(dice.stream);
    } while (c != EOF && !is_digit(c));
    // A dice file is a regular file, whose position can always be set again.
    std::fseek(dice.stream, at, SEEK_SET);
    return c != EOF;
}
