// The records layer starts empty; its classes arrive with their features.
namespace meridane_records_placeholder { int unused = 0; }
