#include "base/owndialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace OwnDialogs {
namespace {

// Kept on a window while dialogs of its own wait: it refuses the window's
// close meanwhile, and closes the window once the last has ended when a
// close was asked.
class CloseKeeper : public QObject
{
public:
    static CloseKeeper *of(const QWidget *window)
    {
        // Found by name: a class without a meta-object of its own.
        QObject *child = window ? window->findChild<QObject *>(kName, Qt::FindDirectChildrenOnly) : nullptr;
        return dynamic_cast<CloseKeeper *>(child);
    }
    static CloseKeeper *make(QWidget *window)
    {
        CloseKeeper *keeper = of(window);
        return keeper ? keeper : new CloseKeeper(window);
    }

    void begin() { ++m_waits; }
    void end()
    {
        if (--m_waits > 0 || !std::exchange(m_closeAsked, false))
            return;
        // Once the caller has done with the answer: a close refused again
        // (another dialog of the window came meanwhile) is kept again.
        QTimer::singleShot(0, window(), [window = window()] { window->close(); });
    }
    bool waits() const { return m_waits > 0; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit CloseKeeper(QWidget *window)
        : QObject(window)
    {
        setObjectName(kName);
        window->installEventFilter(this);
    }
    QWidget *window() const { return static_cast<QWidget *>(parent()); }

    static inline const QString kName = QStringLiteral("meridane_closekeeper");
    int m_waits = 0;
    bool m_closeAsked = false;
};

// The dialogs waiting in the whole program, and a quit asked meanwhile.
// While one waits, the application's events are watched for the quit.
class QuitKeeper : public QObject
{
public:
    static QuitKeeper &instance()
    {
        static QuitKeeper *keeper = new QuitKeeper; // lives as long as the application
        return *keeper;
    }

    void begin()
    {
        if (m_waits++ == 0)
            qApp->installEventFilter(this);
    }
    void end()
    {
        if (--m_waits > 0)
            return;
        qApp->removeEventFilter(this);
        const bool again = m_quitAsked && m_closeRefused;
        m_quitAsked = m_closeRefused = false;
        if (again) {
            m_quitAgain = true;
            QTimer::singleShot(0, this, [this] {
                if (std::exchange(m_quitAgain, false))
                    QCoreApplication::quit();
            });
        }
    }
    // A window refused its close for a dialog of its own.
    void closeRefused() { m_closeRefused = m_closeRefused || m_quitAsked; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != qApp || event->type() != QEvent::Quit)
            return false;
        m_quitAsked = true;
        closeMenus();
        return false; // Qt ends the dialogs and asks each window to close
    }

private:
    // Qt ends the modal dialogs before it asks the windows to close, but
    // not a menu: the first window refusing to close (its menu waits, or
    // a dialog's) would stop it before the menu, and the menu would wait
    // on with the quit refused.
    static void closeMenus()
    {
        while (QWidget *popup = QApplication::activePopupWidget()) {
            popup->close();
            if (popup == QApplication::activePopupWidget())
                return; // refused its close: leave it to the writer
        }
    }

    QuitKeeper()
        : QObject(qApp)
    {
        // A quit that ended the event loop meanwhile needs no other.
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { m_quitAgain = false; });
    }

    int m_waits = 0;
    bool m_quitAsked = false;
    bool m_closeRefused = false;
    bool m_quitAgain = false;
};

bool CloseKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != parent() || event->type() != QEvent::Close || !waits())
        return false;
    event->ignore();
    m_closeAsked = true;
    QuitKeeper::instance().closeRefused();
    return true;
}

// The window a dialog with this parent belongs to: for one without a
// parent, the window the writer worked in, unless that is the dialog itself.
QWidget *ownerOf(QWidget *parent, const QWidget *dialog)
{
    QWidget *owner = parent ? parent->window() : QApplication::activeWindow();
    return owner == dialog ? nullptr : owner;
}

} // namespace

Wait::Wait(QWidget *parent, const QWidget *dialog)
    : m_window(ownerOf(parent, dialog))
{
    QuitKeeper::instance().begin();
    if (m_window)
        CloseKeeper::make(m_window)->begin();
}

Wait::~Wait()
{
    if (CloseKeeper *keeper = CloseKeeper::of(m_window))
        keeper->end();
    QuitKeeper::instance().end();
}

int exec(QDialog *dialog)
{
    const Wait wait(dialog->parentWidget(), dialog);
    return dialog->exec();
}

QAction *exec(QMenu *menu, const QPoint &at)
{
    const Wait wait(menu->parentWidget(), menu);
    return menu->exec(at);
}

} // namespace OwnDialogs
