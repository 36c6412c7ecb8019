#pragma once
#include "widgets/filtermodels.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>

class KvJournal;

// The model behind a journal manager's entry list: six columns ("Fav",
// "Journal Date", "Title", "Type", "Subtype", "Categories"), one row of texts
// per entry and the entry id under ModelSortedList::ListIdRole in column 0.
// The rows are kept side by side, replaced in one reset and kept in the
// list's sort order (the lists' text order, ties in fill order), so a
// journal of many entries fills, sorts and filters without a pause.
class JournalListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kColumns = 6;

    // What a row shows, most of it shared with the entry it was made from;
    // the "Fav" and "Journal Date" texts are made when shown.
    struct Row
    {
        int id = 0;
        bool favorite = false;
        KvJournal *entry = nullptr; // the cached entry the row was made from
        QString date;               // the entry's date text the row was made from
        QString title;
        QString type;
        QString subtype;
        QString categories;

        // The text the row shows in the column.
        QString text(int column) const;
    };

    explicit JournalListModel(QObject *parent);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    // Puts the rows above the current ones (or in their place), then sorts.
    void putRowsOnTop(QList<Row> rows, bool replace);
    // Whether the rows are sorted by a column and show exactly these entries,
    // in any order, as ControllerJournals::makeRow would show them now. If
    // so, a row whose entry the cache has read again since (an entry opened
    // in an editor, say) now refers to the cached one.
    bool adoptEntries(const QList<KvJournal *> &entries);
    // A rebuild that gives the rows already there: the views start again
    // from them, and the sort is not repeated.
    void resetRows();
    // Keeps the rows sorted by the column (-1: in fill order) from now on.
    void sortRows(int column, Qt::SortOrder order);
    // The entry the row was made from (null for a row out of range).
    KvJournal *entryAt(int row) const { return row >= 0 && row < m_rows.size() ? m_rows.at(row).entry : nullptr; }

private:
    void sortList(QList<Row> &rows) const;

    QList<Row> m_rows;
    mutable QHash<int, int> m_rowOfId; // filled when showsExactly needs it
    mutable bool m_rowOfIdValid = false;
    QString m_headers[kColumns];
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

// The entry list's filter proxy. Sorting is left to the JournalListModel
// under it, which sorts its own rows once per fill; the proxy only filters.
class JournalListProxy : public ModelJournals
{
    Q_OBJECT
public:
    explicit JournalListProxy(QObject *parent);

    void setSourceModel(QAbstractItemModel *model) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    // The entry the row was made from while the cache still holds it; a
    // look-up by id otherwise.
    KvJournal *entryOfRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    JournalListModel *m_list = nullptr;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

// Builds and refills the entry list model of one journal manager. The
// cache's loaders choose the entries; the controller decides what a row
// shows.
class ControllerJournals
{
public:
    enum RowMode { KeepRows, ReplaceRows };

    // The list model, with its headers, filled with every entry.
    JournalListModel *createModelFromDB(QObject *parent, int unused);
    // Adds the entry's row as row 0; whether the row could be inserted.
    bool addRow(JournalListModel *model, KvJournal *entry);
    // The rows of the entries (given in ascending id order) go on top, the
    // highest id first; with ReplaceRows the old rows go. Returns the rows added.
    int addRows(JournalListModel *model, const QList<KvJournal *> &entries, RowMode mode);
    // Refills the model for a year, month or day, or every entry.
    int filterModelByDate(int year, int month, int day, bool byYear, bool byMonth, bool byDay);
    int filterModelByTopic(int categoryId);
    int filterModelByTag(int tagId);

    JournalListModel *model() const { return m_model; }

    // The row's date text: the "yyyy-MM-dd" of a stored
    // "yyyy-MM-dd HH:mm:ss" text, empty for any other text.
    static QString listDateText(const QString &stored);
    static JournalListModel::Row makeRow(KvJournal *entry);
    // Whether the row shows the entry (or the entry it was read from before)
    // as makeRow would, without making a row.
    static bool rowShows(const JournalListModel::Row &row, KvJournal *entry);

private:
    JournalListModel *m_model = nullptr;
};
