// Whether a game controller may be attached, told without starting the window system's
// controller support (which costs a good part of the window host's memory): a readable
// input device with joystick or gamepad buttons now, or a device node added to (or made
// readable in) the input devices' folder since the last look. On systems without the
// folder's notifications (inotify) nothing can be watched, and the caller starts its
// controller support at once.
#pragma once

#include <filesystem>

namespace kib {

class ControllerWatch {
  public:
    // Watches `folder` for devices; while it does not exist, its parent for its making.
    explicit ControllerWatch(std::filesystem::path folder = "/dev/input");
    ~ControllerWatch();
    ControllerWatch(const ControllerWatch&) = delete;
    ControllerWatch& operator=(const ControllerWatch&) = delete;

    // Whether the folder is watched: false where that cannot be done.
    bool watching() const { return notifications_ >= 0; }
    // Whether a device in the folder that can be read reports joystick or gamepad buttons.
    bool joystick_present() const;
    // Whether a device was added to the folder or its access changed since the last call
    // (or since the watch began); never waits.
    bool devices_changed();
    // Stops watching, for good.
    void stop();

  private:
    void watch_folder();

    std::filesystem::path folder_;
    int notifications_ = -1;
    int folder_watch_ = -1;
    int parent_watch_ = -1;
};

}  // namespace kib
