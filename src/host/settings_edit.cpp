// An edit is one run of bytes replaced (or put in) where the file's statements say, and
// it is kept only when the file it makes reads back as the old one with that one value
// changed: whatever the layout, nothing else of the player's file can change.
#include "host/settings_edit.hpp"

#include <algorithm>
#include <functional>
#include <system_error>
#include <vector>

#include "host/key_map.hpp"
#include "host/messages.hpp"
#include "host/settings.hpp"
#include "host/toml_reading.hpp"
#include "host/toml_text.hpp"
#include "platform/disk_file.hpp"
#include "platform/fault.hpp"
#include "platform/path_text.hpp"

namespace kib {

namespace {

constexpr std::string_view keys_table = "keys";

[[noreturn]] void refuse(const std::filesystem::path& file, std::string_view name,
                         const std::string& why) {
    throw SettingsError(shown_path(text_of(file)) + ": " + std::string(name) + ": " + why);
}

// Bytes from begin to end replaced by others (none: put in at begin).
struct Edit {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string bytes;
};

std::string applied(std::string_view text, const Edit& edit) {
    std::string result(text.substr(0, edit.begin));
    result += edit.bytes;
    result += text.substr(edit.end);
    return result;
}

// The file's own line end: CR LF when its first line ends so.
std::string_view line_end_of(std::string_view text) {
    const std::size_t line_feed = text.find('\n');
    return line_feed != std::string_view::npos && line_feed > 0 && text[line_feed - 1] == '\r'
               ? "\r\n"
               : "\n";
}

// New lines put in at a line's start, or at the text's end (after a line end of their
// own when the last line has none).
Edit new_lines_at(std::string_view text, std::size_t at, const std::vector<std::string>& lines) {
    const std::string_view line_end = line_end_of(text);
    Edit edit{at, at, ""};
    if (at == text.size() && at > 0 && text.back() != '\n') edit.bytes += line_end;
    for (const std::string& line : lines) edit.bytes += line + std::string(line_end);
    return edit;
}

// A pair of the text with the table it stands in (the last header's name, none at the
// top level).
struct Placed {
    const TomlStatement* statement;
    const std::vector<std::string>* table;
};

std::vector<Placed> placed_pairs(const std::vector<TomlStatement>& statements) {
    static const std::vector<std::string> top_level;
    std::vector<Placed> pairs;
    const std::vector<std::string>* table = &top_level;
    for (const TomlStatement& statement : statements) {
        if (statement.kind == TomlStatement::Kind::Header) {
            table = &statement.key;
        } else {
            pairs.push_back({&statement, table});
        }
    }
    return pairs;
}

// Where a new top-level key goes: after the top level's last key, or before the first
// table, or at the end.
std::size_t top_level_end(std::string_view text, const std::vector<TomlStatement>& statements) {
    std::optional<std::size_t> after_last_key;
    for (const TomlStatement& statement : statements) {
        if (statement.kind == TomlStatement::Kind::Header) {
            return after_last_key.value_or(statement.line_begin);
        }
        after_last_key = statement.line_end;
    }
    return text.size();
}

// A value given to an edit is one TOML value on one line, nothing after it.
void check_one_value(const std::filesystem::path& file, std::string_view name,
                     std::string_view value_text) {
    const bool one = !value_text.empty() &&
                     value_text.find_first_of("\r\n") == std::string_view::npos &&
                     toml_value_end(value_text, 0) == value_text.size();
    if (!one) refuse(file, name, "not one TOML value: " + quoted_excerpt(value_text));
}

// The value of value_text as the parser reads it, in a table of its own.
toml::table lone_value(const std::filesystem::path& file, std::string_view name,
                       std::string_view value_text) {
    try {
        return read_toml("value = " + std::string(value_text), file);
    } catch (const SettingsError&) {
        refuse(file, name, "not one TOML value: " + quoted_excerpt(value_text));
    }
}

// The edited text is kept when the program accepts it as a settings file and it holds
// what the old text held, with the one value changed (expected: the old table so changed).
std::string checked(std::string_view text, const Edit& edit, const std::filesystem::path& file,
                    const std::function<void(toml::table&)>& change) {
    std::string result = applied(text, edit);
    parse_settings(result, file);  // the message the file would get
    toml::table expected = read_toml(text, file);
    change(expected);
    if (read_toml(result, file) != expected) {
        throw SettingsError(shown_path(text_of(file)) +
                            ": the setting cannot be changed in place here without changing "
                            "another; change it with an editor");
    }
    return result;
}

const Placed* find_pair(const std::vector<Placed>& pairs,
                        const std::function<bool(const Placed&)>& wanted) {
    for (const Placed& pair : pairs) {
        if (wanted(pair)) return &pair;
    }
    return nullptr;
}

bool is_key(const Placed& pair, const std::vector<std::string>& table,
            const std::vector<std::string>& key) {
    return *pair.table == table && pair.statement->key == key;
}

// Where a new game key goes, and as which line.
Edit new_binding(std::string_view text, const std::vector<TomlStatement>& statements,
                 const std::vector<Placed>& pairs, const std::string& line) {
    const std::vector<std::string> keys{std::string(keys_table)};
    const TomlStatement* header = nullptr;
    for (const TomlStatement& statement : statements) {
        if (statement.kind == TomlStatement::Kind::Header && statement.key == keys) {
            header = &statement;
        }
    }
    if (header != nullptr) {
        std::size_t at = header->line_end;
        for (const Placed& pair : pairs) {
            if (*pair.table == keys) at = std::max(at, pair.statement->line_end);
        }
        return new_lines_at(text, at, {line});
    }
    // keys.left = ... at the top level: one more such line there.
    for (const Placed& pair : pairs) {
        if (pair.table->empty() && pair.statement->key.size() == 2 &&
            pair.statement->key[0] == keys_table) {
            return new_lines_at(text, top_level_end(text, statements),
                                {std::string(keys_table) + "." + line});
        }
    }
    std::vector<std::string> lines;
    if (!text.empty()) lines.emplace_back();  // a blank line before the new table
    lines.push_back("[" + std::string(keys_table) + "]");
    lines.push_back(line);
    return new_lines_at(text, text.size(), lines);
}

void edit_in_place(const std::filesystem::path& file,
                   const std::function<std::string(std::string_view)>& edit) {
    const std::optional<std::string> text = read_settings_text(file, settings_size_bound);
    const std::string result = edit(text.value_or(""));
    if (text && result == *text) return;
    if (result.size() > settings_size_bound) {
        throw SettingsError(shown_path(text_of(file)) + ": would be larger than " +
                            size_text(settings_size_bound));
    }
    write_settings_text(file, result);
}

}  // namespace

std::string toml_string_text(std::string_view text) {
    constexpr std::string_view hex = "0123456789ABCDEF";
    std::string quoted = "\"";
    for (char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (code < 32 || code == 127) {
            quoted += "\\u00";
            quoted += hex[code >> 4];
            quoted += hex[code & 15];
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string with_setting(std::string_view text, const std::filesystem::path& file,
                         std::string_view key, std::string_view value_text) {
    check_one_value(file, key, value_text);
    if (key == keys_table || key == "window") refuse(file, key, "a table, not one setting");
    parse_settings(text, file);
    const std::vector<TomlStatement> statements = toml_statements(text);
    const std::vector<Placed> pairs = placed_pairs(statements);
    const std::vector<std::string> path{std::string(key)};
    const Placed* found = find_pair(pairs, [&](const Placed& p) { return is_key(p, {}, path); });
    const Edit edit = found != nullptr
                          ? Edit{found->statement->value_begin, found->statement->value_end,
                                 std::string(value_text)}
                          : new_lines_at(text, top_level_end(text, statements),
                                         {std::string(key) + " = " + std::string(value_text)});
    const toml::table value = lone_value(file, key, value_text);
    return checked(text, edit, file,
                   [&](toml::table& table) { table.insert_or_assign(key, *value.get("value")); });
}

std::string with_key_binding(std::string_view text, const std::filesystem::path& file,
                             std::string_view game_key,
                             std::optional<std::string_view> value_text) {
    const std::string name = std::string(keys_table) + "." + std::string(game_key);
    if (!bindable_key_named(game_key)) {
        refuse(file, name, "no such game key (" + bindable_key_names() + ")");
    }
    if (value_text) check_one_value(file, name, *value_text);
    parse_settings(text, file);
    const std::vector<TomlStatement> statements = toml_statements(text);
    const std::vector<Placed> pairs = placed_pairs(statements);
    const std::vector<std::string> keys{std::string(keys_table)};
    const std::vector<std::string> bare{std::string(game_key)};
    const std::vector<std::string> dotted{std::string(keys_table), std::string(game_key)};
    if (find_pair(pairs, [&](const Placed& p) { return is_key(p, {}, keys); })) {
        refuse(file, keys_table, "a table written inline, which is not changed in place");
    }
    const Placed* found = find_pair(
        pairs, [&](const Placed& p) { return is_key(p, keys, bare) || is_key(p, {}, dotted); });

    Edit edit;
    if (found != nullptr && value_text) {
        edit = {found->statement->value_begin, found->statement->value_end,
                std::string(*value_text)};
    } else if (found != nullptr) {
        edit = {found->statement->line_begin, found->statement->line_end, ""};
    } else if (value_text) {
        edit = new_binding(text, statements, pairs,
                           std::string(game_key) + " = " + std::string(*value_text));
    } else {
        return std::string(text);
    }
    std::optional<toml::table> value;
    if (value_text) value = lone_value(file, name, *value_text);
    const bool has_header =
        std::any_of(statements.begin(), statements.end(), [&](const TomlStatement& s) {
            return s.kind == TomlStatement::Kind::Header && s.key == keys;
        });
    return checked(text, edit, file, [&](toml::table& table) {
        if (!table.contains(keys_table)) table.insert(keys_table, toml::table{});
        toml::table& bindings = *table.get_as<toml::table>(keys_table);
        if (value) {
            bindings.insert_or_assign(game_key, *value->get("value"));
        } else {
            bindings.erase(game_key);
        }
        // With its last key gone, a table of dotted keys is gone too; a [keys] stays.
        if (bindings.empty() && !has_header) table.erase(keys_table);
    });
}

void set_setting_in_place(const std::filesystem::path& file, std::string_view key,
                          std::string_view value_text) {
    edit_in_place(file,
                  [&](std::string_view text) { return with_setting(text, file, key, value_text); });
}

void set_key_binding_in_place(const std::filesystem::path& file, std::string_view game_key,
                              std::optional<std::string_view> value_text) {
    edit_in_place(file, [&](std::string_view text) {
        return with_key_binding(text, file, game_key, value_text);
    });
}

}  // namespace kib
