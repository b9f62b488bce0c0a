// Recordings: every input event the player (or a script) gives the machine, written as
// an input script that stamps each event with the virtual time it was taken at, so that
// playing the recording back gives the same run.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "host/input.hpp"
#include "platform/clock.hpp"

namespace kib {

// The most characters a number or a time below takes.
inline constexpr std::size_t longest_number_text = 64;

// A number the way recordings and traces write it: a whole number without a point,
// anything else in the shortest form that reads back as the same float. The write_ forms
// put it at out, which has room for longest_number_text characters, and return the end
// of what they wrote.
std::string number_text(float value);
char* write_number_text(char* out, float value);
// Virtual time in milliseconds with up to three decimals: 0, 1.5, 33.333.
std::string millis_text(Micros time);
char* write_millis_text(char* out, Micros time);

// Traces and recordings are written as the run goes: the bytes go out at once, and a
// write that fails throws the FileError "cannot write FILE: why" right then.
void write_out(std::ostream& out, std::string_view bytes, const std::string& file_name);

class Recorder : public InputListener {
  public:
    // file_name names the recording in the message of a failed write.
    explicit Recorder(std::ostream& out, std::string file_name = "the recording")
        : out_(out), file_name_(std::move(file_name)) {}

    // t=MS key NAME, t=MS stick X Y or t=MS button 0|1.
    void input(Micros at, const InputEvent& event) override;
    // t=MS quit: the run was ended there (a script's quit, the window closed).
    void ended(Micros at);

  private:
    std::ostream& out_;
    std::string file_name_;
};

}  // namespace kib
