#pragma once
#include <QHash>
#include <QString>
#include <QWizard>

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

    // The text of the help box on the page with this id.
    void setHelpText(int pageId, const QString &text) { m_helpTexts.insert(pageId, text); }
    QString helpText(int pageId) const;

    static QString apology();

    // Set while the wizard's own long store runs (WizardProgress).
    void setStoring(bool storing) { m_storing = storing; }

    void done(int result) override;

public Q_SLOTS:
    void showHelp();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString m_helpTitle;
    QHash<int, QString> m_helpTexts;
    bool m_storing = false;
};
