#pragma once

// Registers the windows of every window layer with WindowLinks, so that lower
// layers can open them. The program calls it once, before start-up; tests that
// follow a command into another layer's window call it too.
void registerAllWindows();
