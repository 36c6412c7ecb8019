#include "journals/pagedprintout.h"

#include "base/safetextdocument.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

namespace {
// Laid-out sizes are rounded to whole device units, halves upwards.
int rounded(qreal value)
{
    return qFloor(value + 0.5);
}

// Where a page may be painted, in device units. A printer says so itself
// (its driver may know margins of its own); other devices paint inside
// their page layout at their resolution.
QRectF pageRect(QPagedPaintDevice *device)
{
    if (auto *printer = dynamic_cast<QPrinter *>(device))
        return printer->pageRect(QPrinter::DevicePixel);
    return device->pageLayout().paintRectPixels(device->logicalDpiX());
}
} // namespace

PagedPrintout::PagedPrintout(const QString &headerHtml, const QString &footerHtml, const QString &bodyHtml,
                             bool pageNumbers)
    : m_headerHtml(headerHtml)
    , m_footerHtml(footerHtml)
    , m_bodyHtml(bodyHtml)
    , m_pageNumbers(pageNumbers)
{
}

PagedPrintout::~PagedPrintout() = default;

QString PagedPrintout::footerHtml(int page) const
{
    if (!m_pageNumbers)
        return m_footerHtml;
    return m_footerHtml + QLatin1String("  Page ") + QString::number(page);
}

// A header or footer takes the height its text needs across the page.
std::unique_ptr<QTextDocument> PagedPrintout::bandDocument(const QString &html, QPagedPaintDevice *device) const
{
    // Entries name pictures by any file name: loaded only from files that are safe to read.
    auto document = std::make_unique<SafeTextDocument>();
    document->documentLayout()->setPaintDevice(device);
    document->setHtml(html);
    document->setTextWidth(m_pageWidth);
    return document;
}

int PagedPrintout::layOut(QPagedPaintDevice *device)
{
    const QRectF page = pageRect(device);
    m_pageWidth = rounded(page.width());
    const int pageHeight = rounded(page.height());

    m_header = bandDocument(m_headerHtml, device);
    m_headerWidth = rounded(m_header->size().width());
    m_headerHeight = rounded(m_header->size().height());
    // The footer is measured without a page number: a number that makes it
    // wrap to a further line is cut off.
    const auto footer = bandDocument(m_footerHtml, device);
    m_footerWidth = rounded(footer->size().width());
    m_footerHeight = rounded(footer->size().height());

    m_bodyHeight = pageHeight - m_headerHeight - m_footerHeight;
    if (m_bodyHeight < pageHeight / 4) {
        // Header and footer would leave the body (almost) no room: the body
        // takes the whole page and they are not printed.
        m_headerHeight = m_footerHeight = 0;
        m_bodyHeight = pageHeight;
    }
    m_body = std::make_unique<SafeTextDocument>();
    m_body->documentLayout()->setPaintDevice(device);
    m_body->setHtml(m_bodyHtml);
    m_body->setPageSize(QSizeF(m_pageWidth, m_bodyHeight));
    m_contentHeight = rounded(m_body->size().height());

    m_pageCount = 0;
    for (int top = 0; m_bodyHeight > 0 && top < m_contentHeight; top += m_bodyHeight)
        ++m_pageCount;
    return m_pageCount;
}

bool PagedPrintout::print(QPagedPaintDevice *device)
{
    layOut(device);
    QPainter painter;
    if (!painter.begin(device))
        return false;
    bool pagesMade = true;
    for (int page = 1; page <= m_pageCount; ++page) {
        if (page > 1 && !device->newPage())
            pagesMade = false;
        // The body's slice for this page fills the band below the header.
        const QRectF window(0, (page - 1) * m_bodyHeight, m_pageWidth, m_bodyHeight);
        painter.save();
        painter.translate(0, m_headerHeight - window.top());
        m_body->drawContents(&painter, window);
        painter.restore();

        if (m_headerHeight > 0)
            m_header->drawContents(&painter, QRectF(0, 0, m_headerWidth, m_headerHeight));
        if (m_footerHeight > 0) {
            const auto footer = bandDocument(footerHtml(page), device);
            painter.save();
            painter.translate(0, m_headerHeight + m_bodyHeight);
            footer->drawContents(&painter, QRectF(0, 0, m_footerWidth, m_footerHeight));
            painter.restore();
        }
    }
    return painter.end() && pagesMade;
}
