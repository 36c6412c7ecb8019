// Boxes that come up while the writer types: a box the program shows by
// itself (a paste refused, a save refused, the keys not taken) takes no key
// typed before the writer turns to it, by a pause or a click, and what was
// typed meanwhile reaches the page; a box the writer asked for answers at
// once. The box of a long wait takes its own keys once the writer turns to
// it, wherever the keyboard was left; a close request or a click on another
// window during a wait is taken once it ends; keys typed right after a paste
// key come after the pasted text; keys not taken while an entry loads are
// named by the entry.
#include "entryeditorsupport.h"
#include "freshcache.h"
#include "renderersupport.h"
#include "seamrecorder.h"
#include "testmain.h"

#include "base/boxwhiletyping.h"
#include "journals/pagewait.h"
#include "journals/rendererwatch.h"
#include "model/kvjournal.h"
#include "storage/kvdbbuffer.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWindow>

using namespace EntryEditor;
using RendererSupport::busyFor;
using RendererSupport::KeysWhileWaitBoxShows;

namespace {

constexpr int kKeyGapMs = 60; // between the writer's keys: no pause

// A stored entry of one page; its id.
int storeEntry(const QString &title, const QString &text)
{
    KvJournal *entry = gpBuf->createJournalEntry();
    entry->setTitle(title);
    entry->setPage(0, title, QString(), QStringLiteral("<p>%1</p>").arg(text));
    entry->setDate(QStringLiteral("2010-05-04 10:20:30"));
    return gpBuf->saveJournalToDB(entry) ? entry->getId() : -1;
}

// A key typed now, as a keyboard types it: to the window that has the
// keyboard; with none, it goes nowhere.
void typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (QGuiApplication::focusWindow() || QApplication::activeWindow())
        QTest::keyClick(static_cast<QWidget *>(nullptr), key, modifiers);
}

void typeKey(char letter)
{
    if (QGuiApplication::focusWindow() || QApplication::activeWindow())
        QTest::keyClick(static_cast<QWidget *>(nullptr), letter);
}

// The message box shown now, if one is.
QMessageBox *shownMessageBox()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible())
            return box;
    }
    return nullptr;
}

// What the writer does while a message box comes up: types `text`, a key
// every kKeyGapMs, into whatever has the keyboard (QTest given no widget),
// from the moment the box shows; then turns to it (a pause of more than the
// box's, or a click on its text) and presses Return. Records whether the box
// was still there when the typing ended.
class WriterAtABox
{
public:
    enum Turn { Pause, Click, AtOnce };

    WriterAtABox(const QString &text, Turn turn)
        : m_text(text)
        , m_turn(turn)
    {
        m_timer.setInterval(kKeyGapMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { step(); });
        m_timer.start();
    }
    WriterAtABox(const WriterAtABox &) = delete;
    WriterAtABox &operator=(const WriterAtABox &) = delete;

    bool done() const { return m_done; }
    bool boxSeen() const { return m_boxSeen; }
    bool shownAfterTyping() const { return m_shownAfterTyping; }
    QString boxText() const { return m_boxText; }

private:
    void step()
    {
        QMessageBox *box = shownMessageBox();
        if (!m_boxSeen) {
            if (!box)
                return;
            m_boxSeen = true;
            m_boxText = box->text() + QLatin1Char(' ') + box->informativeText();
        }
        if (m_next < m_text.size()) {
            typeKey(m_text.at(m_next++).toLatin1());
            return;
        }
        // Answering at once, the writer answers the box that has come up
        // with the keyboard (a window system gives it a moment on a busy machine).
        if (m_turn == AtOnce && box && QApplication::activeWindow() != box)
            return;
        if (!m_typed.isValid()) {
            m_typed.start();
            m_shownAfterTyping = box != nullptr;
            if (m_turn == Click && box)
                QTest::mouseClick(box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")), Qt::LeftButton);
        }
        if (m_turn == Pause && m_typed.elapsed() < BoxWhileTyping::kTurnPauseMs + 500)
            return;
        m_timer.stop();
        if (box)
            typeKey(Qt::Key_Return);

        m_done = true;
    }

    QString m_text;
    Turn m_turn;
    QTimer m_timer;
    qsizetype m_next = 0;
    QElapsedTimer m_typed;
    bool m_boxSeen = false;
    bool m_shownAfterTyping = false;
    bool m_done = false;
    QString m_boxText;
};

enum Box { PasteRefused, SaveRefused, KeysNotTaken };

} // namespace

Q_DECLARE_METATYPE(WriterAtABox::Turn)

class TestBoxWhileTyping : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshCache> m_cache;
    std::unique_ptr<SeamRecorder> m_seams;

    // An entry editor on a stored entry, the keyboard at the end of its page.
    WindowJEdit *editorAtPageEnd(const QString &title, const QString &text)
    {
        WindowJEdit *window = open(storeEntry(title, text));
        if (!window || !focusPage(window, 0))
            return nullptr;
        window->pageEditor(0)->moveToBottom();
        return window;
    }

    static QWidget *input(WindowJEdit *window) { return pageView(window->pageEditor(0))->view()->focusProxy(); }

private Q_SLOTS:
    void init()
    {
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
        m_seams = std::make_unique<SeamRecorder>();
        QGuiApplication::clipboard()->clear();
    }

    void cleanup()
    {
        m_seams.reset();
        m_seams = std::make_unique<SeamRecorder>(); // closing asks: it answers
        closeAll(*m_seams);
        m_seams.reset();
        m_cache.reset();
        QTRY_COMPARE(PageWait::underWay(), 0);
        QTRY_VERIFY(!BoxWhileTyping::instance()->showing());
    }

    // A box the program shows by itself while the writer types comes up
    // with no button that a key presses: the words typed on go to the page
    // once the writer has turned to the box (a pause, a click on it) and
    // answered it with Return.
    void takesNoKeyTypedBeforeTheWriterTurnsToIt_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typedBefore"); // right before the box comes
        QTest::addColumn<WriterAtABox::Turn>("turn");
        QTest::addColumn<QString>("said");
        const QString typed = QStringLiteral(" typed");
        QTest::newRow("a paste refused, a pause")
            << int(PasteRefused) << typed << WriterAtABox::Pause << QStringLiteral("The clipboard was not pasted.");
        // The box answers the paste key: the words typed on are still the page's.
        QTest::newRow("a paste refused right after the first key, a pause")
            << int(PasteRefused) << QString() << WriterAtABox::Pause << QStringLiteral("The clipboard was not pasted.");
        QTest::newRow("a save refused, a click") << int(SaveRefused) << typed << WriterAtABox::Click
                                                 << QStringLiteral("The journal entry could not be saved.");
        QTest::newRow("keys not taken, a pause")
            << int(KeysNotTaken) << typed << WriterAtABox::Pause
            << QStringLiteral("What you typed while the page display was busy was not taken.");
    }

    void takesNoKeyTypedBeforeTheWriterTurnsToIt()
    {
        QFETCH(int, box);
        QFETCH(QString, typedBefore);
        QFETCH(WriterAtABox::Turn, turn);
        QFETCH(QString, said);
        QPointer<WindowJEdit> window = editorAtPageEnd(QStringLiteral("Garden"), QStringLiteral("start"));
        QVERIFY(window);
        Seams::setMessageBox({}); // the boxes as the writer sees them
        if (typedBefore.isEmpty())
            QTest::qWait(BoxWhileTyping::kTurnPauseMs + 200); // the writer starts with the paste key
        QTest::keyClicks(input(window), typedBefore);
        const WriterAtABox writer(QStringLiteral(" two words"), turn);
        switch (Box(box)) {
        case PasteRefused:
            QGuiApplication::clipboard()->setText(QString(int(WebEditView::maxPageBytes()) + 1000, QLatin1Char('a')));
            QTest::keyClick(input(window), Qt::Key_V, Qt::ControlModifier);
            break;
        case SaveRefused:
            QVERIFY(FreshCache::exec(QStringLiteral(
                "CREATE TRIGGER refuse BEFORE INSERT ON jnl2page BEGIN SELECT RAISE(ABORT, 'refused'); END")));
            QTest::keyClick(input(window), Qt::Key_S, Qt::ControlModifier);
            break;
        case KeysNotTaken:
            RendererWatch::instance()->keysNotTaken(window, QStringLiteral("\u201Cearlier\u201D"));
            break;
        }
        QTRY_VERIFY_WITH_TIMEOUT(writer.done(), 20000);
        QVERIFY(writer.boxSeen());
        QVERIFY2(writer.boxText().startsWith(said), qPrintable(writer.boxText()));
        QVERIFY2(writer.shownAfterTyping(), "a key typed on closed the box");
        QTRY_VERIFY(!shownMessageBox());
        QTRY_COMPARE_WITH_TIMEOUT(pageText(window->pageEditor(0)),
                                  QStringLiteral("start") + typedBefore + QStringLiteral(" two words"), 10000);
        if (box == SaveRefused)
            QVERIFY(FreshCache::exec(QStringLiteral("DROP TRIGGER refuse")));
    }

    // A box that answers the writer's command, or comes up while they do not
    // type, takes their keys at once, as any box does.
    void answersABoxTheWriterAskedForAtOnce()
    {
        QPointer<WindowJEdit> window = editorAtPageEnd(QStringLiteral("Garden"), QStringLiteral("start"));
        QVERIFY(window);
        Seams::setMessageBox({});
        QVERIFY(FreshCache::exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON jnl2page BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        QTest::keyClicks(input(window), QStringLiteral(" typed"));
        QTest::qWait(BoxWhileTyping::kTurnPauseMs + 200);
        const WriterAtABox writer(QString(), WriterAtABox::AtOnce);
        QTest::keyClick(input(window), Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(writer.done());
        QVERIFY(writer.boxText().startsWith(QLatin1String("The journal entry could not be saved.")));
        QTRY_VERIFY(!shownMessageBox());
        QTest::qWait(500);
        QCOMPARE(pageText(window->pageEditor(0)), QStringLiteral("start typed")); // no Return in the page
        QVERIFY(FreshCache::exec(QStringLiteral("DROP TRIGGER refuse")));
    }

    // The box of a long wait takes its own keys once the writer has stopped
    // typing for a moment, even where the window system left the keyboard
    // on the window behind it.
    void takesTheWaitBoxsKeysAfterAPauseWhereverTheKeyboardWas_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("restarts");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
        QTest::newRow("Alt+S") << int(Qt::Key_S) << int(Qt::AltModifier) << false;
        QTest::newRow("Alt+R") << int(Qt::Key_R) << int(Qt::AltModifier) << true;
    }

    void takesTheWaitBoxsKeysAfterAPauseWhereverTheKeyboardWas()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, restarts);
        QPointer<WindowJEdit> window = editorAtPageEnd(QStringLiteral("Garden"), QStringLiteral("start"));
        QVERIFY(window);
        WebEditView *view = pageView(window->pageEditor(0));
        QTRY_VERIFY_WITH_TIMEOUT(view->isCopyCurrent(), 30000);
        QSignalSpy ended(view->page(), &QWebEnginePage::renderProcessTerminated);
        view->page()->runJavaScript(busyFor(9000), QWebEngineScript::ApplicationWorld);
        bool pressed = false;
        QTimer writer;
        QElapsedTimer sinceBox;
        writer.setInterval(50);
        connect(&writer, &QTimer::timeout, [&] {
            if (!RendererSupport::shownWaitBox()) {
                return;
            } else if (!sinceBox.isValid()) {
                sinceBox.start();
                // The keyboard stays on the editor, as a window system may leave it.
                window->activateWindow();
            } else if (!pressed && sinceBox.elapsed() > BoxWhileTyping::kTurnPauseMs + 500) {
                pressed = true;
                typeKey(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            }
        });
        writer.start();
        QElapsedTimer waited;
        waited.start();
        bool ok = false;
        view->toHtml(&ok);
        writer.stop();
        QVERIFY(pressed);
        QVERIFY2(waited.elapsed() < 8000,
                 qPrintable(
                     QStringLiteral("the wait went on for %1 ms, %2 ended").arg(waited.elapsed()).arg(ended.count())));
        // Stopped, it has no answer; restarted, the page is read again from its copy.
        QCOMPARE(ok, restarts);
        QCOMPARE(ended.count(), restarts ? 1 : 0);
        // A restart is reported once the page is shown again.
        if (restarts)
            QTRY_COMPARE_WITH_TIMEOUT(m_seams->messages.size(), 1, 30000);
    }

    // A close request during a wait is taken once it ends: the editor then
    // asks to save the words typed meanwhile, as it does live.
    void takesACloseRequestOnceTheWaitEnds()
    {
        QPointer<WindowJEdit> window = editorAtPageEnd(QStringLiteral("Garden"), QStringLiteral("start"));
        QVERIFY(window);
        WebEditView *view = pageView(window->pageEditor(0));
        QTRY_VERIFY_WITH_TIMEOUT(view->isCopyCurrent(), 30000);
        QVERIFY(window->saveJournal());
        view->page()->runJavaScript(busyFor(6000), QWebEngineScript::ApplicationWorld);
        const KeysWhileWaitBoxShows typing(KeysWhileWaitBoxShows::text(" more"), [window] {
            // Alt+F4, or the window's close button: the window system asks.
            window->windowHandle()->close();
        });
        bool ok = false;
        view->toHtml(&ok);
        QVERIFY(ok);
        QVERIFY(typing.typed());
        m_seams->messageAnswers.enqueue(QMessageBox::Discard);
        QTRY_VERIFY_WITH_TIMEOUT(!window || !window->isVisible(), 10000);
        QCOMPARE(m_seams->messages.size(), 1); // the close question
        QCOMPARE(m_seams->messages.first().buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    }

    // A click on another window during a wait is taken once it ends, and
    // the words typed after it go where it put the keyboard.
    void takesAClickOnAnotherWindowOnceTheWaitEnds()
    {
        QPointer<WindowJEdit> window = editorAtPageEnd(QStringLiteral("Garden"), QStringLiteral("start"));
        QVERIFY(window);
        WebEditView *view = pageView(window->pageEditor(0));
        QTRY_VERIFY_WITH_TIMEOUT(view->isCopyCurrent(), 30000);
        QWidget other;
        auto *list = new QListWidget(&other);
        list->addItems({QStringLiteral("one"), QStringLiteral("two")});
        auto *search = new QLineEdit(&other);
        search->setObjectName(QStringLiteral("searchField"));
        auto *layout = new QVBoxLayout(&other);
        layout->addWidget(list);
        layout->addWidget(search);
        other.move(700, 100);
        other.show();
        list->setFocus();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        view->page()->runJavaScript(busyFor(6000), QWebEngineScript::ApplicationWorld);
        QTimer writer;
        int step = 0;
        writer.setInterval(100);
        connect(&writer, &QTimer::timeout, [&] {
            if (!RendererSupport::shownWaitBox())
                return;
            if (step == 0) {
                // Through the window, as the window system clicks.
                QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {},
                                  search->mapTo(&other, search->rect().center()));
                other.activateWindow(); // as a window manager does on a click
            } else if (step >= 2 && step < 2 + 5) {
                typeKey("words"[step - 2]);
            }
            ++step;
        });
        writer.start();
        bool ok = false;
        view->toHtml(&ok);
        writer.stop();
        QVERIFY(ok);
        QVERIFY(step >= 7);
        QTRY_COMPARE(search->text(), QStringLiteral("words"));
        QTRY_VERIFY(search->hasFocus());
        QCOMPARE(pageText(window->pageEditor(0)), QStringLiteral("start"));
    }

    // A click on another window during a wait the writer then stops is not
    // replayed (its place may have changed) but named with the keys not taken.
    void namesAClickNotTakenWhenTheWaitIsStopped()
    {
        QPointer<WindowJEdit> window = editorAtPageEnd(QStringLiteral("Garden"), QStringLiteral("start"));
        QVERIFY(window);
        WebEditView *view = pageView(window->pageEditor(0));
        QTRY_VERIFY_WITH_TIMEOUT(view->isCopyCurrent(), 30000);
        QWidget other;
        other.setWindowTitle(QStringLiteral("Other"));
        auto *button = new QPushButton(QStringLiteral("Press"), &other);
        int pressed = 0;
        connect(button, &QPushButton::clicked, [&pressed] { ++pressed; });
        other.move(700, 100);
        other.show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        view->page()->runJavaScript(busyFor(9000), QWebEngineScript::ApplicationWorld);
        const KeysWhileWaitBoxShows typing(KeysWhileWaitBoxShows::text("x"), [&] {
            QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
            RendererSupport::clickWaitBoxButton("stopWaitingButton");
        });
        bool ok = false;
        view->toHtml(&ok);
        QVERIFY(!ok);
        QVERIFY(typing.typed());
        const auto named = [this] {
            return std::any_of(m_seams->messages.cbegin(), m_seams->messages.cend(), [](const auto &message) {
                return message.informativeText.contains(QStringLiteral("In 'Other': a click."));
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(named(), 15000);
        QCOMPARE(pressed, 0);
    }

    // Keys not taken in an unsaved entry are named by the title the writer
    // typed, which its window does not show until it is saved: two new
    // entries can be told apart.
    void namesKeysNotTakenByTheTitleTyped()
    {
        QPointer<WindowJEdit> window = open(0);
        QVERIFY(window);
        auto *title = child<QLineEdit>(window, "titleEdit");
        title->selectAll();
        QTest::keyClicks(title, QStringLiteral("Harbour walk"));
        RendererWatch::instance()->keysNotTaken(window, QStringLiteral("\u201Clost\u201D"));
        QTRY_COMPARE_WITH_TIMEOUT(m_seams->messages.size(), 1, 5000);
        QVERIFY2(m_seams->messages.first().informativeText.startsWith(
                     QStringLiteral("In 'Harbour walk': \u201Clost\u201D.")),
                 qPrintable(m_seams->messages.first().informativeText));
    }

    // Keys typed while an entry's page loads, named as not taken once the
    // writer stops waiting, are named by the entry's title.
    void namesKeysNotTakenByTheEntryThatLoads()
    {
        QPointer<WindowJEdit> first = editorAtPageEnd(QStringLiteral("Busy"), QStringLiteral("first"));
        QVERIFY(first);
        const int id = storeEntry(QStringLiteral("Garden notes"), QStringLiteral("kept"));
        WebEditView *busy = pageView(first->pageEditor(0));
        QTRY_VERIFY_WITH_TIMEOUT(busy->isCopyCurrent(), 30000);
        // The pages share one renderer: the next page waits for it to load.
        busy->page()->runJavaScript(busyFor(9000), QWebEngineScript::ApplicationWorld);
        const KeysWhileWaitBoxShows typing(KeysWhileWaitBoxShows::text("lost"),
                                           [] { RendererSupport::clickWaitBoxButton("stopWaitingButton"); });
        QPointer<WindowJEdit> loading = WindowJEdit::openEditor(id, nullptr);
        QVERIFY(typing.typed());
        // (A message of the display started again, if one comes meanwhile, names them in it.)
        const auto named = [this] {
            return std::any_of(m_seams->messages.cbegin(), m_seams->messages.cend(), [](const auto &message) {
                return message.informativeText.contains(QStringLiteral("In 'Garden notes': \u201Clost\u201D."));
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(named(), 15000);
    }
};

MERIDANE_TEST_MAIN(TestBoxWhileTyping)
#include "tst_boxwhiletyping.moc"
