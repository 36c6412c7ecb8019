#pragma once
// Answers the modal dialogs of a class that come up one after another (a
// dialog that a refused store brings back, say); message boxes are left to
// the seams.
#include <QApplication>
#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QTimer>

#include <functional>

// The n-th dialog of class D is answered by the n-th function (which must
// close it); dialogs beyond them are left alone.
template<class D = QDialog>
class DialogAnswers
{
public:
    explicit DialogAnswers(const QList<std::function<void(D *)>> &answers)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, answers] {
            auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget());
            if (!dialog || qobject_cast<QMessageBox *>(QApplication::activeModalWidget()) || m_shown >= answers.size())
                return;
            ++m_shown;
            answers.at(m_shown - 1)(dialog);
        });
        m_timer.start();
    }
    DialogAnswers(const DialogAnswers &) = delete;
    DialogAnswers &operator=(const DialogAnswers &) = delete;

    // How many dialogs were answered.
    int shown() const { return m_shown; }

private:
    QTimer m_timer;
    int m_shown = 0;
};
