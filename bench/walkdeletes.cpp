/*
 * Recognises a delete question in the text of a message box and later matches answered questions
 * against the rows that disappeared between two reads of the databases. deleteQuestion() turns box
 * text into a name and the tables that may hold it, and Excuses::answered() queues such a
 * question. judge() pairs the queue with the missing rows, adds what each named row took with it,
 * and sorts the remainder into cleaned-up tags and losses. The queue is the state carried from one
 * judge() to the next, so the order of answers matters.
 */
#include "walkdeletes.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace WalkDeletes {

namespace {

constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopIsolate = 0x2069;
constexpr char16_t kEllipsis = 0x2026;

// The program's delete questions, by their words, and the rows they ask
// about. The questions that take links only (a field of a template, a
// bookmark or prompt taken off an entry) name no row a writer keeps.
struct Asked
{
    const char *words;
    QStringList tables; // empty: no kept row
};

// Searched from the top, and the first phrase found wins, so the order of the list counts. The
// phrases are sought in the whole question, the quoted name included.
const QList<Asked> &askedKinds()
{
    static const QList<Asked> kinds{
        {"field of", {}},
        {"want to remove the '", {}},
        {"remove the template of", {QStringLiteral("rctemplate")}},
        {"journal entry", {QStringLiteral("jnls")}},
        {"following page", {QStringLiteral("jnl2page")}},
        {"To-Do entitled", {QStringLiteral("todos")}},
        {"project of", {QStringLiteral("collection_todoproject")}},
        {"record of", {QStringLiteral("rctemplate_instance")}},
        {"folder of", {QStringLiteral("collection_rctemplate")}},
        {"folder named",
         {QStringLiteral("collection_bookmark"), QStringLiteral("collection_contact"),
          QStringLiteral("collection_place")}},
        {"prompt collection", {QStringLiteral("collection_prompt")}},
        {"prompt subcollection", {QStringLiteral("collection_prompt")}},
        {"category of", {QStringLiteral("cats")}},
        {"Journal Type of", {QStringLiteral("jnl_type")}},
        {"Journal Subtype of", {QStringLiteral("jnl_type")}},
        {"database of", {QStringLiteral("metadb")}},
        {"prompt library", {QStringLiteral("library_prompt")}},
        {"bookmark library", {QStringLiteral("library_bookmark")}},
        {"contact library", {QStringLiteral("library_contact")}},
        {"place library", {QStringLiteral("library_place")}},
        {"prompt of", {QStringLiteral("prompts")}},
        {"bookmark named", {QStringLiteral("bookmarks")}},
        {"contact named", {QStringLiteral("contacts")}},
        {"place named", {QStringLiteral("places")}},
    };
    return kinds;
}

// On one line, blanks as one, without isolates: how a name compares.
QString plain(QString text)
{
    // Control characters turn into blanks before simplified() folds runs of blanks, so a title
    // broken over two lines compares equal to the one-line form in a box.
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator
            || c == QChar::Nbsp)
            c = QLatin1Char(' ');
    }
    static const QRegularExpression isolates(QStringLiteral("[\u2066-\u2069]"));
    return text.remove(isolates).simplified();
}

// The name a question quotes: set apart by isolates, else between its
// first and last quote.
QString quotedName(const QString &text)
{
    const qsizetype open = text.indexOf(QChar(kFirstStrongIsolate));
    if (open >= 0) {
        // The name may hold isolates of its own, so the depth is counted and only the pop that
        // brings it back to 0 ends the name. If that pop never comes, the rest of the text is the
        // name.
        int depth = 0;
        for (qsizetype i = open; i < text.size(); ++i) {
            const char16_t c = text.at(i).unicode();
            if (c >= 0x2066 && c <= 0x2068)
                ++depth;
            else if (c == kPopIsolate && --depth == 0)
                return text.mid(open + 1, i - open - 1);
        }
        return text.mid(open + 1);
    }
    // Reaching to the last quote keeps an apostrophe inside the name: 'Ann's trip' gives Ann's
    // trip. With a single quote both positions are equal and the name is empty.
    const qsizetype first = text.indexOf(QLatin1Char('\''));
    const qsizetype last = text.lastIndexOf(QLatin1Char('\''));
    return first >= 0 && last > first ? text.mid(first + 1, last - first - 1) : QString();
}

QString tableOf(const QString &fullKey)
{
    // Counted from the end: "a.jdb|tag|7" gives "tag".
    return fullKey.section(QLatin1Char('|'), -2, -2);
}

} // namespace

std::optional<Question> deleteQuestion(const QString &boxText)
{
    const QString text = plain(boxText);
    if (!text.contains(QLatin1String("delete"), Qt::CaseInsensitive)
        && !text.contains(QLatin1String("remove"), Qt::CaseInsensitive))
        return std::nullopt;
    // Taken from the raw box text, because plain() strips the isolates that quotedName() looks for
    // first.
    const QString name = quotedName(boxText);
    if (plain(name).isEmpty())
        return std::nullopt;
    Question question{name, {}, text};
    // A phrase without tables ends in no question at all, while text that fits no phrase keeps an
    // empty table list, which judge() takes as any table.
    for (const Asked &kind : askedKinds()) {
        if (!text.contains(QLatin1String(kind.words), Qt::CaseInsensitive))
            continue;
        if (kind.tables.isEmpty())
            return std::nullopt;
        question.tables = kind.tables;
        break;
    }
    return question;
}

bool quotes(const QString &quoted, const QString &stored)
{
    QString shown = plain(quoted);
    const QString whole = plain(stored);
    // A shortened name matches by its beginning, so "Summer tr…" fits "Summer trip". Otherwise the
    // two must be equal, case included.
    if (shown.endsWith(QChar(kEllipsis))) {
        shown.chop(1);
        return whole.startsWith(shown.trimmed());
    }
    return shown == whole;
}

// The same question answered twice is queued twice and can excuse two items.
void Excuses::answered(const Question &question)
{
    m_pending.append(question);
}

Excuses::Judged Excuses::judge(const QStringList &gone, const WalkData::Snapshot &before)
{
    Judged judged;
    QSet<QString> left(gone.cbegin(), gone.cend());
    // What each row takes with it when it goes, as `before` had it.
    QHash<QString, QStringList> taken;
    QHash<QString, QStringList> groups; // a group's rows (an entry's pages)
    for (auto table = before.rows.cbegin(); table != before.rows.cend(); ++table) {
        const QString file = table.key().section(QLatin1Char('|'), 0, 0);
        const QString owner = before.owners.value(file);
        for (auto row = table->cbegin(); row != table->cend(); ++row) {
            const QString key = table.key() + QLatin1Char('|') + row.key();
            // Links are collected from all rows of `before`, gone or not; the walk below takes
            // only children that are still in `left`.
            for (const QString &parent : row->parents)
                taken[parent] << key;
            // Every row of a listed journal hangs directly under its database row, so deleting
            // that database excuses the whole file.
            if (!owner.isEmpty())
                taken[owner] << key;
            if (!row->group.isEmpty())
                groups[row->group] << key;
        }
    }
    const auto named = [&](const Question &question, const QString &key) {
        const WalkData::Row *row = WalkData::find(before.rows, key);
        if (!row || (!question.tables.isEmpty() && !question.tables.contains(tableOf(key))))
            return false;
        if (row->group.isEmpty())
            return quotes(question.name, row->name);
        // A page: the question named one of its entry's pages, whose place
        // the last one takes.
        const QStringList pages = groups.value(row->group);
        return std::any_of(pages.cbegin(), pages.cend(), [&](const QString &page) {
            const WalkData::Row *other = WalkData::find(before.rows, page);
            return other && quotes(question.name, other->name);
        });
    };
    // Sorting makes the pick among rows of the same name independent of the order of `gone`.
    QStringList sorted = gone;
    sorted.sort();
    for (auto question = m_pending.begin(); question != m_pending.end();) {
        const auto item = std::find_if(sorted.cbegin(), sorted.cend(),
                                       [&](const QString &key) { return left.contains(key) && named(*question, key); });
        if (item == sorted.cend()) {
            // Nothing missing fits yet, so the question stays queued for a later call.
            ++question;
            continue;
        }
        // The item and all it took, level by level.
        QStringList took{*item};
        left.remove(*item);
        // `took` grows while it is walked, which reaches children of children. remove() succeeds
        // once per key, so a row with two parents counts once and a loop of parents ends.
        for (int i = 0; i < took.size(); ++i) {
            for (const QString &child : taken.value(took.at(i))) {
                if (left.remove(child))
                    took << child;
            }
        }
        judged.excused += took;
        QStringList shown;
        for (const QString &key : took.mid(0, 6))
            shown << key.section(QLatin1Char('/'), -1);
        judged.said << QStringLiteral("\"%1\" took %2 row(s): %3")
                           .arg(question->text.left(160))
                           .arg(took.size())
                           .arg(shown.join(QLatin1Char(' ')));
        question = m_pending.erase(question);
    }
    for (const QString &key : std::as_const(sorted)) {
        if (!left.contains(key))
            continue;
        const WalkData::Row *row = WalkData::find(before.rows, key);
        // The count is the one in `before`: a tag still in use then, with 1 or more, is a loss.
        if (tableOf(key) == QLatin1String("tag") && row && row->uses == 0)
            judged.cleanedUp << key;
        else
            judged.lost << key;
    }
    return judged;
}

} // namespace WalkDeletes
