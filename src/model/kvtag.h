#pragma once
#include <QString>

// The use a new tag starts with.
enum TagType : int { TT_JOURNAL = 0, TT_TODO = 1 };

// A free-text tag of journal entries and to-dos, with how many of each carry
// it as last counted by the cache's tag clean-up.
class KvTag
{
public:
    KvTag() = default;
    KvTag(int id, const QString &text, int journalCount, int todoCount);

    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    QString getText() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    int getJournalCount() const { return m_journalCount; }
    void setJournalCount(int count) { m_journalCount = count; }
    int getTodoCount() const { return m_todoCount; }
    void setTodoCount(int count) { m_todoCount = count; }

private:
    int m_journalCount = 0;
    int m_todoCount = 0;
    int m_id = -1;
    QString m_text;
};
