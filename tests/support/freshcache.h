#pragma once
#include <QString>
#include <QVariantList>

class KvDbBuffer;

// A fresh copy of the Basic Database opened as the default connection, with
// a new, empty cache as gpBuf. The cache goes (and gpBuf is cleared) with
// the fixture; entity pointers taken from it must not outlive it.
class FreshCache
{
public:
    FreshCache();
    ~FreshCache();
    FreshCache(const FreshCache &) = delete;
    FreshCache &operator=(const FreshCache &) = delete;

    bool isReady() const { return m_buffer != nullptr; }
    QString path() const { return m_path; }
    KvDbBuffer *operator->() const { return m_buffer; }
    KvDbBuffer *buffer() const { return m_buffer; }

    // Closes the database and opens the same file again under a new, empty
    // cache: what the next run of the program would read (it may hand out
    // the keys of rows deleted before again).
    void reopen();
    // Runs statements directly on the database (test set-up, checks); the
    // second with `values` bound in order.
    static bool exec(const QString &sql);
    static bool exec(const QString &sql, const QVariantList &values);
    static QVariant scalar(const QString &sql);
    static int count(const QString &sql);
    // How many rows of the link table `table` join the entry `entryId` to the
    // item `itemId` in `column` ("jnl2cat", "cat_id", 3).
    static int entryLinks(int entryId, const char *table, const char *column, int itemId);

private:
    QString m_path;
    KvDbBuffer *m_buffer = nullptr;
};
