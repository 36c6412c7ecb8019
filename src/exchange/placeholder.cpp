// The exchange layer starts empty; its classes arrive with their features.
namespace meridane_exchange_placeholder { int unused = 0; }
