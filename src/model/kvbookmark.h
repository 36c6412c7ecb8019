#pragma once
#include <QString>

// A named location (row of bookmarks) kept in the bookmark libraries and
// attached to entries, prompts, contacts, places and records.
class KvBookmark
{
public:
    KvBookmark() = default;
    KvBookmark(int id, const QString &name, const QString &description, const QString &url, bool favorite);

    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    QString getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString getDescription() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }
    QString getUrl() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }
    bool getFavorite() const { return m_favorite; }
    void setFavorite(bool favorite) { m_favorite = favorite; }

private:
    bool m_favorite = false;
    int m_id = -1;
    QString m_description;
    QString m_name;
    QString m_url;
};
