#include "journals/previewhtml.h"

#include <QCoreApplication>

namespace PreviewHtml {

qsizetype cutPoint(const QString &page, qsizetype limit)
{
    if (page.size() <= limit)
        return page.size();
    // At the first tag that starts at the limit or after it.
    qsizetype cut = page.indexOf(QLatin1Char('<'), limit);
    if (cut < 0) {
        // No tag after the limit: cut there, but before a reference it falls in.
        cut = limit;
        const qsizetype amp = page.lastIndexOf(QLatin1Char('&'), cut - 1);
        const qsizetype semicolon = amp < 0 ? -1 : page.indexOf(QLatin1Char(';'), amp);
        if (amp >= 0 && cut - amp <= 32 && (semicolon < 0 || semicolon >= cut))
            cut = amp;
        if (page.at(cut).isLowSurrogate())
            --cut;
    }
    return cut;
}

QString pagePreview(const QString &page, qsizetype limit)
{
    const qsizetype cut = cutPoint(page, limit);
    if (cut >= page.size())
        return page;
    return page.left(cut)
           + QStringLiteral("<p><i>%1</i></p>")
                 .arg(QCoreApplication::translate("PreviewHtml",
                                                  "The preview shows the beginning of this page. Open the entry "
                                                  "to read all of it."));
}

} // namespace PreviewHtml
