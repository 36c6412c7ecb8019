#pragma once
// "Journal Pattern Analyst": an introduction and a Results page that lists,
// for the smallest day differences between journal entries, how often
// categories occur together (see categorypairs.h). It asks for no input:
// entering the Results page runs the analysis over the entries the cache
// holds at that moment (Back and Next run it again). Made by the journal
// manager and the timeline window, with the window as parent, shown without
// blocking; closing deletes it.
#include <QWizard>
#include <QWizardPage>

#include <memory>

class QTreeWidget;

namespace Ui {
class PA_IntroPage;
class PA_ResultsPage;
} // namespace Ui

class PA_IntroPage : public QWizardPage
{
    Q_OBJECT
public:
    explicit PA_IntroPage(QWidget *parent = nullptr);
    ~PA_IntroPage() override;
    int nextId() const override;

private:
    std::unique_ptr<Ui::PA_IntroPage> ui;
};

class PA_ResultsPage : public QWizardPage
{
    Q_OBJECT
public:
    explicit PA_ResultsPage(QWidget *parent = nullptr);
    ~PA_ResultsPage() override;

    void initializePage() override;
    int nextId() const override;

    // Fills the result table anew from the cache's journal map; rows name
    // categories by their own names, and a category the cache does not know
    // gives no row. The table sorts its number columns by value.
    void findCorrelatedCategories();
    QTreeWidget *resultTree() const;

private:
    std::unique_ptr<Ui::PA_ResultsPage> ui;
};

class WizardPatternAnalyst : public QWizard
{
    Q_OBJECT
public:
    enum PageId { IntroPage = 0, ResultsPage = 4 };

    explicit WizardPatternAnalyst(QWidget *parent = nullptr);

private Q_SLOTS:
    void showHelp();
};
