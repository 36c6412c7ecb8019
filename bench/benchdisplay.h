#pragma once
// The benchmarks that run the program on a real display use the X display of
// the tests (an Xvfb server of their own, XTest input) under their own names.
#include "xdisplay.h"

namespace Bench {
using XDisplay::KeyTyper;
using XDisplay::wallMs;
using XDisplay::XInput;
using XDisplay::XServer;
} // namespace Bench
