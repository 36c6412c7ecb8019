/*
 * Turns clicks on "Find" into signals and leaves the searching to whoever is connected. A search
 * runs from searchText(), which decides whether it is new, asks for the caret to be moved if so,
 * and then sends the text with its flags. The decision rests on the remembered text and direction
 * and on a flag that showing the dialog or ticking "Search from start" sets.
 */
#include "journals/dialogfind.h"
#include "journals/htmleditor.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DialogFind::DialogFind(QWidget *parent)
    : QDialog(parent)
{
    m_findButton = new QPushButton(tr("&Find"), this);
    // Enter in the text field presses "Find".
    m_findButton->setDefault(true);
    m_moreButton = new QPushButton(tr("&More"), this);
    m_moreButton->setCheckable(true);
    // Otherwise Enter would toggle the options while this button has the focus.
    m_moreButton->setAutoDefault(false);
    m_closeButton = new QPushButton(tr("Close"), this);
    auto *buttonBox = new QDialogButtonBox(Qt::Vertical, this);
    buttonBox->addButton(m_findButton, QDialogButtonBox::ActionRole);
    buttonBox->addButton(m_moreButton, QDialogButtonBox::ActionRole);
    buttonBox->addButton(m_closeButton, QDialogButtonBox::ActionRole);

    m_extension = new QWidget(this);
    m_backwardCheck = new QCheckBox(tr("Search &backward"), m_extension);
    m_wrapCheck = new QCheckBox(tr("Wrap Search"), m_extension);
    auto *extensionLayout = new QVBoxLayout(m_extension);
    extensionLayout->setContentsMargins(0, 0, 0, 0);
    extensionLayout->addWidget(m_backwardCheck);
    extensionLayout->addWidget(m_wrapCheck);
    connect(m_moreButton, &QPushButton::toggled, m_extension, &QWidget::setVisible);

    auto *findLabel = new QLabel(tr("Find &what:"), this);
    m_findLine = new QLineEdit(this);
    m_findLine->setObjectName(QStringLiteral("findWhatEdit"));
    findLabel->setBuddy(m_findLine);
    m_caseCheck = new QCheckBox(tr("Match &case"), this);
    m_fromStartCheck = new QCheckBox(tr("Search from &start"), this);
    m_fromStartCheck->setChecked(true);
    // Ticking the box makes the next search a new one; unticking it leaves a pending new search
    // pending.
    connect(m_fromStartCheck, &QCheckBox::toggled, this, [this](bool on) { m_newSearch = m_newSearch || on; });

    auto *findRow = new QHBoxLayout;
    findRow->addWidget(findLabel);
    findRow->addWidget(m_findLine);
    auto *leftColumn = new QVBoxLayout;
    leftColumn->addLayout(findRow);
    leftColumn->addWidget(m_caseCheck);
    leftColumn->addWidget(m_fromStartCheck);
    leftColumn->addStretch(1);

    auto *grid = new QGridLayout(this);
    // The dialog always takes its size hint, so it grows and shrinks with "More".
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->addLayout(leftColumn, 0, 0);
    grid->addWidget(buttonBox, 0, 1);
    grid->addWidget(m_extension, 1, 0, 1, 2);

    setWindowTitle(tr("Find Text in Journal Entry"));
    // Matches the unchecked "More" button, whose toggled signal drives the visibility from here
    // on.
    m_extension->hide();

    connect(m_findButton, &QPushButton::clicked, this, &DialogFind::searchText);
    connect(m_closeButton, &QPushButton::clicked, this, &DialogFind::closeDialog);
    // With a parent of another class the start request has no receiver from here, and searches go
    // on from wherever the caret is.
    if (auto *editor = qobject_cast<HtmlEditor *>(parent)) {
        connect(this, &DialogFind::searchStartRequested, editor,
                [editor](bool atEnd) { atEnd ? editor->moveToBottom() : editor->moveToTop(); });
    }
}

void DialogFind::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The writer may have moved the caret or edited the page while the dialog was hidden, so the
    // old search is not continued.
    m_newSearch = true;
    m_findLine->setFocus(Qt::OtherFocusReason);
    raise();
    activateWindow();
}

// With "cat" typed and the start box ticked, the first click moves the caret to the top and finds
// the first "cat"; the second click skips the move and finds the next one. A change of the case or
// wrap option alone does not start over.
QString DialogFind::searchText()
{
    const QString text = m_findLine->text();
    const PageFind::Flags flags = findFlags();
    const bool backward = flags.testFlag(PageFind::FindBackward);
    const bool newSearch = m_newSearch || text != m_lastText || backward != m_lastBackward;
    // Cleared even when the text is empty or the start box is unticked. Typing a text later
    // differs from the remembered one, and ticking the box sets the flag again, so no new search
    // is missed.
    m_newSearch = false;
    m_lastText = text;
    m_lastBackward = backward;
    // An empty text finds nothing: the caret stays where the writer left it.
    if (newSearch && m_fromStartCheck->isChecked() && !text.isEmpty())
        Q_EMIT searchStartRequested(backward);
    // Sent after the start request, because the search begins at the caret that request has moved.
    findInTarget(text, flags);
    return text;
}

bool DialogFind::closeDialog() { return close(); }

PageFind::Flags DialogFind::findFlags() const
{
    PageFind::Flags flags;
    flags.setFlag(PageFind::FindBackward, m_backwardCheck->isChecked());
    flags.setFlag(PageFind::FindCaseSensitively, m_caseCheck->isChecked());
    flags.setFlag(PageFind::FindWrapsAroundDocument, m_wrapCheck->isChecked());
    return flags;
}

// The page editor connects findRequested to its own find, which selects the
// next (or previous) occurrence from the current selection.
void DialogFind::findInTarget(const QString &text, PageFind::Flags flags)
{
    Q_EMIT findRequested(text, flags);
}
