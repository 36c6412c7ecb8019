#pragma once
// The timeline page, "timeline.html" in a folder of its own: one HTML page that
// carries the chosen journal entries and records as a hidden block ("frise")
// of band and event elements; the widget's scripts installed beside it
// (see timelineassets.h) read that block and draw the timeline.
//
// Entries come from the cache's journal map as it is (nothing more is
// loaded), in ascending id order, those the filter accepts; records from the
// listed templates, in list order (a template listed twice gives its records
// twice), each template's records in date order. Every text taken from the
// journal (titles, summaries, notes, field labels and values) is escaped:
// the page's scripts run, the writer's text never does.
#include <QList>
#include <QString>

class UtilFilters;

namespace TimelinePage {

struct Counts
{
    int journals = 0;       // journal events written
    int records = 0;        // record events written
    int templatesFound = 0; // listed templates the cache knows
};

// "<folder>/timeline.html"; empty when folder is empty (no folder could be made).
QString pathIn(const QString &folder);

// The text with &, <, >, " and ' written as character references, safe as
// element content and inside a quoted attribute.
QString escape(const QString &text);

// The whole page for zoom index 0 to 11. `templateIds` null stands for a
// template list not made yet: no record and the heading of entries only.
// A record without a date value is left out; an entry whose stored date
// cannot be read gets an empty start (the widget leaves it out).
QString build(int zoomIndex, const UtilFilters &filter, const QList<int> *templateIds, Counts *counts = nullptr);

// Writes the page as UTF-8, replacing the old one in one step, after making
// the folder and laying the page's scripts beside it where they are missing.
// False when the page could not be written; the old page then stays.
bool write(const QString &path, const QString &html);

} // namespace TimelinePage
