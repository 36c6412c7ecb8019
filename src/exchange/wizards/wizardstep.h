#pragma once
#include <QWizardPage>

#include <functional>

class QLabel;

// One page of a wizard, driven by the wizard that builds it: the form it
// shows (a Designer form's widget) and what it does on entry, when the user
// goes on, and whether it may be left. The wizard keeps the choices in its
// own state (one per wizard window), so every run starts from its own.
//
// - enter: run each time the page is entered going forward (reads a file,
//   stores an import, writes an export);
// - leave: run once when the user presses Continue, after `complete`;
//   copies the page's choices into the wizard's state; false keeps the
//   user on the page (a refused file, a "No" to replacing a file). While
//   a long store runs (base/longstore.h) Continue is refused with a
//   message that names it, before `leave`. On the commit page, after
//   `leave`, Continue is refused naming a chosen item that went since it
//   was chosen (WizardFrame::refuseGoneChoice);
// - next: the id of the following page, from the page's widgets and the
//   state alone (the toolkit asks it many times); -1 on the last page;
// - complete: whether Continue is enabled; call refresh() when it may have
//   changed.
class WizardStep : public QWizardPage
{
    Q_OBJECT
public:
    WizardStep(const QString &title, QWidget *form);

    // The page's subtitle: shown in a word-wrapped label at the top of the
    // page ("subTitleLabel"), not in the wizard's header, whose height cuts
    // off texts of several lines (lists, paths, results). Hides
    // QWizardPage::setSubTitle, which stays empty.
    void setSubTitle(const QString &text);
    QString subTitle() const;

    std::function<void()> enter;
    std::function<bool()> leave;
    std::function<int()> next;
    std::function<bool()> complete;

    void refresh() { Q_EMIT completeChanged(); }

    // Makes this the page that stores or writes, by the rule every storing
    // page shares (widgets/storingpage.h): `work` runs on its first entry
    // only, and *done records that it ran.
    void enterOnce(bool *done, std::function<void()> work);
    // On the storing page, once its work stored or wrote nothing (refused,
    // failed or cancelled): the work may run again, and the way back opens,
    // so that the writer can go back with every choice kept, change what
    // needs changing and press Continue again. The page before is the
    // commit page again once its Continue is pressed.
    void offerRetry(bool *done);

    void initializePage() override;
    int nextId() const override;
    bool isComplete() const override;
    bool validatePage() override;

    // At the page's width, the least height counts every line of its
    // wrapped texts (the subtitle): a wizard too low for them grows rather
    // than squeeze its form below the least height the form asks for.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_subTitle = nullptr;
};
