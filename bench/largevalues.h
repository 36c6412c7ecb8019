#pragma once
#include <QString>

// The exchange benchmark's figures of values as long as their fields may
// be, taken on a real display (an Xvfb server of its own): for the prompt
// library, XBEL and records imports, a file holding one such value (and a
// file holding one a character longer) read through the import wizard as the
// writer reads it, then shown in the item's manager. Per format
// (large_values.<prompts|xbel|records>.):
//   review_open_s       the longest time without an answer (a timer of the
//                       program left waiting) from Continue on the file page
//                       until the review is read and shown, its folders opened
//                       and the item chosen (goal: at most 1 s)
//   manager_show_s      the same, opening the manager on the stored library
//                       (or folder and template) and showing the item there
//                       (goal: at most 1 s)
//   peak_mib            the process's peak memory meanwhile (goal: at most 4
//                       times the file's size and 300 MiB)
//   file_mib            the file's size
//   refused_past_limit  1 when the file with the value a character longer is
//                       refused on the review page, naming the value, and
//                       nothing is stored (goal: 1)
namespace LargeValues {

// The argument that runs this program as the display run
// (Bench::runOnOwnDisplay).
inline constexpr char kOnDisplay[] = "--large-values-on-display";

// The display run: makes its journal in `folder` and prints the figures.
// Needs the QApplication. False when a step failed.
bool measure(const QString &folder);

} // namespace LargeValues
