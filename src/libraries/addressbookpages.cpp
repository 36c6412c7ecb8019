#include "libraries/addressbookpages.h"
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

namespace ComboText {

void show(QComboBox *combo, const QString &text)
{
    int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        combo->insertItem(1, text);
        index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    }
    combo->setCurrentIndex(index);
}

} // namespace ComboText

// ---- Address ----

AddressPage::AddressPage(QWidget *parent)
    : QGroupBox(parent)
    , ui(std::make_unique<Ui::AddressPage>())
{
    ui->setupUi(this);
    if (gpBuf) {
        gpBuf->loadStateCombo(ui->stateCombo);
        gpBuf->loadCountryCombo(ui->countryCombo);
    }
}

AddressPage::~AddressPage() = default;

void AddressPage::clear()
{
    for (QLineEdit *line : lines())
        line->setText(QString());
    for (QComboBox *combo : {ui->stateCombo, ui->countryCombo, ui->kindCombo})
        combo->setCurrentIndex(0);
}

void AddressPage::showAddress(const KvAddress &address)
{
    ui->nameLine->setText(address.getName());
    ui->street1Line->setText(address.getStreet1());
    ui->street2Line->setText(address.getStreet2());
    ui->cityLine->setText(address.getCity());
    ui->zipLine->setText(address.getZip());
    ComboText::show(ui->stateCombo, address.getState());
    ComboText::show(ui->countryCombo, address.getCountry());
    ComboText::show(ui->kindCombo, address.getType());
}

KvAddress AddressPage::address() const
{
    return KvAddress(-1, ui->nameLine->text(), ui->street1Line->text(), ui->street2Line->text(), ui->cityLine->text(),
                     ui->stateCombo->currentText(), ui->countryCombo->currentText(), ui->zipLine->text(),
                     ui->kindCombo->currentText());
}

QList<QLineEdit *> AddressPage::lines() const
{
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
    const QStringList texts = emailLabels + phoneLabels;
    for (int i = 0; i < labels.size() && i < texts.size(); ++i)
        labels.at(i)->setText(texts.at(i));
}

PhoneEmailPage::~PhoneEmailPage() = default;

void PhoneEmailPage::clear()
{
    for (QLineEdit *line : lines())
        line->setText(QString());
}

void PhoneEmailPage::setEmails(const QStringList &emails)
{
    const QList<QLineEdit *> fields{ui->email1Line, ui->email2Line, ui->email3Line};
    for (int i = 0; i < fields.size(); ++i)
        fields.at(i)->setText(emails.value(i));
}

void PhoneEmailPage::setPhones(const QStringList &phones)
{
    const QList<QLineEdit *> fields{ui->phone1Line, ui->phone2Line, ui->phone3Line};
    for (int i = 0; i < fields.size(); ++i)
        fields.at(i)->setText(phones.value(i));
}

QStringList PhoneEmailPage::emails() const
{
    return {ui->email1Line->text(), ui->email2Line->text(), ui->email3Line->text()};
}

QStringList PhoneEmailPage::phones() const
{
    return {ui->phone1Line->text(), ui->phone2Line->text(), ui->phone3Line->text()};
}

QList<QLineEdit *> PhoneEmailPage::lines() const
{
    return {ui->email1Line, ui->email2Line, ui->email3Line, ui->phone1Line, ui->phone2Line, ui->phone3Line};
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
    markUnmodified();
}

void AssociationsPage::clear()
{
    m_categories->clearAll();
    m_bookmarks->clearAll();
}

QList<KvCategory *> AssociationsPage::categories() const
{
    return m_categories->categoryList;
}

QList<KvBookmark *> AssociationsPage::bookmarks() const
{
    return m_bookmarks->bookmarkList;
}

void AssociationsPage::markUnmodified()
{
    m_categories->modified = false;
    m_bookmarks->modified = false;
}
