// The entry editor's Edit menu acts where the keyboard is, on an X display of
// the test's own (with and without a window manager), with the writer's
// clicks and keys sent through the server: Undo, Redo, Cut, Copy, Paste and
// Select All, chosen by Alt+E and the command's letter or by clicks on the
// menu, act on the title, the tag line, the date, the prompt, the summary or
// the page, whichever has the caret. The part that had the keyboard before
// holds what the command could wrongly take (an undo step, a redo step, a
// selection) and stays as it was: the page as the editor reads it to store
// it, a field as it shows.
// Paste is offered for what the part with the keyboard takes: a picture
// alone on the clipboard goes into the page, and is never offered to the
// title.
#include "entryeditorsupport.h"
#include "freshcache.h"
#include "seamrecorder.h"
#include "xtestmain.h"

#include "journals/pagewait.h"

#include <QClipboard>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QWebEngineView>

using namespace EntryEditor;

namespace {

enum class Field { Title, Prompt, Summary, Page, TagLine, Date };
enum class Way { Keys, Clicks };
enum class Command { Undo, Redo, Cut, Copy, Paste, SelectAll };

constexpr unsigned long kLeft = 0xff51;
constexpr unsigned long kEnd = 0xff57;
constexpr unsigned long kShift = 0xffe1;

const QString kTitle = QStringLiteral("Harbour walk");
const QString kPrompt = QStringLiteral("What did the sea say");
const QString kSummary = QStringLiteral("Grey waves");
const QString kPage = QStringLiteral("Page words here");
const QString kTag = QStringLiteral("sunny dunes");
const QString kCopied = QStringLiteral("sand");

constexpr Field kFields[] = {Field::Title, Field::Prompt, Field::Summary, Field::Page, Field::TagLine, Field::Date};

struct CommandCase
{
    Command command;
    const char *name;
    const char *menuText; // the Edit menu's entry
    char letter;          // its underlined letter
};

const CommandCase kCommands[] = {
    {Command::Undo, "Undo", "&Undo", 'u'},    {Command::Redo, "Redo", "&Redo", 'r'},
    {Command::Cut, "Cut", "Cu&t", 't'},       {Command::Copy, "Copy", "&Copy", 'c'},
    {Command::Paste, "Paste", "&Paste", 'p'}, {Command::SelectAll, "Select All", "&Select All", 's'},
};

const CommandCase &commandCase(Command command)
{
    return *std::find_if(std::cbegin(kCommands), std::cend(kCommands),
                         [command](const CommandCase &c) { return c.command == command; });
}

const char *fieldName(Field field)
{
    switch (field) {
    case Field::Title:
        return "title";
    case Field::Prompt:
        return "prompt";
    case Field::Summary:
        return "summary";
    case Field::Page:
        return "page";
    case Field::TagLine:
        return "tag line";
    case Field::Date:
        return "date";
    }
    return "";
}

// Brings the tabs that hold the widget forward.
void bringForward(QWidget *widget)
{
    for (QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget()))
            stack->setCurrentWidget(w);
    }
}

// A point of the screen where a click reaches the widget, as far to its
// lower right as may be: after its text, where a click puts the caret at
// the end. Null when none.
QPoint pointIn(QWidget *widget)
{
    constexpr int kStep = 6;
    for (int y = widget->height() - kStep; y > 0; y -= kStep) {
        for (int x = widget->width() - kStep; x > 0; x -= kStep) {
            const QPoint at = widget->mapToGlobal(QPoint(x, y));
            if (QApplication::widgetAt(at) == widget)
                return at;
        }
    }
    return QPoint();
}

// Counts the keys let go that the window system handed to the program's
// windows.
class KeysReleased : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease && event->spontaneous() && watched->isWindowType())
            ++count;
        return false;
    }
};

} // namespace

class TestEditMenu : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshCache> m_cache;
    std::unique_ptr<SeamRecorder> m_seams;
    std::unique_ptr<XDisplay::XInput> m_input;
    std::unique_ptr<KeysReleased> m_released;
    QPointer<WindowJEdit> m_window;
    QString m_dateText; // as the date field shows the entry's date
    QElapsedTimer m_sinceClick;
    QPoint m_lastClick;

    HtmlEditor *page() const { return m_window->pageEditor(0); }
    QLineEdit *title() const { return child<QLineEdit>(m_window, "titleEdit"); }
    QDateTimeEdit *date() const { return child<QDateTimeEdit>(m_window, "dateTimeEdit"); }
    QTextEdit *box(Field field) const
    {
        return child<QTextEdit>(m_window, field == Field::Prompt ? "promptEdit" : "summaryText");
    }
    // The one-line field, or null for a box or the page.
    QLineEdit *line(Field field) const
    {
        switch (field) {
        case Field::Title:
            return title();
        case Field::TagLine:
            return child<QLineEdit>(m_window, "lineEditTag");
        case Field::Date:
            return date()->findChild<QLineEdit *>();
        default:
            return nullptr;
        }
    }

    QWidget *clickArea(Field field) const
    {
        if (QLineEdit *edit = line(field))
            return edit;
        if (field == Field::Page)
            return pageView(page())->view()->focusProxy();
        return box(field)->viewport();
    }

    bool hasKeyboard(Field field) const
    {
        if (QApplication::activeWindow() != m_window)
            return false;
        switch (field) {
        case Field::Date:
            return date()->hasFocus();
        case Field::Page:
            return pageView(page())->hasKeyboard();
        default:
            return line(field) ? line(field)->hasFocus() : box(field)->hasFocus();
        }
    }

    QString text(Field field) const
    {
        if (const QLineEdit *edit = line(field))
            return edit->text();
        if (field == Field::Page)
            return afterRead(pageText(page()));
        return box(field)->toPlainText();
    }

    QString selection(Field field) const
    {
        if (const QLineEdit *edit = line(field))
            return edit->selectedText();
        if (field == Field::Page)
            return afterRead(pageView(page())->selectedText());
        return box(field)->textCursor().selectedText();
    }

    QString original(Field field) const
    {
        switch (field) {
        case Field::Title:
            return kTitle;
        case Field::Prompt:
            return kPrompt;
        case Field::Summary:
            return kSummary;
        case Field::Page:
            return kPage;
        case Field::TagLine:
            return kTag;
        case Field::Date:
            return m_dateText;
        }
        return QString();
    }

    // What the command could wrongly change: the page as the editor reads
    // it to store it, a field's text.
    QString stored(Field field) const
    {
        if (field != Field::Page)
            return text(field);
        bool ok = false;
        const QString html = page()->getContent(&ok);
        return afterRead(ok ? html : QStringLiteral("(unread)"));
    }

    // A read of the page is a wait: input made within a moment of its end
    // may be taken as made during it, as the window system's clock is known
    // to the program to a millisecond or two. The writer's next key comes
    // later than that.
    static QString afterRead(const QString &read)
    {
        QTest::qWait(50);
        return read;
    }

    // A left click that makes no double click with the one before.
    void leftClick(const QPoint &at)
    {
        if (m_sinceClick.isValid() && (at - m_lastClick).manhattanLength() < 20) {
            const qint64 left = QApplication::doubleClickInterval() + 200 - m_sinceClick.elapsed();
            if (left > 0)
                QTest::qWait(int(left));
        }
        m_input->click(at.x(), at.y());
        m_sinceClick.start();
        m_lastClick = at;
    }

    // The entry as stored, every field shown, the clipboard holding a word.
    void reset()
    {
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // Away from the tag line, which finishes its tag as the keyboard leaves.
        title()->setFocus(Qt::OtherFocusReason);
        line(Field::TagLine)->setText(kTag);
        m_window->setTitle(kTitle);
        m_window->setPrompt(kPrompt);
        box(Field::Summary)->setPlainText(kSummary);
        QVERIFY(page()->loadHtml(QStringLiteral("<p>%1</p>").arg(kPage)));
        QGuiApplication::clipboard()->setText(kCopied);
        for (const Field field : kFields)
            QCOMPARE(text(field), original(field));
    }

    // A click into the field, and the caret at its end.
    void focus(Field field)
    {
        bringForward(clickArea(field));
        QPoint at;
        QVERIFY2(QTest::qWaitFor([&] { return !(at = pointIn(clickArea(field))).isNull(); }, 20000), fieldName(field));
        leftClick(at);
        QTRY_VERIFY2_WITH_TIMEOUT(hasKeyboard(field), fieldName(field), 20000);
        key(kEnd, !line(field));
    }

    // A key typed, and taken by the program before the test goes on: a
    // read of the page is a wait, and a key that comes during one is judged
    // as typed while the program was busy.
    void key(unsigned long symbol, bool control = false)
    {
        const int before = m_released->count;
        m_input->key(symbol, false, control);
        QTRY_VERIFY(m_released->count >= before + (control ? 2 : 1));
    }

    // The field with the keyboard, readied for the command: an undo step, a
    // redo step, its last two letters chosen, or the caret at its end.
    void ready(Field field, Command command)
    {
        focus(field);
        if (QTest::currentTestFailed())
            return;
        const QString typed = original(field) + QLatin1Char('q');
        switch (command) {
        case Command::Undo:
            key('q');
            QTRY_COMPARE(text(field), typed);
            break;
        case Command::Redo:
            key('q');
            QTRY_COMPARE(text(field), typed);
            key('z', true); // the field's own Undo
            QTRY_COMPARE(text(field), original(field));
            break;
        case Command::Cut:
        case Command::Copy:
            for (int i = 0; i < 2; ++i) {
                const int before = m_released->count;
                m_input->chord({kShift}, kLeft);
                QTRY_VERIFY(m_released->count >= before + 2);
            }
            QTRY_COMPARE(selection(field), original(field).right(2));
            break;
        case Command::Paste:
        case Command::SelectAll:
            QTRY_VERIFY(selection(field).isEmpty());
            break;
        }
    }

    QMenu *editMenu() const
    {
        for (QAction *menu : m_window->menuBar()->actions()) {
            if (menu->text() == QLatin1String("&Edit"))
                return menu->menu();
        }
        return nullptr;
    }

    // Edit > the command, by Alt+E and its letter or by two clicks.
    void choose(Command command, Way way)
    {
        const CommandCase &c = commandCase(command);
        QAction *action = EntryEditor::action(m_window, QLatin1String(c.menuText));
        QVERIFY(action);
        QTRY_VERIFY2(action->isEnabled(), c.name);
        QMenu *menu = editMenu();
        QVERIFY(menu);
        if (way == Way::Keys) {
            m_input->key('e', true);
            QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget() == menu, 20000);
            m_input->key(c.letter);
        } else {
            QMenuBar *bar = m_window->menuBar();
            leftClick(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).center()));
            QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget() == menu, 20000);
            QTRY_VERIFY(!menu->actionGeometry(action).isEmpty());
            leftClick(menu->mapToGlobal(menu->actionGeometry(action).center()));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activePopupWidget(), 20000);
    }

    // The command acts on the part with the caret, as it says, and on
    // nothing else; the part that had the keyboard before (the page, or for
    // the page the title) stays as it was.
    void commandActsOnThePartWithTheKeyboard()
    {
        QFETCH(int, field);
        QFETCH(int, command);
        QFETCH(int, way);
        const auto target = Field(field);
        const auto run = Command(command);
        const Field other = target == Field::Page ? Field::Title : Field::Page;
        reset();
        // The other part holds what the command would take there.
        ready(other, run);
        ready(target, run);
        if (QTest::currentTestFailed())
            return;
        const QString otherBefore = stored(other);
        choose(run, Way(way));
        if (QTest::currentTestFailed())
            return;

        const QString kept = original(target);
        switch (run) {
        case Command::Undo:
            QTRY_COMPARE(text(target), kept);
            break;
        case Command::Redo:
            QTRY_COMPARE(text(target), kept + QLatin1Char('q'));
            break;
        case Command::Cut:
            QTRY_COMPARE(text(target), kept.chopped(2));
            QTRY_COMPARE(QGuiApplication::clipboard()->text(), kept.right(2));
            break;
        case Command::Copy:
            QTRY_COMPARE(QGuiApplication::clipboard()->text(), kept.right(2));
            QCOMPARE(text(target), kept);
            break;
        case Command::Paste:
            QTRY_COMPARE(text(target), kept + kCopied);
            break;
        case Command::SelectAll:
            QTRY_COMPARE(selection(target), kept);
            break;
        }
        QCOMPARE(stored(other), otherBefore);
        QVERIFY(hasKeyboard(target));
    }

    // The rows of the fields: each command, chosen by Alt+E and its letter
    // or by clicks.
    static void commandRows(std::initializer_list<Field> fields)
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("way");
        for (const Field field : fields) {
            for (const CommandCase &c : kCommands) {
                // The date field takes no text but a date: Select All tells
                // that a spin box's line takes the commands.
                if (field == Field::Date && c.command != Command::SelectAll)
                    continue;
                for (const auto &[way, wayName] : {std::pair{Way::Keys, "Alt+E"}, std::pair{Way::Clicks, "clicks"}})
                    QTest::addRow("%s, %s, %s", fieldName(field), c.name, wayName)
                        << int(field) << int(c.command) << int(way);
            }
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        MERIDANE_REQUIRE_X_DISPLAY();
        m_input = std::make_unique<XDisplay::XInput>(XTestDisplay::display());
        QVERIFY(m_input->open());
        m_released = std::make_unique<KeysReleased>();
        qApp->installEventFilter(m_released.get());
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
        m_seams = std::make_unique<SeamRecorder>();
        const int id = storeOnePage(kTitle, QStringLiteral("<p>%1</p>").arg(kPage));
        QVERIFY(id > 0);
        m_window = open(id);
        QVERIFY(m_window);
        m_window->resize(1000, 750);
        m_window->move(20, 20);
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        // The prompt area opens folded; the summary takes text once "Text
        // Below" is chosen.
        QTest::mouseClick(child<QToolButton>(m_window, "buttonToggleTop"), Qt::LeftButton);
        QTest::mouseClick(child<QToolButton>(m_window, "buttonUseTextBelow"), Qt::LeftButton);
        QVERIFY(!box(Field::Summary)->isReadOnly());
        QVERIFY(page()->loadPendingPage());
        m_dateText = date()->text();
        QVERIFY(!m_dateText.isEmpty());
    }

    void cleanupTestCase()
    {
        if (m_seams)
            closeAll(*m_seams);
        WindowJEdit::dropKeptWindow();
        QTRY_COMPARE(PageWait::underWay(), 0);
        m_seams.reset();
        m_cache.reset();
    }

    void actsOnALine_data() { commandRows({Field::Title, Field::TagLine, Field::Date}); }
    void actsOnALine() { commandActsOnThePartWithTheKeyboard(); }
    void actsOnABox_data() { commandRows({Field::Prompt, Field::Summary}); }
    void actsOnABox() { commandActsOnThePartWithTheKeyboard(); }
    void actsOnThePage_data() { commandRows({Field::Page}); }
    void actsOnThePage() { commandActsOnThePartWithTheKeyboard(); }

    void aPictureIsPastedIntoThePageAndNeverOfferedToTheTitle_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("Alt+E") << int(Way::Keys);
        QTest::newRow("clicks") << int(Way::Clicks);
    }

    // A picture alone on the clipboard: Paste is offered while the page has
    // the keyboard, and pastes the picture there; while the title has it,
    // Paste is not offered.
    void aPictureIsPastedIntoThePageAndNeverOfferedToTheTitle()
    {
        QFETCH(int, way);
        reset();
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QGuiApplication::clipboard()->setImage(picture);
        QAction *paste = EntryEditor::action(m_window, QStringLiteral("&Paste"));
        focus(Field::Title);
        QTRY_VERIFY(!paste->isEnabled());
        focus(Field::Page);
        QTRY_VERIFY(paste->isEnabled());
        choose(Command::Paste, Way(way));
        QTRY_VERIFY(stored(Field::Page).contains(QLatin1String("<img src=\"data:image/png;base64,")));
        QCOMPARE(text(Field::Title), kTitle);
        focus(Field::Title);
        QTRY_VERIFY(!paste->isEnabled());
    }
};

MERIDANE_X_TEST_MAIN(TestEditMenu)
#include "tst_editmenu.moc"
