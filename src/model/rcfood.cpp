#include "model/rcfood.h"
#include "model/kvcategoryfood.h"
#include "model/kvtagfood.h"
#include "storage/kvdbbuffer.h"
#include "base/sqlexec.h"

// Food rows are neither date, number, reference nor text fields: kind 0.
RcMetaFood::RcMetaFood(int number, const QString &numberText, int foodGroup, const QString &longDescription,
                       const QString &shortDescription, const QString &commonName, const QString &manufacturer,
                       const QString &survey, const QString &refuseDescription, int refuse,
                       const QString &scientificName, double nitrogenFactor, double proteinFactor, double fatFactor,
                       double carbohydrateFactor)
    : RcMetaComponent(RceComponentType(0))
    , m_foodGroup(foodGroup)
    , m_refuse(refuse)
    , m_commonName(commonName)
    , m_longDescription(longDescription)
    , m_manufacturer(manufacturer)
    , m_refuseDescription(refuseDescription)
    , m_scientificName(scientificName)
    , m_shortDescription(shortDescription)
    , m_numberText(numberText)
    , m_survey(survey)
    , m_carbohydrateFactor(carbohydrateFactor)
    , m_fatFactor(fatFactor)
    , m_nitrogenFactor(nitrogenFactor)
    , m_proteinFactor(proteinFactor)
{
    setId(number);
}

RcMetaFood::RcMetaFood(int id, const QString &label, const QString &description, int weight)
    : RcMetaComponent(RceComponentType(0), id, label, description, weight)
{
}

RcMetaFood::~RcMetaFood()
{
    qDeleteAll(m_nutrients);
}

QList<KvTagFood *> *RcMetaFood::getTags()
{
    return m_tags.get([this] {
        if (gpBuf)
            gpBuf->fillFoodTagsForFood(this);
    });
}

QList<KvCategoryFood *> *RcMetaFood::getCats()
{
    return m_categories.get([this] {
        if (gpBuf)
            gpBuf->fillCategoriesForFood(this);
    });
}

QMap<QString, RcValueFoodNutrient *> *RcMetaFood::getFoodNutrients()
{
    if (!m_nutrientsRetrieved) {
        const SqlExec::FailureWatch watch;
        if (gpBuf)
            gpBuf->fillNutrientsForFood(this);
        m_nutrientsRetrieved = watch.clean(); // read again next time otherwise
    }
    return &m_nutrients;
}

void RcMetaFood::addTagAssociation(int tagId)
{
    if (gpBuf)
        m_tags.add(gpBuf->getFoodTag(tagId));
}

void RcMetaFood::addCategoryAssociation(int categoryId)
{
    if (gpBuf)
        m_categories.add(gpBuf->getFoodCategory(categoryId));
}

void RcMetaFood::addNutrientValue(RcValueFoodNutrient *amount)
{
    if (!amount || !amount->getDefinition())
        return;
    RcValueFoodNutrient *&slot = m_nutrients[amount->getDefinition()->getDescription()];
    if (slot != amount)
        delete slot;
    slot = amount;
}

bool RcMetaFood::containsTagId(int tagId)
{
    const QList<KvTagFood *> *tags = getTags();
    if (!gpBuf || !gpBuf->getFoodTag(tagId))
        return false;
    return KvLists::containsId(*tags, tagId);
}
