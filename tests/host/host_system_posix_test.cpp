// The program's place in a POSIX system: the XDG folders of the settings and the state,
// the message box only for a desktop start with no terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "host/host_system.hpp"

namespace kib {
namespace {

// An environment variable set (or unset) for one scope.
class PosixVariable {
  public:
    PosixVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = ::getenv(name)) old_ = old;
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~PosixVariable() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    PosixVariable(const PosixVariable&) = delete;
    PosixVariable& operator=(const PosixVariable&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PosixSystem, TheSettingsFileFollowsXdgConfigHome) {
    const struct {
        const char* config_home;
        const char* home;
        const char* path;
    } cases[] = {
        {"/xdg", "/home/kib", "/xdg/moppler-kib/settings.toml"},
        {"", "/home/kib", "/home/kib/.config/moppler-kib/settings.toml"},
        {"relative/config", "/home/kib", "/home/kib/.config/moppler-kib/settings.toml"},
        {"/xdg", "", "/xdg/moppler-kib/settings.toml"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("XDG_CONFIG_HOME=") + c.config_home + " HOME=" + c.home);
        const PosixVariable config("XDG_CONFIG_HOME", c.config_home);
        const PosixVariable home("HOME", c.home);
        EXPECT_EQ(default_settings_path(), std::filesystem::path(c.path));
    }
}

TEST(PosixSystem, TheStateFolderFollowsXdgStateHome) {
    const struct {
        const char* state_home;
        const char* home;
        const char* folder;
    } cases[] = {
        {"/state", "/home/kib", "/state/moppler-kib"},
        {nullptr, "/home/kib", "/home/kib/.local/state/moppler-kib"},
        {"relative/state", "/home/kib", "/home/kib/.local/state/moppler-kib"},
        {"/state", nullptr, "/state/moppler-kib"},
        {nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.state_home ? c.state_home : "-") + " " +
                     (c.home ? c.home : "-"));
        const PosixVariable state("XDG_STATE_HOME", c.state_home);
        const PosixVariable home("HOME", c.home);
        EXPECT_EQ(program_state_folder(), std::filesystem::path(c.folder));
    }
}

// Standard error sent to the null device: no terminal.
class NoTerminal {
  public:
    NoTerminal() : saved_(::dup(STDERR_FILENO)) {
        std::fflush(stderr);
        const int null = ::open(null_device(), O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
    ~NoTerminal() {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    NoTerminal(const NoTerminal&) = delete;
    NoTerminal& operator=(const NoTerminal&) = delete;

  private:
    int saved_;
};

TEST(PosixSystem, AMessageGoesIntoABoxOnlyFromTheDesktopWithNoTerminal) {
    const struct {
        const char* desktop;
        bool box;
    } cases[] = {{"1", true}, {nullptr, false}, {"0", false}, {"yes", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop ? c.desktop : "unset");
        const PosixVariable desktop("KIB_DESKTOP", c.desktop);
        const NoTerminal no_terminal;
        EXPECT_EQ(messages_need_a_box(), c.box);
    }
}

}  // namespace
}  // namespace kib
