#pragma once

// Text from files or the command line on its way into a log line: nothing in it may reach the terminal as
// a command or turn the line round. The log sink and the quoting helpers of GNLog use these.

#include <cstdint>
#include <string>
#include <string_view>

namespace gannet {

// The escape that stands for one character in a log line, or "" when it may be shown as it is: line feed
// and carriage return as \n and \r, other C0 controls but the tab and DEL as \x1b, C1 controls as \u009b,
// and the bidirectional controls that reorder the text after them (U+061C, U+200E, U+200F, U+202A to
// U+202E, U+2066 to U+2069) as \u202e.
std::string gnLogEscapeOf(uint32_t codePoint);

// The text with gnLogEscapeOf applied to every character, line feeds and tabs kept (a multi-line message
// stays one), and every byte that is not part of well-formed UTF-8 as \xff. Text that needs no escape
// comes back unchanged.
std::string gnEscapedLogText(std::string_view text);
// True when every byte is printable ASCII, a tab or a line feed: gnEscapedLogText gives such text back as
// it is, so a caller may use it without the copy.
bool gnIsPlainLogText(std::string_view text);

} // namespace gannet
