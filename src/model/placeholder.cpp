// The model layer starts empty; its classes arrive with their features.
namespace meridane_model_placeholder { int unused = 0; }
