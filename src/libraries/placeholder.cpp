// The libraries layer starts empty; its classes arrive with their features.
namespace meridane_libraries_placeholder { int unused = 0; }
