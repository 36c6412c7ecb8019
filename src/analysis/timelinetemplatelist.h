#pragma once
// The record templates whose records join the timeline: one row per listed
// template (its name, its id under Qt::UserRole), in the order added; a
// template may be listed twice. Removing a row takes the template off the
// timeline only: the template and its records stay in the journal.
#include <QList>
#include <QListWidget>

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

public Q_SLOTS:
    // Takes the chosen row (current and selected) out of the list; nothing
    // without one.
    void removeTemplate();
};
