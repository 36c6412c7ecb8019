#pragma once
#include <QDialog>

#include <memory>

namespace Ui {
class DialogTesting;
}

// The developer's round trip of the category and journal file formats
// (RoundTrip): a page per test with the base file name, a page to run the
// ticked tests, and the report of every run, newest last. The tests run on a
// temporary copy of the journal, never on the writer's data. Nothing in the
// program's menus opens it (WindowMgrJournals::showTestingDialog does).
class DialogTesting : public QDialog
{
    Q_OBJECT
public:
    explicit DialogTesting(QWidget *parent);
    ~DialogTesting() override;

public Q_SLOTS:
    void changePage(int row);
    void testAllRT();
    void testRoundTripCats();
    void testRoundTripJournals();

private:
    void appendReport(const QString &html);

    std::unique_ptr<Ui::DialogTesting> ui;
};
