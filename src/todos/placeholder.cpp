// The todos layer starts empty; its classes arrive with their features.
namespace meridane_todos_placeholder { int unused = 0; }
