#pragma once
// Answers the generic name-and-description dialogs that come up one after
// another (a dialog that a refused store brings back, say).
#include "dialoganswers.h"

#include "widgets/dialoggeneric.h"

#include <QList>
#include <QStringList>

#include <functional>

// The n-th dialog is answered by the n-th function (which must close it);
// keeps the texts of fields 1, 3, 4, 5 and 6 each dialog showed.
class GenericAnswers
{
public:
    explicit GenericAnswers(const QList<std::function<void(DialogGeneric *)>> &answers)
        : m_answers(keepingTexts(answers))
    {
    }
    GenericAnswers(const GenericAnswers &) = delete;
    GenericAnswers &operator=(const GenericAnswers &) = delete;

    QList<QStringList> shown;

private:
    QList<std::function<void(DialogGeneric *)>> keepingTexts(const QList<std::function<void(DialogGeneric *)>> &answers)
    {
        QList<std::function<void(DialogGeneric *)>> keeping;
        for (const auto &answer : answers) {
            keeping << [this, answer](DialogGeneric *dialog) {
                shown.append(QStringList{dialog->getText1(), dialog->getText3(), dialog->getText4(), dialog->getText5(),
                                         dialog->getText6()});
                answer(dialog);
            };
        }
        return keeping;
    }

    DialogAnswers<DialogGeneric> m_answers;
};
