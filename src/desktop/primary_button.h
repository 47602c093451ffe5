// Which of the mouse's physical buttons gives a primary click on Windows, where input sent as
// the left button's (SendInput's MOUSEEVENTF_LEFTDOWN) is taken as the mouse's own left button
// is: with the buttons switched for a left hand (SM_SWAPBUTTON), as a secondary click. Wine
// reports the switch but applies it to no input, sent or the mouse's own (Wine 8: a right press
// sent with the switch on comes to a window as WM_RBUTTONDOWN); the X server's own pointer
// mapping swaps a left-hander's buttons there, before Wine sees them.
#pragma once

enum class PhysicalButton { left, right };

constexpr PhysicalButton primary_button(bool switched, bool switch_applied) {
    return switched && switch_applied ? PhysicalButton::right : PhysicalButton::left;
}
