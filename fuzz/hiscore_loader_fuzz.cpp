// Reads any bytes as a high-score file. The reader must never crash or hang; it either
// refuses the bytes as no table's (NotATable) or reads names of at most 255 characters
// 32-126 with no blanks around them and no comma; and a complete table it reads is
// written and read back unchanged.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "progress/hiscore_file.hpp"

namespace {

bool is_clean_name(const std::string& name) {
    if (name.size() > 255) return false;
    if (!name.empty() && (name.front() == ' ' || name.back() == ' ')) return false;
    for (char c : name) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 32 || code > 126 || c == ',') return false;
    }
    return true;
}

// Values the file writes as plain digits.
bool is_plain_score(float value) {
    return std::isfinite(value) && value >= 0 && value < 1e7f && value == std::floor(value);
}

void check(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    kib::HighScoreTable table;
    bool complete = false;
    try {
        complete = kib::read_hiscore_bytes(bytes, table);
    } catch (const kib::NotATable&) {
        return 0;
    }
    for (int i = 1; i <= kib::HighScoreTable::places; ++i)
        check(is_clean_name(table.place(i).name));
    if (!complete) return 0;

    kib::HighScoreTable again;
    check(kib::read_hiscore_bytes(kib::hiscore_file_bytes(table), again));
    for (int i = 1; i <= kib::HighScoreTable::places; ++i) {
        check(again.place(i).name == table.place(i).name);
        if (is_plain_score(table.place(i).score))
            check(again.place(i).score == table.place(i).score);
    }
    return 0;
}
