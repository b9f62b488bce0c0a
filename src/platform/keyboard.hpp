// The PC keyboard buffer and the keys the game reads from it.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace kib {

// What poll_key returns: "" no key, one character, or character 0 and a scan code.
namespace keys {
inline const std::string none;
inline const std::string left{'\0', 'K'};
inline const std::string right{'\0', 'M'};
inline const std::string up{'\0', 'H'};
inline const std::string down{'\0', 'P'};
inline const std::string end{'\0', 'O'};
inline const std::string page_down{'\0', 'Q'};
inline const std::string space{" "};
inline const std::string escape{"\x1b"};
inline const std::string enter{"\r"};
inline const std::string backspace{"\b"};
}  // namespace keys

class KeyBuffer {
  public:
    static constexpr std::size_t capacity = 15;

    // A key pressed: false (and dropped) when the buffer is full.
    bool push(std::string key);
    // The oldest key, or "" when none is waiting.
    std::string poll() {
        if (keys_.empty()) return {};  // nearly every poll: checked where it is asked
        return take_oldest();
    }
    void flush() { keys_.clear(); }
    bool empty() const { return keys_.empty(); }
    std::size_t size() const { return keys_.size(); }
    bool full() const { return keys_.size() >= capacity; }

  private:
    std::string take_oldest();

    std::deque<std::string> keys_;
};

// A key name of the input script (Left, Space, a printable character ...) as poll_key
// returns it; throws std::invalid_argument for an unknown name.
std::string key_from_name(std::string_view name);
// The script name of a key as poll_key returns it (for recordings).
std::string key_name(std::string_view key);

}  // namespace kib
