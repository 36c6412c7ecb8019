/*
 * Serves templates, folders, records, their fields and values, and units from stores held in m_rc,
 * and keeps those stores in step with the database. Reads go through a store, which uses the read
 * functions installed by setUpRecordFamily, so that method must run before anything that touches
 * m_rc. The typical write opens a CacheTransaction, runs its SQL through m_sql, changes the cached
 * objects, registering an undo step for what it overwrites, and commits last. Larger deletes share
 * deleteCascade, which takes the list of removed ids from the SQL layer and clears them from the
 * cache. The counter recordsVersion goes up as cached records change.
 */
#include "model/kvcategory.h"
#include "model/kvcategoryfood.h"
#include "model/kvtag.h"
#include "model/kvtagfood.h"
#include "model/rcfood.h"
#include "model/rcmeta.h"
#include "model/rctemplate.h"
#include "model/rctemplatefolder.h"
#include "model/rctemplateinstance.h"
#include "model/rcunit.h"
#include "model/rcvalue.h"
#include "storage/cachetransaction.h"
#include "storage/kvdbbuffer.h"
#include "storage/rcids.h"
#include "storage/rcstores.h"
#include "base/sqlexec.h"
#include "base/tracelog.h"

#include <QSet>
#include <QSqlDatabase>

#include <algorithm>

// The stores share one keeper. setUpRecordFamily passes m_keeper, the same object on which the
// transactions in these methods are opened.
RcStores::RcStores(EntityKeeper &keeper)
    : templates(keeper)
    , folders(keeper)
    , records(keeper)
    , metaDates(keeper)
    , metaNumbers(keeper)
    , metaReferences(keeper)
    , metaStrings(keeper)
    , valueDates(keeper)
    , valueNumbers(keeper)
    , valueReferences(keeper)
    , valueStrings(keeper)
    , unitGroups(keeper)
    , units(keeper)
    , foods(keeper)
    , foodFields(keeper)
    , foodCategories(keeper)
    , foodTags(keeper)
    , nutrients(keeper)
{
}

RcStores::~RcStores() = default;

// Creates the stores and tells them how to read. The lambdas capture this, so the stores must not
// be used after the buffer is gone. A second call would replace the stores and lose what they had
// cached.
void KvDbBuffer::setUpRecordFamily()
{
    m_rc = std::make_unique<RcStores>(m_keeper);
    RcStores &s = *m_rc;
    // A store given just readOne, like this one, is filled id by id on demand; one with readAll
    // can be loaded whole through ensureLoaded.
    s.templates.readOne = [this](int id) { return m_get.getRecordTemplate(id); };
    // The unnamed second parameter is the map by text, which a store without a textKey has no use
    // for.
    s.folders.readAll = [this](auto &map, auto &) { return m_fill.fillAllTemplateGroups(map); };
    s.folders.readOne = [this](int id) { return m_get.getRecordTemplateFolder(id); };
    s.records.readAll = [this](auto &map, auto &) { return m_fill.fillAllTemplateInstances(map); };
    s.records.readOne = [this](int id) { return m_get.getRecordTemplateInstance(id); };
    s.metaDates.readOne = [this](int id) { return m_get.getMetaDate(id); };
    s.metaNumbers.readOne = [this](int id) { return m_get.getMetaNumber(id); };
    s.metaReferences.readOne = [this](int id) { return m_get.getMetaReference(id); };
    s.metaStrings.readOne = [this](int id) { return m_get.getMetaString(id); };
    s.valueDates.readOne = [this](int id) { return m_get.getDateValue(id); };
    s.valueNumbers.readOne = [this](int id) { return m_get.getNumberValue(id); };
    s.valueReferences.readOne = [this](int id) { return m_get.getReferenceValue(id); };
    s.valueStrings.readOne = [this](int id) { return m_get.getStringValue(id); };
    s.unitGroups.readAll = [this](auto &byId, auto &byName) { return m_fill.fillAllMetaUnitGroups(byId, byName); };
    // The text under which a group is filed in the second map. Code that changes a group's name
    // must call rekey afterwards, or the group stays under its old name.
    s.unitGroups.textKey = [](const RcMetaUnitGroup *group) { return group->getName(); };
    // Units have no readOne, so a single unit is looked up with findLoaded in getMetaUnit.
    s.units.readAll = [this](auto &map, auto &) { return m_fill.fillAllMetaUnits(map); };
    s.foods.readAll = [this](auto &map, auto &) { return m_fill.fillAllMetaFoods(map); };
    // Works one id at a time through getMetaFood, while the foods store above is read whole
    // through fillAllMetaFoods.
    s.foodFields.readOne = [this](int id) { return m_get.getMetaFood(id); };
    s.foodCategories.readAll = [this](auto &map, auto &) { return m_fill.fillAllFoodCategories(map); };
    s.foodCategories.readOne = [this](int id) { return m_get.getFoodCategory(id); };
    s.foodTags.readAll = [this](auto &byId, auto &byText) { return m_fill.fillAllFoodTags(byId, byText); };
    s.foodTags.textKey = [](const KvTagFood *tag) { return tag->getText(); };
    s.nutrients.readAll = [this](auto &byNumber, auto &byDescription) {
        return m_fill.fillAllNutrientDefinitions(byNumber, byDescription);
    };
    s.nutrients.textKey = [](const RcMetaNutrientDefinition *definition) { return definition->getDescription(); };

    // Entities that leave the cache leave the lists of the entities that remain.
    s.templates.holdsListsOf(&RcTemplate::substituteDates);
    // Each list needs its own registration; a new list of cached pointers added to one of these
    // types needs a line here too, or it would keep entries that have left the store.
    s.templates.holdsListsOf(&RcTemplate::substituteNumbers);
    s.templates.holdsListsOf(&RcTemplate::substituteReferences);
    s.templates.holdsListsOf(&RcTemplate::substituteStrings);
    s.folders.holdsListsOf(&RcTemplateFolder::substituteTemplates);
    s.folders.holdsListsOf(&RcTemplateFolder::substituteSubFolders);
    s.records.holdsListsOf(&RcTemplateInstance::substituteDateValues);
    s.records.holdsListsOf(&RcTemplateInstance::substituteNumberValues);
    s.records.holdsListsOf(&RcTemplateInstance::substituteReferenceValues);
    s.records.holdsListsOf(&RcTemplateInstance::substituteStringValues);
    s.records.holdsListsOf(&RcTemplateInstance::substituteCategories);
    s.records.holdsListsOf(&RcTemplateInstance::substituteTags);
    s.unitGroups.holdsListsOf(&RcMetaUnitGroup::substituteUnits);
    s.valueNumbers.holdsListsOf(&RcValueNumber::substituteUnit);
    s.foods.holdsListsOf(&RcMetaFood::substituteTags);
    s.foods.holdsListsOf(&RcMetaFood::substituteCategories);
    s.foodCategories.holdsListsOf(&KvCategoryFood::substituteChildren);
}

// Takes out of the stores what a delete reported as gone. It neither writes to the database nor
// clears ids that other entities hold; deleteCascade does that beforehand with forgetReferences
// and forgetUnits.
void KvDbBuffer::dropDeleted(const RcDeletion &deleted)
{
    for (int id : deleted.records)
        m_rc->records.take(id);
    for (int id : deleted.templates)
        m_rc->templates.take(id);
    for (int id : deleted.folders)
        m_rc->folders.take(id);
    // The kind argument serves as a type tag: its type selects the store, and its kKind selects
    // the matching id list in the deletion.
    RcKinds::forEachField([&](auto *kind) {
        for (int id : deleted.fields.value(std::remove_pointer_t<decltype(kind)>::kKind))
            m_rc->of(kind).take(id);
    });
    RcKinds::forEachValue([&](auto *kind) {
        for (int id : deleted.values.value(std::remove_pointer_t<decltype(kind)>::kKind))
            m_rc->of(kind).take(id);
    });
    for (int id : deleted.units)
        m_rc->units.take(id);
    for (int id : deleted.unitGroups)
        m_rc->unitGroups.take(id);
}

// Sets cached references to deleted items to -1. Type and id must both match, because ids of
// different types can coincide: when record 7 is deleted, a reference to record 7 becomes -1 while
// a reference to bookmark 7 stays.
void KvDbBuffer::forgetReferences(RceReferenceType kind, const QList<int> &ids, CacheTransaction &tx)
{
    if (ids.isEmpty())
        return;
    // A set keeps the test cheap, as it runs once per cached reference value.
    const QSet<int> gone(ids.cbegin(), ids.cend());
    for (RcValueReference *value : m_rc->valueReferences.map()) {
        if (!value || !gone.contains(value->getReferenceId()) || value->getReferenceType() != kind)
            continue;
        // The old id is captured before the next line overwrites it; registered afterwards, the
        // undo step would put back -1.
        tx.onRollback([value, id = value->getReferenceId()] { value->setReferenceId(id); });
        value->setReferenceId(-1);
    }
}

// Shared frame of the cascading deletes. The write callback runs the SQL, fills the RcDeletion
// with the ids that went and returns false to abandon the delete; the cache is adjusted from that
// list only after it returns true. The result is 1 once committed, otherwise 0.
int KvDbBuffer::deleteCascade(const std::function<bool(RcDeletion *, CacheTransaction &)> &write)
{
    CacheTransaction tx(m_keeper);
    RcDeletion gone;
    if (!tx.isActive() || !write(&gone, tx))
        return 0;
    // Ids held by cached values and fields are cleared first, while the stores still hold
    // everything; then the deleted entities are taken out.
    forgetReferences(RCR_RECORD, gone.records, tx);
    forgetUnits(gone.unitGroups, gone.units, tx);
    dropDeleted(gone);
    ++m_rc->recordsVersion; // records, or what they show, may have gone
    return tx.commit() ? 1 : 0;
}

// Renames a stored entity and its cached object together. The two member pointers supply the SQL
// write and the lookup, so folders, unit groups and units share this code. An entity that the
// lookup does not find is no failure: the stored name has changed and the commit decides the
// result.
template<class E>
int KvDbBuffer::renameCached(int id, const QString &name, bool (KvDbSql::*write)(int, const QString &),
                             E *(KvDbBuffer::*find)(int))
{
    // The cached name changes only with the stored one.
    CacheTransaction tx(m_keeper);
    if (!tx.isActive() || !(m_sql.*write)(id, name))
        return 0;
    if (E *entity = (this->*find)(id)) {
        // The init-capture copies the old name now, before setName replaces it.
        tx.onRollback([entity, old = entity->getName()] { entity->setName(old); });
        entity->setName(name);
    }
    return tx.commit() ? 1 : 0;
}

// ---- Templates and template folders ----

RcTemplate *KvDbBuffer::getRecordTemplate(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::getRecordTemplate..." << id;
    // Negative ids stand for no template and are answered with null without asking the store.
    return id < 0 ? nullptr : m_rc->templates.find(id);
}

RcTemplateFolder *KvDbBuffer::getRecordTemplateFolder(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::getRecordTemplateFolder..." << id;
    return m_rc->folders.find(id);
}

const QMap<int, RcTemplateFolder *> &KvDbBuffer::getAllTemplateFolders()
{
    // The reference returned below is to the store's own map, so a caller that loops over it must
    // not create or delete folders meanwhile.
    m_rc->folders.ensureLoaded();
    return m_rc->folders.map();
}

template<class M>
void KvDbBuffer::fileFields(RcTemplate *tmpl)
{
    // A template's lists, the field maps and the values share one object per field.
    KindStore<M> &store = m_rc->of(static_cast<M *>(nullptr));
    // Goes over the list as it stands, without asking for a load. Fields with no positive id are
    // not stored yet and are passed over.
    for (M *field : tmpl->componentsAsLoaded<M>()) {
        // Comparing pointers rather than ids matters: if the map holds another object under id 12,
        // this one takes its place, while a field already filed is left alone and a repeated save
        // files nothing twice.
        if (field && field->getId() > 0 && store.map().value(field->getId()) != field)
            store.put(field->getId(), field);
    }
}

namespace {
// A template's fields or a record's values whose last read failed were
// shown as none or in part: what a window put into them says nothing of
// what is stored, so the save is refused, saying why, until they are read.
bool refusedUnread(bool readFailed, const char *kind, const char *what)
{
    // A true result means the save is refused, so callers can chain this test with their other
    // reasons to stop.
    if (!readFailed)
        return false;
    // For a template the text reads: The template's stored fields could not be read, so it was not
    // saved.
    SqlExec::setLastError(QSqlDatabase::database(),
                          QStringLiteral("The %1's stored %2 could not be read, so it was not saved.")
                              .arg(QLatin1String(kind), QLatin1String(what)));
    return true;
}
} // namespace

// Saves the template with its fields and files new objects in the stores. Returns 1 when
// committed, and 0 for null, a dropped template, unread fields or a failed write.
int KvDbBuffer::saveRcTemplate(RcTemplate *tmpl)
{
    // A template deleted while a window held it is not written again: its
    // id may belong to a newer template by now.
    if (!tmpl || m_keeper.wasDropped(tmpl) || refusedUnread(tmpl->fieldsReadFailed(), "template", "fields"))
        return 0;
    // Kept from before the write, which may give the template an id; it tells afterwards whether
    // the template was new.
    const int oldId = tmpl->getId();
    CacheTransaction tx(m_keeper);
    if (!tx.isActive())
        return 0;
    // The argument is evaluated here, ahead of the save, so it reflects the template as it was
    // before new ids were handed out.
    tx.onRollback(RcIds::of(tmpl));
    const int id = m_sql.saveRcTemplate(tmpl);
    // The flag is asked a second time because a read of the fields during the save can fail as
    // well.
    if (id < 1 || refusedUnread(tmpl->fieldsReadFailed(), "template", "fields"))
        return 0;
    RcKinds::forEachField([&](auto *kind) { fileFields<std::remove_pointer_t<decltype(kind)>>(tmpl); });
    // An id of zero or less means the template was not stored before, so it enters the store now
    // under its new id.
    if (oldId <= 0)
        m_rc->templates.put(id, tmpl);
    return tx.commit() ? 1 : 0;
}

int KvDbBuffer::saveRcTemplateToFolder(RcTemplate *tmpl, RcTemplateFolder *folder)
{
    if (!tmpl || !folder)
        return 0;
    CacheTransaction tx(m_keeper);
    if (!tx.isActive() || !m_sql.saveRcTemplateToFolder(tmpl, folder))
        return 0;
    // A list not loaded yet reads the new link when it is loaded.
    if (folder->templatesRetrieved()) {
        // The link is added in memory only after the SQL succeeded. The undo step below removes
        // the last entry, and only if that is this template, so it cannot take out a different
        // one.
        folder->addTemplateAssociation(tmpl);
        tx.onRollback([folder, tmpl] {
            QList<RcTemplate *> *list = folder->getTemplates();
            if (!list->isEmpty() && list->last() == tmpl)
                list->removeLast();
        });
    }
    return tx.commit() ? 1 : 0;
}

int KvDbBuffer::deleteRcTemplateFromFolder(RcTemplate *tmpl, RcTemplateFolder *folder)
{
    qCDebug(lcStorage) << "In KvDbBuffer::deleteRcTemplateFromFolder...";
    if (!tmpl || !folder)
        return 0;
    CacheTransaction tx(m_keeper);
    if (!tx.isActive() || !m_sql.deleteRcTemplateFromFolder(tmpl, folder))
        return 0;
    if (folder->templatesRetrieved()) {
        // The whole list is copied before the removal, so a rollback returns the template to its
        // old position and not just to the end.
        tx.onRollback([folder, before = *folder->getTemplates()] { *folder->getTemplates() = before; });
        folder->removeTemplateAssociation(tmpl->getId());
    }
    return tx.commit() ? 1 : 0;
}

int KvDbBuffer::deleteRcTemplate(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::deleteRcTemplate...";
    // Its fields, records and values leave the cache too: a new template
    // that reuses the id starts empty.
    return deleteCascade([&](RcDeletion *gone, CacheTransaction &) { return m_sql.deleteRcTemplate(id, gone); });
}

int KvDbBuffer::getCountTemplateInstancesForTemplate(int templateId)
{
    // Counting works on cached records, so they must be loaded first; otherwise the result would
    // cover just those read so far.
    m_rc->records.ensureLoaded();
    int count = 0;
    for (const RcTemplateInstance *record : m_rc->records.map()) {
        if (record && record->getTemplateId() == templateId)
            ++count;
    }
    return count;
}

// Returns the new folder's id, or -1 on failure, unlike the rename and delete methods, which
// return 1 or 0.
int KvDbBuffer::createTemplateFolder(int parentId, const QString &name, const QString &description,
                                     const QString &image)
{
    qCDebug(lcStorage) << "In KvDbBuffer::createTemplateFolder...";
    CacheTransaction tx(m_keeper);
    // An inactive transaction yields -1 as well, so both kinds of failure leave through the one
    // check below.
    const int id = tx.isActive() ? m_sql.createTemplateFolder(parentId, name, description, image) : -1;
    if (id < 1)
        return -1;
    // The folder tree is built from the map, not from the parent's list.
    m_rc->folders.put(id, new RcTemplateFolder(id, name, description, image, parentId, false));
    return tx.commit() ? id : -1;
}

int KvDbBuffer::renameTemplateFolder(int id, const QString &name)
{
    qCDebug(lcStorage) << "In KvDbBuffer::renameTemplateFolder...";
    return renameCached(id, name, &KvDbSql::renameTemplateFolder, &KvDbBuffer::getRecordTemplateFolder);
}

int KvDbBuffer::deleteTemplateFolder(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::deleteTemplateFolder...";
    // An unknown folder ends here, before a transaction is opened.
    if (!getRecordTemplateFolder(id))
        return 0;
    return deleteCascade([&](RcDeletion *gone, CacheTransaction &) { return m_sql.deleteTemplateFolder(id, gone); });
}

// Puts the direct parent's name before the folder's own, and goes no higher: Tea inside Drinks
// inside Home gives Drinks:Tea. Without a known parent the name stands alone, and an unknown id
// gives a null string.
QString KvDbBuffer::getLabelForTemplateFolder(int id)
{
    const QMap<int, RcTemplateFolder *> &folders = getAllTemplateFolders();
    const RcTemplateFolder *folder = folders.value(id);
    if (!folder)
        return QString();
    if (const RcTemplateFolder *parent = folders.value(folder->getParentId()))
        return parent->getName() + QLatin1Char(':') + folder->getName();
    return folder->getName();
}

int KvDbBuffer::importRcTemplateFolders(QList<RcTemplateFolder *> *folders)
{
    return folders ? 0 : -1;
}

// ---- Field definitions ----

namespace {
// Takes the field out of the template's list of its kind (as the list
// stands), back in place if the write fails.
void unlinkField(RcTemplate *tmpl, RceComponentType kind, int id, CacheTransaction &tx)
{
    // Turns the runtime kind into a field type, since the list to copy differs in type from kind
    // to kind. The copy is made before the association is removed below.
    RcKinds::withField(kind, [&](auto *type) {
        using M = std::remove_pointer_t<decltype(type)>;
        tx.onRollback([tmpl, before = tmpl->componentsAsLoaded<M>()] { tmpl->componentsAsLoaded<M>() = before; });
    });
    tmpl->deleteComponentAssociation(kind, id);
}
}

// This getter and the three after it share the same path: the store answers with its cached
// object, or reads the field through the readOne function set up for its kind.
RcMetaDate *KvDbBuffer::getMetaDate(int id)
{
    return m_rc->metaDates.find(id);
}

RcMetaNumber *KvDbBuffer::getMetaNumber(int id)
{
    return m_rc->metaNumbers.find(id);
}

RcMetaReference *KvDbBuffer::getMetaReference(int id)
{
    return m_rc->metaReferences.find(id);
}

RcMetaString *KvDbBuffer::getMetaString(int id)
{
    return m_rc->metaStrings.find(id);
}

// Writes the field's row alone. It opens no CacheTransaction and does not file the object in the
// store; saveRcTemplate files the fields of a template. The null test comes first, so m_sql is not
// called without a field.
int KvDbBuffer::saveRcMetaDate(RcMetaDate *field)
{
    return field && m_sql.saveRcMetaDate(field) ? 1 : 0;
}

int KvDbBuffer::saveRcMetaNumber(RcMetaNumber *field)
{
    return field && m_sql.saveRcMetaNumber(field) ? 1 : 0;
}

int KvDbBuffer::saveRcMetaString(RcMetaString *field)
{
    return field && m_sql.saveRcMetaString(field) ? 1 : 0;
}

// Deletes the field itself together with whatever the SQL layer reports as going with it. To take
// a field out of one template and keep its definition cached, there is deleteFieldFromTemplate.
int KvDbBuffer::deleteRcMetaComponent(RceComponentType kind, int id, RcTemplate *tmpl)
{
    qCDebug(lcStorage) << "In KvDbBuffer::deleteRcMetaComponent...";
    if (!tmpl)
        return 0;
    return deleteCascade([&](RcDeletion *gone, CacheTransaction &tx) {
        if (!m_sql.deleteRcMetaComponent(kind, id, gone))
            return false;
        // Done inside the callback, before deleteCascade drops the field from the stores, so the
        // list saved for a rollback still contains it.
        unlinkField(tmpl, kind, id, tx);
        return true;
    });
}

// Removes just the link between field and template. Nothing is dropped from the field stores, and
// recordsVersion stays as it is.
int KvDbBuffer::deleteFieldFromTemplate(RceComponentType kind, int fieldId, int templateId)
{
    qCDebug(lcStorage) << "In KvDbBuffer::deleteFieldFromTemplate...";
    CacheTransaction tx(m_keeper);
    if (!tx.isActive() || !m_sql.deleteFieldFromTemplate(kind, fieldId, templateId))
        return 0;
    // A template that is not found has no list to correct; the stored change is committed all the
    // same.
    if (RcTemplate *tmpl = getRecordTemplate(templateId))
        unlinkField(tmpl, kind, fieldId, tx);
    return tx.commit() ? 1 : 0;
}

// ---- Records and values ----

RcTemplateInstance *KvDbBuffer::getRecordTemplateInstance(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::getRecordTemplateInstance..." << id;
    // The store does not report whether it had to read, so the map's size is compared: growing
    // from 5 to 6 means a record was read and raises the version, while a cache hit leaves both
    // unchanged.
    const qsizetype cached = m_rc->records.map().size();
    RcTemplateInstance *record = m_rc->records.find(id);
    if (m_rc->records.map().size() != cached)
        ++m_rc->recordsVersion; // a record read now joins the cached ones
    return record;
}

const QMap<int, RcTemplateInstance *> &KvDbBuffer::getAllTemplateInstances()
{
    // Asked before loading, because afterwards a first load could not be told from a later call,
    // and the version should rise just for the first.
    if (!m_rc->records.isRetrieved()) {
        m_rc->records.ensureLoaded();
        ++m_rc->recordsVersion;
    }
    return m_rc->records.map();
}

// A caller can keep this number and compare it later to learn whether something derived from the
// records may be out of date. It also rises when records are merely read in, and on cascades that
// remove no record, so a new number does not prove a difference.
quint64 KvDbBuffer::getRecordsVersion() const
{
    return m_rc->recordsVersion;
}

RcValueDate *KvDbBuffer::getDateValue(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::getDateValue..." << id;
    return m_rc->valueDates.find(id);
}

RcValueNumber *KvDbBuffer::getNumberValue(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::getNumberValue..." << id;
    return m_rc->valueNumbers.find(id);
}

RcValueReference *KvDbBuffer::getReferenceValue(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::getReferenceValue..." << id;
    return m_rc->valueReferences.find(id);
}

RcValueString *KvDbBuffer::getStringValue(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::getStringValue..." << id;
    return m_rc->valueStrings.find(id);
}

template<class V>
void KvDbBuffer::fileValues(RcTemplateInstance *record)
{
    // Works as fileFields does for templates: values with a positive id that the store does not
    // yet hold as this very object are filed.
    KindStore<V> &store = m_rc->of(static_cast<V *>(nullptr));
    for (V *value : record->valuesAsLoaded<V>()) {
        if (value && value->getId() > 0 && store.map().value(value->getId()) != value)
            store.put(value->getId(), value);
    }
}

// Has three outcomes. An unknown template gives an empty unsaved record that belongs to the
// caller, a failed write or commit gives null, and success gives a stored record that is filed in
// the cache.
RcTemplateInstance *KvDbBuffer::createTemplateInstance(int templateId)
{
    qCDebug(lcStorage) << "In KvDbBuffer::createTemplateInstance...";
    auto *record = new RcTemplateInstance;
    RcTemplate *tmpl = getRecordTemplate(templateId);
    if (!tmpl)
        return record; // unsaved; the caller's
    record->setNotes(tmpl->getName());
    record->setTemplateId(templateId);
    CacheTransaction tx(m_keeper);
    const int id = tx.isActive() ? m_sql.saveRcTemplateInstance(record, false) : -1;
    // A record made while the template's fields could not be read would lack their values.
    if (id < 1 || refusedUnread(tmpl->fieldsReadFailed(), "template", "fields")) {
        // The record has not been put in the store yet, so this method still owns it and must free
        // it.
        delete record;
        return nullptr;
    }
    // Its values are read from the rows just written on first use.
    m_rc->records.put(id, record);
    ++m_rc->recordsVersion;
    return tx.commit() ? record : nullptr;
}

namespace {
// Whether the value's reference names an item that is stored (or none).
bool namesAStoredItem(KvDbBuffer &cache, RcValueReference *value)
{
    const int id = value->getReferenceId();
    // Ids below 1 name no item, such as the -1 that forgetReferences leaves, so there is nothing
    // to look up.
    if (id < 1)
        return true;
    // Ids are looked up by type, as the same number can belong to a bookmark, a journal and a
    // record. Types without a case are accepted without a lookup.
    switch (value->getReferenceType()) {
    case RCR_BOOKMARK:
        return cache.getBookmark(id);
    case RCR_JOURNAL:
        return cache.findJournal(id);
    case RCR_RECORD:
        return cache.getRecordTemplateInstance(id);
    default:
        return true;
    }
}
} // namespace

// Saves the record and its values in three stages: look up the items its references name, clear
// those that are gone and write inside a transaction, then file the new objects in the stores.
// Returns 1 when committed, otherwise 0.
int KvDbBuffer::saveRcTemplateInstance(RcTemplateInstance *record)
{
    if (!record || m_keeper.wasDropped(record) || refusedUnread(record->valuesReadFailed(), "record", "values"))
        return 0;
    const int oldId = record->getId();
    // An item chosen in a window and deleted before the save is stored as
    // none, as its delete left the stored references: a later run may give
    // its id to a newer item.
    const SqlExec::FailureWatch reads;
    // References are only collected during the lookups. Changing them at once would alter the
    // record even if the save is then given up, since no transaction is open yet to undo it.
    QList<RcValueReference *> namingNothing;
    for (RcValueReference *value : record->valuesAsLoaded<RcValueReference>()) {
        if (value && !namesAStoredItem(*this, value))
            namingNothing.append(value);
    }
    // A lookup that failed looks the same as an item that is gone. Without this check, a read
    // error would wipe out valid references.
    if (!reads.clean())
        return 0;
    CacheTransaction tx(m_keeper);
    if (!tx.isActive())
        return 0;
    tx.onRollback(RcIds::of(record));
    // Must happen before the save below, which is to write -1 and not the id of the deleted item.
    // Each old id is registered first, so a rollback restores it.
    for (RcValueReference *value : std::as_const(namingNothing)) {
        tx.onRollback([value, id = value->getReferenceId()] { value->setReferenceId(id); });
        value->setReferenceId(-1);
    }
    const int id = m_sql.saveRcTemplateInstance(record, false);
    if (id < 1 || refusedUnread(record->valuesReadFailed(), "record", "values"))
        return 0;
    RcKinds::forEachValue([&](auto *kind) { fileValues<std::remove_pointer_t<decltype(kind)>>(record); });
    if (oldId <= 0)
        m_rc->records.put(id, record);
    // Raised for changed records as well as new ones, because what they show may differ now.
    ++m_rc->recordsVersion;
    return tx.commit() ? 1 : 0;
}

int KvDbBuffer::deleteRcTemplateInstance(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::deleteRcTemplateInstance...";
    return deleteCascade(
        [&](RcDeletion *gone, CacheTransaction &) { return m_sql.deleteRcTemplateInstance(id, gone); });
}

// The list is newly allocated and the caller's to free; the records in it remain the cache's. An
// unknown template gives an empty list, not null.
QList<RcTemplateInstance *> *KvDbBuffer::getTemplateInstancesForTemplate(int templateId)
{
    qCDebug(lcStorage) << "In KvDbBuffer::getTemplateInstancesForTemplate...";
    m_rc->records.ensureLoaded();
    // Called for its effect, not its result: the fields are brought in before the sort asks the
    // records for their date values.
    if (RcTemplate *tmpl = getRecordTemplate(templateId))
        tmpl->getDateComponentList(); // its fields, which the values name
    auto *list = new QList<RcTemplateInstance *>;
    for (RcTemplateInstance *record : m_rc->records.map()) {
        if (record && record->getTemplateId() == templateId)
            list->append(record);
    }
    // The map yields records in ascending id, and a stable sort keeps that order for records with
    // equal times or none.
    std::stable_sort(list->begin(), list->end(), compareTemplateInstanceTime);
    return list;
}

namespace {
// The date-time of the record's last date value that places it in time;
// null without one.
QDateTime timeOf(RcTemplateInstance *record)
{
    QDateTime when;
    if (!record)
        return when;
    // There is no early exit, so a later value replaces an earlier one: with 1 May followed by 3
    // June, both counting for the order, the result is 3 June.
    for (const RcValueDate *value : *record->getDateValues()) {
        if (value && value->getCountsForTimeOrder())
            when = value->getDateAsDatetime();
    }
    return when;
}
}

// A strict ordering, as the sort requires. No time against a time gives true, the reverse gives
// false, and two records without a time give false both ways and so count as equal.
bool compareTemplateInstanceTime(RcTemplateInstance *first, RcTemplateInstance *second)
{
    const QDateTime a = timeOf(first);
    const QDateTime b = timeOf(second);
    // A record without a time comes before every record with one.
    if (!a.isValid())
        return b.isValid();
    return b.isValid() && a < b;
}

// ---- Units and unit sets ----

RcMetaUnitGroup *KvDbBuffer::getMetaUnitGroup(int id)
{
    // Both stores are loaded whole, so the lookup below needs no read of its own and gives null
    // for an unknown id.
    m_rc->unitGroups.ensureLoaded();
    m_rc->units.ensureLoaded();
    return m_rc->unitGroups.map().value(id);
}

RcMetaUnit *KvDbBuffer::getMetaUnit(int id)
{
    return m_rc->units.findLoaded(id);
}

const QMap<QString, RcMetaUnitGroup *> &KvDbBuffer::getUnitGroupsByName()
{
    m_rc->unitGroups.ensureLoaded();
    return m_rc->unitGroups.textMap();
}

int KvDbBuffer::fillUnitsForUnitGroup(RcMetaUnitGroup *group)
{
    qCDebug(lcStorage) << "In KvDbBuffer::fillUnitsForUnitGroup...";
    if (!group)
        return 0;
    m_rc->units.ensureLoaded();
    m_fill.fillUnitsForUnitGroup(group);
    return 0;
}

int KvDbBuffer::saveRcMetaUnitGroup(RcMetaUnitGroup *group)
{
    if (!group)
        return 0;
    const int oldId = group->getId();
    CacheTransaction tx(m_keeper);
    if (!tx.isActive())
        return 0;
    // Captures the id from before the save. Without this step, a group whose insert was rolled
    // back would keep an id that is not stored, and the next save would take it for an existing
    // group.
    tx.onRollback([group, oldId] { group->setId(oldId); });
    if (!m_sql.saveRcMetaUnitGroup(group))
        return 0;
    // A new group is filed under its fresh id. An existing one is refiled only if the store holds
    // this same object; a separate object with the same id leaves the store as it is.
    if (oldId <= 0)
        m_rc->unitGroups.put(group->getId(), group);
    else if (m_rc->unitGroups.map().value(oldId) == group)
        m_rc->unitGroups.rekey(group); // its name may have changed
    return tx.commit() ? 1 : 0;
}

int KvDbBuffer::saveRcMetaUnit(RcMetaUnit *unit)
{
    if (!unit)
        return 0;
    const int oldId = unit->getId();
    CacheTransaction tx(m_keeper);
    if (!tx.isActive())
        return 0;
    tx.onRollback([unit, oldId] { unit->setId(oldId); });
    if (!m_sql.saveRcMetaUnit(unit))
        return 0;
    // A new unit must show up in two places, the store of units and the list of its group. A unit
    // stored before is taken to be in both already.
    if (oldId <= 0) {
        m_rc->units.put(unit->getId(), unit);
        RcMetaUnitGroup *group = getMetaUnitGroup(unit->getGroupId());
        // The group's list may already contain the unit, and adding it again would show it twice.
        // The undo step belongs to this branch, so it is registered only when the unit was added
        // here.
        if (group && !group->getUnits()->contains(unit)) {
            group->addUnit(unit);
            tx.onRollback([group, unit] { group->getUnits()->removeAll(unit); });
        }
    }
    return tx.commit() ? 1 : 0;
}

int KvDbBuffer::renameMetaUnitGroup(int id, const QString &name)
{
    qCDebug(lcStorage) << "In KvDbBuffer::renameMetaUnitGroup...";
    const int renamed = renameCached(id, name, &KvDbSql::renameMetaUnitGroup, &KvDbBuffer::getMetaUnitGroup);
    // renameCached changes the object's name but knows nothing of the map by name, so the group is
    // refiled here, and only after the rename was committed.
    if (RcMetaUnitGroup *group = renamed ? m_rc->unitGroups.map().value(id) : nullptr)
        m_rc->unitGroups.rekey(group); // filed under its new name
    return renamed;
}

int KvDbBuffer::renameMetaUnit(int id, const QString &name)
{
    qCDebug(lcStorage) << "In KvDbBuffer::renameMetaUnit...";
    return renameCached(id, name, &KvDbSql::renameMetaUnit, &KvDbBuffer::getMetaUnit);
}

// Clears deleted groups and units from cached fields and values. Ones not cached need nothing
// here, since they will be read from their rows later.
void KvDbBuffer::forgetUnits(const QList<int> &groups, const QList<int> &units, CacheTransaction &tx)
{
    // The cached fields and values that named them name none, as their rows do.
    const QSet<int> goneGroups(groups.cbegin(), groups.cend());
    const QSet<int> goneUnits(units.cbegin(), units.cend());
    for (RcMetaNumber *field : m_rc->metaNumbers.map()) {
        if (!field)
            continue;
        // Group and default unit are tested separately, because one can go without the other:
        // deleting unit 4 of group 2 sets the field's default unit to -1 but leaves its group at
        // 2.
        if (goneGroups.contains(field->getUnitGroupId())) {
            tx.onRollback([field, id = field->getUnitGroupId()] { field->setUnitGroupId(id); });
            field->setUnitGroupId(-1);
        }
        if (goneUnits.contains(field->getDefaultUnitId())) {
            tx.onRollback([field, id = field->getDefaultUnitId()] { field->setDefaultUnitId(id); });
            field->setDefaultUnitId(-1);
        }
    }
    // A value loses just its unit; its number is untouched.
    for (RcValueNumber *value : m_rc->valueNumbers.map()) {
        if (value && goneUnits.contains(value->getUnitId())) {
            tx.onRollback([value, id = value->getUnitId()] { value->setUnitId(id); });
            value->setUnitId(-1);
        }
    }
}

int KvDbBuffer::deleteRcMetaUnitGroup(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::deleteRcMetaUnitGroup...";
    return deleteCascade([&](RcDeletion *gone, CacheTransaction &) { return m_sql.deleteRcMetaUnitGroup(id, gone); });
}

int KvDbBuffer::deleteRcMetaUnit(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::deleteRcMetaUnit...";
    // The unit leaves its set's list with the map.
    return deleteCascade([&](RcDeletion *gone, CacheTransaction &) {
        // This SQL call reports no deleted ids, so the unit is entered by hand for forgetUnits and
        // dropDeleted to find. Doing it before the write does no harm, as the list is discarded if
        // the write fails.
        gone->units.append(id);
        return m_sql.deleteRcMetaUnit(id);
    });
}

// ---- Association loading ----

int KvDbBuffer::fillComponentsForTemplate(RcTemplate *tmpl)
{
    qCDebug(lcStorage) << "In KvDbBuffer::fillComponentsForTemplate...";
    return m_fill.fillComponentsForTemplate(tmpl);
}

int KvDbBuffer::fillTemplatesForTemplateGroup(RcTemplateFolder *folder)
{
    qCDebug(lcStorage) << "In KvDbBuffer::fillTemplatesForTemplateGroup...";
    return m_fill.fillTemplatesForTemplateGroup(folder);
}

int KvDbBuffer::fillTemplateFolderSubFolders(RcTemplateFolder *folder)
{
    return m_fill.fillTemplateFolderSubFolders(folder);
}

int KvDbBuffer::fillComponentsForTemplateInstance(RcTemplateInstance *record)
{
    qCDebug(lcStorage) << "In KvDbBuffer::fillComponentsForTemplateInstance...";
    return m_fill.fillComponentsForTemplateInstance(record);
}

// Loads the values of a template's records in one batch instead of record by record. Returns how
// many records were filled, 0 if none needed it and -1 if the read failed.
int KvDbBuffer::fillComponentsForTemplateInstances(int templateId)
{
    qCDebug(lcStorage) << "In KvDbBuffer::fillComponentsForTemplateInstances...";
    m_rc->records.ensureLoaded();
    // Holds just the records whose values are still to be loaded, by id, so that links can find
    // them. With ten records of which four are loaded, six wait here and the result is 6.
    QHash<int, RcTemplateInstance *> waiting;
    for (RcTemplateInstance *record : m_rc->records.map()) {
        if (record && record->getTemplateId() == templateId && !record->valuesLoaded())
            waiting.insert(record->getId(), record);
    }
    if (waiting.isEmpty())
        return 0;
    // The fields and units the values name, each kind in one read.
    if (RcTemplate *tmpl = getRecordTemplate(templateId))
        tmpl->getDateComponentList();
    m_rc->units.ensureLoaded();
    QList<RcValueLink> links;
    // On failure the method leaves before a record is marked as loaded, so the values can still be
    // read later.
    if (!m_fill.fillValuesForTemplateRecords(templateId, &links))
        return -1;
    // What an earlier failed read left behind is cleared before the values are added afresh.
    for (RcTemplateInstance *record : std::as_const(waiting))
        record->discardFailedRead();
    for (const RcValueLink &link : std::as_const(links)) {
        // Gives null for a record that is not waiting, for example one whose values were loaded
        // earlier.
        RcTemplateInstance *record = waiting.value(link.recordId);
        RcKinds::withValue(link.kind, [&](auto *type) {
            using V = std::remove_pointer_t<decltype(type)>;
            // The link carries the value in a form without its kind, so it is cast to its real
            // type before it is stored or deleted. Until the store takes it, this loop has to free
            // it.
            auto *value = static_cast<V *>(link.value);
            if (!record || !value) {
                delete value;
                return;
            }
            KindStore<V> &store = m_rc->of(type);
            // If value 31 is already cached, the fresh copy is deleted and the association below
            // picks up the cached object. Replacing it instead would leave other holders of value
            // 31 with a different object.
            if (store.map().value(link.valueId))
                delete value; // the cached object stays the value
            else
                store.put(link.valueId, value);
            // Taken as the record's own read takes it: from the map, by its link text.
            record->addComponentAssociation(RcCodes::linkText(link.kind), link.valueId);
        });
    }
    // Covers every waiting record, including those for which no link came back; unmarked, an empty
    // record would be read again on each call.
    for (RcTemplateInstance *record : std::as_const(waiting))
        record->setValuesLoaded(true);
    return int(waiting.size());
}

int KvDbBuffer::fillCategoriesForTemplateInstance(RcTemplateInstance *record)
{
    qCDebug(lcStorage) << "In KvDbBuffer::fillCategoriesForTemplateInstance...";
    return m_fill.fillCategoriesForTemplateInstance(record);
}

// ---- Stubs of operations no part of the program uses ----

bool KvDbBuffer::deleteAllRecords()
{
    return true;
}

bool KvDbBuffer::importXMLRecordTemplates(const QString &fileName)
{
    Q_UNUSED(fileName)
    return false;
}

int KvDbBuffer::loadRecordTopics(int id, QTreeWidget *tree)
{
    Q_UNUSED(id)
    Q_UNUSED(tree)
    return 0;
}
