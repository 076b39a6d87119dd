#pragma once

// Bytes from a table, as a message may quote them: a damaged file must not reach a terminal,
// the journal or a page as control codes or broken UTF-8.

#include <string>
#include <string_view>

namespace uchet {

enum class LineBreaks { Escaped, Kept };

// `bytes` with every byte that is not printable shown as an escape ("\x1b"): control
// characters (C0, DEL and C1) and the bytes of anything that is not well-formed UTF-8.
// Printable ASCII and well-formed UTF-8 stay as they are, so the result is printable UTF-8 and
// showing it again changes nothing. With LineBreaks::Kept, '\n' stays: for a whole message
// whose context lines are its own.
std::string shownText(std::string_view bytes, LineBreaks lineBreaks = LineBreaks::Escaped);

enum class HexLetters { Small, Capital };

// `byte` as two hexadecimal digits: "1b", or "1B" with HexLetters::Capital.
void appendHexDigits(std::string& out, unsigned char byte, HexLetters letters = HexLetters::Small);

// `byte` as the escape shownText writes for it: "\x1b".
void appendHexEscape(std::string& out, unsigned char byte);

}  // namespace uchet
