// The text of a TOML file as the settings code sees it around the parser: where its
// strings and comments are, the places the parser cannot be trusted with, its syntax
// errors in plain words, and where each of its statements stands (for changing one value
// and keeping every other byte).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kib {

// A place in a text as an editor shows it: the line from 1, the character on it from 1
// (a UTF-8 character counts one, a byte order mark at the start none).
struct TextPosition {
    std::uint32_t line = 1;
    std::uint32_t column = 1;
    bool operator==(const TextPosition&) const = default;
};

TextPosition position_of(std::string_view text, std::size_t offset);
// The offset of a position, or the text's size for one past its end.
std::size_t offset_of(std::string_view text, TextPosition position);

// A character the TOML parser (toml++ 3.3) must not be given, because reading it there
// runs into a fault of the parser's own (undefined behaviour): any character outside
// ASCII outside strings and comments (never valid TOML), one right after a backslash in a
// multi-line string (no escape either), one that first follows a line-ending backslash's
// skipped blanks in a multi-line string (valid TOML, refused here), a table header's first
// character when it cannot start a name ("[=]"), a '}' where a list's item should be
// ("[}", "[1, }"), and a date followed by a blank and a digit that the parser would read
// on as a time past its own limits ("1979-05-27 1", or "1_979-05-27 1" with underscores
// enough), none ever valid TOML.
// A bare value that starts with a digit or a sign is read whole, quotes and all.
struct ParserTrap {
    enum class Kind {
        OutsideQuotes,
        AfterBackslash,
        AfterLineEndingBackslash,
        HeaderWithoutName,
        BraceForItem,
        DateReadOn
    };
    Kind kind;
    std::size_t offset;  // of the character's first byte
    std::size_t size;    // its bytes
    char placeholder;    // what the parser is given instead
};

// The text with every trap's character replaced by one byte the parser refuses there
// without a fault (a control byte, or ']' where a table's name should start), so that it
// stops at the first trap or at an earlier fault; and the traps, where the replacements
// stand.
struct GuardedText {
    std::string text;
    std::vector<ParserTrap> traps;
};
GuardedText guard_parser_traps(std::string_view text);

// A syntax error for the player: where, and what is wrong in plain words.
struct SyntaxFault {
    TextPosition at;
    std::string words;
    bool operator==(const SyntaxFault&) const = default;
};

// The syntax error of a guarded text from the parser's error: its description ("Error
// while parsing SCOPE: REASON") and position. At the first trap, the trap's own words;
// an unclosed string is placed at its opening quote.
SyntaxFault plain_syntax_fault(const GuardedText& guarded, std::string_view description,
                               TextPosition at);

// Whether a key is one TOML takes without quotes: ASCII letters, digits, '_' and '-'.
bool is_bare_key(std::string_view key);

// The end of one TOML value that starts at `at` (a string, an array or inline table with
// everything in it, or a bare word such as 30 or true).
std::size_t toml_value_end(std::string_view text, std::size_t at);

// A statement of a valid TOML text: a [table] or [[table]] header, or a key = value pair.
struct TomlStatement {
    enum class Kind { Header, Pair };
    Kind kind = Kind::Pair;
    std::vector<std::string> key;  // a header's name or a pair's key, dotted parts apart
    std::size_t line_begin = 0;    // where the statement's first line starts
    std::size_t value_begin = 0;   // a pair's value, or a header from [ to ]
    std::size_t value_end = 0;
    std::size_t line_end = 0;  // after the line end of the line it ends on (or the text end)
};

// The statements of a text the parser has accepted, in order. A key's quoted parts are
// given as written between their quotes.
std::vector<TomlStatement> toml_statements(std::string_view text);

}  // namespace kib
