#include "journals/pdfprintfile.h"
#include "base/quotedtext.h"
#include "journals/pagedprintout.h"
#include "exchange/exportfile.h"

#include <QCoreApplication>
#include <QPdfWriter>
#include <QPrinter>

namespace PdfPrintFile {

bool isFile(const QPrinter &printer)
{
    // A printer set-up with a file name writes a PDF into that file,
    // whatever its output format says.
    return !printer.outputFileName().isEmpty();
}

bool print(PagedPrintout &printout, const QPrinter &printer, QString *cause)
{
    ExportFile file;
    ExchangeStatus status;
    if (!file.open(printer.outputFileName(), &status)) {
        *cause = status.text();
        return false;
    }
    bool printed = false;
    {
        QPdfWriter pdf(file.device());
        pdf.setPdfVersion(printer.pdfVersion());
        pdf.setTitle(printer.docName());
        pdf.setCreator(printer.creator());
        pdf.setResolution(printer.resolution());
        pdf.setPageLayout(printer.pageLayout());
        printed = printout.print(&pdf);
    } // the writer has finished the file when it goes
    if (!printed) {
        file.cancel();
        *cause = QCoreApplication::translate("PdfPrintFile", "The document could not be laid out in the file \"%1\".")
                     .arg(QuotedText::isolatedPath(printer.outputFileName()));
        return false;
    }
    if (!file.commit(false, &status)) {
        *cause = status.text();
        return false;
    }
    return true;
}

} // namespace PdfPrintFile
