#pragma once
// Answers the generic name-and-description dialogs that come up one after
// another (a dialog that a refused store brings back, say).
#include "widgets/dialoggeneric.h"

#include <QApplication>
#include <QList>
#include <QStringList>
#include <QTimer>

#include <functional>

// The n-th dialog is answered by the n-th function (which must close it);
// keeps the texts of fields 1, 3, 4, 5 and 6 each dialog showed.
class GenericAnswers
{
public:
    explicit GenericAnswers(const QList<std::function<void(DialogGeneric *)>> &answers)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, answers] {
            auto *dialog = qobject_cast<DialogGeneric *>(QApplication::activeModalWidget());
            if (!dialog || shown.size() >= answers.size())
                return;
            shown.append(QStringList{dialog->getText1(), dialog->getText3(), dialog->getText4(), dialog->getText5(),
                                     dialog->getText6()});
            answers.at(shown.size() - 1)(dialog);
        });
        m_timer.start();
    }
    GenericAnswers(const GenericAnswers &) = delete;
    GenericAnswers &operator=(const GenericAnswers &) = delete;

    QList<QStringList> shown;

private:
    QTimer m_timer;
};
