#pragma once
#include "journals/findflags.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// The entry editor's modeless find dialog for one page. Each click on "Find"
// searches the page editor given as parent for the next occurrence of the
// typed text; "More" shows the backward and wrap-around options. Shown, it
// takes the keyboard at once, in "Find what" (without a window manager
// nothing else gives a new window the keyboard).
class DialogFind : public QDialog
{
    Q_OBJECT
public:
    // The parent is the page editor to search.
    explicit DialogFind(QWidget *parent);

public Q_SLOTS:
    // Searches once; returns the searched text.
    QString searchText();
    bool closeDialog();

Q_SIGNALS:
    // One search of the page for `text`; the page editor runs it.
    void findRequested(const QString &text, PageFind::Flags flags);

protected:
    void showEvent(QShowEvent *event) override;

private:
    PageFind::Flags findFlags() const;
    void findInTarget(const QString &text, PageFind::Flags flags);

    QLineEdit *m_findLine = nullptr;
    QCheckBox *m_caseCheck = nullptr;
    QCheckBox *m_fromStartCheck = nullptr;
    QCheckBox *m_backwardCheck = nullptr;
    QCheckBox *m_wrapCheck = nullptr;
    QPushButton *m_findButton = nullptr;
    QPushButton *m_moreButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QWidget *m_extension = nullptr;
};
