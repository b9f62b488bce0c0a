// A folder of its own for each test of the files on disk, with what those tests read
// back: the bytes of a file, the names in the folder, the message of a refusal.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/fault.hpp"
#include "support/temp_folder.hpp"

namespace kib::testing {

class FileStoreTest : public ::testing::Test {
  protected:
    using path_type = std::filesystem::path;

    path_type path(const std::string& name) const { return dir_ / name; }

    static void put(const path_type& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string contents(const path_type& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Every name in the folder, sorted: a temporary file left behind shows here.
    std::vector<std::string> names() const { return dir_.entries(); }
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

    TempFolder dir_;
};

}  // namespace kib::testing
