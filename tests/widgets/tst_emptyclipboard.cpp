// A paste with nothing copied takes nothing, in every multi-line box of every
// window and dialog, on an X display of the test's own where no program owns
// the clipboard (as after a restart, or once the program that copied has
// ended; the offscreen platform has a clipboard of its own and never shows
// this): the paste keys typed through the server, the middle click, the box's
// context menu (also when the clipboard empties while it is open), the entry
// editor's Edit menu, and a drop that brings no data. Each box holds what it
// held and takes the writer's next key; the program stays up. The entry
// editor's page, which pastes through the program's own path, too.
#include "formwindows.h"
#include "xtestmain.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QWebEngineView>

using namespace FormWindows;

namespace {

// The ways to paste.
enum class Way {
    ControlV,
    ShiftInsert,
    ControlShiftInsert,   // pastes the selection
    MiddleClick,          // pastes the selection
    ContextMenu,          // the box's Paste
    EmptiedWhileMenuOpen, // the Paste of a menu opened while something was copied
    EditMenu,             // the window's Edit menu
    Drop,                 // a drop that brings no data
};

constexpr unsigned long kShift = 0xffe1;
constexpr unsigned long kInsert = 0xff63;
constexpr unsigned long kSentinel = 'x'; // the key the writer types after the paste

// Where the test clicks and what it reads: a box, or the entry editor's page.
struct Target
{
    QString name;
    QPointer<QWidget> box;  // brought forward (its tab or page shown) before it is used
    QPointer<QWidget> area; // clicked; the box's viewport, or the page's input
    std::function<QString()> text;
    std::function<bool()> hasKeyboard;
};

// The Paste of a context or Edit menu.
QAction *pasteActionOf(const QMenu *menu)
{
    for (QAction *action : menu->actions()) {
        QString text = action->text();
        text.remove(QLatin1Char('&'));
        if (action->objectName() == QLatin1String("edit-paste") || text.startsWith(QLatin1String("Paste\t"))
            || text == QLatin1String("Paste"))
            return action;
    }
    return nullptr;
}

// Whether the clipboard (or the selection) holds data in some format.
bool holdsData(QClipboard::Mode mode)
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(mode);
    return data && !data->formats().isEmpty();
}

// Tells when the widget got a mouse button's release.
class ReleaseSeen : public QObject
{
public:
    explicit ReleaseSeen(QObject *watched) { watched->installEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            seen = true;
        return false;
    }
};

} // namespace

class TestEmptyClipboard : public QObject
{
    Q_OBJECT

    std::unique_ptr<XDisplay::XInput> m_input;
    std::unique_ptr<SeamRecorder> m_seams;
    Opener m_windows;
    Window m_open = Window::Prompts;
    bool m_anyOpen = false;
    QElapsedTimer m_sinceLeftClick;
    QList<Target> m_targets;

    // The boxes of the window (and the entry editor's page), shown.
    QList<Target> targetsOf(QWidget *window)
    {
        QList<Target> targets;
        for (QAbstractScrollArea *box : editableBoxes(window)) {
            QPointer<QAbstractScrollArea> held = box;
            targets << Target{box->objectName(), box, box->viewport(),
                              [held] { return held ? boxText(held) : QString(); },
                              [held] { return held && held->hasFocus() && held->window()->isActiveWindow(); }};
        }
        if (auto *editor = qobject_cast<WindowJEdit *>(window)) {
            QPointer<HtmlEditor> page = editor->pageEditor(0);
            QWidget *input = EntryEditor::pageView(page)->view()->focusProxy();
            targets << Target{QStringLiteral("page"), input, input, [page] { return EntryEditor::pageText(page); },
                              [input] { return input->hasFocus() && input->window()->isActiveWindow(); }};
        }
        return targets;
    }

    // A left click that never makes a double click with the one before: a
    // page takes a double click as the choice of a word, which the next key
    // would replace (and which becomes the selection a middle click pastes).
    void leftClick(const QPoint &at)
    {
        if (m_sinceLeftClick.isValid()) {
            const qint64 left = QApplication::doubleClickInterval() + 200 - m_sinceLeftClick.elapsed();
            if (left > 0)
                QTest::qWait(int(left));
        }
        m_input->click(at.x(), at.y());
        m_sinceLeftClick.start();
    }

    void closeWindows()
    {
        m_windows.closeAll(*m_seams);
        m_targets.clear();
        m_anyOpen = false;
    }

    // A click into the target that gives it the keyboard, where it has not
    // got it (a second click on the spot would make a double click, which
    // selects a word).
    void focus(const Target &target)
    {
        QCoreApplication::processEvents();
        if (target.hasKeyboard())
            return;
        // A window just shown may not be laid out yet.
        QPoint at;
        QVERIFY2(QTest::qWaitFor([&] { return !(at = pointIn(target.area)).isNull(); }, 20000),
                 qPrintable(target.name + QStringLiteral(" cannot be clicked")));
        leftClick(at);
        QTRY_VERIFY2_WITH_TIMEOUT(target.hasKeyboard(), qPrintable(target.name + QStringLiteral(" has no keyboard")),
                                  20000);
    }

    // Opens the menu with a click of the button at `at`, chooses its Paste with
    // a click (after the clipboard emptied, where asked), and closes it if
    // that left it open. A box's own menu (`ownMenu`) offers Paste as the
    // clipboard is when it opens; the page's menu is the engine's.
    void pasteFromMenu(const QPoint &at, unsigned int button, bool emptiedWhileOpen, bool ownMenu)
    {
        if (emptiedWhileOpen)
            QGuiApplication::clipboard()->setText(QStringLiteral("copied a moment ago"));
        m_input->click(at.x(), at.y(), button);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMenu *>(QApplication::activePopupWidget()), 20000);
        QPointer<QMenu> menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QTRY_VERIFY(menu && !menu->geometry().isEmpty());
        QAction *paste = pasteActionOf(menu);
        QVERIFY2(paste, "the menu has no Paste");
        if (emptiedWhileOpen) {
            QVERIFY(!ownMenu || paste->isEnabled()); // something was copied as it opened
            QGuiApplication::clipboard()->clear();   // the program that copied has ended
            QTRY_VERIFY(!holdsData(QClipboard::Clipboard));
        } else {
            QVERIFY2(!ownMenu || !paste->isEnabled(), "Paste is offered with nothing copied");
        }
        ReleaseSeen release(menu);
        const QPoint item = menu->mapToGlobal(menu->actionGeometry(paste).center());
        leftClick(item);
        QTRY_VERIFY_WITH_TIMEOUT(release.seen, 20000);
        QCoreApplication::processEvents();
        if (menu && menu->isVisible()) {
            // A click outside closes it.
            leftClick(at);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activePopupWidget(), 20000);
    }

    // A drop of nothing, as another program's drag that carries no data.
    static void dropNothing(QWidget *area)
    {
        QMimeData nothing;
        const QPoint at = area->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &nothing, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &nothing, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &nothing, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &drop);
    }

    void paste(Way way, const Target &target)
    {
        switch (way) {
        case Way::ControlV:
            m_input->key('v', false, true);
            break;
        case Way::ShiftInsert:
            m_input->press(kShift, true);
            m_input->key(kInsert);
            m_input->press(kShift, false);
            break;
        case Way::ControlShiftInsert:
            m_input->press(kShift, true);
            m_input->key(kInsert, false, true);
            m_input->press(kShift, false);
            break;
        case Way::MiddleClick: {
            const QPoint at = pointIn(target.area);
            QVERIFY(!at.isNull());
            m_input->click(at.x(), at.y(), 2);
            break;
        }
        case Way::ContextMenu:
        case Way::EmptiedWhileMenuOpen: {
            const QPoint at = pointIn(target.area);
            QVERIFY(!at.isNull());
            pasteFromMenu(at, 3, way == Way::EmptiedWhileMenuOpen, target.name != QLatin1String("page"));
            break;
        }
        case Way::EditMenu: {
            auto *window = qobject_cast<QMainWindow *>(target.area->window());
            QVERIFY(window);
            QAction *edit = nullptr;
            for (QAction *action : window->menuBar()->actions()) {
                if (action->text() == QLatin1String("&Edit"))
                    edit = action;
            }
            QVERIFY(edit);
            const QPoint at = window->menuBar()->mapToGlobal(window->menuBar()->actionGeometry(edit).center());
            pasteFromMenu(at, 1, false, true);
            break;
        }
        case Way::Drop:
            dropNothing(target.area);
            break;
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        MERIDANE_REQUIRE_X_DISPLAY();
        QVERIFY(m_windows.setUp());
        m_seams = std::make_unique<SeamRecorder>();
        m_input = std::make_unique<XDisplay::XInput>(XTestDisplay::display());
        QVERIFY(m_input->open());
        // A fresh display: no program owns the clipboard nor the selection.
        QVERIFY(!holdsData(QClipboard::Clipboard));
        QVERIFY(!holdsData(QClipboard::Selection));
    }
    void cleanupTestCase()
    {
        closeWindows();
        m_seams.reset();
    }

    void aPasteWithNothingCopiedTakesNothing_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("way");
        const QList<std::pair<Way, const char *>> ways{
            {Way::ControlV, "Ctrl+V"},
            {Way::ShiftInsert, "Shift+Insert"},
            {Way::ControlShiftInsert, "Ctrl+Shift+Insert"},
            {Way::MiddleClick, "middle click"},
            {Way::ContextMenu, "context menu"},
            {Way::EmptiedWhileMenuOpen, "context menu, clipboard emptied while open"},
            {Way::EditMenu, "Edit menu"},
            {Way::Drop, "drop of nothing"},
        };
        for (const WindowCase &c : windowCases()) {
            for (const auto &[way, name] : ways) {
                if (way == Way::EditMenu && !c.editMenu)
                    continue;
                QTest::addRow("%s, %s", c.name, name) << int(c.window) << int(way);
            }
        }
    }

    // The window stays open for the rows of its ways; every box of it (and
    // the page) is tried in each row.
    void aPasteWithNothingCopiedTakesNothing()
    {
        QFETCH(int, window);
        QFETCH(int, way);
        const WindowCase &c = *std::find_if(windowCases().cbegin(), windowCases().cend(),
                                            [window](const WindowCase &w) { return int(w.window) == window; });
        if (!m_anyOpen || m_open != c.window) {
            closeWindows();
            QWidget *opened = m_windows.open(c.window);
            QVERIFY2(opened, "the window did not open");
            m_open = c.window;
            m_anyOpen = true;
            m_targets = targetsOf(opened);
            QStringList names;
            for (const Target &t : std::as_const(m_targets))
                names << t.name;
            QVERIFY2(!m_targets.isEmpty(), "the window shows no box that takes text");
            for (const QString &required : c.boxes)
                QVERIFY2(names.contains(required), qPrintable(names.join(QLatin1Char(','))));
        }
        for (const Target &target : std::as_const(m_targets)) {
            QVERIFY2(target.area, qPrintable(target.name));
            bringForward(target.box);
            focus(target);
            const QString before = target.text();
            paste(Way(way), target);
            if (QTest::currentTestFailed())
                return;
            // The writer types on: the key comes after what the paste did.
            focus(target);
            m_input->key(kSentinel);
            const auto count = before.count(QLatin1Char('x')) + 1;
            QTRY_VERIFY2_WITH_TIMEOUT(target.text().count(QLatin1Char('x')) == count,
                                      qPrintable(target.name + QStringLiteral(": ") + target.text()), 20000);
            QCOMPARE(target.text().remove(QLatin1Char('x')), QString(before).remove(QLatin1Char('x')));
        }
    }
};

MERIDANE_X_TEST_MAIN(TestEmptyClipboard)
#include "tst_emptyclipboard.moc"
