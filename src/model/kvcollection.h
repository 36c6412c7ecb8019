#pragma once
#include <QString>

// The common first part of every record that forms a tree of named folders
// by parent id: library collections, journal types, to-do projects and
// record-template folders. A top-level record has parent id 0; -1 marks a
// record that is not stored.
class KvCollection
{
public:
    KvCollection() = default;
    KvCollection(int id, int parentId, int sequence, const QString &name, const QString &description,
                 const QString &icon);

    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    int getParentId() const { return m_parentId; }
    void setParentId(int id) { m_parentId = id; }
    int getSequence() const { return m_sequence; }
    void setSequence(int sequence) { m_sequence = sequence; }
    QString getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString getDescription() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }
    QString getIcon() const { return m_icon; }
    void setIcon(const QString &icon) { m_icon = icon; }

private:
    int m_id = -1;
    int m_parentId = -1;
    int m_sequence = -1;
    QString m_name;
    QString m_description;
    QString m_icon;
};
