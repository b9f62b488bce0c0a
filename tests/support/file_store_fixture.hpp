// A folder of its own for each test of the files on disk, with what those tests read
// back: the bytes of a file, the names in the folder, the message of a refusal.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/fault.hpp"
#include "platform/system.hpp"

namespace kib::testing {

class FileStoreTest : public ::testing::Test {
  protected:
    using path_type = std::filesystem::path;

    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("kib-file-test-" + std::to_string(os::this_process()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // A file left read-only cannot be removed on every system.
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(dir_, ignored)) {
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add, ignored);
        }
        std::filesystem::remove_all(dir_);
    }

    path_type path(const std::string& name) const { return dir_ / name; }

    static void put(const path_type& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string contents(const path_type& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Every name in the folder: a temporary file left behind shows here.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    // The message of the FileError the call throws.
    template <typename Call>
    static std::string error_of(Call call) {
        try {
            call();
        } catch (const FileError& error) {
            return error.what();
        }
        ADD_FAILURE() << "no FileError";
        return "";
    }

    path_type dir_;
};

}  // namespace kib::testing
