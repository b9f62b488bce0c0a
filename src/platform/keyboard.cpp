// The key buffer's push and poll, and the script names of keys both ways.
#include "platform/keyboard.hpp"

#include <array>
#include <stdexcept>
#include <utility>

namespace kib {

namespace keys {
const std::string none;
// The brace list keeps the leading zero as a real character, giving size 2; a plain literal
// starting with '\0' would be read as an empty string.
const std::string left{'\0', 'K'};
const std::string right{'\0', 'M'};
const std::string up{'\0', 'H'};
const std::string down{'\0', 'P'};
const std::string end{'\0', 'O'};
const std::string page_down{'\0', 'Q'};
const std::string space{" "};
const std::string escape{"\x1b"};
const std::string enter{"\r"};
const std::string backspace{"\b"};
}  // namespace keys

namespace {

struct NamedKey {
    std::string_view name;
    // Refers to the string in keys without copying it, so that string must outlive the table.
    const std::string& key;
};

// The keys with names of their own; any other printable character is its own name.
const std::array<NamedKey, 10>& named_keys() {
    static const std::array<NamedKey, 10> table = {{
        {"Left", keys::left},
        {"Right", keys::right},
        {"Up", keys::up},
        {"Down", keys::down},
        {"End", keys::end},
        {"PgDn", keys::page_down},
        {"Space", keys::space},
        {"Esc", keys::escape},
        {"Enter", keys::enter},
        {"Backspace", keys::backspace},
    }};
    return table;
}

// Starts at 33 because the space, 32, goes by the name "Space" in scripts.
bool is_printable(char c) {
    return c >= 33 && c <= 126;
}

}  // namespace

bool KeyBuffer::push(std::string key) {
    if (full()) return false;
    keys_.push_back(std::move(key));
    return true;
}

// The buffer must not be empty: front() has no check here, and poll() makes it first.
std::string KeyBuffer::take_oldest() {
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

std::string key_from_name(std::string_view name) {
    for (const NamedKey& named : named_keys()) {
        // Case matters: "left" matches no entry and, being longer than one character, ends in the
        // throw.
        if (named.name == name) return named.key;
    }
    if (name.size() == 1 && is_printable(name[0])) return std::string(name);
    throw std::invalid_argument("'" + std::string(name) + "' is not a key name");
}

std::string key_name(std::string_view key) {
    for (const NamedKey& named : named_keys()) {
        // Compares both characters, so zero and 'K' gives "Left" while a lone "K" stays "K".
        if (named.key == key) return std::string(named.name);
    }
    if (key.size() == 1 && is_printable(key[0])) return std::string(key);
    // Reports the last character's code, so zero and 'G' gives 71; an empty key has no last
    // character to read.
    throw std::invalid_argument("the key with code " +
                                (key.empty()
                                     ? std::string("none")
                                     : std::to_string(static_cast<unsigned char>(key.back()))) +
                                " has no name");
}

}  // namespace kib
