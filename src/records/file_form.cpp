// Whether a file is a match record, and of which form, decided as its bytes come: one pass, a
// line held at a time, whatever the file's size.
#include "records/match_record.h"

#include "records/record_reading.h"

using namespace record_reading;

namespace {

// The line read so far is judged, and the next begins.
void end_line(FormReading &reading) {
    judge_line(reading, reading.line, reading.cut);
    reading.line.clear();
    reading.cut = false;
    ++reading.line_number;
}

// One byte of the file, the byte-order mark taken off: lines end with LF, CR LF or a lone CR.
void take_byte(FormReading &reading, char c) {
    reading.sgf = sgf_start(reading.sgf, c);
    if (c == '\n' && reading.after_cr) {
        reading.after_cr = false;
        return;
    }
    reading.after_cr = c == '\r';
    if (c == '\r' || c == '\n') {
        end_line(reading);
    } else if (reading.line.size() < FORM_LINE_BYTES) {
        reading.line += c;
    } else {
        reading.cut = true;
    }
}

// The first bytes, held while they may be a byte-order mark, go on as the file's text once they
// are known not to be one.
void end_head(FormReading &reading) {
    reading.head_done = true;
    for (const char c : reading.head) {
        take_byte(reading, c);
    }
    reading.head.clear();
}

} // namespace

void read_form(FormReading &reading, std::string_view piece) {
    for (const char c : piece) {
        if (reading.head_done) {
            take_byte(reading, c);
            continue;
        }
        reading.head += c;
        if (!BYTE_ORDER_MARK.starts_with(reading.head)) {
            end_head(reading);
        } else if (reading.head.size() == BYTE_ORDER_MARK.size()) {
            reading.head.clear(); // a byte-order mark: no part of the text
            reading.head_done = true;
        }
    }
}

FileForm form_read(FormReading &reading) {
    end_head(reading);
    if (!reading.line.empty() || reading.cut) { // a last line without its line end
        end_line(reading);
    }
    if (reading.sgf == SgfStart::yes) {
        return {FileKind::record, RecordForm::sgf, {1, 1}, {}};
    }
    if (reading.mat_game) {
        return {FileKind::record, RecordForm::mat, {1, 1}, {}};
    }
    if (!reading.sign_place) {
        return {FileKind::dice_file, RecordForm::mat, {1, 1}, {}};
    }
    return {FileKind::unplaced_record, RecordForm::mat, *reading.sign_place,
            reading.sign + ": a match record, but no game in it can be placed (no \"Game N\" line "
                           "followed by the players' names and scores, no SGF tree \"(;\" at the "
                           "start)"};
}

FileForm file_form(std::string_view bytes) {
    FormReading reading;
    read_form(reading, bytes);
    return form_read(reading);
}

std::optional<RecordForm> record_form(std::string_view bytes) {
    const FileForm form = file_form(bytes);
    return form.kind == FileKind::record ? std::optional(form.form) : std::nullopt;
}
