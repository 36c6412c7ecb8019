/*
 * Moves stored values into the widgets of the detail pages, reads them back, and after a save
 * makes the widgets stand for what was saved. Each text field has a partner, a KeptText or a
 * ComboText, that is given the stored text when the field is filled and is asked for it when the
 * page is read. Fields and partners are matched by position only, so the lists of fields set the
 * order that the filling, reading and renewing loops share. The association lists work
 * differently: they hold pointers to categories and bookmarks, and a flag in each list tells
 * whether it was changed.
 */
#include "libraries/addressbookpages.h"
#include "base/longtext.h"
#include "libraries/samelinks.h"
#include "model/kvaddress.h"
#include "storage/kvdbbuffer.h"
#include "ui_addresspage.h"
#include "ui_phoneemailpage.h"
#include "widgets/listbookmarks.h"
#include "widgets/listcategories.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

// ---- Combo box texts ----

void ComboText::show(QComboBox *combo, const QString &text)
{
    // The box measures every item as it opens: a long text's item holds a
    // screenful of it, its line field the text (or its part).
    m_item = LongText::screenful(text);
    int index = combo->findText(m_item, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        combo->insertItem(1, m_item);
        // Searched again rather than taken as 1: in an empty box Qt puts the new item at 0, and an
        // index of 1 would then select nothing.
        index = combo->findText(m_item, Qt::MatchExactly | Qt::MatchCaseSensitive);
    }
    combo->setCurrentIndex(index);
    // This has to follow setCurrentIndex(), which writes the item's text into the line field. For
    // a long text that is just the screenful, and in the other order it would replace the text
    // shown here.
    if (QLineEdit *line = combo->lineEdit())
        m_kept.show(line, text);
    m_stored = text;
}

QString ComboText::text(const QComboBox *combo) const
{
    // With a line field, KeptText decides between stored and typed text. Without one, the current
    // item is compared with the one show() chose: if it is still that item, the whole stored text
    // is returned, not the shortened text of the item.
    if (const QLineEdit *line = combo->lineEdit())
        return m_kept.text(line);
    return combo->currentText() == m_item ? m_stored : combo->currentText();
}

void ComboText::renew(QComboBox *combo, const QString &stored)
{
    QLineEdit *line = combo->lineEdit();
    // A box without a line field takes this way even when its text is right, because only show()
    // brings m_item up to date, and text() needs m_item for such a box.
    if (!line || text(combo) != stored) {
        show(combo, stored);
        return;
    }
    // Reached when the box already gives back the saved text, for example after the writer typed
    // "Work" and "Work" was stored. Only the remembered text changes, so edited() turns false
    // while the line field is not refilled.
    m_kept.renew(line, stored);
    m_stored = stored;
}

// ---- Address ----

AddressPage::AddressPage(QWidget *parent)
    : QGroupBox(parent)
    , ui(std::make_unique<Ui::AddressPage>())
{
    ui->setupUi(this);
    // Without the cache the two boxes keep the items the form gave them; show() still works, as it
    // inserts a text it does not find.
    if (gpBuf) {
        gpBuf->loadStateCombo(ui->stateCombo);
        gpBuf->loadCountryCombo(ui->countryCombo);
    }
}

// Defined here, where ui_addresspage.h is included: the header only declares Ui::AddressPage, and
// unique_ptr needs the complete type to delete it.
AddressPage::~AddressPage() = default;

void AddressPage::clear()
{
    // Going through showAddress() also resets the remembered texts, so address() does not return
    // texts of the address shown before.
    showAddress(KvAddress()); // empty texts: the empty first item of each box
}

void AddressPage::showAddress(const KvAddress &address)
{
    // The order must be that of lines(): zip is fifth here and goes to m_lines[4], although state
    // and country stand before it in an address.
    const QString texts[] = {address.getName(), address.getStreet1(), address.getStreet2(), address.getCity(),
                             address.getZip()};
    const QList<QLineEdit *> fields = lines();
    for (int i = 0; i < fields.size(); ++i)
        m_lines[i].show(fields.at(i), texts[i]);
    m_state.show(ui->stateCombo, address.getState());
    m_country.show(ui->countryCombo, address.getCountry());
    m_kind.show(ui->kindCombo, address.getType());
}

KvAddress AddressPage::address() const
{
    // The id is -1, so a caller that needs the stored address's id must keep it itself. The
    // arguments follow the KvAddress constructor, which is why m_lines[4], the zip, comes after
    // state and country.
    return KvAddress(-1, m_lines[0].text(ui->nameLine), m_lines[1].text(ui->street1Line),
                     m_lines[2].text(ui->street2Line), m_lines[3].text(ui->cityLine), m_state.text(ui->stateCombo),
                     m_country.text(ui->countryCombo), m_lines[4].text(ui->zipLine), m_kind.text(ui->kindCombo));
}

void AddressPage::renewAddress(const KvAddress &address)
{
    // Same order as in showAddress(); each text must meet the partner that was given its
    // predecessor.
    const QString texts[] = {address.getName(), address.getStreet1(), address.getStreet2(), address.getCity(),
                             address.getZip()};
    const QList<QLineEdit *> fields = lines();
    for (int i = 0; i < fields.size(); ++i)
        m_lines[i].renew(fields.at(i), texts[i]);
    m_state.renew(ui->stateCombo, address.getState());
    m_country.renew(ui->countryCombo, address.getCountry());
    m_kind.renew(ui->kindCombo, address.getType());
}

QList<QLineEdit *> AddressPage::lines() const
{
    // The position here is the index into m_lines. A further field needs a larger m_lines and an
    // entry at the same place in the text arrays of showAddress() and renewAddress().
    return {ui->nameLine, ui->street1Line, ui->street2Line, ui->cityLine, ui->zipLine};
}

// ---- Phones and e-mails ----

PhoneEmailPage::PhoneEmailPage(const QStringList &emailLabels, const QStringList &phoneLabels, QWidget *parent)
    : QGroupBox(parent)
    , ui(std::make_unique<Ui::PhoneEmailPage>())
{
    ui->setupUi(this);
    const QList<QLabel *> labels{ui->email1Label, ui->email2Label, ui->email3Label,
                                 ui->phone1Label, ui->phone2Label, ui->phone3Label};
    // The lists are joined, so the phone labels land on the phone fields only when there are
    // exactly three e-mail labels: the fourth text goes to phone1Label.
    const QStringList texts = emailLabels + phoneLabels;
    for (int i = 0; i < labels.size() && i < texts.size(); ++i)
        labels.at(i)->setText(texts.at(i));
}

PhoneEmailPage::~PhoneEmailPage() = default;

void PhoneEmailPage::clear()
{
    // An empty list empties all three lines, since value(i) gives an empty string past the end.
    setEmails({});
    setPhones({});
}

void PhoneEmailPage::setEmails(const QStringList &emails)
{
    const QList<QLineEdit *> fields = emailLines();
    for (int i = 0; i < fields.size(); ++i)
        m_emails[i].show(fields.at(i), emails.value(i));
}

void PhoneEmailPage::setPhones(const QStringList &phones)
{
    const QList<QLineEdit *> fields = phoneLines();
    for (int i = 0; i < fields.size(); ++i)
        m_phones[i].show(fields.at(i), phones.value(i));
}

void PhoneEmailPage::renewEmails(const QStringList &emails)
{
    const QList<QLineEdit *> fields = emailLines();
    for (int i = 0; i < fields.size(); ++i)
        m_emails[i].renew(fields.at(i), emails.value(i));
}

void PhoneEmailPage::renewPhones(const QStringList &phones)
{
    const QList<QLineEdit *> fields = phoneLines();
    for (int i = 0; i < fields.size(); ++i)
        m_phones[i].renew(fields.at(i), phones.value(i));
}

QStringList PhoneEmailPage::emails() const
{
    // Holds three entries, empty ones included, so that the position still tells which field a
    // text came from.
    QStringList texts;
    const QList<QLineEdit *> fields = emailLines();
    for (int i = 0; i < fields.size(); ++i)
        texts << m_emails[i].text(fields.at(i));
    return texts;
}

QStringList PhoneEmailPage::phones() const
{
    QStringList texts;
    const QList<QLineEdit *> fields = phoneLines();
    for (int i = 0; i < fields.size(); ++i)
        texts << m_phones[i].text(fields.at(i));
    return texts;
}

QList<QLineEdit *> PhoneEmailPage::emailLines() const
{
    return {ui->email1Line, ui->email2Line, ui->email3Line};
}

QList<QLineEdit *> PhoneEmailPage::phoneLines() const
{
    return {ui->phone1Line, ui->phone2Line, ui->phone3Line};
}

QList<QLineEdit *> PhoneEmailPage::lines() const
{
    return emailLines() + phoneLines();
}

// ---- Associations ----

AssociationsPage::AssociationsPage(QWidget *owner, BookmarkDomain domain, const Texts &texts, const Icons &icons)
    : QGroupBox(owner)
    , m_categories(new ListCategories(owner, TD_CONTACTS_PLACES))
    , m_bookmarks(new ListBookmarks(owner, domain))
{
    setObjectName(QStringLiteral("associationsPage"));
    m_categories->setObjectName(QStringLiteral("categoryList"));
    m_categories->setAlternatingRowColors(true);
    m_bookmarks->setObjectName(QStringLiteral("bookmarkList"));
    m_bookmarks->setWordWrap(true);
    m_bookmarks->setAlternatingRowColors(true);

    // Adding the lists to this grid makes them children of the page, though they were constructed
    // with the owner as argument; Qt deletes them with the page. Headings take row 0, the lists
    // rows 1 and 2, the tool bars row 3.
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("Categories"), this), 0, 0);
    grid->addWidget(new QLabel(tr("Bookmarks"), this), 0, 1);
    grid->addWidget(m_categories, 1, 0, 2, 1);
    grid->addWidget(m_bookmarks, 1, 1, 2, 1);

    auto *categoryBar = new QToolBar(tr("Cat ToolBar"), this);
    categoryBar->setObjectName(QStringLiteral("categoryToolBar"));
    categoryBar->setIconSize(icons.size);
    QObject::connect(categoryBar->addAction(icons.plus, tr("Select the associated categories")), &QAction::triggered,
                     m_categories, &ListCategories::selectCategories);
    grid->addWidget(categoryBar, 3, 0, Qt::AlignRight);

    auto *bookmarkBar = new QToolBar(texts.bookmarkToolBar, this);
    bookmarkBar->setObjectName(QStringLiteral("bookmarkToolBar"));
    bookmarkBar->setIconSize(icons.size);
    QObject::connect(bookmarkBar->addAction(icons.plus, tr("Add Bookmark Association")), &QAction::triggered,
                     m_bookmarks, &ListBookmarks::selectBookmark);
    bookmarkBar->addSeparator();
    QObject::connect(bookmarkBar->addAction(icons.minus, tr("Remove Bookmark Association")), &QAction::triggered,
                     m_bookmarks, &ListBookmarks::removeBookmark);
    bookmarkBar->addSeparator();
    auto *gear = new QToolButton(bookmarkBar);
    gear->setIcon(icons.gear);
    gear->setToolTip(tr("Click on Arrow to Get More Commands"));
    gear->setPopupMode(QToolButton::MenuButtonPopup);
    // setMenu() does not take ownership, so the menu gets the button as its parent and is deleted
    // with it.
    auto *menu = new QMenu(gear);
    QAction *open = menu->addAction(texts.openBookmark);
    open->setStatusTip(texts.openBookmarkTip);
    QObject::connect(open, &QAction::triggered, m_bookmarks, &ListBookmarks::openBookmark);
    gear->setMenu(menu);
    bookmarkBar->addWidget(gear);
    grid->addWidget(bookmarkBar, 3, 1, Qt::AlignRight);
}

void AssociationsPage::showLists(const QList<KvCategory *> &categories, const QList<KvBookmark *> &bookmarks)
{
    clear();
    m_categories->loadCategoryList(&categories);
    for (KvBookmark *bookmark : bookmarks)
        m_bookmarks->addBookmarkItem(bookmark); // skips a null one
    // Comes last, so that filling the lists does not count as a change by the writer.
    markUnmodified();
}

void AssociationsPage::clear()
{
    m_categories->clearAll();
    m_bookmarks->clearAll();
}

QList<KvCategory *> AssociationsPage::categories() const
{
    // Returned by value, so the caller's list keeps its entries when the page is cleared or shows
    // another item.
    return m_categories->categoryList;
}

QList<KvBookmark *> AssociationsPage::bookmarks() const
{
    return m_bookmarks->bookmarkList;
}

void AssociationsPage::renewLists(const QList<KvCategory *> &categories, const QList<KvBookmark *> &bookmarks)
{
    if (!sameLinks(m_categories->categoryList, categories))
        m_categories->loadCategoryList(&categories);
    // A list that already holds the stored links is not rebuilt. Otherwise it is emptied first,
    // because the loop adds one bookmark at a time to what is there.
    if (!sameLinks(m_bookmarks->bookmarkList, bookmarks)) {
        m_bookmarks->clearAll();
        for (KvBookmark *bookmark : bookmarks)
            m_bookmarks->addBookmarkItem(bookmark);
    }
    markUnmodified();
}

void AssociationsPage::markUnmodified()
{
    m_categories->modified = false;
    m_bookmarks->modified = false;
}
