/*
 * Answers food lookups from the stores held in m_rc and hands the filling of a food's nutrients,
 * tags and categories to m_fill. Single lookups go straight to a store, while the getters for a
 * whole map load the store before returning it. Child categories are the exception among the
 * fills: they are linked here, from the category store itself.
 */
#include "model/kvcategoryfood.h"
#include "model/kvtagfood.h"
#include "model/rcfood.h"
#include "storage/kvdbbuffer.h"
#include "storage/rcstores.h"
#include "base/tracelog.h"

// ---- Food ----

RcMetaFood *KvDbBuffer::getMetaFood(int foodNumber)
{
    return m_rc->foods.findLoaded(foodNumber);
}

RcMetaFood *KvDbBuffer::getMetaFoodField(int id)
{
    return m_rc->foodFields.find(id);
}

const QMap<int, RcMetaFood *> &KvDbBuffer::getAllMetaFoods()
{
    // The caller gets a const reference to a map, not a copy, so loading has to come before it is
    // handed out.
    m_rc->foods.ensureLoaded();
    return m_rc->foods.map();
}

RcMetaNutrientDefinition *KvDbBuffer::getMetaFoodNutrient(int number)
{
    return m_rc->nutrients.findLoaded(number);
}

KvCategoryFood *KvDbBuffer::getFoodCategory(int id)
{
    return m_rc->foodCategories.find(id);
}

const QMap<int, KvCategoryFood *> &KvDbBuffer::getAllFoodCategories()
{
    m_rc->foodCategories.ensureLoaded();
    return m_rc->foodCategories.map();
}

KvTagFood *KvDbBuffer::getFoodTag(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::getFoodTag..." << id;
    return m_rc->foodTags.findLoaded(id);
}

KvTagFood *KvDbBuffer::getFoodTag(const QString &text)
{
    qCDebug(lcStorage) << "In KvDbBuffer::getFoodTag..." << text;
    return m_rc->foodTags.findBy(text, [](const KvTagFood *tag) { return tag->getText(); });
}

const QMap<int, KvTagFood *> &KvDbBuffer::getAllFoodTags()
{
    m_rc->foodTags.ensureLoaded();
    return m_rc->foodTags.map();
}

int KvDbBuffer::fillNutrientsForFood(RcMetaFood *food)
{
    qCDebug(lcStorage) << "In KvDbBuffer::fillNutrientsForFood...";
    return m_fill.fillNutrientsForFood(food);
}

int KvDbBuffer::fillFoodTagsForFood(RcMetaFood *food)
{
    qCDebug(lcStorage) << "In KvDbBuffer::fillFoodTagsForFood...";
    return m_fill.fillFoodTagsForFood(food);
}

int KvDbBuffer::fillCategoriesForFood(RcMetaFood *food)
{
    qCDebug(lcStorage) << "In KvDbBuffer::fillCategoriesForFood...";
    // The category store is loaded before m_fill runs; the nutrient and tag fills make no such
    // call here.
    m_rc->foodCategories.ensureLoaded();
    return m_fill.fillCategoriesForFood(food);
}

int KvDbBuffer::fillChildrenForFoodCategory(KvCategoryFood *category)
{
    qCDebug(lcStorage) << "In KvDbBuffer::fillChildrenForFoodCategory...";
    if (!category)
        return 0;
    m_rc->foodCategories.forEachChild(category->getId(),
                                      [category](KvCategoryFood *child) { category->addChildCategory(child); });
    // Zero here as for a null category, so the result is no count of the children added.
    return 0;
}
