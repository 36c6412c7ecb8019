// A paste into a form's box on an X display of the test's own, from another
// program that owns the clipboard and the selection (as a browser does once
// the writer copied from a page), with the keys and clicks sent through the
// server: Ctrl+V, Shift+Insert, Ctrl+Shift+Insert and the middle click (the
// selection), and the box's context menu. The copied HTML names a FIFO as a
// picture, which would stop the program until something writes into it: the
// paste never opens it, and the box shows the text alone. The entry editor's
// Prompt box and the description of the name-and-description dialog (the
// one of Page Properties).
#include "../journals/hostilefiles.h"
#include "formwindows.h"
#include "xtestmain.h"

#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QStyleHints>

using namespace FormWindows;

namespace {

enum class Way { ControlV, ShiftInsert, ControlShiftInsert, MiddleClick, ContextMenu };

constexpr unsigned long kShift = 0xffe1;
constexpr unsigned long kControl = 0xffe3;
constexpr unsigned long kInsert = 0xff63;

// Another program that has copied the HTML (and its text): it owns the
// clipboard and the selection while this object lives.
class CopiedElsewhere
{
public:
    CopiedElsewhere(const QString &html, const QString &text)
    {
        const QString htmlFile = TestEnvironment::newTempPath(QStringLiteral("copied.html"));
        const QString textFile = TestEnvironment::newTempPath(QStringLiteral("copied.txt"));
        if (!write(htmlFile, html) || !write(textFile, text))
            return;
        m_owner.setProgram(QStringLiteral(MERIDANE_CLIPBOARDOWNER));
        m_owner.setArguments({htmlFile, textFile});
        m_owner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_owner.start();
        m_owning = m_owner.waitForReadyRead(30000) && m_owner.readLine().trimmed() == "owning";
    }
    ~CopiedElsewhere()
    {
        m_owner.closeWriteChannel(); // it ends
        if (!m_owner.waitForFinished(10000))
            m_owner.kill();
        m_owner.waitForFinished();
    }
    CopiedElsewhere(const CopiedElsewhere &) = delete;
    CopiedElsewhere &operator=(const CopiedElsewhere &) = delete;

    bool isOwning() const { return m_owning; }

private:
    static bool write(const QString &path, const QString &content)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content.toUtf8()) >= 0;
    }

    QProcess m_owner;
    bool m_owning = false;
};

bool holdsHtml(QClipboard::Mode mode)
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(mode);
    return data && data->hasHtml();
}

} // namespace

class TestFormPasteOnX : public QObject
{
    Q_OBJECT

    std::unique_ptr<XDisplay::XInput> m_input;
    std::unique_ptr<SeamRecorder> m_seams;
    Opener m_windows;

    // The box of the window, shown and brought forward.
    static QTextEdit *boxOf(Window window, QWidget *opened)
    {
        auto *box = window == Window::EntryEditor ? opened->findChild<QTextEdit *>(QStringLiteral("promptEdit"))
                                                  : opened->findChild<QTextEdit *>();
        if (box)
            bringForward(box);
        return box;
    }

    // Clicks the box (after its text, which puts the cursor at its end)
    // until it has the keyboard.
    void focus(QTextEdit *box)
    {
        QPoint at;
        QVERIFY(QTest::qWaitFor([&] { return !(at = pointIn(box->viewport())).isNull(); }, 20000));
        // The last row clicked this spot of a box like this one a moment ago:
        // a click as soon would be a double click, which chooses the word
        // clicked (and puts it in the selection, which a middle click pastes).
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
        m_input->click(at.x(), at.y());
        QTRY_VERIFY_WITH_TIMEOUT(box->hasFocus() && box->window()->isActiveWindow(), 20000);
        box->moveCursor(QTextCursor::End);
    }

    void paste(Way way, QTextEdit *box)
    {
        switch (way) {
        case Way::ControlV:
            m_input->key('v', false, true);
            break;
        case Way::ShiftInsert:
            m_input->chord({kShift}, kInsert);
            break;
        case Way::ControlShiftInsert:
            m_input->chord({kControl, kShift}, kInsert);
            break;
        case Way::MiddleClick: {
            const QPoint at = pointIn(box->viewport());
            QVERIFY(!at.isNull());
            m_input->click(at.x(), at.y(), 2);
            break;
        }
        case Way::ContextMenu: {
            const QPoint at = pointIn(box->viewport());
            QVERIFY(!at.isNull());
            m_input->click(at.x(), at.y(), 3);
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMenu *>(QApplication::activePopupWidget()), 20000);
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QAction *paste = nullptr;
            for (QAction *action : menu->actions()) {
                if (action->objectName() == QLatin1String("edit-paste"))
                    paste = action;
            }
            QVERIFY2(paste && paste->isEnabled(), "the menu offers no Paste");
            QTRY_VERIFY(!menu->actionGeometry(paste).isEmpty());
            const QPoint item = menu->mapToGlobal(menu->actionGeometry(paste).center());
            m_input->click(item.x(), item.y());
            QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activePopupWidget(), 20000);
            break;
        }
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
    }
    void cleanup() { m_windows.closeAll(*m_seams); }
    void cleanupTestCase() { m_seams.reset(); }

    void pastesTheTextAndOpensNothing_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("way");
        const QList<std::pair<Window, const char *>> windows{
            {Window::EntryEditor, "entry editor's prompt"},
            {Window::GenericDialog, "dialog's description"},
        };
        const QList<std::pair<Way, const char *>> ways{
            {Way::ControlV, "Ctrl+V"},
            {Way::ShiftInsert, "Shift+Insert"},
            {Way::ControlShiftInsert, "Ctrl+Shift+Insert"},
            {Way::MiddleClick, "middle click"},
            {Way::ContextMenu, "context menu"},
        };
        for (const auto &[window, windowName] : windows) {
            for (const auto &[way, wayName] : ways)
                QTest::addRow("%s, %s", windowName, wayName) << int(window) << int(way);
        }
    }

    void pastesTheTextAndOpensNothing()
    {
        QFETCH(int, window);
        QFETCH(int, way);
        HostileFiles::WatchedFifo fifo;
        const QString picture = HostileFiles::picture();
        QVERIFY(fifo.isValid() && !picture.isEmpty());
        const CopiedElsewhere copied(QStringLiteral("<p>Ann <img src=\"%1\"> met <img src=\"%2\"> Bo&#27;</p>")
                                         .arg(QUrl::fromLocalFile(fifo.path()).toString(), picture),
                                     QStringLiteral("Ann met Bo"));
        QVERIFY(copied.isOwning());
        QTRY_VERIFY_WITH_TIMEOUT(holdsHtml(QClipboard::Clipboard) && holdsHtml(QClipboard::Selection), 20000);

        QWidget *opened = m_windows.open(Window(window));
        QVERIFY2(opened, "the window did not open");
        QTextEdit *box = boxOf(Window(window), opened);
        QVERIFY(box);
        focus(box);
        if (QTest::currentTestFailed())
            return;
        const QString before = box->toPlainText();
        paste(Way(way), box);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(box->toPlainText(), before + QStringLiteral("Ann  met  Bo"), 20000);
        QVERIFY2(!fifo.wasOpened(), "the FIFO was opened");
        // The writer types on after what was pasted.
        m_input->key('x');
        QTRY_COMPARE_WITH_TIMEOUT(box->toPlainText(), before + QStringLiteral("Ann  met  Box"), 20000);
        QVERIFY(!fifo.wasOpened());
    }
};

MERIDANE_X_TEST_MAIN(TestFormPasteOnX)
#include "tst_formpasteonx.moc"
