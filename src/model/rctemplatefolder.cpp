#include "model/rctemplatefolder.h"
#include "model/rctemplate.h"
#include "storage/kvdbbuffer.h"

RcTemplateFolder::RcTemplateFolder(int id, const QString &name, const QString &description, const QString &icon,
                                   int parentId, bool systemUse)
    : KvCollection(id, parentId, -1, name, description, icon)
    , m_systemUse(systemUse)
{
}

RcTemplateFolder::RcTemplateFolder(const KvCollection *collection)
    : KvCollection(collection->getId(), collection->getParentId(), -1, collection->getName(),
                   collection->getDescription(), collection->getIcon())
{
}

QList<RcTemplate *> *RcTemplateFolder::getTemplates()
{
    return m_templates.get([this] {
        if (gpBuf)
            gpBuf->fillTemplatesForTemplateGroup(this);
    });
}

QList<RcTemplateFolder *> *RcTemplateFolder::getSubFolders()
{
    return m_subFolders.get([this] {
        if (gpBuf)
            gpBuf->fillTemplateFolderSubFolders(this);
    });
}

void RcTemplateFolder::addTemplateAssociation(int templateId)
{
    if (gpBuf)
        m_templates.add(gpBuf->getRecordTemplate(templateId));
}

void RcTemplateFolder::removeTemplateAssociation(int templateId)
{
    if (!gpBuf || !gpBuf->getRecordTemplate(templateId))
        return;
    QList<RcTemplate *> &list = *m_templates.items();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i) && list.at(i)->getId() == templateId) {
            list.removeAt(i);
            return;
        }
    }
}
