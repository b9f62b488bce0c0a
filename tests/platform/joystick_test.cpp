// Joystick A: its rest position, y read from the sample x took, the trigger, and the
// faults for axes and buttons that are not there.
#include "platform/joystick.hpp"

#include <gtest/gtest.h>

#include "platform/fault.hpp"

namespace kib {
namespace {

TEST(JoystickTest, RestsAtTheMiddleOfItsTravel) {
    Joystick stick;
    EXPECT_EQ(stick.read_axis(0), 70);
    EXPECT_EQ(stick.read_axis(1), 70);
}

// y is taken when x is read: a y read alone repeats the last sample.
TEST(JoystickTest, ReadsYFromTheSampleTheXReadTook) {
    Joystick stick;
    stick.set_position(10, 130);
    EXPECT_EQ(stick.read_axis(1), 70);
    EXPECT_EQ(stick.read_axis(0), 10);
    stick.set_position(140, 0);
    EXPECT_EQ(stick.read_axis(1), 130);
    EXPECT_EQ(stick.read_axis(1), 130);
    EXPECT_EQ(stick.read_axis(0), 140);
    EXPECT_EQ(stick.read_axis(1), 0);
}

TEST(JoystickTest, ReportsTheTriggerOnceReportingIsOn) {
    Joystick stick;
    stick.set_trigger(true);
    EXPECT_THROW(stick.read_button(1), MachineFault);
    stick.enable_button_reporting();
    EXPECT_EQ(stick.read_button(1), -1);
    stick.set_trigger(false);
    EXPECT_EQ(stick.read_button(1), 0);
}

TEST(JoystickTest, RejectsAxesAndButtonsOfAJoystickThatIsNotThere) {
    Joystick stick;
    stick.enable_button_reporting();
    for (int axis : {-1, 2, 3}) EXPECT_THROW(stick.read_axis(axis), MachineFault) << axis;
    for (int button : {0, 2, 3, 5}) EXPECT_THROW(stick.read_button(button), MachineFault) << button;
}

}  // namespace
}  // namespace kib
