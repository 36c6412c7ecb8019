#pragma once
// The classes of the record-template model, for headers that only name them.
#include "model/rccodes.h"

class KvCategoryFood;
class KvTagFood;
class RcMetaDate;
class RcMetaFood;
class RcMetaNumber;
class RcMetaNutrientDefinition;
class RcMetaReference;
class RcMetaString;
class RcMetaUnit;
class RcMetaUnitGroup;
class RcTemplate;
class RcTemplateFolder;
class RcTemplateInstance;
class RcValueDate;
class RcValueNumber;
class RcValueReference;
class RcValueString;
