// The program's place in Windows: the settings in %APPDATA%, its state in %LOCALAPPDATA%,
// names in UTF-8 that reach the system as the same UTF-16 names.
#include <windows.h>
// After windows.h, which defines what gtest's Windows side uses.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "host/host_system.hpp"
#include "platform/path_text.hpp"
#include "platform/system.hpp"

namespace kib {
namespace {

// An environment variable set (or unset) for one scope.
class WindowsVariable {
  public:
    WindowsVariable(const wchar_t* name, const wchar_t* value) : name_(name) {
        if (const wchar_t* old = ::_wgetenv(name)) old_ = old;
        ::_wputenv_s(name, value != nullptr ? value : L"");
    }
    ~WindowsVariable() { ::_wputenv_s(name_, old_ ? old_->c_str() : L""); }
    WindowsVariable(const WindowsVariable&) = delete;
    WindowsVariable& operator=(const WindowsVariable&) = delete;

  private:
    const wchar_t* name_;
    std::optional<std::wstring> old_;
};

TEST(WindowsSystem, TheSettingsAreInAppDataAndTheStateInLocalAppData) {
    const struct {
        const wchar_t* value;
        const wchar_t* settings;
        const wchar_t* state;
    } cases[] = {
        {L"C:\\Users\\kib\\AppData\\Roaming",
         L"C:\\Users\\kib\\AppData\\Roaming\\moppler-kib\\settings.toml",
         L"C:\\Users\\kib\\AppData\\Roaming\\moppler-kib"},
        {L"D:\\Sp\u00e9l", L"D:\\Sp\u00e9l\\moppler-kib\\settings.toml",
         L"D:\\Sp\u00e9l\\moppler-kib"},
        {L"relative", L"", L""},
        {nullptr, L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value != nullptr ? std::filesystem::path(c.value).string() : "unset");
        const WindowsVariable roaming(L"APPDATA", c.value);
        const WindowsVariable local(L"LOCALAPPDATA", c.value);
        EXPECT_EQ(default_settings_path().wstring(), c.settings);
        EXPECT_EQ(program_state_folder().wstring(), c.state);
    }
}

// What the program takes from its command line, in UTF-8, names the file the system
// knows by the UTF-16 name.
TEST(WindowsSystem, ANameInUtf8IsTheSystemsName) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("kib-windows-names-" + std::to_string(os::this_process()));
    std::filesystem::create_directories(folder);
    const std::wstring wide = folder.wstring() + L"\\H\u00f6he \u4e00.kib";
    { std::ofstream(std::filesystem::path(wide)) << "now quit\n"; }
    const std::string utf8 = folder.string() + "\\H\xc3\xb6he \xe4\xb8\x80.kib";

    EXPECT_EQ(path_of(utf8).wstring(), wide);
    EXPECT_EQ(text_of(std::filesystem::path(wide)), utf8);
    std::FILE* file = open_c_file(path_of(utf8), "rb");
    ASSERT_NE(file, nullptr);
    char first = 0;
    EXPECT_EQ(std::fread(&first, 1, 1, file), 1u);
    EXPECT_EQ(first, 'n');
    std::fclose(file);
    std::filesystem::remove_all(folder);
}

// A box waits for a click: a run whose standard error goes to a file or a pipe, as
// every run under a test does, never shows one.
TEST(WindowsSystem, AMessageGoesToStandardErrorWhenItGoesToAFileOrAPipe) {
    if (::GetFileType(::GetStdHandle(STD_ERROR_HANDLE)) == FILE_TYPE_CHAR) {
        GTEST_SKIP() << "standard error is a console in this run";
    }
    EXPECT_FALSE(messages_need_a_box());
}

TEST(WindowsSystem, TheArgumentsStartWithTheProgram) {
    const std::vector<std::string> words = program_arguments(0, nullptr);
    ASSERT_FALSE(words.empty());
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(words[0]))) << words[0];
}

}  // namespace
}  // namespace kib
