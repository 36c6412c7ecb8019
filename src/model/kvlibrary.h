#pragma once
#include <QString>

// The common first part of the prompt, bookmark, place and contact libraries.
class KvLibrary
{
public:
    KvLibrary() = default;
    KvLibrary(int id, const QString &name, const QString &description, const QString &icon);

    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    QString getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString getDescription() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }
    QString getIcon() const { return m_icon; }
    void setIcon(const QString &icon) { m_icon = icon; }

private:
    int m_id = -1;
    QString m_name;
    QString m_description;
    QString m_icon;
};
