#pragma once
#include <QString>

// A writing prompt (row of prompts), optionally framed by three qualifiers.
class KvPrompt
{
public:
    KvPrompt() = default;
    KvPrompt(int id, const QString &text, int favorite, const QString &qualifierPre, const QString &qualifierPost1,
             const QString &qualifierPost2);

    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    QString getPrompt() const { return m_prompt; }
    void setPrompt(const QString &text) { m_prompt = text; }
    QString getQualifierPre() const { return m_qualifierPre; }
    void setQualifierPre(const QString &text) { m_qualifierPre = text; }
    QString getQualifierPost1() const { return m_qualifierPost1; }
    void setQualifierPost1(const QString &text) { m_qualifierPost1 = text; }
    QString getQualifierPost2() const { return m_qualifierPost2; }
    void setQualifierPost2(const QString &text) { m_qualifierPost2 = text; }
    bool getFavorite() const { return m_favorite; }
    void setFavorite(bool favorite) { m_favorite = favorite; }

private:
    bool m_favorite = false;
    int m_id = -1;
    QString m_prompt;
    QString m_qualifierPre;
    QString m_qualifierPost1;
    QString m_qualifierPost2;
};
