#include "widgets/browsertags.h"
#include "base/ownercallback.h"

#include <QUrl>

BrowserTags::BrowserTags(QWidget *owner, const QString &ownerClassName)
    : QTextBrowser(owner)
    , m_owner(owner)
    , m_ownerClassName(ownerClassName)
{
    // A click only reaches handleLink; the cloud is never replaced by a link target.
    setOpenExternalLinks(false);
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &BrowserTags::handleLink);
}

void BrowserTags::handleLink(const QUrl &link)
{
    const int tagId = link.toString().toInt(); // not a number: 0, which no tag has
    OwnerCallback::call(m_owner, m_ownerClassName,
                        {{"WindowMgrJournals", "addChosenTag"},
                         {"WindowMgrTodos", "addChosenTag"},
                         {"WindowTimeline", "addChosenTag"}},
                        tagId);
}
