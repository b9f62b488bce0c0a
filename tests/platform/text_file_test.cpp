// Text files: items read as the game's BASIC reads them, lines written and the end mark.
#include "platform/text_file.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "support/case_names.hpp"

namespace kib {
namespace {

using namespace std::string_literals;

// One item read from a file: a string item, or a number item.
struct Item {
    bool is_number;
    std::string text;
    float number;
};
// The number is filled with 0 because it is not used; the test compares the field that is_number
// selects.
Item text(std::string s) {
    return {false, std::move(s), 0};
}
Item number(float n) {
    return {true, "", n};
}

struct ReadCase {
    std::string what;
    std::string bytes;
    std::vector<Item> items;  // then the data is at its end
};

// gtest finds this function by argument-dependent lookup, so a failing case is shown by its
// description instead of by its bytes, which can hold NULs and control characters.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.what;
}

class TextReaderTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TextReaderTest, ReadsTheItemsAndThenEnds) {
    TextReader reader(GetParam().bytes);
    for (const Item& item : GetParam().items) {
        // This is an ASSERT so that data ending too early stops the test here, before a read is
        // made past the end.
        ASSERT_FALSE(reader.at_end());
        // The caller chooses the kind of read, as the reader is not asked what comes next. A line
        // "abc" read as a number gives 0 and is still used up.
        if (item.is_number) {
            EXPECT_EQ(reader.read_number(), item.number);
        } else {
            EXPECT_EQ(reader.read_string(), item.text);
        }
    }
    EXPECT_TRUE(reader.at_end());
}

// This is 45 characters over the limit of 255. The case expects the excess to go with the rest of
// the line, so that NEXT is the following item.
const std::string long_name(300, 'x');

// Literals holding a NUL need the s suffix, or the string would end there. They are split after an
// escape where the next character could join it: "\x1aB" would be read as one hex escape. In
// "12,34" the number read gives 12 and drops ",34" with the line end, so X comes next. 1e99 is too
// large for a float and is expected as FLT_MAX.
INSTANTIATE_TEST_SUITE_P(
    Items, TextReaderTest,
    ::testing::Values(
        ReadCase{"table lines",
                 "KIB\r\n 10000 \r\nROBOT\r\n 250 \r\n\x1a"s,
                 {text("KIB"), number(10000), text("ROBOT"), number(250)}},
        ReadCase{"data ends at the first byte 26",
                 "A\r\n\x1a"
                 "B\r\n 5 \r\n\x1a"s,
                 {text("A")}},
        ReadCase{"a byte 26 first means no data",
                 "\x1a"
                 "A\r\n"s,
                 {}},
        ReadCase{"no byte 26 at all", "A\r\n 7 \r\n"s, {text("A"), number(7)}},
        ReadCase{"line feeds alone end lines",
                 "BOB\n 500 \nEVE\n"s,
                 {text("BOB"), number(500), text("EVE")}},
        ReadCase{
            "carriage returns alone end lines", "A\rB\r 3\r"s, {text("A"), text("B"), number(3)}},
        ReadCase{"a number takes the rest of its line",
                 " 250 junk, more\r\nNAME\r\n"s,
                 {number(250), text("NAME")}},
        ReadCase{"a number stops at a comma", "12,34\r\nX\r\n"s, {number(12), text("X")}},
        ReadCase{"no number reads 0",
                 "abc\r\nX\r\n\r\nY"s,
                 {number(0), text("X"), number(0), text("Y")}},
        ReadCase{"signs, fractions, exponents",
                 "-12.5\r\n+3\r\n1E3\r\n2.5D1\r\n"s,
                 {number(-12.5f), number(3), number(1000), number(25)}},
        ReadCase{"words and odd numbers",
                 "nan\r\ninf\r\n12abc\r\n-.5\r\n1E\r\n.\r\n1e99\r\n"s,
                 {number(0), number(0), number(12), number(-0.5f), number(1), number(0),
                  number(FLT_MAX)}},
        ReadCase{"a comma ends a string", "A, B ,C\r\n"s, {text("A"), text("B"), text("C")}},
        ReadCase{"blanks around, NULs and quotes", "  \"Jo\0e\"   \r\n"s, {text("\"Joe\"")}},
        ReadCase{"NULs in a number are dropped too",
                 "\0 12\0"
                 "5 \r\n-\0"
                 "3\r\n"s,
                 {number(125), number(-3)}},
        ReadCase{"an empty line is an empty string", "\r\nX\r\n"s, {text(""), text("X")}},
        ReadCase{"at most 255 characters",
                 long_name + "\r\nNEXT\r\n",
                 {text(std::string(255, 'x')), text("NEXT")}}),
    testing::CaseName{});

TEST(TextWriterTest, WritesLinesEndedByCrLfAndClosesWithOneByte26) {
    TextWriter writer;
    writer.write_line("KIB");
    writer.write_line(10000.0f);
    writer.write_line(-5.0f);
    writer.write_line("");
    // A number has a blank where its minus sign would stand and another after it, hence " 10000 "
    // but "-5 ". An empty string still makes a line, a bare CR LF.
    EXPECT_EQ(writer.close(), "KIB\r\n 10000 \r\n-5 \r\n\r\n\x1a"s);
}

TEST(TextWriterTest, WhatItWritesReadsBack) {
    TextWriter writer;
    writer.write_line("MOPPLER");
    writer.write_line(1250.0f);
    // close() returns the complete bytes, so the reader takes them directly. The number arrives as
    // " 1250 " and its blanks must not disturb the read.
    TextReader reader(writer.close());
    EXPECT_EQ(reader.read_string(), "MOPPLER");
    EXPECT_EQ(reader.read_number(), 1250);
    EXPECT_TRUE(reader.at_end());
}

// The end mark goes where writing would start: over the first byte 26, whatever
// follows it staying as it was, or after the last byte of a file without one.
TEST(AppendTest, ClosingMarksTheEndOfTheDataOnce) {
    struct Case {
        std::string existing;
        std::string closed;
    };
    // The first two inputs grow by one byte. The other three already hold a mark, and writing it
    // over itself changes nothing.
    const Case cases[] = {
        {"", "\x1a"},
        {"AB\r\n", "AB\r\n\x1a"},
        {"AB\x1a", "AB\x1a"},
        {"AB\x1a"
         "CD\x1a",
         "AB\x1a"
         "CD\x1a"},
        {"\x1a"
         "CD",
         "\x1a"
         "CD"},
    };
    for (const Case& c : cases) EXPECT_EQ(append_and_close(c.existing), c.closed) << c.existing;
}

}  // namespace
}  // namespace kib
