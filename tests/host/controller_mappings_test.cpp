// The controller mappings file as the window meets it at start: its text when it can be
// used, and otherwise one line naming it and why, at once and without reading more than
// its bound.
#include "host/controller_mappings.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.hpp"
#include "support/test_system.hpp"

namespace kib {
namespace {

namespace fs = std::filesystem;

TEST(ControllerMappings, AreReadWholeOrRefusedInOneLine) {
    const testing::TempFolder dir;
    fs::create_directories(dir / "folder");
    const std::string mapping = "03000000aaaa0000bbbb000000000000,Pad,a:b0,b:b1,platform:Linux,\n";
    std::ofstream(dir / "fine.txt", std::ios::binary) << mapping;
    std::ofstream(dir / "bound.txt") << std::string(controller_mappings_bound, '#');
    std::ofstream(dir / "huge.txt").close();
    fs::resize_file(dir / "huge.txt", std::uintmax_t{2} << 30);

    struct Case {
        std::string name;
        std::optional<std::string> text;
        std::string said;  // after "kib: no controller mappings read from PATH: "
    };
    std::vector<Case> cases = {
        {"fine.txt", mapping, ""},
        {"bound.txt", std::string(controller_mappings_bound, '#'), ""},
        {"missing.txt", std::nullopt, "no such file"},
        {"folder", std::nullopt, "not a regular file"},
        {"huge.txt", std::nullopt, "larger than 1 MiB"},
    };
    // Where the system has them.
    if (testing::make_fifo(dir / "fifo"))
        cases.push_back({"fifo", std::nullopt, "not a regular file"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / c.name;
        ::testing::internal::CaptureStderr();
        const std::optional<std::string> text = read_controller_mappings(file);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(said, c.said.empty() ? ""
                                       : "kib: no controller mappings read from " + file.string() +
                                             ": " + c.said + "\n");
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(read_controller_mappings(std::nullopt), std::nullopt);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace kib
