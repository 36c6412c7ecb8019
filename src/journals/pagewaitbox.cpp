#include "journals/pagewaitbox.h"

#include "ui_pagewaitbox.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>

PageWaitBox::PageWaitBox(QWidget *parent)
    : QDialog(parent)
    , m_form(std::make_unique<Ui::PageWaitBox>())
{
    m_form->setupUi(this);
    setWindowTitle(QCoreApplication::applicationName());
    // Not modal: the window system would drop the keys typed into the
    // window behind it (HeldKeys keeps the other windows waiting instead).
    connect(m_form->stopWaitingButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_form->restartDisplayButton, &QPushButton::clicked, this, [this] { done(kRestart); });
}

bool PageWaitBox::isOwnKey(const QKeyEvent &key) const
{
    if (key.key() == Qt::Key_Escape && key.modifiers() == Qt::NoModifier)
        return true;
    const QKeySequence typed(key.keyCombination());
    for (const QPushButton *button : {m_form->stopWaitingButton, m_form->restartDisplayButton}) {
        if (button->isVisible() && QKeySequence::mnemonic(button->text()) == typed)
            return true;
    }
    return false;
}

void PageWaitBox::setRestartOffered(bool offered)
{
    m_form->restartDisplayButton->setVisible(offered);
    m_form->choiceLabel->setText(
        offered ? tr("You can wait (this box closes by itself once it answers), stop waiting (what you asked for is "
                     "not done, and nothing is lost), or restart the page display (every page is shown again from "
                     "its last copy). What you type meanwhile goes to the page once it answers.")
                : tr("You can wait (this box closes by itself once it answers) or stop waiting (what you asked for "
                     "is not done, and nothing is lost). What you type meanwhile goes to the page once it "
                     "answers."));
}

void PageWaitBox::setLoadProgressing(bool progressing)
{
    m_form->waitLabel->setText(
        progressing ? tr("The page display is still loading the page, and is making progress: a large page takes a "
                         "while.")
                    : tr("The page display has not answered yet: it is still working, for example on a large page."));
}

PageWaitBox::~PageWaitBox() = default;
