#pragma once
#include <QList>
#include <QListWidget>
#include <QString>

class KvTag;
class QAction;

// The chosen tags of an entry, a to-do or a manager window's tag filter. Rows
// show the tag texts (tag id under Qt::UserRole, -1 for a tag not stored
// yet); tagList holds the tags in the same order for the owner to read.
// Removing a tag or clearing with a refresh calls back the journal and to-do
// managers ("refreshFromTags").
class ListTags : public QListWidget
{
    Q_OBJECT
public:
    ListTags(QWidget *owner, const QString &ownerClassName);

    // Adds the stored tag with exactly this text (once), or a new unsaved tag
    // made with it. Raises the tag's entry use count in memory.
    void addTag(const QString &text);
    // Shows exactly these tags (null entries skipped); returns the size of
    // the given list, 0 for none. Leaves the list unmodified.
    int loadTagList(const QList<KvTag *> *tags);
    bool isTagInList(int id) const;
    // The writer chose each tag by its text, and the tag clean-up deletes
    // the tags that no stored item carries: a tag deleted since it was listed
    // is listed again by its text (the cached tag of that text, or a new one
    // stored with the owner's item); one read again is listed as the cached
    // object of its id. `modified` stays. Returns whether the list changed.
    bool renewDeleted();
    bool isModified() const { return modified; }

    // Read directly by the owner.
    QList<KvTag *> tagList;
    bool modified = false;

public Q_SLOTS:
    // Removes the chosen tag (its row current and selected); nothing without one.
    void removeTag();
    void clearAll(bool refresh);
    void clearAll() { clearAll(false); }

private:
    void callBackOwner();
    void appendRow(KvTag *tag);

    QWidget *m_owner;
    QString m_ownerClassName;
    QAction *m_removeAct;
};
