// The input devices' folder watched with inotify, and its devices asked for their buttons.
#include "host/controller_watch.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#if defined(__linux__)
#include <fcntl.h>
#include <linux/input.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace kib {

#if defined(__linux__)

namespace {

constexpr std::uint32_t device_events = IN_CREATE | IN_ATTRIB | IN_MOVED_TO;
constexpr std::uint32_t folder_made = IN_CREATE | IN_MOVED_TO;
// The buttons only joysticks, gamepads and wheels have: the joystick and gamepad ranges,
// and the extra buttons of pads with many.
constexpr int first_stick_button = BTN_JOYSTICK;  // 0x120, to the digitiser's buttons
constexpr int last_stick_button = BTN_DIGI - 1;
constexpr int first_extra_button = BTN_TRIGGER_HAPPY;
constexpr int last_extra_button = BTN_TRIGGER_HAPPY40;

constexpr std::size_t bits_per_long = 8 * sizeof(unsigned long);

// Whether the event device reports any of a joystick's buttons; false when it cannot be
// read (the player's controllers are readable by the player).
bool has_stick_buttons(const std::filesystem::path& device) {
    const int fd = ::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    std::array<unsigned long, KEY_MAX / bits_per_long + 1> keys{};
    const bool read = ::ioctl(fd, EVIOCGBIT(EV_KEY, sizeof keys), keys.data()) >= 0;
    ::close(fd);
    if (!read) return false;
    const auto has = [&keys](int key) {
        return (keys[static_cast<std::size_t>(key) / bits_per_long] >>
                (static_cast<std::size_t>(key) % bits_per_long)) &
               1;
    };
    for (int key = first_stick_button; key <= last_stick_button; ++key) {
        if (has(key)) return true;
    }
    for (int key = first_extra_button; key <= last_extra_button; ++key) {
        if (has(key)) return true;
    }
    return false;
}

}  // namespace

ControllerWatch::ControllerWatch(std::filesystem::path folder) : folder_(std::move(folder)) {
    notifications_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notifications_ < 0) return;
    // The parent first: a folder made between the two watches is still heard of.
    parent_watch_ = ::inotify_add_watch(notifications_, folder_.parent_path().c_str(),
                                        folder_made | IN_ONLYDIR);
    watch_folder();
    if (folder_watch_ < 0 && parent_watch_ < 0) stop();
}

ControllerWatch::~ControllerWatch() {
    stop();
}

void ControllerWatch::watch_folder() {
    folder_watch_ =
        ::inotify_add_watch(notifications_, folder_.c_str(), device_events | IN_ONLYDIR);
}

void ControllerWatch::stop() {
    if (notifications_ >= 0) ::close(notifications_);
    notifications_ = -1;
    folder_watch_ = -1;
    parent_watch_ = -1;
}

bool ControllerWatch::joystick_present() const {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("js") && ::access(entry.path().c_str(), R_OK) == 0) return true;
        if (name.starts_with("event") && has_stick_buttons(entry.path())) return true;
    }
    return false;
}

bool ControllerWatch::devices_changed() {
    if (notifications_ < 0) return false;
    bool changed = false;
    alignas(inotify_event) std::array<char, 4096> buffer;
    for (;;) {
        const ssize_t got = ::read(notifications_, buffer.data(), buffer.size());
        if (got <= 0) break;
        for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
            inotify_event event;
            std::memcpy(&event, buffer.data() + at, sizeof event);
            const std::string_view name(buffer.data() + at + sizeof event,
                                        ::strnlen(buffer.data() + at + sizeof event, event.len));
            at += sizeof event + event.len;
            if (event.wd == folder_watch_ && folder_watch_ >= 0) changed = true;
            if (event.wd == parent_watch_ && folder_watch_ < 0 &&
                name == folder_.filename().string()) {
                watch_folder();
                changed = true;  // devices may have come with it
            }
        }
    }
    return changed;
}

#else

// Nothing to watch here: controller support starts at once.
ControllerWatch::ControllerWatch(std::filesystem::path folder) : folder_(std::move(folder)) {}
ControllerWatch::~ControllerWatch() = default;
void ControllerWatch::watch_folder() {}
void ControllerWatch::stop() {}
bool ControllerWatch::joystick_present() const {
    return false;
}
bool ControllerWatch::devices_changed() {
    return false;
}

#endif

}  // namespace kib
