#include "widgets/linkopener.h"
#include "model/kvbookmark.h"
#include "base/seams.h"

#include <QCoreApplication>
#include <QUrl>

namespace LinkOpener {

bool openBookmark(QWidget *parent, const QUrl &url)
{
    const auto answer = Seams::question(parent, QCoreApplication::translate("LinkOpener", "Open link"),
                                        QCoreApplication::translate("LinkOpener", "Open %1 ?")
                                            .arg(Seams::elided(url.toString())),
                                        QMessageBox::Open | QMessageBox::Cancel);
    if (answer != QMessageBox::Open)
        return false;
    Seams::openUrl(url);
    return true;
}

bool openBookmark(QWidget *parent, const KvBookmark *bookmark)
{
    if (!bookmark || bookmark->getUrl().isEmpty())
        return false;
    return openBookmark(parent, QUrl(bookmark->getUrl()));
}

} // namespace LinkOpener
