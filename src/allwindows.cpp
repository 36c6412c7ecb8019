#include "allwindows.h"
#include "todos/todowindows.h"

void registerAllWindows()
{
    // Each window layer adds its register…Windows() call here.
    registerTodoWindows();
}
