#include "core/text.h"

bool read_stream(std::FILE *stream, std::string &bytes, std::size_t most) {
    char buffer[4096];
    for (std::size_t got;
         bytes.size() < most && (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0;) {
        bytes.append(buffer, got);
    }
    return !std::ferror(stream);
}
