// Fuzzes the match record reader: arbitrary bytes, read as a record. Whatever they hold, every
// place it gives stands in the bytes, and every roll a game holds is written where its place
// says, between that game's place and the next game's: no roll from outside its game, none made
// up. The opening roll is as the opening dialog takes it (the starter's die the higher). A record
// read whole (no problems) plays right: game numbers in sequence, every game but the last with
// its result, rolls taking turns after the starter's opening roll. Whether the bytes are a record
// is one decision: bytes read as a record are never dice, and bytes that look like one but can't
// be placed give no game and one problem.
#include "records/match_record.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// Where each line begins, by the reader's rules: a line ends at LF, CR LF or a lone CR; a
// byte-order mark at the very start is not counted.
struct Text {
    std::string_view bytes;
    std::vector<std::size_t> starts;

    explicit Text(std::string_view all) : bytes(all) {
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
            bytes.remove_prefix(3);
        }
        starts.push_back(0);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
            if (bytes[i] == '\n' || bytes[i] == '\r') {
                starts.push_back(i + 1);
            }
        }
    }

    // The offset of the character at `place`; npos when no character stands there.
    std::size_t offset(TextPlace place) const {
        if (place.line < 1 || static_cast<std::size_t>(place.line) > starts.size() ||
            place.column < 1) {
            return std::string_view::npos;
        }
        std::size_t at = starts[static_cast<std::size_t>(place.line - 1)];
        for (int column = 1;; ++at) {
            if (at >= bytes.size() || bytes[at] == '\n' || bytes[at] == '\r') {
                return std::string_view::npos;
            }
            if ((static_cast<unsigned char>(bytes[at]) & 0xc0) == 0x80) {
                continue; // part of the character before
            }
            if (column++ == place.column) {
                return at;
            }
        }
    }
};

// The dice written at `place`, as two digits.
bool written_at(const Text &text, TextPlace place, int first, int second) {
    const std::size_t at = text.offset(place);
    return at != std::string_view::npos && at + 1 < text.bytes.size() &&
           text.bytes[at] == '0' + first && text.bytes[at + 1] == '0' + second;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const std::optional<RecordForm> form = record_form(bytes);
    const MatchRecord record = read_match_record(bytes);
    const Text text(bytes);

    check(!form || record.form == *form);
    check(form || (record.games.empty() && record.problems.size() == 1));
    const FileForm decided = file_form(bytes);
    check((decided.kind == FileKind::record) == form.has_value());
    check(read_as_record(bytes) == (decided.kind != FileKind::dice_file));
    check(decided.kind != FileKind::unplaced_record ||
          record.problems.front().reason == decided.reason);
    // Read in two pieces, as a file comes, the bytes are decided alike.
    FormReading pieces;
    const std::size_t edge = size == 0 ? 0 : data[0] % (size + 1);
    read_form(pieces, bytes.substr(0, edge));
    read_form(pieces, bytes.substr(edge));
    const FileForm streamed = form_read(pieces);
    check(streamed.kind == decided.kind && streamed.form == decided.form &&
          streamed.reason == decided.reason && streamed.place.line == decided.place.line &&
          streamed.place.column == decided.place.column);
    for (const RecordProblem &problem : record.problems) {
        check(problem.place.line >= 1 && problem.place.column >= 1 &&
              static_cast<std::size_t>(problem.place.line) <= text.starts.size());
        check(!problem.reason.empty() && problem.reason.find_first_of("\r\n") == std::string::npos);
    }
    const bool whole = record.problems.empty();
    for (std::size_t g = 0; g < record.games.size(); ++g) {
        const RecordedGame &game = record.games[g];
        check(text.offset(game.place) != std::string_view::npos);
        const auto in_game = [&](TextPlace place) {
            return before(game.place, place) &&
                   (g + 1 == record.games.size() || before(place, record.games[g + 1].place));
        };
        const int first = game.opening.first.face();
        const int second = game.opening.second.face();
        check(game.starter == 0 || game.starter == 1);
        check(game.starter == 0 ? first > second : first < second);
        check(in_game(game.opening_place));
        check(written_at(text, game.opening_place, first, second) ||
              written_at(text, game.opening_place, second, first));
        int player = 1 - game.starter;
        for (const RecordedRoll &roll : game.rolls) {
            check(roll.player == 0 || roll.player == 1);
            check(in_game(roll.place));
            check(written_at(text, roll.place, roll.roll.first.face(), roll.roll.second.face()));
            check(!whole || roll.player == player);
            player = 1 - roll.player;
        }
        if (whole && g > 0) {
            check(game.number == record.games[g - 1].number + 1);
            check(record.games[g - 1].finished);
        }
    }
    return 0;
}
