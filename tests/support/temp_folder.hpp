// A folder of its own for a test's files (or for a fuzz target's, for the whole run):
// made new under the system's temporary folder, by a name no one had, so nothing else
// running there shares it, and removed with everything in it when it goes.
#pragma once

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace kib::testing {

class TempFolder {
  public:
    TempFolder() {
        const std::filesystem::path temporary = std::filesystem::temp_directory_path();
        std::random_device seed;
        std::mt19937_64 names(seed());
        // Made only when nothing had the name: another name is tried when something had.
        do {
            path_ = temporary / ("kib-test-" + std::to_string(names()));
        } while (!std::filesystem::create_directory(path_));
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
    }
    ~TempFolder() {
        // A read-only file cannot be removed on every system (Windows). Links are left as
        // they are, and what they lead to is not touched.
        std::error_code done;
        for (std::filesystem::recursive_directory_iterator entry(path_, done), end;
             !done && entry != end; entry.increment(done)) {
            std::error_code ignored;
            if (entry->is_symlink(ignored)) continue;
            std::filesystem::permissions(entry->path(), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add, ignored);
        }
        std::filesystem::remove_all(path_, done);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

    // The names of the entries in the folder, sorted: a file left behind shows here.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace kib::testing
