// What the program tells by itself reaches a window the writer sees: a bar
// shows in a wizard (which lays itself out in a widget of its own) and in a
// box of buttons as in any dialog, and a notice for a window that went, with
// no window active, shows in another window of the program that shows,
// never only in the log.
#include "testmain.h"

#include "base/noticearea.h"
#include "base/noticebar.h"
#include "base/notices.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QWizard>
#include <QWizardPage>

#include <memory>

namespace {

Notices::Notice sample()
{
    Notices::Notice notice;
    notice.key = QStringLiteral("test");
    notice.text = QStringLiteral("What you typed was not taken.");
    notice.details = QStringLiteral("Not taken: \u201Cxy\u201D.");
    return notice;
}

} // namespace

class TestNoticePlaces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aBarShowsInEveryKindOfWindow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("wizard") << "wizard";
        QTest::newRow("box of buttons") << "box";
    }
    void aBarShowsInEveryKindOfWindow()
    {
        QFETCH(QString, kind);
        std::unique_ptr<QWidget> window;
        if (kind == QLatin1String("wizard")) {
            auto wizard = std::make_unique<QWizard>();
            wizard->addPage(new QWizardPage);
            window = std::move(wizard);
        } else {
            window = std::make_unique<QMessageBox>(QMessageBox::Question, QStringLiteral("Delete"),
                                                   QStringLiteral("Delete it?"), QMessageBox::Yes | QMessageBox::No);
        }
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        NoticeBar *bar = Notices::show(window.get(), sample());
        QVERIFY(bar);
        QCOMPARE(bar->window(), window.get());
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(bar->mapTo(window.get(), QPoint(0, bar->height())).y() <= window->height());
    }

    void aNoticeForAWindowGoneShowsInAWindowThatShows()
    {
        QMainWindow shown;
        shown.setCentralWidget(NoticeArea::wrap(new QWidget, &shown));
        shown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        QPointer<QWidget> gone = new QWidget;
        delete gone.data();
        QWidget *where = nullptr;
        Notices::setWatch([&where](QWidget *window, const Notices::Notice &) { where = window; });
        NoticeBar *bar = Notices::show(gone, sample());
        Notices::setWatch({});
        QVERIFY(bar);
        QCOMPARE(where, &shown);
    }
};

MERIDANE_TEST_MAIN(TestNoticePlaces)
#include "tst_noticeplaces.moc"
