#pragma once
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers the next modal window (a dialog run with exec(), or a message box)
// while the object lives: once one shows, `answer` gets it and must close it (accept,
// reject, click a button). seen() tells whether one came up.
class ModalAnswer
{
public:
    explicit ModalAnswer(std::function<void(QWidget *)> answer)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, answer] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            m_timer.stop();
            m_seen = true;
            answer(modal);
        });
        m_timer.start();
    }
    ModalAnswer(const ModalAnswer &) = delete;
    ModalAnswer &operator=(const ModalAnswer &) = delete;

    bool seen() const { return m_seen; }

private:
    QTimer m_timer;
    bool m_seen = false;
};
