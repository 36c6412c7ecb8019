#include "model/rccodes.h"

namespace {

struct Code
{
    int value;
    const char *text;
};

struct Codes
{
    const Code *begin;
    const Code *end;
};

const Code kComponentTypes[] = {{RCE_DATETIME, "RCE_DATETIME"},
                                {RCE_NUMBER, "RCE_NUMBER"},
                                {RCE_REFERENCE, "RCE_REFERENCE"},
                                {RCE_STRING, "RCE_STRING"}};
const Code kDateTypes[] = {{RCD_DATE, "RCD_DATE"}, {RCD_DATETIME, "RCD_DATETIME"}};
const Code kNumberTypes[] = {{RCN_INTEGER, "RCN_INTEGER"}, {RCN_DOUBLE, "RCN_DOUBLE"}, {RCN_DECIMAL, "RCN_DECIMAL"}};
const Code kRecordTypes[] = {{RCE_SINGLE, "RCE_SINGLE"}, {RCE_ARRAY, "RCE_ARRAY"}, {RCE_RANGE, "RCE_RANGE"}};
const Code kGuiTypes[] = {{RCG_COMBO, "RCG_COMBO"},
                          {RCG_RADIOBUTTON, "RCG_RADIOBUTTON"},
                          {RCG_CHECKBOX, "RCG_CHECKBOX"},
                          {RCG_TEXT, "RCG_TEXT"},
                          {RCG_TEXTAREA, "RCG_TEXTAREA"}};
const Code kReferenceTypes[] = {
    {RCR_BOOKMARK, "RCR_BOOKMARK"}, {RCR_JOURNAL, "RCR_JOURNAL"}, {RCR_RECORD, "RCR_RECORD"}};

template<std::size_t N>
constexpr Codes codes(const Code (&table)[N])
{
    return {table, table + N};
}

Codes codesOf(RcCodes::Table table)
{
    switch (table) {
    case RcCodes::ComponentTypes:
        return codes(kComponentTypes);
    case RcCodes::DateTypes:
        return codes(kDateTypes);
    case RcCodes::NumberTypes:
        return codes(kNumberTypes);
    case RcCodes::RecordTypes:
        return codes(kRecordTypes);
    case RcCodes::GuiTypes:
        return codes(kGuiTypes);
    case RcCodes::ReferenceTypes:
        return codes(kReferenceTypes);
    }
    return {nullptr, nullptr};
}

} // namespace

namespace RcCodes {

int fromText(Table table, const QString &text, int otherwise)
{
    const Codes c = codesOf(table);
    for (const Code *code = c.begin; code != c.end; ++code) {
        if (text == QLatin1String(code->text))
            return code->value;
    }
    return otherwise;
}

KeptCode read(Table table, const QString &text, int otherwise)
{
    const int code = fromText(table, text, otherwise);
    return KeptCode(code, text, toText(table, code));
}

QString toText(Table table, int value, const char *otherwise)
{
    const Codes c = codesOf(table);
    for (const Code *code = c.begin; code != c.end; ++code) {
        if (code->value == value)
            return QLatin1String(code->text);
    }
    return QLatin1String(otherwise);
}

} // namespace RcCodes
