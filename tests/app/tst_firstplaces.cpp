// Where the windows that the start opens together show before any place is
// stored, on a screen of 1366 x 768 (a common laptop's): the to-do manager
// keeps clear of what the writer reaches the journal manager by (its menus,
// its tool bar, the dates and titles of its list), and both lie within the
// screen. A place stored when a window closed wins over the default.
#include "../journals/managerfixture.h"
#include "offscreenscreen.h"
#include "testmain.h"

#include "journals/viewjournals.h"
#include "journals/windowmgrjournals.h"
#include "todos/windowmgrtodos.h"

#include <QHeaderView>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QToolBar>

#include <memory>

namespace {

QRect onScreen(const QWidget *widget)
{
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

// The part of the list's header over the column with this heading.
QRect headingOnScreen(const QTreeView *list, const QString &heading)
{
    const QHeaderView *header = list->header();
    for (int column = 0; column < header->count(); ++column) {
        if (list->model()->headerData(column, Qt::Horizontal).toString() != heading)
            continue;
        const QPoint at = header->mapToGlobal(QPoint(header->sectionViewportPosition(column), 0));
        return {at, QSize(header->sectionSize(column), header->height())};
    }
    return {};
}

} // namespace

class TestFirstPlaces : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowMgrJournals> m_journals;
    std::unique_ptr<WindowMgrTodos> m_todos;

    // The journal manager and the to-do manager, as the start opens them.
    bool openBoth()
    {
        m_journals = std::make_unique<WindowMgrJournals>(nullptr, false);
        m_journals->show();
        m_todos = std::make_unique<WindowMgrTodos>();
        m_todos->show();
        return QTest::qWaitForWindowExposed(m_journals.get()) && QTest::qWaitForWindowExposed(m_todos.get());
    }

private Q_SLOTS:
    void init()
    {
        QSettings().clear();
        QVERIFY(ManagerFixture::logInWithEntries());
    }

    void cleanup()
    {
        m_todos.reset();
        m_journals.reset();
    }

    // The to-do manager used to open exactly over the journal manager (both
    // 780 x 580 at the same place), hiding it.
    void theToDoManagerLeavesTheJournalManagerInView()
    {
        QVERIFY(openBoth());
        const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(room, QRect(0, 0, 1366, 768));
        const QRect todos = m_todos->frameGeometry();
        QVERIFY2(
            room.contains(todos),
            qPrintable(
                QStringLiteral("%1,%2 %3x%4").arg(todos.x()).arg(todos.y()).arg(todos.width()).arg(todos.height())));
        QVERIFY(room.contains(m_journals->frameGeometry()));
        const ViewJournals *list = m_journals->entryList();
        const QList<QPair<QString, QRect>> reached{
            {QStringLiteral("menus"), onScreen(m_journals->menuBar())},
            {QStringLiteral("tool bar"), onScreen(m_journals->findChild<QToolBar *>())},
            {QStringLiteral("dates"), headingOnScreen(list, QStringLiteral("Journal Date"))},
            {QStringLiteral("titles"), headingOnScreen(list, QStringLiteral("Title"))}};
        for (const auto &[what, where] : reached) {
            QVERIFY2(where.isValid(), qPrintable(what));
            QVERIFY2(!todos.intersects(where), qPrintable(what));
        }
    }

    void aStoredPlaceWins()
    {
        QSettings settings;
        settings.setValue(QStringLiteral("WindowMgrTodos/pos"), QPoint(40, 30));
        settings.setValue(QStringLiteral("WindowMgrTodos/size"), QSize(820, 560));
        QVERIFY(openBoth());
        QCOMPARE(m_todos->pos(), QPoint(40, 30));
        QCOMPARE(m_todos->size(), QSize(820, 560));
    }
};

int main(int argc, char **argv)
{
    TestEnvironment::setUp();
    if (!OffscreenScreen::use(QSize(1366, 768)))
        return 1;
    MERIDANE_TEST_RUN(TestFirstPlaces);
}

#include "tst_firstplaces.moc"
