#include "analysis/timelinepage.h"
#include "analysis/storeddate.h"
#include "analysis/timelineassets.h"
#include "analysis/timelinezoom.h"
#include "analysis/utilfilters.h"
#include "model/kvjournal.h"
#include "model/rcmeta.h"
#include "model/rctemplate.h"
#include "model/rctemplateinstance.h"
#include "model/rcvalue.h"
#include "storage/kvdbbuffer.h"
#include "base/tracelog.h"
#include "base/counttext.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QStringEncoder>

#include <cstdio>

#include <memory>

namespace TimelinePage {

namespace {

// The page runs files only: its policy stops inline scripts, event-handler
// attributes and javascript: addresses, so nothing written into the page can
// run. The widget's settings go in the addresses of its scripts (the widget
// reads them there) rather than in an inline script, and jq-timeline.js
// takes the page's jQuery back and follows the window's size.
// The widget's bundle takes the jQuery that is loaded before it for itself
// (and takes it away from the page), so jQuery is loaded once for the widget
// and once more, as before, for the page's own script.
const char kHead[] = "<html>\n<head>\n"
                     " <meta http-equiv='Content-Security-Policy' content=\"script-src file:; object-src 'none'\">\n"
                     " <link rel='stylesheet' href='style.css' type='text/css' />\n"
                     " <meta http-equiv='content-type' content='text/html; charset=UTF-8'>\n"
                     " <script src='jquery-1.3.2.min.js' type='text/javascript'></script>\n"
                     "<script src='timeline_ajax/simile-ajax-api.js?bundle=true' type='text/javascript'></script>\n"
                     "<script src='timeline_js/timeline-api.js?bundle=true' type='text/javascript'></script>\n"
                     "<script src='jquery-1.3.2.min.js' type='text/javascript'></script>\n"
                     "<script src='jq-timeline.js' type='text/javascript'></script>\n"
                     "</head>\n"
                     "<body>\n";
const char kBandsStart[] = "<div id='my-timeline' style='height: 350px; border: 1px solid #ccc'></div>\n"
                           "<div id='frise' style='display: none'>\n"
                           "<div class='bandeau' \n"
                           "             intervalPixels='";
const char kAfterBand1[] = "' \n"
                           "             intervalUnit='MONTH' \n"
                           "             width='70%'> \n"
                           "             </div> \n"
                           "             <div class='bandeau' \n"
                           "             intervalPixels='";
const char kAfterBand2[] = "' \n"
                           "             intervalUnit='MONTH' \n"
                           "             overview = 'true' \n"
                           "             width='20%'> \n"
                           "             </div> \n"
                           "             <div class='bandeau' \n"
                           "             intervalPixels='";
const char kAfterBand3[] = "' \n"
                           "             intervalUnit='YEAR' \n"
                           "             overview = 'true' \n"
                           "             width='10%'> \n"
                           "             </div> \n";
const char kTail[] = "</div><br>\n"
                     "<div style='font-size:x-small'>To move the timeline, either hold and drag your mouse over the "
                     "appropriate section  or double click on the date point to which you wish to scroll.</div>"
                     "  </body>\n</html>";

void appendEscaped(QString &out, const QString &text)
{
    const QChar *begin = text.constData();
    const QChar *end = begin + text.size();
    const QChar *plain = begin; // start of the run not yet copied
    for (const QChar *c = begin; c != end; ++c) {
        const char *reference = nullptr;
        switch (c->unicode()) {
        case u'&':
            reference = "&amp;";
            break;
        case u'<':
            reference = "&lt;";
            break;
        case u'>':
            reference = "&gt;";
            break;
        case u'"':
            reference = "&quot;";
            break;
        case u'\'':
            reference = "&#39;";
            break;
        default:
            continue;
        }
        out.append(plain, int(c - plain));
        out += QLatin1String(reference);
        plain = c + 1;
    }
    out.append(plain, int(end - plain));
}

void appendEventStart(QString &out, const QString &start, const QString &title)
{
    out += QLatin1String("<div class='event' \n start='");
    out += start;
    out += QLatin1String("' \n  title='");
    appendEscaped(out, title);
}

// What goes on the page, chosen before a character is written: the counts
// come first in the page, and the page is sized once.
struct RecordEvent
{
    RcTemplateInstance *record;
    QDateTime when;
};

struct Content
{
    QList<KvJournal *> journals;
    QList<RecordEvent> records;
    int templatesFound = 0;
    qsizetype textSize = 0; // of the writer's texts, before escaping
};

void chooseJournals(Content &content, const UtilFilters &filter)
{
    const QMap<int, KvJournal *> &journals = gpBuf->getJournalMap();
    // The tag test reads every entry's tags: in one read, not one per entry.
    if (!filter.filterTags().isEmpty())
        gpBuf->fillTagsForAllJournals();
    gpBuf->fillSummariesForAllJournals(); // the events show them
    content.journals.reserve(journals.size());
    for (KvJournal *entry : journals) {
        if (!entry || !filter.acceptsJournal(entry))
            continue;
        content.journals.append(entry);
        content.textSize += entry->getTitle().size() + entry->getSummary().size();
    }
}

void chooseRecords(Content &content, const UtilFilters &filter, const QList<int> &templateIds)
{
    for (int id : templateIds) {
        if (!gpBuf->getRecordTemplate(id))
            continue;
        ++content.templatesFound;
        const std::unique_ptr<QList<RcTemplateInstance *>> records(gpBuf->getTemplateInstancesForTemplate(id));
        if (!records)
            continue;
        for (RcTemplateInstance *record : *records) {
            if (!record)
                continue;
            // The first date value places the record; a record without one is left out.
            const QList<RcValueDate *> *dates = record->getDateValues();
            const RcValueDate *first = dates->isEmpty() ? nullptr : dates->first();
            const QDateTime when = first ? first->getDateAsDatetime() : QDateTime();
            if (!when.isValid() || !filter.acceptsDate(when.date()))
                continue;
            content.records.append({record, when});
            content.textSize += record->getNotes().size() + 64;
        }
    }
}

void appendJournalEvent(QString &out, KvJournal *entry)
{
    out += QLatin1String("<div class='event' \n start='");
    QDate day;
    QTime time;
    if (StoredDate::parse(entry->getDate(), &day, &time))
        StoredDate::appendTimelineText(out, day, time);
    out += QLatin1String("' \n  title='");
    appendEscaped(out, entry->getTitle());
    out += QLatin1String("'> \n");
    appendEscaped(out, entry->getSummary());
    out += QLatin1String("\n</div>\n");
}

template<class Value>
void appendShownValues(QString &out, QList<Value *> *values)
{
    for (Value *value : *values) {
        if (!value)
            continue;
        const auto *field = value->template getMeta<typename Value::FieldClass>();
        if (!field || !field->getDisplayTimeline())
            continue;
        appendEscaped(out, field->getLabel());
        out += QLatin1Char('=');
        if constexpr (std::is_same_v<Value, RcValueNumber>)
            appendEscaped(out, value->getValueAsString());
        else
            appendEscaped(out, value->getStringValue());
        out += QLatin1String(" <br>");
    }
}

void appendRecordEvent(QString &out, const RecordEvent &event)
{
    appendEventStart(out, StoredDate::timelineText(event.when.date(), event.when.time()), event.record->getNotes());
    out += QLatin1String("'>\n ");
    appendShownValues(out, event.record->getNumberValues());
    appendShownValues(out, event.record->getStringValues());
    out += QLatin1String("\n</div>\n");
}

// The heading's count of entries: "1 Journal Entry", "3 Journal Entries".
QString entriesCounted(qsizetype count)
{
    return CountText::of(count, QStringLiteral("%1 Journal Entry"), QStringLiteral("%1 Journal Entries"));
}

} // namespace

QString pathIn(const QString &folder)
{
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/timeline.html");
}

QString escape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

QString build(int zoomIndex, const UtilFilters &filter, const QList<int> *templateIds, Counts *counts)
{
    Content content;
    if (gpBuf) {
        chooseJournals(content, filter);
        if (templateIds)
            chooseRecords(content, filter, *templateIds);
    }

    // About 90 characters of markup and date per event, and a little room
    // for what escaping adds.
    QString page;
    page.reserve(4096 + (content.journals.size() + content.records.size()) * 96 + content.textSize
                 + content.textSize / 8);
    page += QLatin1String(kHead);
    if (content.templatesFound > 0) {
        page +=
            QStringLiteral("<b>Journal and Record Timeline</b> (%1, %2)")
                .arg(entriesCounted(content.journals.size()),
                     CountText::of(content.records.size(), QStringLiteral("%1 Record"), QStringLiteral("%1 Records")));
    } else {
        page += QStringLiteral("<b>Journal Timeline</b> (%1)").arg(entriesCounted(content.journals.size()));
    }
    page += QLatin1String(kBandsStart);
    page += QString::number(TimelineZoom::bandPixels(0, zoomIndex));
    page += QLatin1String(kAfterBand1);
    page += QString::number(TimelineZoom::bandPixels(1, zoomIndex));
    page += QLatin1String(kAfterBand2);
    page += QString::number(TimelineZoom::bandPixels(2, zoomIndex));
    page += QLatin1String(kAfterBand3);
    for (KvJournal *entry : std::as_const(content.journals))
        appendJournalEvent(page, entry);
    for (const RecordEvent &event : std::as_const(content.records))
        appendRecordEvent(page, event);
    page += QLatin1String(kTail);
    if (counts) {
        counts->journals = int(content.journals.size());
        counts->records = int(content.records.size());
        counts->templatesFound = content.templatesFound;
    }
    return page;
}

bool write(const QString &path, const QString &html)
{
    qCDebug(lcAnalysis).nospace() << "In WindowTimeline::createTimelineFile...filename=" << path;
    const QString folder = QFileInfo(path).absolutePath();
    TimelineAssets::install(folder);
    // Written under a temporary name and renamed over the old page: the view
    // never meets half a page, and a page that cannot be written leaves the
    // old one. The page is made anew at every refresh, so it is not synced.
    const QString part = path + QStringLiteral(".part");
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCWarning(lcAnalysis) << "Could not write the timeline page" << path << file.errorString();
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QStringEncoder utf8(QStringEncoder::Utf8);
    const QStringView text(html);
    const qsizetype chunk = 1 << 20;
    bool ok = true;
    for (qsizetype at = 0; ok && at < text.size(); at += chunk) {
        const QByteArray bytes = utf8(text.mid(at, chunk));
        ok = file.write(bytes) == bytes.size();
    }
    file.close();
    ok = ok && file.error() == QFileDevice::NoError
         && std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) == 0;
    if (!ok) {
        qCWarning(lcAnalysis) << "Could not write the timeline page" << path;
        QFile::remove(part);
    }
    return ok;
}

} // namespace TimelinePage
