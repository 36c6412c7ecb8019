#pragma once
#include "model/kvlists.h"
#include "model/rcmeta.h"

#include <QMap>
#include <QString>

class KvCategoryFood;
class KvTagFood;

// A nutrient of the food table (row of rcfood_nutr_def): its number, its
// name and the unit its amounts are given in.
class RcMetaNutrientDefinition
{
public:
    RcMetaNutrientDefinition(int number, const QString &description, const QString &units)
        : m_number(number)
        , m_description(description)
        , m_units(units)
    {
    }

    int getId() const { return m_number; } // the cache's key
    int getNumber() const { return m_number; }
    void setNumber(int number) { m_number = number; }
    QString getDescription() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }
    QString getUnits() const { return m_units; }
    void setUnits(const QString &units) { m_units = units; }

private:
    int m_number;
    QString m_description;
    QString m_units;
};

// The amount of one nutrient in 100 grams of the edible part of a food, in
// the nutrient's units (row of rcfood_nut_data).
class RcValueFoodNutrient
{
public:
    RcValueFoodNutrient() = default;

    RcMetaNutrientDefinition *getDefinition() const { return m_definition; }
    void setDefinition(RcMetaNutrientDefinition *definition) { m_definition = definition; }
    double getAmount() const { return m_amount; }
    void setAmount(double amount) { m_amount = amount; }

private:
    RcMetaNutrientDefinition *m_definition = nullptr;
    double m_amount = 0.0;
};

// A food of the read-only food table (row of rcfood_food_des), or a food
// field of a record template (row of rcmeta_food). A food's id is its food
// number (NDB_No) as a number; the number text keeps the leading zeros and
// selects its nutrient rows. Its tags, categories and nutrient amounts are
// filled through the cache on first use; it owns its nutrient amounts.
class RcMetaFood : public RcMetaComponent
{
public:
    RcMetaFood(int number, const QString &numberText, int foodGroup, const QString &longDescription,
               const QString &shortDescription, const QString &commonName, const QString &manufacturer,
               const QString &survey, const QString &refuseDescription, int refuse, const QString &scientificName,
               double nitrogenFactor, double proteinFactor, double fatFactor, double carbohydrateFactor);
    // A food field of a template: its number text stays empty.
    RcMetaFood(int id, const QString &label, const QString &description, int weight);
    ~RcMetaFood();
    RcMetaFood(const RcMetaFood &) = delete;
    RcMetaFood &operator=(const RcMetaFood &) = delete;

    QList<KvTagFood *> *getTags();
    QList<KvCategoryFood *> *getCats();
    // By the nutrient's description.
    QMap<QString, RcValueFoodNutrient *> *getFoodNutrients();
    void addTagAssociation(int tagId);
    void addCategoryAssociation(int categoryId);
    void addCategoryAssociation(KvCategoryFood *category) { m_categories.add(category); }
    // Files the amount under its nutrient's description, in place of (and
    // deleting) one filed there before, and takes it over; an amount that is
    // null or has no nutrient is not taken.
    void addNutrientValue(RcValueFoodNutrient *amount);
    void clearTagAssociations() { m_tags.clear(); }
    void clearCategoryAssociations() { m_categories.clear(); }
    // Loads the tags first; false for a tag the cache does not know.
    bool containsTagId(int tagId);
    void substituteTags(const QHash<KvTagFood *, KvTagFood *> &by) { m_tags.substitute(by); }
    void substituteCategories(const QHash<KvCategoryFood *, KvCategoryFood *> &by) { m_categories.substitute(by); }

    int getFoodGroup() const { return m_foodGroup; }
    void setFoodGroup(int group) { m_foodGroup = group; }
    int getRefuse() const { return m_refuse; }
    void setRefuse(int refuse) { m_refuse = refuse; }
    QString getCommonName() const { return m_commonName; }
    void setCommonName(const QString &name) { m_commonName = name; }
    QString getLongDescription() const { return m_longDescription; }
    void setLongDescription(const QString &text) { m_longDescription = text; }
    QString getManufacturer() const { return m_manufacturer; }
    void setManufacturer(const QString &name) { m_manufacturer = name; }
    QString getRefuseDescription() const { return m_refuseDescription; }
    void setRefuseDescription(const QString &text) { m_refuseDescription = text; }
    QString getScientificName() const { return m_scientificName; }
    void setScientificName(const QString &name) { m_scientificName = name; }
    QString getShortDescription() const { return m_shortDescription; }
    void setShortDescription(const QString &text) { m_shortDescription = text; }
    QString getNumberText() const { return m_numberText; }
    void setNumberText(const QString &text) { m_numberText = text; }
    QString getSurvey() const { return m_survey; }
    void setSurvey(const QString &survey) { m_survey = survey; }
    double getCarbohydrateFactor() const { return m_carbohydrateFactor; }
    void setCarbohydrateFactor(double factor) { m_carbohydrateFactor = factor; }
    double getFatFactor() const { return m_fatFactor; }
    void setFatFactor(double factor) { m_fatFactor = factor; }
    double getNitrogenFactor() const { return m_nitrogenFactor; }
    void setNitrogenFactor(double factor) { m_nitrogenFactor = factor; }
    double getProteinFactor() const { return m_proteinFactor; }
    void setProteinFactor(double factor) { m_proteinFactor = factor; }

private:
    bool m_nutrientsRetrieved = false;
    int m_foodGroup = 0;
    int m_refuse = 0;
    QString m_commonName;
    QString m_longDescription;
    QString m_manufacturer;
    QString m_refuseDescription;
    QString m_scientificName;
    QString m_shortDescription;
    QString m_numberText;
    QString m_survey;
    double m_carbohydrateFactor = 0.0;
    double m_fatFactor = 0.0;
    double m_nitrogenFactor = 0.0;
    double m_proteinFactor = 0.0;
    KvLazyList<KvTagFood> m_tags;
    KvLazyList<KvCategoryFood> m_categories;
    QMap<QString, RcValueFoodNutrient *> m_nutrients;
};
