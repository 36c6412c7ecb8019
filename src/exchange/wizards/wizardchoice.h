#pragma once
// An item of the cache that a wizard page chose (a template folder, a
// template to merge into, a prompt library, collection or subcollection, a
// to-do project, a library or template to export) and that a later page
// stores into or writes out. An id alone would name a newer item once
// another window deleted the chosen one, so the choice keeps the cache's
// object with its id and the name the writer saw, and tells whether the
// item went since (HeldItem). The page that stores or writes takes the item
// as the cache has it then (live()); one that went is named and nothing is
// stored or written (WizardFrame::goneChoice).
#include "storage/kvdbbuffer.h"
#include "widgets/helditem.h"

#include <QString>
#include <QStringList>

// What the wizard frame asks of every choice, whatever its kind.
class HeldChoice
{
public:
    virtual ~HeldChoice() = default;
    // An item was chosen, and went since: deleted in this window or another,
    // or dropped by a switch of journal database.
    virtual bool went() const = 0;
    // "The <kind> "<name>" was deleted in another window.", the name as the
    // writer saw it when choosing.
    virtual QString goneText() const = 0;
    // The kind as a message names it ("template folder") and the name.
    virtual QString kind() const = 0;
    virtual QString name() const = 0;
};

namespace WizardChoices {
// "The <kind> "<name>" was deleted in another window." (the name elided).
QString goneText(const QString &kind, const QString &name);
// The kind's text, translated; `kind` is marked with QT_TRANSLATE_NOOP in
// the context "WizardChoice".
QString kindText(const char *kind);
// What an import says of a category its file names that another window
// deleted after the file was read (the store files nothing under it), one
// sentence per full path.
QStringList categoriesGoneAfterRead(const QStringList &paths);
// The same sentences as paragraphs of a page, escaped.
QString categoriesGoneAfterReadHtml(const QStringList &paths);
} // namespace WizardChoices

template<class T>
class WizardChoice : public HeldChoice
{
public:
    using Find = T *(KvDbBuffer::*)(int);

    // `kind` in lower case, marked QT_TRANSLATE_NOOP("WizardChoice", ...);
    // `find` looks the item up by id in the cache.
    WizardChoice(const char *kind, Find find)
        : m_kind(kind)
        , m_find(find)
    {
    }

    // The item chosen now (null: none).
    void choose(T *item)
    {
        m_held = item;
        m_id = item ? item->getId() : -1;
        m_name = item ? item->getName() : QString();
    }
    // The item shown as `shownName` under `id` in a list the page filled
    // earlier: false when the cache has nothing under the id any more (the
    // choice then counts as gone, named as it was shown).
    bool pick(int id, const QString &shownName)
    {
        m_held = gpBuf ? (gpBuf->*m_find)(id) : nullptr;
        m_id = id;
        m_name = m_held ? m_held->getName() : shownName;
        return m_held;
    }
    void clear() { choose(nullptr); }

    bool isChosen() const { return m_id >= 0 || m_held; }
    int id() const { return m_id; }
    // The chosen item as the cache has it now: the object chosen, or the one
    // a reload put in its place; null when none was chosen or it went.
    T *live() const
    {
        if (!isChosen() || !gpBuf)
            return nullptr;
        T *now = (gpBuf->*m_find)(m_id);
        return m_held && !HeldItem::went(m_held, now) ? now : nullptr;
    }

    bool went() const override { return isChosen() && !live(); }
    QString goneText() const override { return WizardChoices::goneText(kind(), m_name); }
    QString kind() const override { return WizardChoices::kindText(m_kind); }
    QString name() const override { return m_name; }

private:
    const char *m_kind;
    Find m_find;
    T *m_held = nullptr;
    int m_id = -1;
    QString m_name;
};
