#include "storage/kvdbbuffer.h"
#include "journals/pagedprintout.h"
#include "journals/pdfprintfile.h"
#include "base/datafoldertarget.h"
#include "base/seams.h"

#include <QCoreApplication>
#include <QPrinter>

bool KvDbBuffer::utilPrintDocument(const QString &header, const QString &footer, const QString &body, bool pageNumbers,
                                   QString *failure)
{
    QPrinter printer(QPrinter::ScreenResolution);
    if (!Seams::execPrintDialog(&printer, nullptr))
        return true;
    // A print to a file never lands among the program's own files.
    if (const QString refused = DataFolderTarget::refusal(printer.outputFileName()); !refused.isEmpty()) {
        Seams::warning(nullptr, QCoreApplication::translate("KvDbBuffer", "Print"),
                       QCoreApplication::translate("KvDbBuffer", "The document cannot be printed to that file."),
                       QMessageBox::Ok, QMessageBox::NoButton, refused);
        return true;
    }
    PagedPrintout printout(header, footer, body, pageNumbers);
    QString cause;
    const bool printed =
        PdfPrintFile::isFile(printer) ? PdfPrintFile::print(printout, printer, &cause) : printout.print(&printer);
    if (!printed && failure)
        *failure = cause;
    return printed;
}
