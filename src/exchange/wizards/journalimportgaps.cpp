/*
 * Turns the gaps a journals XML reader found into translated rich text for the import wizard:
 * paragraphs for the review before a store, list lines for the result after it. Both texts start
 * from the same plain item lists, in which a name is quoted, given its entry count and put in a
 * list. Escaping comes once, when a list is joined and cut to kShown items, so the helpers before
 * that step must return unescaped text. The name of the default subtype is also passed around
 * plain and escaped where it enters a sentence.
 */
#include "exchange/wizards/journalimportgaps.h"

#include "base/counttext.h"
#include "base/quotedtext.h"
#include "exchange/journalxmlreader.h"
#include "model/kvtypejournal.h"
#include "storage/kvdbbuffer.h"

#include <QCoreApplication>

namespace JournalImportGaps {

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("JournalImportGaps", text);
}

QString quoted(const QString &name)
{
    return QStringLiteral("\"") + QuotedText::named(name) + QStringLiteral("\"");
}

// A category's full path ("Work::Translation"), each name in it isolated.
QString quotedPath(const QString &path)
{
    return QStringLiteral("\"") + QuotedText::namedPath(path, QStringLiteral("::")) + QStringLiteral("\"");
}

QString entriesText(int entries)
{
    return CountText::of(entries, tr("%1 entry"), tr("%1 entries"));
}

// A name with the number of entries naming it: "Nature" (2 entries).
QString withEntries(const QString &name, int entries)
{
    return name + QStringLiteral(" (") + entriesText(entries) + QLatin1Char(')');
}

// The first kShown items, escaped, then how many more.
QString boundedList(const QStringList &items)
{
    // With 12 items the text holds the first ten and ends in " and 2 more"; with exactly ten
    // nothing is added. Items are escaped one by one here, so a caller that escaped them already
    // would show the writer raw entities.
    QStringList shown;
    for (int i = 0; i < items.size() && i < kShown; ++i)
        shown.append(items.at(i).toHtmlEscaped());
    QString text = shown.join(QStringLiteral(", "));
    if (items.size() > kShown)
        text += tr(" and %1 more").arg(items.size() - kShown);
    return text;
}

// The order of the tests matters: the two empty cases come first, so the last two can count on
// both names being there. The result is plain text that boundedList escapes later.
QString typeSubtypeName(const JournalXmlGaps::TypeSubtype &pair)
{
    if (pair.type.isEmpty())
        return tr("the subtype %1 without a journal type").arg(quoted(pair.subtype));
    if (pair.subtype.isEmpty())
        return tr("the journal type %1 without a subtype").arg(quoted(pair.type));
    // A known type means that only the subtype is lacking, so the subtype leads the sentence. Both
    // names go into one arg() call, which fills the markers in a single pass: a name that itself
    // contains "%2" stays as it is.
    if (pair.typeKnown)
        return tr("the subtype %1 of the journal type %2").arg(quoted(pair.subtype), quoted(pair.type));
    return tr("the journal type %1 with its subtype %2").arg(quoted(pair.type), quoted(pair.subtype));
}

// Called once with true and once with false, it splits the categories into two lists with no
// overlap, so a path stands in either the makeable or the unmakeable text and not in both.
QStringList categoryItems(const JournalXmlGaps &gaps, bool makeable)
{
    QStringList items;
    for (const JournalXmlGaps::Category &category : gaps.categories) {
        if (category.makeable == makeable)
            items.append(withEntries(quotedPath(category.path), category.entries));
    }
    return items;
}

QStringList typeItems(const JournalXmlGaps &gaps)
{
    QStringList items;
    for (const JournalXmlGaps::TypeSubtype &pair : gaps.typeSubtypes)
        items.append(withEntries(typeSubtypeName(pair), pair.entries));
    return items;
}

// Where the entries of the journal types and subtypes the journal lacks go, escaped.
QString filedUnder(const QString &fallback, bool stored)
{
    // An empty fallback means that the journal has no default subtype to name, so the sentence
    // says "no journal type". The `stored` flag changes only the tense: false for the review, true
    // for the result.
    if (fallback.isEmpty())
        return stored ? tr("their entries were filed under no journal type")
                      : tr("their entries are filed under no journal type");
    return (stored ? tr("their entries were filed under %1") : tr("their entries are filed under %1"))
        .arg(fallback.toHtmlEscaped());
}
} // namespace

QString quotedList(const QStringList &paths)
{
    QStringList items;
    items.reserve(paths.size());
    for (const QString &path : paths)
        items.append(quotedPath(path));
    return boundedList(items);
}

// Follows the default subtype to its parent type, which gives three outcomes: both names, the
// subtype alone when the parent is not found, or an empty string when there is no default. The
// text is not escaped; filedUnder does that.
QString fallbackName(KvDbBuffer &cache)
{
    const KvTypeJournal *subtype = cache.getJournalType(cache.getDefaultJournalSubtypeId());
    if (!subtype)
        return {};
    const KvTypeJournal *type = cache.getJournalType(subtype->getParentId());
    return type ? tr("the default subtype %1 of the journal type %2")
                      .arg(quoted(subtype->getName()), quoted(type->getName()))
                : tr("the default subtype %1").arg(quoted(subtype->getName()));
}

QString reviewHtml(const JournalXmlGaps &gaps, const QString &fallback)
{
    // Without this return a file with no gaps would still get the bold heading below.
    if (gaps.isEmpty())
        return {};
    QString html = tr("<p><b>The file names what this journal lacks.</b></p>");
    const QStringList makeable = categoryItems(gaps, true);
    if (!makeable.isEmpty())
        html += QStringLiteral("<p>")
                + CountText::of(makeable.size(), tr("%1 category that the journal lacks: "),
                                tr("%1 categories that the journal lacks: "))
                + boundedList(makeable)
                + tr(". No category is created unless you tick <em>Create the missing categories</em> below; "
                     "otherwise these categories are left out of their entries.</p>");
    // The arg() call binds to the counted sentence alone, and the list is appended afterwards, so
    // a percent sign in a category path is not taken for a marker.
    const QStringList unmakeable = categoryItems(gaps, false);
    if (!unmakeable.isEmpty())
        html += QStringLiteral("<p>")
                + CountText::of(unmakeable.size(),
                                tr("%1 category path that names no category that could be created (an empty "
                                   "name, or deeper than %2 levels), left out of its entries: "),
                                tr("%1 category paths that name no category that could be created (an empty "
                                   "name, or deeper than %2 levels), left out of their entries: "))
                      .arg(KvDbBuffer::kMaxCategoryLevels)
                + boundedList(unmakeable) + QStringLiteral(".</p>");
    const QStringList types = typeItems(gaps);
    if (!types.isEmpty())
        html += QStringLiteral("<p>")
                + CountText::of(types.size(), tr("%1 journal type and subtype that the journal lacks: "),
                                tr("%1 journal types and subtypes that the journal lacks: "))
                + boundedList(types) + QStringLiteral("; ") + filedUnder(fallback, false) + QStringLiteral(".</p>");
    return html;
}

QString resultLines(const JournalXmlGaps &gaps, const QStringList *made, const QString &fallback)
{
    QString lines;
    if (made && !made->isEmpty())
        lines += QStringLiteral("<li>")
                 + CountText::of(made->size(), tr("Created %1 category that the journal lacked: "),
                                 tr("Created %1 categories that the journal lacked: "))
                 + quotedList(*made) + QStringLiteral("</li>");
    // A null `made` and an empty one differ: null lists the makeable categories as left out, while
    // a pointer to an empty list writes neither this line nor the "Created" one.
    const QStringList leftOut = made ? QStringList() : categoryItems(gaps, true);
    if (!leftOut.isEmpty())
        lines += QStringLiteral("<li>")
                 + CountText::of(leftOut.size(), tr("Left out %1 category that the journal lacks (none was created): "),
                                 tr("Left out %1 categories that the journal lacks (none was created): "))
                 + boundedList(leftOut) + QStringLiteral("</li>");
    // Unmakeable paths and lacking types are reported whatever `made` is, since the writer's
    // choice covers only the makeable categories.
    const QStringList unmakeable = categoryItems(gaps, false);
    if (!unmakeable.isEmpty())
        lines += QStringLiteral("<li>")
                 + CountText::of(unmakeable.size(),
                                 tr("Left out %1 category path that names no category that could be created: "),
                                 tr("Left out %1 category paths that name no category that could be created: "))
                 + boundedList(unmakeable) + QStringLiteral("</li>");
    const QStringList types = typeItems(gaps);
    if (!types.isEmpty())
        lines += QStringLiteral("<li>")
                 + CountText::of(types.size(), tr("Left out %1 journal type and subtype that the journal lacks: "),
                                 tr("Left out %1 journal types and subtypes that the journal lacks: "))
                 + boundedList(types) + QStringLiteral("; ") + filedUnder(fallback, true) + QStringLiteral("</li>");
    return lines;
}

} // namespace JournalImportGaps
