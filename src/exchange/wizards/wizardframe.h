#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QWizard>

class HeldChoice;

// The frame every import and export wizard shares: help button, logo, the
// Cancel button on the left, the button texts set explicitly ("Go Back",
// "Continue", "Done"), and help texts by page id. The help box shows a
// page's text, or an apology when that text is the one this kind of wizard
// showed last (one last text per kind for the program run).
//
// A wizard is made with `new` by the window that opens it, shown without
// being modal, and deleted when it closes; while it stores or writes
// (setStoring) it neither closes nor ends: the work runs inside it.
class WizardFrame : public QWizard
{
    Q_OBJECT
public:
    WizardFrame(QWidget *parent, const QString &title, const QString &helpTitle);

    // The text of the help box on the page with this id: the program's own
    // rich text, shown formatted; never a writer's text.
    void setHelpText(int pageId, const QString &text) { m_helpTexts.insert(pageId, text); }
    QString helpText(int pageId) const;

    static QString apology();

    // Set while the wizard's own long store runs (WizardProgress).
    void setStoring(bool storing) { m_storing = storing; }

    // The items of the cache the pages choose (wizardchoice.h), members of
    // the wizard itself. Continue on the commit page, and the store or
    // export after it, check them.
    void holdChoice(const HeldChoice *choice) { m_choices.append(choice); }
    // The first chosen item that went since it was chosen, named ("The
    // template folder "Health" was deleted in another window."); empty
    // while every chosen item is there.
    QString goneChoice() const;
    // When a chosen item went: says so over the wizard, naming it, and
    // returns true; the page stays and nothing is stored or written.
    bool refuseGoneChoice();

    void done(int result) override;

public Q_SLOTS:
    void showHelp();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    const HeldChoice *firstGoneChoice() const;

    QString m_helpTitle;
    QHash<int, QString> m_helpTexts;
    bool m_storing = false;
    QList<const HeldChoice *> m_choices;
};
