#pragma once
#include "journals/findflags.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// The entry editor's modeless find dialog for one page. Each click on "Find"
// searches the page editor given as parent for the next occurrence of the
// typed text; "More" shows the backward and wrap-around options. With
// "Search from start" ticked, a new search (the first since the dialog
// showed, one for another text or the other way, or the first since the box
// was ticked) starts at the start of the page (at its end backward); the
// clicks after it go on from the occurrence found. Shown, it takes the
// keyboard at once, in "Find what" (without a window manager nothing else
// gives a new window the keyboard).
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
    // Before a new search from the start: the caret goes to the start of
    // the page (`atEnd`: to its end, for a backward search). A page editor
    // given as parent does so.
    void searchStartRequested(bool atEnd);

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
    // What the last search was for: a search for anything else is a new one.
    bool m_newSearch = true;
    QString m_lastText;
    bool m_lastBackward = false;
};
