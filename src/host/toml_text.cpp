// TOML text read byte by byte where only its strings and comments matter: everything in a
// string or a comment is left alone, everything else is ASCII in a valid file.
#include "host/toml_text.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "host/messages.hpp"

namespace kib {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

bool is_continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool is_ascii(char c) {
    return static_cast<unsigned char>(c) < 0x80;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Where reading starts: after a byte order mark, which the parser skips too.
std::size_t text_start(std::string_view text) {
    return text.starts_with(byte_order_mark) ? byte_order_mark.size() : 0;
}

// Where the character that starts at `at` ends: after its lead byte and what continues it.
std::size_t character_end(std::string_view text, std::size_t at) {
    std::size_t end = at + 1;
    while (end < text.size() && end - at < 4 && is_continuation(text[end])) ++end;
    return end;
}

bool triple_quote_at(std::string_view text, std::size_t at, char quote) {
    return at + 3 <= text.size() && text[at] == quote && text[at + 1] == quote &&
           text[at + 2] == quote;
}

// A multi-line string ends after its three quotes and up to two more, which belong to it.
std::size_t closing_quotes_end(std::string_view text, std::size_t at, char quote) {
    std::size_t end = at;
    while (end < text.size() && end - at < 5 && text[end] == quote) ++end;
    return end;
}

// A comment runs to its line's end (the line feed is not its own).
std::size_t comment_end(std::string_view text, std::size_t at) {
    const std::size_t end = text.find('\n', at);
    return end == std::string_view::npos ? text.size() : end;
}

std::size_t multi_line_string_end(std::string_view text, std::size_t at, char quote) {
    for (std::size_t i = at + 3; i < text.size();) {
        if (quote == '"' && text[i] == '\\') {
            i += 2;  // what a backslash escapes never closes the string
        } else if (triple_quote_at(text, i, quote)) {
            return closing_quotes_end(text, i, quote);
        } else {
            ++i;
        }
    }
    return text.size();
}

// A one-line string that is not closed ends at its line's end, where the parser stops.
std::size_t one_line_string_end(std::string_view text, std::size_t at, char quote) {
    for (std::size_t i = at + 1; i < text.size();) {
        const char c = text[i];
        if (c == '\n') return i;
        if (quote == '"' && c == '\\') {
            if (i + 1 < text.size() && text[i + 1] == '\n') return i + 1;
            i += 2;
        } else if (c == quote) {
            return i + 1;
        } else {
            ++i;
        }
    }
    return text.size();
}

std::size_t string_end(std::string_view text, std::size_t at) {
    const char quote = text[at];
    if (triple_quote_at(text, at, quote)) return multi_line_string_end(text, at, quote);
    return one_line_string_end(text, at, quote);
}

bool is_quote(char c) {
    return c == '"' || c == '\'';
}

// The parser refuses a control byte wherever a trap stands, except where a table's name
// should start: there it takes any character for a name's first, and only ']' is safe.
constexpr char refused_byte = '\x01';
constexpr char name_missing = ']';

// The places in a multi-line basic string (from its opening quotes to its end) where the
// parser looks at a character outside ASCII as it never should: right after a backslash,
// and first after the blanks and line ends a line-ending backslash skips.
void find_traps_in_string(std::string_view text, std::size_t begin, std::size_t end,
                          std::vector<ParserTrap>& traps) {
    auto trap_at = [&](ParserTrap::Kind kind, std::size_t at) {
        if (at < end && !is_ascii(text[at])) {
            traps.push_back({kind, at, character_end(text, at) - at, refused_byte});
        }
    };
    for (std::size_t i = begin + 3; i + 1 < end; ++i) {
        if (text[i] != '\\') continue;
        const std::size_t next = i + 1;
        trap_at(ParserTrap::Kind::AfterBackslash, next);
        std::size_t after = next;
        while (after < end && is_blank(text[after])) ++after;
        // Blanks after a backslash are read as a line-ending backslash's.
        if (after > next) trap_at(ParserTrap::Kind::AfterBackslash, after);
        if (after < end && (text[after] == '\n' || text[after] == '\r')) {
            while (after < end &&
                   (is_blank(text[after]) || text[after] == '\n' || text[after] == '\r')) {
                ++after;
            }
            trap_at(ParserTrap::Kind::AfterLineEndingBackslash, after);
        }
        i = next;  // the escaped character is not a backslash of its own
    }
}

bool is_bare_key_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

std::size_t skip_blanks(std::string_view text, std::size_t at) {
    while (at < text.size() && is_blank(text[at])) ++at;
    return at;
}

// Where a table header's name should start, after its [ or [[ and blanks: a character the
// parser would take for a name's first when it cannot start one is a trap. The parser
// itself refuses a ']' there, and a second '[' after blanks. One outside ASCII is a trap
// of its own, told as such; its offset is given for its placeholder.
std::optional<std::size_t> find_trap_in_header(std::string_view text, std::size_t at,
                                               std::vector<ParserTrap>& traps) {
    std::size_t first = skip_blanks(text, at + 1);
    const bool blanks = first > at + 1;
    if (!blanks && first < text.size() && text[first] == '[') first = skip_blanks(text, first + 1);
    if (first >= text.size()) return std::nullopt;
    const char c = text[first];
    if (!is_ascii(c)) return first;
    if (!is_bare_key_character(c) && !is_quote(c) && c != ']' && !(c == '[' && blanks)) {
        traps.push_back({ParserTrap::Kind::HeaderWithoutName, first, 1, name_missing});
    }
    return std::nullopt;
}

// What ends a bare value for the parser: blanks, line ends, a comma, a bracket, a comment.
bool ends_a_value(char c) {
    return is_blank(c) || (c >= '\n' && c <= '\r') || c == ']' || c == '}' || c == ',' || c == '#';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// What the parser may take for a date before reading on after a blank: ten characters
// with a '-' fifth and eighth, the first a digit (it skips '_', and looks no closer: most
// letters leave no mark on what it makes of a value).
bool looks_like_date(std::string_view word) {
    std::string kept;
    for (char c : word) {
        if (c != '_') kept += c;
    }
    return kept.size() == 10 && is_digit(kept[0]) && kept[4] == '-' && kept[7] == '-';
}

// Finds the traps outside strings and comments, a character at a time.
class TrapFinder {
  public:
    TrapFinder(std::string_view text, std::vector<ParserTrap>& traps)
        : text_(text), traps_(traps) {}

    void find() {
        for (std::size_t i = text_start(text_); i < text_.size();) i = look_at(i);
    }

  private:
    // Where to look next.
    std::size_t look_at(std::size_t at) {
        const char c = text_[at];
        if (c == '\n' || is_blank(c)) {
            line_start_ = line_start_ || c == '\n';
            return at + 1;
        }
        if (c == '#') return comment_end(text_, at);
        const bool value_here = value_next_;
        value_next_ = false;
        std::size_t next = at + 1;
        if (value_here && (is_digit(c) || c == '+' || c == '-')) {
            next = bare_value_end(at);
        } else if (is_quote(c)) {
            next = string_end(text_, at);
            if (c == '"' && triple_quote_at(text_, at, c)) {
                find_traps_in_string(text_, at, next, traps_);
            }
        } else if (!is_ascii(c)) {
            next = outside_quotes(at);
        } else {
            if (c == '}' && value_here && open_.ends_with('[')) {
                traps_.push_back({ParserTrap::Kind::BraceForItem, at, 1, refused_byte});
            }
            next = bracket(at);
        }
        line_start_ = false;
        return next;
    }

    std::size_t outside_quotes(std::size_t at) {
        const std::size_t end = character_end(text_, at);
        const char instead = name_start_ == at ? name_missing : refused_byte;
        traps_.push_back({ParserTrap::Kind::OutsideQuotes, at, end - at, instead});
        return end;
    }

    // '=' and a list's '[' or comma come before a value; a '[' first on a line outside
    // lists and inline tables opens a table header, whose brackets (one or two) are not a
    // list's. Where to look next.
    std::size_t bracket(std::size_t at) {
        const char c = text_[at];
        if (c == '[' && open_.empty() && line_start_) {
            name_start_ = find_trap_in_header(text_, at, traps_);
            return text_.substr(at).starts_with("[[") ? at + 2 : at + 1;
        }
        value_next_ = c == '=' || c == '[' || (c == ',' && open_.ends_with('['));
        if (c == '[' || c == '{') open_ += c;
        if ((c == ']' || c == '}') && !open_.empty()) open_.pop_back();
        return at + 1;
    }

    // A value that starts with a digit or a sign: the parser reads it whole before it knows
    // its type, up to what ends a value, quotes and all; a date and a blank and a digit it
    // reads on as a time.
    std::size_t bare_value_end(std::size_t at) {
        std::size_t end = word_end(at);
        const std::string_view word = text_.substr(at, end - at);
        if (looks_like_date(word) && end + 1 < text_.size() && text_[end] == ' ' &&
            is_digit(text_[end + 1])) {
            // It keeps what it has read to go back over, so much and no more: the
            // underscores it skips in the date must not make the date and time longer.
            const std::size_t underscore = word.find('_');
            if (underscore != std::string_view::npos) {
                traps_.push_back({ParserTrap::Kind::DateReadOn, at + underscore, 1, refused_byte});
            }
            // It takes the time's second character to be none that ends a value.
            const std::size_t second = end + 2;
            if (second < text_.size() && ends_a_value(text_[second])) {
                traps_.push_back({ParserTrap::Kind::DateReadOn, second, 1, refused_byte});
                end = word_end(second + 1);
            } else {
                end = word_end(second);
            }
        }
        return end;
    }

    std::size_t word_end(std::size_t at) {
        while (at < text_.size() && !ends_a_value(text_[at])) {
            at = is_ascii(text_[at]) ? at + 1 : outside_quotes(at);
        }
        return at;
    }

    std::string_view text_;
    std::vector<ParserTrap>& traps_;
    std::string open_;  // the brackets of the lists and inline tables open, innermost last
    bool line_start_ = true;
    bool value_next_ = false;
    std::optional<std::size_t> name_start_;  // of a header, where a trap needs name_missing
};

// The opening quote of the string that runs up to `offset` (an unclosed one ends there).
std::optional<std::size_t> string_open_before(std::string_view text, std::size_t offset) {
    std::optional<std::size_t> found;
    for (std::size_t i = text_start(text); i < text.size() && i < offset;) {
        if (text[i] == '#') {
            i = comment_end(text, i);
        } else if (is_quote(text[i])) {
            const std::size_t end = string_end(text, i);
            if (offset <= end) found = i;
            i = end;
        } else {
            ++i;
        }
    }
    return found;
}

bool comes_before(TextPosition a, TextPosition b) {
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}

// The plain words of the parser's errors, by the part of the file it was reading (the end
// of its scope) and a part of its reason; the first that fits is taken.
struct PlainWords {
    std::string_view scope;   // "" for any
    std::string_view reason;  // "" for any
    std::string_view words;
    bool at_string_start = false;  // told at the string's opening quote
    bool at_line_end = false;      // only where the parser met a line end
    bool names_key = false;        // the key the parser quotes, for "KEY is set twice"
};

constexpr std::string_view set_twice = " is set twice";
// Words the parser's errors and the traps share.
constexpr std::string_view no_escape = "a backslash that starts no escape (\\\\ is a backslash)";
constexpr std::string_view no_table_name = "a table's name must stand between [ and ]";
constexpr std::string_view bad_date = "a date or time written wrongly";

const std::array<PlainWords, 38> plain_words = {{
    {"", "utf-8", "bytes that are not UTF-8 text"},
    {"string", "end-of-file", "a string that is never closed", true},
    {"string", "control characters", "a string not closed on its line", true, true},
    {"string", "control characters", "a control character in a string"},
    {"comment", "control characters", "a control character in a comment"},
    {"", "escape sequence", no_escape},
    {"unicode scalar sequence", "", "a \\u or \\U escape that names no character"},
    {"", "line-ending backslashes", "a backslash that ends a line must be the last on it"},
    {"", "surrogates", "a character no TOML file may hold (U+D800 to U+DFFF)"},
    {"", "vertical tabs", "a vertical tab or form feed where a line should end"},
    {"", "after '\\r'", "a carriage return without a line feed after it"},
    {"", "cannot redefine existing", set_twice, false, false, true},
    {"", "cannot insert", set_twice, false, false, true},
    {"key-value pair", "end-of-file", "a key needs '=' and a value after it"},
    {"key-value pair", "expected '='", "a key needs '=' and a value after it"},
    {"key-value pair", "expected value", "a value must follow '='"},
    {"key-value pair", "a comment or whitespace", "more after the value (a comment starts with #)"},
    {"table header", "a comment or whitespace",
     "more after the table's name (a comment starts with #)"},
    {"table header", "blank bare keys", "a table without a name"},
    {"table header", "contiguous", "no blank between the brackets of [[ and ]]"},
    {"table header", "", no_table_name},
    {"root table", "", "a line must be key = value, a [table] or a # comment"},
    {"key", "multi-line", "a key cannot be a multi-line string"},
    {"key", "", "a key is missing or holds a character only a quoted key may hold"},
    {"array", "end-of-file", "a list that is never closed with ]"},
    {"array", "", "a list must be values between commas, in [ and ]"},
    {"inline table", "end-of-file", "a table that is never closed with }"},
    {"inline table", "", "an inline table must be key = value pairs between commas, in { }"},
    {"", "nested value depth", "values nested too deeply"},
    {"", "not representable", "a number too large"},
    {"integer", "", "a number written wrongly"},
    {"floating-point", "", "a number written wrongly"},
    {"date", "", bad_date},
    {"time", "", bad_date},
    {"offset", "", bad_date},
    {"value", "control character", "a control character where a value should be"},
    {"", "", "not a value (a number, true, false, or text in quotes)"},
    {"", "", "not valid TOML here"},
}};
// The last two: any value's fault, then any fault at all.
constexpr std::size_t any_value_fault = plain_words.size() - 2;

std::string_view trap_words(ParserTrap::Kind kind) {
    switch (kind) {
        case ParserTrap::Kind::OutsideQuotes:
            return "a non-ASCII character outside quotes (only quoted text and comments may "
                   "hold one)";
        case ParserTrap::Kind::AfterBackslash:
            return no_escape;
        case ParserTrap::Kind::AfterLineEndingBackslash:
            return "the text after a line-ending backslash must start with an ASCII character";
        case ParserTrap::Kind::HeaderWithoutName:
            return no_table_name;
        case ParserTrap::Kind::BraceForItem:
            return "a '}' where a list's item should be";
        case ParserTrap::Kind::DateReadOn:
            return bad_date;
    }
    return "";
}

struct ParserError {
    std::string_view scope;
    std::string_view reason;
};

// "Error while parsing SCOPE: REASON", or a reason alone (the UTF-8 reader's).
ParserError split_description(std::string_view description) {
    constexpr std::string_view lead = "Error while parsing ";
    if (!description.starts_with(lead)) return {"", description};
    description.remove_prefix(lead.size());
    const std::size_t colon = description.find(": ");
    if (colon == std::string_view::npos) return {description, ""};
    return {description.substr(0, colon), description.substr(colon + 2)};
}

// The key the parser's reason quotes ('volume'), shown escaped and short.
std::string quoted_key(std::string_view reason) {
    const std::size_t first = reason.find('\'');
    const std::size_t last = reason.rfind('\'');
    if (first == std::string_view::npos || last <= first + 1) return "a key";
    return quoted_excerpt(reason.substr(first + 1, last - first - 1));
}

bool fits(const PlainWords& words, const ParserError& error, char met) {
    if (!words.scope.empty() && !error.scope.ends_with(words.scope)) return false;
    if (!words.reason.empty() && error.reason.find(words.reason) == std::string_view::npos) {
        return false;
    }
    return !words.at_line_end || met == '\n' || met == '\r';
}

const PlainWords& words_for(const ParserError& error, char met) {
    for (std::size_t i = 0; i < any_value_fault; ++i) {
        if (fits(plain_words[i], error, met)) return plain_words[i];
    }
    const bool in_value = error.scope == "value" || error.scope == "boolean";
    return plain_words[in_value ? any_value_fault : any_value_fault + 1];
}

}  // namespace

TextPosition position_of(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    TextPosition position;
    position.line = 1 + static_cast<std::uint32_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t line_feed = before.rfind('\n');
    std::size_t line_start = line_feed == std::string_view::npos ? 0 : line_feed + 1;
    if (line_start == 0) line_start = std::min(text_start(text), offset);
    const std::string_view on_line = before.substr(line_start);
    position.column =
        1 + static_cast<std::uint32_t>(std::count_if(on_line.begin(), on_line.end(),
                                                     [](char c) { return !is_continuation(c); }));
    return position;
}

std::size_t offset_of(std::string_view text, TextPosition position) {
    std::size_t at = text_start(text);
    for (std::uint32_t line = 1; line < position.line && at < text.size(); ++line) {
        const std::size_t line_feed = text.find('\n', at);
        if (line_feed == std::string_view::npos) return text.size();
        at = line_feed + 1;
    }
    for (std::uint32_t column = 1; column < position.column && at < text.size(); ++column) {
        if (text[at] == '\n') break;
        at = character_end(text, at);
    }
    return at;
}

GuardedText guard_parser_traps(std::string_view text) {
    GuardedText guarded;
    TrapFinder(text, guarded.traps).find();
    // In the text's order, one trap to a character (the first found).
    std::stable_sort(guarded.traps.begin(), guarded.traps.end(),
                     [](const ParserTrap& a, const ParserTrap& b) { return a.offset < b.offset; });
    std::vector<ParserTrap> apart;
    for (const ParserTrap& trap : guarded.traps) {
        if (apart.empty() || trap.offset >= apart.back().offset + apart.back().size) {
            apart.push_back(trap);
        }
    }
    guarded.traps = std::move(apart);
    guarded.text.reserve(text.size());
    std::size_t copied = 0;
    for (const ParserTrap& trap : guarded.traps) {
        guarded.text.append(text.substr(copied, trap.offset - copied));
        guarded.text += trap.placeholder;
        copied = trap.offset + trap.size;
    }
    guarded.text.append(text.substr(copied));
    // Each trap now stands where the guarded text has its placeholder.
    std::size_t shrunk = 0;
    for (ParserTrap& trap : guarded.traps) {
        trap.offset -= shrunk;
        shrunk += trap.size - 1;
        trap.size = 1;
    }
    return guarded;
}

SyntaxFault plain_syntax_fault(const GuardedText& guarded, std::string_view description,
                               TextPosition at) {
    if (!guarded.traps.empty()) {
        const ParserTrap& first = guarded.traps.front();
        const TextPosition trap_at = position_of(guarded.text, first.offset);
        // The parser stops at a trap's placeholder at the latest.
        if (!comes_before(at, trap_at)) return {trap_at, std::string(trap_words(first.kind))};
    }
    const ParserError error = split_description(description);
    const std::size_t offset = offset_of(guarded.text, at);
    const char met = offset < guarded.text.size() ? guarded.text[offset] : '\0';
    const PlainWords& words = words_for(error, met);
    if (words.at_string_start) {
        if (const std::optional<std::size_t> open = string_open_before(guarded.text, offset)) {
            at = position_of(guarded.text, *open);
        }
    }
    if (words.names_key) return {at, quoted_key(error.reason) + std::string(words.words)};
    return {at, std::string(words.words)};
}

bool is_bare_key(std::string_view key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), is_bare_key_character);
}

std::size_t toml_value_end(std::string_view text, std::size_t at) {
    if (at >= text.size()) return text.size();
    if (is_quote(text[at])) return string_end(text, at);
    if (text[at] == '[' || text[at] == '{') {
        int depth = 0;
        for (std::size_t i = at; i < text.size();) {
            const char c = text[i];
            if (is_quote(c)) {
                i = string_end(text, i);
                continue;
            }
            if (c == '#') {
                i = comment_end(text, i);
                continue;
            }
            if (c == '[' || c == '{') ++depth;
            if ((c == ']' || c == '}') && --depth == 0) return i + 1;
            ++i;
        }
        return text.size();
    }
    constexpr std::string_view ends_a_word = " \t\r\n,]}#";
    const std::size_t end = text.find_first_of(ends_a_word, at);
    return end == std::string_view::npos ? text.size() : end;
}

namespace {

// A key's dotted parts from `at`; returns where the key ends, blanks after it skipped.
std::size_t read_key(std::string_view text, std::size_t at, std::vector<std::string>& parts) {
    for (;;) {
        at = skip_blanks(text, at);
        std::size_t end = at;
        if (at < text.size() && is_quote(text[at])) {
            end = string_end(text, at);
            parts.emplace_back(text.substr(at + 1, end - at - 2));
        } else {
            while (end < text.size() && is_bare_key_character(text[end])) ++end;
            parts.emplace_back(text.substr(at, end - at));
        }
        at = skip_blanks(text, end);
        if (at >= text.size() || text[at] != '.') return at;
        ++at;
    }
}

// After a statement: blanks, a comment, and the line end.
std::size_t rest_of_line_end(std::string_view text, std::size_t at) {
    at = skip_blanks(text, at);
    if (at < text.size() && text[at] == '#') at = comment_end(text, at);
    if (text.substr(at).starts_with("\r\n")) return at + 2;
    if (at < text.size() && text[at] == '\n') return at + 1;
    return at;
}

std::size_t line_start_of(std::string_view text, std::size_t at) {
    const std::size_t line_feed = text.substr(0, at).rfind('\n');
    return line_feed == std::string_view::npos ? text_start(text) : line_feed + 1;
}

}  // namespace

std::vector<TomlStatement> toml_statements(std::string_view text) {
    std::vector<TomlStatement> statements;
    for (std::size_t at = text_start(text); at < text.size();) {
        const char c = text[at];
        if (is_blank(c) || c == '\r' || c == '\n') {
            ++at;
            continue;
        }
        if (c == '#') {
            at = comment_end(text, at);
            continue;
        }
        TomlStatement statement;
        statement.line_begin = line_start_of(text, at);
        std::size_t end = at;
        if (c == '[') {
            statement.kind = TomlStatement::Kind::Header;
            const std::size_t brackets = text.substr(at).starts_with("[[") ? 2 : 1;
            statement.value_begin = at;
            end = read_key(text, at + brackets, statement.key);
            end = std::min(text.size(), end + brackets);  // the closing brackets
            statement.value_end = end;
        } else {
            end = read_key(text, at, statement.key);
            statement.value_begin = skip_blanks(text, end + 1);  // after the '='
            statement.value_end = toml_value_end(text, statement.value_begin);
            end = statement.value_end;
        }
        statement.line_end = rest_of_line_end(text, end);
        at = std::max(statement.line_end, at + 1);
        statements.push_back(std::move(statement));
    }
    return statements;
}

}  // namespace kib
