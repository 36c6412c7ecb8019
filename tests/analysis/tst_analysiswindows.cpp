// The analysis windows through the window links: the journal manager's
// "Patterns" button and its "Pattern Analyst..." open the pattern analysis,
// every other window's "Pattern Analyst..." the theme analyst, and "Timeline"
// and "Journal Ti&meline..." a new timeline window each time.
#include "../journals/managerfixture.h"
#include "testmain.h"

#include "analysis/analysiswindows.h"
#include "analysis/windowtimeline.h"
#include "analysis/wizardpatternanalyst.h"
#include "analysis/wizardthemeanalyst.h"
#include "app/windowmain.h"
#include "journals/windowlinks.h"

#include <QAction>
#include <QPointer>
#include <QSettings>
#include <QToolButton>

namespace {

// A window that takes over none of the shared actions.
class PlainWindow : public WindowMain
{
public:
    PlainWindow() { createBaseActions(); }
};

// Clicks the tool button or triggers the action with this text.
bool press(QWidget *window, const QString &text)
{
    for (QToolButton *button : window->findChildren<QToolButton *>()) {
        if (button->text() == text) {
            button->click();
            return true;
        }
    }
    for (QAction *action : window->findChildren<QAction *>()) {
        if (action->text() == text) {
            action->trigger();
            return true;
        }
    }
    return false;
}

QList<WindowTimeline *> timelineWindows()
{
    QList<WindowTimeline *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<WindowTimeline *>(widget); window && window->isVisible())
            windows << window;
    }
    return windows;
}

} // namespace

class TestAnalysisWindows : public QObject
{
    Q_OBJECT

    QList<QPointer<QWidget>> m_windows;

private Q_SLOTS:
    void initTestCase() { registerAnalysisWindows(); }

    void init()
    {
        QSettings().clear();
        QVERIFY(ManagerFixture::logInWithEntries());
    }

    void cleanup()
    {
        for (WindowTimeline *window : timelineWindows())
            delete window;
        for (const QPointer<QWidget> &w : std::as_const(m_windows))
            delete w.data();
        m_windows.clear();
    }

    void everyLinkIsRegistered()
    {
        using WindowLinks::Link;
        for (Link link : {Link::Timeline, Link::PatternAnalyst, Link::ThemeAnalyst})
            QVERIFY(WindowLinks::hasOpener(link));
    }

    void patternAnalystCommands_data()
    {
        QTest::addColumn<bool>("manager");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("wizard");
        QTest::newRow("manager's button") << true << "Patterns"
                                          << "WizardPatternAnalyst";
        QTest::newRow("manager's Tools entry") << true << "&Pattern Analyst..."
                                               << "WizardPatternAnalyst";
        QTest::newRow("another window's Tools entry") << false << "&Pattern Analyst..."
                                                      << "WizardThemeAnalyst";
    }
    void patternAnalystCommands()
    {
        QFETCH(bool, manager);
        QFETCH(QString, command);
        QFETCH(QString, wizard);
        QWidget *window = manager ? static_cast<QWidget *>(new WindowMgrJournals(nullptr, false))
                                  : static_cast<QWidget *>(new PlainWindow);
        m_windows << window;
        window->show();
        // Each command makes one more wizard, shown without blocking, owned by the window.
        for (int made = 1; made <= 2; ++made) {
            QVERIFY(press(window, command));
            QList<QWidget *> wizards;
            for (QWizard *w : window->findChildren<QWizard *>()) {
                if (QLatin1String(w->metaObject()->className()) == wizard)
                    wizards << w;
            }
            QCOMPARE(wizards.size(), made);
            QVERIFY(wizards.last()->isVisible() && !wizards.last()->isModal());
        }
        QCOMPARE(window->findChildren<WizardPatternAnalyst *>().size()
                     + window->findChildren<WizardThemeAnalyst *>().size(),
                 2);
    }

    void timelineCommands_data()
    {
        QTest::addColumn<bool>("manager");
        QTest::addColumn<QString>("command");
        QTest::newRow("manager's button") << true << "Timeline";
        QTest::newRow("manager's Tools entry") << true << "Journal Ti&meline...";
        QTest::newRow("another window's Tools entry") << false << "Journal Ti&meline...";
    }
    void timelineCommands()
    {
        QFETCH(bool, manager);
        QFETCH(QString, command);
        QWidget *window = manager ? static_cast<QWidget *>(new WindowMgrJournals(nullptr, false))
                                  : static_cast<QWidget *>(new PlainWindow);
        m_windows << window;
        window->show();
        QVERIFY(press(window, command));
        QVERIFY(press(window, command));
        const QList<WindowTimeline *> windows = timelineWindows();
        QCOMPARE(windows.size(), 2);
        QVERIFY(windows.first()->isWindow());
    }
};

MERIDANE_TEST_MAIN(TestAnalysisWindows)
#include "tst_analysiswindows.moc"
