// The journals layer starts empty; its classes arrive with their features.
namespace meridane_journals_placeholder { int unused = 0; }
