#pragma once
// The record templates whose records join the timeline: one row per listed
// template (its name, its id under Qt::UserRole), in the order added; a
// template may be listed twice. Removing a row takes the template off the
// timeline only: the template and its records stay in the journal.
//
// The list keeps the cache's template behind each row, so that it can tell
// a template deleted in another window since it was listed.
#include "widgets/helditem.h"

#include <QList>
#include <QListWidget>
#include <QStringList>

class RcTemplate;

class TimelineTemplateList : public QListWidget
{
    Q_OBJECT
public:
    explicit TimelineTemplateList(QWidget *parent = nullptr);

    // Appends a row for the template (null adds nothing).
    void addTemplate(RcTemplate *tmpl);
    // The ids of the rows, top to bottom.
    QList<int> templateIds() const;
    // Takes out the rows of templates deleted since they were listed (in
    // this window or another); returns their names, each once.
    QStringList dropDeleted();

public Q_SLOTS:
    // Takes the chosen row (current and selected) out of the list; nothing
    // without one.
    void removeTemplate();

private:
    HeldObjects<RcTemplate> m_listed;
};
