#pragma once
#include "widgets/helditem.h"

#include <QString>
#include <QTextBrowser>

class KvTag;
class QUrl;

// The tag cloud of a filter area (its HTML comes from
// KvDbBuffer::loadTagWebView). A click on a tag hands the tag id to the
// owner's addChosenTag(int) when the owner is a journal manager, a to-do
// manager or a timeline window; the cloud itself stays as it is. A tag
// deleted since the cloud was drawn (the tag clean-up) is handed over as 0,
// no tag, even when a newer tag took its id.
class BrowserTags : public QTextBrowser
{
    Q_OBJECT
public:
    BrowserTags(QWidget *owner, const QString &ownerClassName);

public Q_SLOTS:
    void handleLink(const QUrl &link);

private:
    // Holds the cache's tags behind the links of the cloud as drawn.
    void holdShownTags();

    HeldObjects<KvTag> m_shownTags;
    QWidget *m_owner;
    QString m_ownerClassName;
};
