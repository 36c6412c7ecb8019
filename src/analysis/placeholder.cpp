// The analysis layer starts empty; its classes arrive with their features.
namespace meridane_analysis_placeholder { int unused = 0; }
