// The journal manager's entry list and the to-do manager's list show each
// title in its own direction, as the entry editor shows each paragraph: a
// Hebrew or Arabic title right to left against the cell's right edge, an
// English one left to right against its left edge, in windows laid out
// either way; a title of digits alone keeps the list's direction.
#include "../journals/managerfixture.h"
#include "../todos/todofixture.h"
#include "fixedclock.h"
#include "freshcache.h"
#include "testmain.h"

#include "journals/viewjournals.h"
#include "journals/windowmgrjournals.h"
#include "model/todoboxes.h"
#include "todos/viewtodos.h"
#include "todos/windowmgrtodos.h"
#include "widgets/textdirectiondelegate.h"

#include <QSettings>
#include <QStyle>
#include <QToolButton>

#include <memory>

namespace {

// The mixed titles show that one stray run doesn't decide the direction: the Arabic one ends in
// digits and still expects right to left, and the English one ends in a Hebrew word and still
// expects left to right. The last title has no letters at all, so its text gives no direction.
const QString kHebrew = QStringLiteral("טיול ליד הים");
const QString kArabic = QStringLiteral("نزهة على البحر، 2012");
const QString kEnglish = QStringLiteral("Walk by the sea, שלום");
const QString kDigits = QStringLiteral("2012-03-10");

// The cell of the row whose title column shows `title`, invalid when none.
QModelIndex titleCell(const QAbstractItemModel *model, int column, const QString &title)
{
    // Only top-level rows are searched, and the first match wins, so the title looked for must
    // differ from those of the other rows.
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex cell = model->index(row, column);
        if (cell.data().toString() == title)
            return cell;
    }
    return {};
}

} // namespace

class TestListDirection : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixedClock> m_clock;

private Q_SLOTS:
    void init()
    {
        // Settings stored by an earlier data row would otherwise carry over into the next window.
        QSettings().clear();
        m_clock = std::make_unique<FixedClock>(TodoFixture::kNow);
    }

    void cleanup() { m_clock.reset(); }

    // Directions and sides travel as plain ints, and the test casts them back to Qt's enums. The
    // column types must match the QFETCH types exactly.
    void titlesAlignToTheirDirection_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("listDirection");
        QTest::addColumn<int>("textDirection");
        QTest::addColumn<int>("side"); // Qt::AlignLeft or Qt::AlignRight
        for (const char *list : {"journal manager", "to-do manager"}) {
            const QString named = QString::fromLatin1(list);
            QTest::addRow("%s, Hebrew title", list)
                << named << kHebrew << int(Qt::LeftToRight) << int(Qt::RightToLeft) << int(Qt::AlignRight);
            QTest::addRow("%s, Arabic title with digits", list)
                << named << kArabic << int(Qt::LeftToRight) << int(Qt::RightToLeft) << int(Qt::AlignRight);
            QTest::addRow("%s, English title", list)
                << named << kEnglish << int(Qt::LeftToRight) << int(Qt::LeftToRight) << int(Qt::AlignLeft);
            QTest::addRow("%s, English title in a right-to-left window", list)
                << named << kEnglish << int(Qt::RightToLeft) << int(Qt::LeftToRight) << int(Qt::AlignLeft);
            QTest::addRow("%s, Hebrew title in a right-to-left window", list)
                << named << kHebrew << int(Qt::RightToLeft) << int(Qt::RightToLeft) << int(Qt::AlignRight);
            // With no letters to go by, the expected direction is the list's own: a right-to-left
            // window gives a right-to-left cell, aligned right.
            QTest::addRow("%s, digits in a right-to-left window", list)
                << named << kDigits << int(Qt::RightToLeft) << int(Qt::RightToLeft) << int(Qt::AlignRight);
        }
    }
    void titlesAlignToTheirDirection()
    {
        QFETCH(QString, list);
        QFETCH(QString, title);
        QFETCH(int, listDirection);
        QFETCH(int, textDirection);
        QFETCH(int, side);
        // Declared before the window so that it is destroyed after it, as locals go in reverse
        // order.
        std::unique_ptr<FreshCache> cache; // the to-do manager's journal
        std::unique_ptr<QWidget> window;
        QAbstractItemView *view = nullptr;
        int column = 0;
        if (list == QLatin1String("journal manager")) {
            QVERIFY(ManagerFixture::logInWithEntries());
            QVERIFY(ManagerFixture::insertEntry({6, "2012-03-10 09:00:00", title, 5, {}, {}, "", "<p>x</p>"}));
            auto *manager = new WindowMgrJournals(nullptr, false);
            window.reset(manager);
            view = manager->entryList();
            column = 2; // "Title"
        } else {
            cache = std::make_unique<FreshCache>();
            QVERIFY(cache->isReady());
            QVERIFY(TodoFixture::makeTodos());
            // The title is changed before the manager is built, so the manager's first load
            // already finds it.
            QVERIFY(ManagerFixture::run(QStringLiteral("UPDATE todos SET title = ? WHERE todo_id = 3"), {title}));
            auto *manager = new WindowMgrTodos(nullptr);
            window.reset(manager);
            // This click comes before the column lookup below, because the title's position is
            // taken from the columns of the box then current.
            manager->findChild<QToolButton *>(QStringLiteral("allTodosButton"))->click();
            view = manager->todoList();
            column = int(TodoBoxes::columns(manager->currentBox()).indexOf(TC_TITLE));
        }
        // The unique_ptr owns the window. If close() also deleted it, it would be deleted twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setLayoutDirection(Qt::LayoutDirection(listDirection));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QModelIndex cell;
        // The search is repeated until the row appears or the time runs out, and the assignment
        // inside the condition keeps the index that was found.
        QTRY_VERIFY((cell = titleCell(view->model(), column, title)).isValid());

        // The cell as the list paints it.
        auto *delegate = qobject_cast<TextDirectionDelegate *>(view->itemDelegateForIndex(cell));
        QVERIFY(delegate);
        QStyleOptionViewItem option;
        // The option starts with the viewport's direction, so the next check proves that the
        // window's layout direction reached the list before the delegate changes anything.
        option.initFrom(view->viewport());
        QCOMPARE(option.direction, Qt::LayoutDirection(listDirection));
        delegate->initStyleOption(&option, cell);
        QCOMPARE(option.text, title);
        QCOMPARE(option.direction, Qt::LayoutDirection(textDirection));
        // visualAlignment swaps left and right under a right-to-left direction unless
        // AlignAbsolute is set: AlignLeft with RightToLeft comes out as AlignRight. The mask drops
        // the vertical flags, leaving just the side to compare.
        QCOMPARE(
            int(QStyle::visualAlignment(option.direction, option.displayAlignment) & (Qt::AlignLeft | Qt::AlignRight)),
            side);
        // The model and its order are the list's as before.
        QCOMPARE(cell.data(Qt::TextAlignmentRole), QVariant());
        window->close();
    }
};

MERIDANE_TEST_MAIN(TestListDirection)
#include "tst_listdirection.moc"
