#include "base/formtextbox.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Hands Ctrl+Tab and Ctrl+Shift+Tab to the box as Tab and Shift+Tab, which
// it takes to move on: the text box types any Tab with Ctrl as a tab.
class CtrlTabMovesOn : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!(key->modifiers() & Qt::ControlModifier) || (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab))
            return false;
        // No text: where there is nothing to move on to, nothing is typed either.
        QKeyEvent plain(QEvent::KeyPress, key->key(), key->modifiers() & ~Qt::ControlModifier);
        QCoreApplication::sendEvent(watched, &plain);
        return true;
    }
};

template<class Box>
void install(Box *box)
{
    if (!box)
        return;
    box->setTabChangesFocus(true);
    box->installEventFilter(new CtrlTabMovesOn(box));
}

} // namespace

namespace FormTextBox {

void tabMovesOn(QTextEdit *box)
{
    install(box);
}

void tabMovesOn(QPlainTextEdit *box)
{
    install(box);
}

} // namespace FormTextBox
