#include "widgets/listcategories.h"
#include "base/owndialogs.h"
#include "journals/dialogtreecategories.h"
#include "model/kvcategory.h"
#include "storage/kvdbbuffer.h"
#include "base/tracelog.h"
#include "widgets/contextaction.h"
#include "widgets/liveitems.h"
#include "base/ownercallback.h"

ListCategories::ListCategories(QWidget *owner, TopicDomain domain)
    : QListWidget(owner)
    , m_owner(owner)
    , m_domain(domain)
{
    connect(this, &QListWidget::doubleClicked, this, &ListCategories::itemDoubleClick);
    m_changeAct =
        addContextAction(this, tr("Modify Category Associations"), QString(), &ListCategories::selectCategories);
}

bool ListCategories::selectCategories()
{
    qCDebug(lcWidgets) << "In ListCategories::selectCategories...";
    DialogTreeCategories chooser(this, true);
    chooser.setTopicDomain(m_domain);
    chooser.fillCategoryTree(&categoryList);
    if (OwnDialogs::exec(chooser) != QDialog::Accepted)
        return false;
    const QList<int> ids = chooser.getSelectedCategoryIds();
    categoryList.clear();
    clear();
    for (int id : ids)
        addCategory(id);
    OwnerCallback::call(m_owner, OwnerCallback::className(m_owner),
                        {{"WindowMgrJournals", "setCatsInModel"},
                         {"WindowMgrTodos", "setCatsInModel"},
                         {"WindowBookmarks", "setCategoriesChanged"}});
    modified = true;
    return true;
}

void ListCategories::itemDoubleClick(const QModelIndex &)
{
    selectCategories();
}

void ListCategories::addCategory(int id)
{
    qCDebug(lcWidgets).nospace() << "In ListCategories::addCat...id=" << id;
    KvCategory *category = gpBuf ? gpBuf->getCategory(id) : nullptr;
    if (!category)
        return; // the list never holds a null entry
    categoryList.append(category);
    auto *item = new QListWidgetItem(category->getFullString(), this);
    item->setData(Qt::UserRole, id);
}

int ListCategories::loadCategoryList(const QList<KvCategory *> *categories)
{
    qCDebug(lcWidgets) << "In ListCategories::loadCategoryList...";
    if (!categories)
        return -1;
    clear();
    categoryList.clear();
    for (KvCategory *category : *categories) {
        if (!category)
            continue;
        auto *item = new QListWidgetItem(category->getFullString(), this);
        item->setData(Qt::UserRole, category->getId());
        categoryList.append(category);
    }
    return count();
}

bool ListCategories::followDeletions()
{
    bool changed = false;
    const QList<KvCategory *> live = LiveItems::of(
        categoryList, [](int id) { return gpBuf->getCategory(id); }, &changed);
    if (!changed)
        return false;
    const bool wasModified = modified;
    loadCategoryList(&live);
    modified = wasModified;
    return true;
}

void ListCategories::showPathsAsStored()
{
    const QList<KvCategory *> listed = categoryList;
    const bool wasModified = modified;
    loadCategoryList(&listed);
    modified = wasModified;
}

void ListCategories::clearAll()
{
    qCDebug(lcWidgets) << "In ListCategories::clearAll...";
    categoryList.clear();
    clear();
}
