#pragma once
#include <QString>

class PagedPrintout;
class QPrinter;

// A print to a file, written as the exports write their files (ExportFile):
// the PDF goes to a new file under a private name in the target's folder,
// every write checked, the flush and a sync to the disk too, and only then
// does the new file take the name the writer chose (the print dialog has
// asked about replacing it). So a print never writes into a file that is
// there: one that is a hard link of another file (a database, say) leaves
// that other file as it was, and a print that fails leaves the old file
// whole. A name that is a symbolic link has the file it leads to replaced,
// as an export does. A target inside the data folder (DataFolderTarget) is
// refused, and so is one that is not a regular file (a named pipe, a
// device: FileTarget), which is neither replaced nor written through.
//
// The PDF has the printer set-up's page layout, resolution, title, creator
// and PDF version (Qt's PDF writer has no grey-scale mode: it is in colour).
namespace PdfPrintFile {

// Whether the printer set-up prints to a file rather than to a printer.
bool isFile(const QPrinter &printer);

// Prints `printout` into the file the printer set-up names. False, with
// the cause as one sentence that names the file in *cause, when anything
// failed; the file's name then holds what it held before.
bool print(PagedPrintout &printout, const QPrinter &printer, QString *cause);

} // namespace PdfPrintFile
