#pragma once
#include <QString>
#include <QTextBrowser>

class QUrl;

// The tag cloud of a filter area (its HTML comes from
// KvDbBuffer::loadTagWebView). A click on a tag hands the tag id to the
// owner's addChosenTag(int) when the owner is a journal manager, a to-do
// manager or a timeline window; the cloud itself stays as it is.
class BrowserTags : public QTextBrowser
{
    Q_OBJECT
public:
    BrowserTags(QWidget *owner, const QString &ownerClassName);

public Q_SLOTS:
    void handleLink(const QUrl &link);

private:
    QWidget *m_owner;
    QString m_ownerClassName;
};
