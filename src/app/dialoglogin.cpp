#include "app/dialoglogin.h"
#include "app/appmessages.h"
#include "app/dialogadduser.h"
#include "app/dialogpasswordhint.h"
#include "app/kvdbmaster.h"
#include "app/kvuser.h"
#include "base/owndialogs.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct Flavour
{
    const char *title;
    const char *header;
    const char *side;
};
const Flavour kMeridane{"Login to Meridane", ":/images_mn/LoginHeader.png", ":/images_mn/symbol.png"};
const Flavour kVellumo{"Login to Vellumo", ":/images_vl/LoginHeader.png", ":/images_vl/rainbow4.jpg"};

QLabel *pictureLabel(const char *resource)
{
    auto *label = new QLabel;
    label->setPixmap(QPixmap(QLatin1String(resource)));
    return label;
}

template<typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}
} // namespace

DialogLogin::DialogLogin(QWidget *parent)
    : QDialog(parent)
{
    initializeLayout();
    initializeContent();
    initializeConnections();
}

void DialogLogin::initializeLayout()
{
    const Flavour &flavour = KV_APP_VL ? kVellumo : kMeridane;
    setWindowTitle(QLatin1String(flavour.title));

    m_writerBox = named(new QComboBox, "writerBox");
    m_writerBox->setEditable(true);
    m_writerBox->setInsertPolicy(QComboBox::NoInsert);
    m_writerBox->installEventFilter(this);
    m_addWriterButton = named(new QToolButton, "addWriterButton");
    m_addWriterButton->setText(tr("Add Writer..."));
    m_descriptionBox = named(new QTextEdit, "descriptionBox");
    m_descriptionBox->setReadOnly(true);
    m_descriptionBox->setMaximumHeight(60);
    m_passwordField = named(new QLineEdit, "passwordField");
    m_passwordField->setEchoMode(QLineEdit::Password);
    m_hintButton = named(new QToolButton, "hintButton");
    m_hintButton->setText(tr("Password Hint"));
    m_okButton = named(new QPushButton(tr("OK")), "okButton");
    m_cancelButton = named(new QPushButton(tr("Cancel")), "cancelButton");
    // Both in the action role: the box itself accepts or rejects nothing.
    m_buttonBox = new QDialogButtonBox(Qt::Horizontal);
    m_buttonBox->addButton(m_okButton, QDialogButtonBox::ActionRole);
    m_buttonBox->addButton(m_cancelButton, QDialogButtonBox::ActionRole);

    auto *loginGrid = new QGridLayout;
    loginGrid->addWidget(new QLabel(tr("Writer: ")), 0, 0, 1, 2);
    loginGrid->addWidget(m_writerBox, 1, 0);
    loginGrid->addWidget(m_addWriterButton, 1, 1);
    loginGrid->addWidget(m_descriptionBox, 2, 0, 1, 2);
    loginGrid->addWidget(new QLabel(tr("Password: ")), 3, 0, 1, 2);
    loginGrid->addWidget(m_passwordField, 4, 0);
    loginGrid->addWidget(m_hintButton, 4, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_buttonBox, 0, Qt::AlignHCenter);
    loginGrid->addLayout(buttons, 5, 0, 1, 2);
    auto *loginBox = new QGroupBox(tr("Login"));
    loginBox->setLayout(loginGrid);

    m_progressBar = named(new QProgressBar, "progressBar");
    m_progressBar->setRange(0, 100);
    m_statusLabel = named(new QLabel, "statusLabel");
    auto *version =
        new QLabel(QStringLiteral("<font size='small'><span style='color:#327086'>Version ")
                   + (gpMaster ? gpMaster->getVersionNumber() : QStringLiteral("Unknown")) + QStringLiteral("</font>"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(pictureLabel(flavour.header), 0, 0);
    grid->addWidget(loginBox, 1, 0);
    grid->addWidget(pictureLabel(flavour.side), 0, 1, 3, 1, Qt::AlignTop);
    grid->addWidget(version, 2, 0, Qt::AlignHCenter);
    grid->addWidget(m_progressBar, 3, 0, 1, 8);
    grid->addWidget(m_statusLabel, 4, 0, 1, 8);
    // Made the default once it is in the dialog: only then does the dialog
    // keep it as its default, which Return in a field presses however often
    // Tab has gone round the buttons.
    m_okButton->setDefault(true);

    setMaximumSize(590, 370);
    resize(590, 370);
}

void DialogLogin::initializeContent()
{
    if (!gpMaster)
        return;
    for (KvUser *writer : gpMaster->userMap()) {
        if (writer)
            m_writerBox->addItem(writer->getLoginName(), writer->getId());
    }
    const int last = m_writerBox->findText(gpMaster->getLastUserName(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (last >= 0) {
        m_writerBox->setCurrentIndex(last);
        if (KvUser *writer = gpMaster->getUser(m_writerBox->itemData(last).toInt()))
            showDescription(writer->getDescription());
    }
    // Whenever a writer's name shows (the last writer's, or the first
    // listed where none was recorded, as after a crash), what is typed at
    // once is the password, and must not show in plain sight in the writer box.
    if (m_writerBox->currentIndex() >= 0)
        m_passwordField->setFocus();
}

void DialogLogin::initializeConnections()
{
    connect(m_addWriterButton, &QToolButton::clicked, this, &DialogLogin::addUser);
    connect(m_hintButton, &QToolButton::clicked, this, &DialogLogin::showPasswordHint);
    connect(m_okButton, &QPushButton::clicked, this, &DialogLogin::clickedOk);
    connect(m_cancelButton, &QPushButton::clicked, this, &DialogLogin::reject);
    connect(m_writerBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { changedLoginName(m_writerBox->itemText(index)); });
    // A name chosen from the list: the password comes next.
    connect(m_writerBox, &QComboBox::activated, this, [this] { m_passwordField->setFocus(); });
}

bool DialogLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_writerBox && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool returnKey = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        // With the list open, Return chooses a name from it (the password comes next).
        if (returnKey && modifiers == Qt::NoModifier && !m_writerBox->view()->isVisible()) {
            QDialog::keyPressEvent(key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DialogLogin::showDescription(const QString &description)
{
    // As written, its line breaks kept.
    QString lines = description;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_descriptionBox->setHtml(QStringLiteral("<font color='#666'>")
                              + lines.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))
                              + QStringLiteral("</font>"));
}

int DialogLogin::getUserLoginId() const
{
    KvUser *writer = gpMaster ? gpMaster->getUser(m_writerBox->currentText()) : nullptr;
    return writer ? writer->getId() : -1;
}

int DialogLogin::showProgressValue(int value, const QString &text)
{
    const int previous = m_progressBar->value();
    m_progressBar->setValue(value);
    m_statusLabel->setText(text);
    // Paint the step now: start-up does not return to the event loop
    // between its steps.
    m_progressBar->repaint();
    m_statusLabel->repaint();
    Q_EMIT progressShown(value, text);
    return previous;
}

void DialogLogin::addUser()
{
    DialogAddUser dialog(this);
    if (OwnDialogs::exec(dialog) != QDialog::Accepted || !dialog.getUser())
        return;
    KvUser *writer = dialog.getUser();
    m_writerBox->addItem(writer->getLoginName(), writer->getId());
    m_writerBox->setCurrentIndex(m_writerBox->findData(writer->getId()));
    m_passwordField->setFocus();
}

void DialogLogin::changedLoginName(const QString &name)
{
    if (KvUser *writer = gpMaster ? gpMaster->getUser(name) : nullptr)
        showDescription(writer->getDescription());
}

void DialogLogin::clickedOk()
{
    if (gpMaster && gpMaster->checkPassword(m_writerBox->currentText(), m_passwordField->text())) {
        accept();
        return;
    }
    AppMessages::informRich(tr("Invalid password for this Writer"),
                            tr("<em>Note that the password is case-sensitive</em>"));
}

void DialogLogin::showPasswordHint()
{
    // Whole, however long: it is the writer's way back in.
    const QString hint = gpMaster ? gpMaster->getPasswordHint(m_writerBox->currentText()) : QString();
    DialogPasswordHint box(hint, this);
    OwnDialogs::exec(box);
}
