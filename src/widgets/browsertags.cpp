/*
 * Turns clicks on the links of a tag cloud into calls of the owner window. Each change of the text
 * refills m_shownTags with the tag objects behind the links, and a click compares the held object
 * with the cache's present one before the id is passed on. OwnerCallback picks the method by the
 * owner's class name.
 */
#include "widgets/browsertags.h"
#include "base/ownercallback.h"
#include "model/kvtag.h"
#include "storage/kvdbbuffer.h"

#include <QTextBlock>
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
    connect(this, &QTextEdit::textChanged, this, &BrowserTags::holdShownTags);
}

void BrowserTags::holdShownTags()
{
    m_shownTags.clear();
    for (QTextBlock block = document()->begin(); block.isValid() && gpBuf; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor())
                m_shownTags.hold(gpBuf->getTag(format.anchorHref().toInt()));
        }
    }
}

// An id with no tag held for it goes to the owner unchanged.
void BrowserTags::handleLink(const QUrl &link)
{
    int tagId = link.toString().toInt(); // not a number: 0, which no tag has
    if (gpBuf && m_shownTags.at(tagId) && m_shownTags.went(tagId, gpBuf->getTag(tagId)))
        tagId = 0;
    OwnerCallback::call(m_owner, m_ownerClassName,
                        {{"WindowMgrJournals", "addChosenTag"},
                         {"WindowMgrTodos", "addChosenTag"},
                         {"WindowTimeline", "addChosenTag"}},
                        tagId);
}
