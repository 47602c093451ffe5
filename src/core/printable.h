// Text from a file, or a path, as it may go to the console: the one place where control
// characters are taken out of what the tool shows.
#pragma once

#include <string>
#include <string_view>

// `text` with nothing a terminal would take as a command: every control character but the tab
// (C0, DEL and C1, which begin the escape sequences that re-title or clear a terminal) is shown
// as an escape, \xNN for a byte and \u00NN for a C1 character written in UTF-8; so is each byte
// that is not part of well-formed UTF-8 (a terminal may take a lone 0x9b as a command). Every
// other character is kept as it is, whatever its language.
std::string printable(std::string_view text);
