#pragma once
#include <QString>

#include <memory>

class QPagedPaintDevice;
class QTextDocument;

// An HTML document laid out for a printer (or a PDF file: QPdfWriter): the
// body runs over as many pages as it needs, between a header at the top and
// a footer at the bottom of every page; the footer may carry the page
// number. All sizes are in the device's units, measured inside its page
// rectangle (a printer's pageRect(), the paint rectangle of any other
// device's page layout at its resolution).
class PagedPrintout
{
public:
    PagedPrintout(const QString &headerHtml, const QString &footerHtml, const QString &bodyHtml,
                  bool pageNumbers);
    ~PagedPrintout();
    PagedPrintout(const PagedPrintout &) = delete;
    PagedPrintout &operator=(const PagedPrintout &) = delete;

    // Lays the three documents out for the device's page rectangle and
    // returns the number of pages the body needs.
    int layOut(QPagedPaintDevice *device);
    int pageCount() const { return m_pageCount; }
    // The footer of a page (1 for the first).
    QString footerHtml(int page) const;
    // The heights of the bands, after layOut().
    int headerHeight() const { return m_headerHeight; }
    int bodyHeight() const { return m_bodyHeight; }
    int footerHeight() const { return m_footerHeight; }

    // Lays out and prints every page; false when the device cannot be
    // painted on or refuses a page.
    bool print(QPagedPaintDevice *device);

private:
    std::unique_ptr<QTextDocument> bandDocument(const QString &html, QPagedPaintDevice *device) const;

    QString m_headerHtml;
    QString m_footerHtml;
    QString m_bodyHtml;
    bool m_pageNumbers;
    std::unique_ptr<QTextDocument> m_header;
    std::unique_ptr<QTextDocument> m_body;
    int m_pageWidth = 0;
    int m_headerWidth = 0;
    int m_headerHeight = 0;
    int m_footerWidth = 0;
    int m_footerHeight = 0;
    int m_bodyHeight = 0;
    int m_contentHeight = 0;
    int m_pageCount = 0;
};
