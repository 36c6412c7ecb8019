#pragma once
// Walks a wizard offscreen the way the writer does: through its buttons.
#include "../exchangefixture.h"
#include "base/quotedtext.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWizard>
#include <QWizardPage>
#include <QSignalSpy>
#include <QTest>

namespace WizardWalker {

// The forward button of the current page: Continue, or Continue on a commit page.
inline QAbstractButton *forwardButton(QWizard *wizard)
{
    QAbstractButton *commit = wizard->button(QWizard::CommitButton);
    return commit->isVisible() ? commit : wizard->button(QWizard::NextButton);
}

inline bool canGoOn(QWizard *wizard)
{
    QAbstractButton *button = forwardButton(wizard);
    return button->isVisible() && button->isEnabled();
}

// Presses the forward button; true when another page came.
inline bool next(QWizard *wizard)
{
    const int before = wizard->currentId();
    QAbstractButton *button = forwardButton(wizard);
    if (button->isVisible())
        button->click();
    return wizard->currentId() != before;
}

// Presses "Go Back"; true when the page changed.
inline bool back(QWizard *wizard)
{
    const int before = wizard->currentId();
    QAbstractButton *button = wizard->button(QWizard::BackButton);
    if (button->isVisible())
        button->click();
    return wizard->currentId() != before;
}

template<class W = QWidget>
W *child(QWizard *wizard, const char *name)
{
    return wizard->currentPage()->findChild<W *>(QLatin1String(name));
}

inline QString pageName(QWizard *wizard)
{
    return wizard->currentPage() ? wizard->currentPage()->objectName() : QString();
}

// Every label text of the current page, its subtitle first, without the
// invisible isolates around names.
inline QString pageText(QWizard *wizard)
{
    QString text = wizard->currentPage()->subTitle();
    for (QLabel *label : wizard->currentPage()->findChildren<QLabel *>())
        text += QLatin1Char('\n') + label->text();
    return QuotedText::withoutIsolates(text);
}

} // namespace WizardWalker
