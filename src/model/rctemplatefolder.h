#pragma once
#include "model/kvcollection.h"
#include "model/kvlists.h"

class RcTemplate;

// A folder of record templates (row of collection_rctemplate), in a tree by
// parent id (0 at the top). Its templates (rc_template2group) and its
// sub-folders are filled through the cache on first use. The sequence is not
// used and stays -1.
class RcTemplateFolder : public KvCollection
{
public:
    RcTemplateFolder() = default;
    RcTemplateFolder(int id, const QString &name, const QString &description, const QString &icon, int parentId,
                     bool systemUse);
    explicit RcTemplateFolder(const KvCollection *collection);

    QList<RcTemplate *> *getTemplates();
    QList<RcTemplateFolder *> *getSubFolders();
    void addTemplateAssociation(RcTemplate *tmpl) { m_templates.add(tmpl); }
    // Looks the template up in the cache; an id it does not know adds nothing.
    void addTemplateAssociation(int templateId);
    // Removes the first template with the id, when the cache knows that id.
    void removeTemplateAssociation(int templateId);
    void addSubFolder(RcTemplateFolder *folder) { m_subFolders.add(folder); }

    bool templatesRetrieved() const { return m_templates.retrieved(); }
    bool subFoldersRetrieved() const { return m_subFolders.retrieved(); }
    void substituteTemplates(const QHash<RcTemplate *, RcTemplate *> &by) { m_templates.substitute(by); }
    void substituteSubFolders(const QHash<RcTemplateFolder *, RcTemplateFolder *> &by) { m_subFolders.substitute(by); }

    bool getSystemUse() const { return m_systemUse; }
    void setSystemUse(bool systemUse) { m_systemUse = systemUse; }

private:
    bool m_systemUse = false;
    KvLazyList<RcTemplate> m_templates;
    KvLazyList<RcTemplateFolder> m_subFolders;
};
