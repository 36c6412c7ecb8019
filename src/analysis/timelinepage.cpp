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
#include "storage/datalocation.h"
#include "storage/kvdbbuffer.h"
#include "storage/tracelog.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>

namespace TimelinePage {

namespace {

// The widget's bundle takes the jQuery that is loaded before it for itself
// (and takes it away from the page), so jQuery is loaded once for the widget
// and once more, as before, for the page's own script.
const char kHead[] = "<html>\n<head>\n"
                     " <link rel='stylesheet' href='style.css' type='text/css' />\n"
                     " <meta http-equiv='content-type' content='text/html; charset=UTF-8'>\n"
                     " <script src='jquery-1.3.2.min.js' type='text/javascript'></script>\n"
                     " <script>\n"
                     "   Timeline_ajax_url='timeline_ajax/simile-ajax-api.js';\n"
                     "   Timeline_urlPrefix='timeline_js/';\n"
                     "   Timeline_parameters='bundle=true';\n"
                     " </script>\n"
                     "<script src='timeline_js/timeline-api.js' type='text/javascript'></script>\n"
                     "<script src='jquery-1.3.2.min.js' type='text/javascript'></script>\n"
                     "<script type='text/javascript'>\n"
                     "        var J=jQuery.noConflict();\n"
                     "</script>\n"
                     "<script src='jq-timeline.js' type='text/javascript'></script>\n"
                     "</head>\n"
                     "<body onresize='onResize();'>\n";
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
        case u'&': reference = "&amp;"; break;
        case u'<': reference = "&lt;"; break;
        case u'>': reference = "&gt;"; break;
        case u'"': reference = "&quot;"; break;
        case u'\'': reference = "&#39;"; break;
        default: continue;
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

int appendJournalEvents(QString &events, const UtilFilters &filter)
{
    const QMap<int, KvJournal *> &journals = gpBuf->getJournalMap();
    // The tag test reads every entry's tags: in one read, not one per entry.
    if (!filter.filterTags().isEmpty())
        gpBuf->fillTagsForAllJournals();
    events.reserve(events.size() + int(journals.size()) * 160);
    int count = 0;
    for (auto it = journals.cbegin(); it != journals.cend(); ++it) {
        KvJournal *entry = it.value();
        if (!entry || !filter.acceptsJournal(entry))
            continue;
        QDate day;
        QTime time;
        const QString start = StoredDate::parse(entry->getDate(), &day, &time) ? StoredDate::timelineText(day, time)
                                                                              : QString();
        appendEventStart(events, start, entry->getTitle());
        events += QLatin1String("'> \n");
        appendEscaped(events, entry->getSummary());
        events += QLatin1String("\n</div>\n");
        ++count;
    }
    return count;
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

int appendRecordEvents(QString &events, const UtilFilters &filter, const QList<int> &templateIds, int *found)
{
    int count = 0;
    for (int id : templateIds) {
        RcTemplate *tmpl = gpBuf->getRecordTemplate(id);
        if (!tmpl)
            continue;
        ++*found;
        const std::unique_ptr<QList<RcTemplateInstance *>> records(gpBuf->getTemplateInstancesForTemplate(id));
        if (!records)
            continue;
        for (RcTemplateInstance *record : *records) {
            if (!record)
                continue;
            const QList<RcValueDate *> *dates = record->getDateValues();
            const RcValueDate *first = dates->isEmpty() ? nullptr : dates->first();
            const QDateTime when = first ? first->getDateAsDatetime() : QDateTime();
            if (!when.isValid() || !filter.acceptsDate(when.date()))
                continue;
            appendEventStart(events, StoredDate::timelineText(when.date(), when.time()), record->getNotes());
            events += QLatin1String("'>\n ");
            appendShownValues(events, record->getNumberValues());
            appendShownValues(events, record->getStringValues());
            events += QLatin1String("\n</div>\n");
            ++count;
        }
    }
    return count;
}

} // namespace

QString defaultPath() { return DataLocation::root() + QStringLiteral("/timeline.html"); }

QString escape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

QString build(int zoomIndex, const UtilFilters &filter, const QList<int> *templateIds, Counts *counts)
{
    Counts local;
    QString events;
    if (gpBuf) {
        local.journals = appendJournalEvents(events, filter);
        if (templateIds)
            local.records = appendRecordEvents(events, filter, *templateIds, &local.templatesFound);
    }

    QString page;
    page.reserve(events.size() + 2048);
    page += QLatin1String(kHead);
    if (local.templatesFound > 0) {
        page += QStringLiteral("<b>Journal and Record Timeline</b> (%1 Journal Entries, %2 Records)")
                    .arg(local.journals)
                    .arg(local.records);
    } else {
        page += QStringLiteral("<b>Journal Timeline</b> (%1 Journal Entries)").arg(local.journals);
    }
    page += QLatin1String(kBandsStart);
    page += QString::number(TimelineZoom::bandPixels(0, zoomIndex));
    page += QLatin1String(kAfterBand1);
    page += QString::number(TimelineZoom::bandPixels(1, zoomIndex));
    page += QLatin1String(kAfterBand2);
    page += QString::number(TimelineZoom::bandPixels(2, zoomIndex));
    page += QLatin1String(kAfterBand3);
    page += events;
    page += QLatin1String(kTail);
    if (counts)
        *counts = local;
    return page;
}

bool write(const QString &path, const QString &html)
{
    qCDebug(lcAnalysis).nospace() << "In WindowTimeline::createTimelineFile...filename=" << path;
    const QString folder = QFileInfo(path).absolutePath();
    TimelineAssets::install(folder);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcAnalysis) << "Could not write the timeline page" << path << file.errorString();
        return false;
    }
    file.write(html.toUtf8());
    return file.commit();
}

} // namespace TimelinePage
