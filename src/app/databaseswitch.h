#pragma once
// A database switch closes every window but the journal managers, so that
// nothing of the database being left stays open. The writer did not ask for
// those closes: a window whose own close control drops what it holds (a
// dialog's Cancel) asks instead when the switch closes it, and may refuse,
// which stops the switch.
namespace DatabaseSwitch {

// Marks the switch's closing of the other windows for as long as it lives.
class ClosingWindows
{
public:
    ClosingWindows();
    ~ClosingWindows();
    ClosingWindows(const ClosingWindows &) = delete;
    ClosingWindows &operator=(const ClosingWindows &) = delete;
};

// Whether a close comes from a switch now.
bool isClosingWindows();

} // namespace DatabaseSwitch
