// Readable names for the cases of parameterised tests, in gtest's output and in ctest's
// test names: each case's parameter says what it is with a PrintTo next to it, and
// CaseName makes the case's name of that text.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

namespace kib::testing {

// The text with every character that is no letter, digit or blank spelled out as a word
// between blanks, "C#" as "C hash ": for cases whose text is keys or commands, where the
// signs are what tells one case from the next.
inline std::string spelled(std::string_view text) {
    static constexpr std::pair<char, const char*> signs[] = {
        {'!', "exclamation"},  {'"', "quote"},     {'#', "hash"},        {'$', "dollar"},
        {'%', "percent"},      {'&', "ampersand"}, {'\'', "apostrophe"}, {'(', "open_paren"},
        {')', "close_paren"},  {'*', "star"},      {'+', "plus"},        {',', "comma"},
        {'-', "minus"},        {'.', "dot"},       {'/', "slash"},       {':', "colon"},
        {';', "semicolon"},    {'<', "less"},      {'=', "equals"},      {'>', "greater"},
        {'?', "question"},     {'@', "at"},        {'[', "open_square"}, {'\\', "backslash"},
        {']', "close_square"}, {'^', "caret"},     {'_', "underscore"},  {'`', "backquote"},
        {'{', "open_brace"},   {'|', "bar"},       {'}', "close_brace"}, {'~', "tilde"},
    };
    std::string words;
    for (const char ch : text) {
        if (std::isalnum(static_cast<unsigned char>(ch)) || ch == ' ') {
            words += ch;
            continue;
        }
        std::string name;
        for (const auto& [sign, sign_name] : signs)
            if (ch == sign) name = sign_name;
        if (name.empty()) {
            char code[4];
            std::snprintf(code, sizeof code, "x%02X", static_cast<unsigned char>(ch));
            name = code;
        }
        words += ' ' + name + ' ';
    }
    return words;
}

// A test name from a text: its letters and digits as they are, each run of anything else
// as one underscore, none at either end (gtest's names allow nothing else).
inline std::string name_from(std::string_view text) {
    std::string name;
    bool gap = false;
    for (const char ch : text) {
        if (std::isalnum(static_cast<unsigned char>(ch))) {
            if (gap && !name.empty()) name += '_';
            name += ch;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name.empty() ? "empty" : name;
}

// The name generator for INSTANTIATE_TEST_SUITE_P: each case named by what it prints.
struct CaseName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return name_from(::testing::PrintToString(info.param));
    }
};

}  // namespace kib::testing
