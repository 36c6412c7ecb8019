#pragma once
// The pages that the contact and place details share: a postal address
// (AddressPage; a contact has two, a place one), three e-mail addresses above
// three phone numbers (PhoneEmailPage; the window names the six fields), and
// the category and bookmark associations with their small tool bars
// (AssociationsPage). Each page shows and reads values only; the window says
// whose values they are and when they are stored.
#include "model/itemdomains.h"
#include "widgets/kepttext.h"

#include <QGroupBox>
#include <QIcon>
#include <QList>
#include <QStringList>

#include <memory>

class KvAddress;
class KvBookmark;
class KvCategory;
class ListBookmarks;
class ListCategories;
class QComboBox;
class QLineEdit;

namespace Ui {
class AddressPage;
class PhoneEmailPage;
} // namespace Ui

// A stored text shown in an editable combo box that a form writes back: the
// item with exactly this text (case included) becomes current; a text that
// no item has is inserted as item 1 and made current, so that it shows (a
// screenful of a long text: the box's line field shows the text, or its part).
// Until the writer changes what the box shows, the form gets back the stored
// text exactly as it was (the box's line field alone would end it at 32,767
// characters). As KeptText, it merges with what the item holds at a save
// and is renewed by what the save stored.
class ComboText
{
public:
    void show(QComboBox *combo, const QString &text);
    // The stored text, or what the box shows once the writer changed it
    // (typed text included).
    QString text(const QComboBox *combo) const;

    // The stored text the box stands for: what show() or renew() was given.
    const QString &stored() const { return m_stored; }
    // Whether the writer changed the box since show() or renew().
    bool edited(const QComboBox *combo) const { return text(combo) != m_stored; }
    // What a save stores for the box while the item holds `now`; see SaveMerge.
    QString merged(const QComboBox *combo, const QString &now, SaveMerge &merge, const QString &label) const
    {
        return merge.pick(label, m_stored, text(combo), now);
    }
    // The box now stands for `stored`: left as it is (cursor and undo of
    // its line field with it) where it gives that text back already, else
    // shown as show() does.
    void renew(QComboBox *combo, const QString &stored);

private:
    KeptText m_kept;
    QString m_stored;
    QString m_item; // the item shown for it
};

// Name, kind ("Home", "Work", "Other" or typed), two street lines, city,
// state, country and zip. State and country offer the cache's fixed lists;
// all three boxes take typed text.
class AddressPage : public QGroupBox
{
    Q_OBJECT
public:
    explicit AddressPage(QWidget *parent = nullptr);
    ~AddressPage() override;

    // Empty fields; the empty first item of each box.
    void clear();
    // The address's eight texts (not its id).
    void showAddress(const KvAddress &address);
    // The page's texts as an address without an id: a text the writer left
    // alone exactly as shown.
    KvAddress address() const;
    // After a save: the fields stand for the address's texts (see KeptText::renew).
    void renewAddress(const KvAddress &address);
    // The single-line fields, for their typed marks.
    QList<QLineEdit *> lines() const;

private:
    std::unique_ptr<Ui::AddressPage> ui;
    KeptText m_lines[5]; // name, street 1, street 2, city, zip, as lines() lists them
    ComboText m_state;
    ComboText m_country;
    ComboText m_kind;
};

// Three e-mail lines and, below their labels, three phone lines side by side.
class PhoneEmailPage : public QGroupBox
{
    Q_OBJECT
public:
    // Three labels each, in field order.
    PhoneEmailPage(const QStringList &emailLabels, const QStringList &phoneLabels, QWidget *parent = nullptr);
    ~PhoneEmailPage() override;

    void clear();
    void setEmails(const QStringList &emails);
    void setPhones(const QStringList &phones);
    // A text the writer left alone exactly as shown.
    QStringList emails() const;
    QStringList phones() const;
    // After a save: the lines stand for these texts (see KeptText::renew).
    void renewEmails(const QStringList &emails);
    void renewPhones(const QStringList &phones);
    QList<QLineEdit *> lines() const;

private:
    QList<QLineEdit *> emailLines() const;
    QList<QLineEdit *> phoneLines() const;

    std::unique_ptr<Ui::PhoneEmailPage> ui;
    KeptText m_emails[3];
    KeptText m_phones[3];
};

// The categories (left) and bookmarks (right) of the shown item. The lists
// belong to the owner window: the category chooser and the bookmark picker
// work for it, and the picker hands its choice to the owner's
// addBookmark(KvBookmark*), which adds it here.
class AssociationsPage : public QGroupBox
{
    Q_OBJECT
public:
    struct Texts
    {
        QString bookmarkToolBar; // title of the bookmark tool bar
        QString openBookmark;    // the gear menu's one action
        QString openBookmarkTip; // its status tip (may be empty)
    };
    struct Icons
    {
        QIcon plus;
        QIcon minus;
        QIcon gear;
        QSize size;
    };
    AssociationsPage(QWidget *owner, BookmarkDomain domain, const Texts &texts, const Icons &icons);

    ListCategories *categoryList() const { return m_categories; }
    ListBookmarks *bookmarkList() const { return m_bookmarks; }
    // Shows exactly these (null entries skipped); both lists count as unchanged.
    void showLists(const QList<KvCategory *> &categories, const QList<KvBookmark *> &bookmarks);
    void clear();
    QList<KvCategory *> categories() const;
    QList<KvBookmark *> bookmarks() const;
    void markUnmodified();
    // After a save: a list that does not hold what was stored shows it; both
    // count as unchanged.
    void renewLists(const QList<KvCategory *> &categories, const QList<KvBookmark *> &bookmarks);

private:
    ListCategories *m_categories;
    ListBookmarks *m_bookmarks;
};
