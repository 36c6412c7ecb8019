#pragma once
#include <QString>

// A food tag (row of tag_food) with the number of foods that carry it.
class KvTagFood
{
public:
    KvTagFood() = default;
    KvTagFood(int id, const QString &text, int count)
        : m_count(count)
        , m_id(id)
        , m_text(text)
    {
    }

    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    QString getText() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    int getCount() const { return m_count; }
    void setCount(int count) { m_count = count; }

private:
    int m_count = 0;
    int m_id = -1;
    QString m_text;
};
