#pragma once
// The box that a long wait for a page shows (PageWaitLoop): the page display
// has not answered yet, and the writer may wait on, stop waiting, or
// restart the page display, where a restart is offered. It takes the
// writer's input while every other window of the program waits
// (application modal), and closes by itself when the page display answers.
// What it says and offers may change while it shows.
#include <QDialog>

#include <memory>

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

private:
    std::unique_ptr<Ui::PageWaitBox> m_form;
};
