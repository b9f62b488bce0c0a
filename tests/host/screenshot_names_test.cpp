// F12's screenshot names: made from their number, and told apart from every other name
// (start-up clears the stale temporaries of these names only).
#include "host/screenshot_names.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kib {
namespace {

TEST(ScreenshotNames, AreTheNumberInFourDigits) {
    EXPECT_EQ(screenshot_name(1), "kib-0001.png");
    EXPECT_EQ(screenshot_name(42), "kib-0042.png");
    EXPECT_EQ(screenshot_name(last_screenshot_number), "kib-9999.png");
    for (int number = 1; number <= last_screenshot_number; ++number) {
        ASSERT_TRUE(is_screenshot_name(screenshot_name(number))) << number;
    }
}

TEST(ScreenshotNames, AreToldApartFromOtherNames) {
    const char* const others[] = {
        "kib-0000.png",
        "kib-001.png",
        "kib-00001.png",
        "KIB-0001.png",
        "kib-00a1.png",
        "kib-0001.PNG",
        "kib-0001.pngx",
        "xkib-0001.png",
        "kib-0001.png.tmp",
        "kib--001.png",
        "",
    };
    for (const char* name : others) EXPECT_FALSE(is_screenshot_name(name)) << name;
}

}  // namespace
}  // namespace kib
