#pragma once
// The windows of the to-do layer that lower layers open through WindowLinks.

// Registers the openers of the to-do windows:
// - WindowLinks::Link::TodoManager: a new to-do manager, shown and returned;
//   every request makes a window of its own. `argument` is not used.
void registerTodoWindows();
