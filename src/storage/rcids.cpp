#include "storage/rcids.h"
#include "model/rcmeta.h"
#include "model/rctemplate.h"
#include "model/rctemplateinstance.h"
#include "model/rcvalue.h"
#include "storage/rckinds.h"

#include <QList>

namespace {
std::function<void()> all(const QList<std::function<void()>> &restores)
{
    return [restores] {
        for (const auto &restore : restores)
            restore();
    };
}
}

namespace RcIds {

std::function<void()> of(RcTemplate *tmpl)
{
    QList<std::function<void()>> restores;
    restores.append([tmpl, id = tmpl->getId()] { tmpl->setId(id); });
    RcKinds::forEachField([&](auto *kind) {
        using M = std::remove_pointer_t<decltype(kind)>;
        for (M *field : tmpl->componentsAsLoaded<M>()) {
            if (field)
                restores.append([field, id = field->getId(), owner = field->getTemplateId()] {
                    field->setId(id);
                    field->setTemplateId(owner);
                });
        }
    });
    return all(restores);
}

std::function<void()> of(RcTemplateInstance *record)
{
    QList<std::function<void()>> restores;
    restores.append([record, id = record->getId(), tmpl = record->getTemplateId()] {
        record->setId(id);
        record->setTemplateId(tmpl);
    });
    RcKinds::forEachValue([&](auto *kind) {
        using V = std::remove_pointer_t<decltype(kind)>;
        for (V *value : record->valuesAsLoaded<V>()) {
            if (value)
                restores.append([value, id = value->getId(), owner = value->getRecordId(),
                                 field = value->getMetaId(), type = value->getComponentType()] {
                    value->setId(id);
                    value->setRecordId(owner);
                    value->setMetaId(field);
                    value->setComponentType(type);
                });
        }
    });
    return all(restores);
}

} // namespace RcIds
