// The parser is given the guarded text only: a character it would fault on is a control
// byte there, which it refuses like any syntax error.
#include "host/toml_reading.hpp"

#include "host/messages.hpp"
#include "host/settings.hpp"
#include "host/toml_text.hpp"
#include "platform/path_text.hpp"

namespace kib {

namespace {

[[noreturn]] void refuse(const std::filesystem::path& file, const SyntaxFault& fault) {
    throw SettingsError(shown_path(text_of(file)) + ":" + std::to_string(fault.at.line) + ":" +
                        std::to_string(fault.at.column) + ": " + fault.words);
}

TextPosition position(const toml::source_position& at) {
    return {at.line, at.column};
}

}  // namespace

toml::table read_toml(std::string_view text, const std::filesystem::path& file) {
    const GuardedText guarded = guard_parser_traps(text);
    toml::table table;
    try {
        table = toml::parse(std::string_view(guarded.text));
    } catch (const toml::parse_error& e) {
        refuse(file, plain_syntax_fault(guarded, e.description(), position(e.source().begin)));
    }
    // The parser refuses a placeholder wherever it stands; were one let through, its trap
    // is told all the same.
    if (!guarded.traps.empty()) {
        const TextPosition trap = position_of(guarded.text, guarded.traps.front().offset);
        refuse(file, plain_syntax_fault(guarded, "", trap));
    }
    return table;
}

}  // namespace kib
