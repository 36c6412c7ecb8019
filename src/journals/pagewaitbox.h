#pragma once
// The box that a long wait for a page shows (PageWaitLoop): the page display
// has not answered yet, and the writer may wait on, stop waiting, or
// restart the page display, where a restart is offered. It closes by
// itself when the page display answers. What it says and offers may change
// while it shows.
//
// It comes up while the writer may be typing (BoxWhileTyping): no key
// presses its buttons by accident (no button is focused or default). Its
// own keys (isOwnKey(): the buttons' mnemonics, Escape for Stop Waiting)
// reach it once the writer turns to it; every other key is held for the
// page. The other windows wait meanwhile (HeldKeys holds their input, as a
// modal box keeps it from them).
#include <QDialog>

#include <memory>

class QKeyEvent;

namespace Ui {
class PageWaitBox;
}

class PageWaitBox : public QDialog
{
    Q_OBJECT
public:
    // The results the box ends with: Rejected (the Stop Waiting button,
    // Escape, the window's close button) or kRestart.
    static constexpr int kRestart = 2;

    explicit PageWaitBox(QWidget *parent = nullptr);
    ~PageWaitBox() override;

    // Whether "Restart Page Display" is offered (and named in the text).
    void setRestartOffered(bool offered);
    // Whether the box says that the page display is loading a page and
    // making progress (rather than only that it has not answered yet).
    void setLoadProgressing(bool progressing);

    // Whether the key is one of the box's own: Escape, or the mnemonic of
    // a button it shows.
    bool isOwnKey(const QKeyEvent &key) const;

private:
    std::unique_ptr<Ui::PageWaitBox> m_form;
};
