#pragma once
#include <QString>
#include <QTreeWidget>

// The date tree of a journal manager: "All Dates", then the years, months and
// days on which entries are dated (filled by KvDbBuffer::loadJournalDateTree).
// Selecting an item narrows the manager's list to that year, month or day.
// The tree finds its manager as the window that holds it, provided that
// window is of the owner class it was given.
class TreeDatesExp : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TreeDatesExp(const QString &ownerClassName);

    struct DateChoice
    {
        int year = -1;
        int month = -1;
        int day = -1;
        bool byYear = false;
        bool byMonth = false;
        bool byDay = false;
    };
    // The choice an item stands for ("All Dates", a year, a month or a day).
    static DateChoice choiceOf(const QTreeWidgetItem *item);

public Q_SLOTS:
    void dateItemChanged();

private:
    QString m_ownerClassName;
};
