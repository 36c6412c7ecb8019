#pragma once
#include "walkdata.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The deletes the writer asked for, and the rows they excuse. A row that
// goes is lost unless a delete question named it (or, for what a delete
// takes with it, its parent: an entry its pages, a folder its subfolders
// and items, a template its records, a database its file) and was answered
// by what may be its Yes; each question excuses one item and what that
// item took, nothing else, once.
namespace WalkDeletes {

// A question the program asked, read from its box: the item it names as
// the box quotes it (shortened with "..." where it is long), and the kinds
// of row such an item is (empty: any kept row).
struct Question
{
    QString name;
    QStringList tables;
    QString text; // the question on one line
};
// The delete question in a box's text, when it is one that names an item.
std::optional<Question> deleteQuestion(const QString &boxText);

// Whether a name as a box quotes it (on one line, isolated, shortened with
// "…") is the stored one.
bool quotes(const QString &quoted, const QString &stored);

class Excuses
{
public:
    // A question answered by what may be its Yes: it excuses its delete
    // whenever it is stored (a page's at the entry's next save).
    void answered(const Question &question);
    // The program ended: what it was asked goes with it.
    void clear() { m_pending.clear(); }
    int pending() const { return int(m_pending.size()); }

    struct Judged
    {
        QStringList excused;   // "file|table|key" that a question answered took
        QStringList cleanedUp; // tags no entry or to-do carried, which the journal manager's clean-up removes
        QStringList lost;      // the rest
        QStringList said;      // a line per question used: what it named and how many rows it took
    };
    // Splits the rows gone since `before` (WalkData::gone()) into those the
    // answered questions excuse and those lost; a question used is used up.
    Judged judge(const QStringList &gone, const WalkData::Snapshot &before);

private:
    QList<Question> m_pending;
};

} // namespace WalkDeletes
