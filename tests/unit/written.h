// What a test's output went to: a stream of std::tmpfile().
#pragma once

#include <cstdio>
#include <string>

// What a stream written to holds, from its start; closes it.
inline std::string written(std::FILE *out) {
    std::string text(static_cast<std::size_t>(std::ftell(out)), '\0');
    std::rewind(out);
    text.resize(std::fread(text.data(), 1, text.size(), out));
    std::fclose(out);
    return text;
}
