#pragma once
class QDateTimeEdit;

// Date editors that reach the dates the program stores. Stored dates run from
// year 1 to 9999, but the toolkit's editors start at 1752-09-14 unless told
// otherwise and cannot go below 0100-01-01: a widened editor reaches every
// stored date from that floor on. A form keeps a stored date the editor cannot
// show by writing the editor back only when the writer changed it (KeptDate).
namespace DateEditRange {

// Sets the editor's range to 0100-01-01 (the earliest date an editor can
// show) .. 9999-12-31 (the latest date stored); its date stays.
void widen(QDateTimeEdit *edit);

} // namespace DateEditRange
