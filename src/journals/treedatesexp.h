#pragma once
#include <QString>
#include <QTreeWidget>

// The date tree of a journal manager: "All Dates", then the years, months and
// days on which entries are dated (filled by KvDbBuffer::loadJournalDateTree).
// Selecting an item narrows the manager's list to that year, month or day;
// a click on the item already selected chooses it again ("All Dates" then
// also lifts the From and To dates the manager applied since).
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

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_ownerClassName;
    // The item selected when the mouse went down, compared only: a click on
    // it changes no selection, so it chooses again by itself.
    const QTreeWidgetItem *m_selectedAtPress = nullptr;
};
