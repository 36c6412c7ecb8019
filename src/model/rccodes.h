#pragma once
#include "model/keptcode.h"

#include <QString>

// The codes of the record-template model. Each is stored as the text of its
// name and read back by exact, case-sensitive comparison.

// The kind of a field definition and of a value; its text names the kind in
// the link rows of templates and records. There is no kind 2.
enum RceComponentType : int { RCE_DATETIME = 1, RCE_NUMBER = 3, RCE_REFERENCE = 4, RCE_STRING = 5 };
enum RceDateType : int { RCD_DATE = 0, RCD_DATETIME = 1 };
enum RceNumberType : int { RCN_INTEGER = 0, RCN_DOUBLE = 1, RCN_DECIMAL = 2 };
enum RceRecordType : int { RCE_SINGLE = 0, RCE_ARRAY = 1, RCE_RANGE = 2 };
enum RceGuiType : int { RCG_COMBO = 0, RCG_RADIOBUTTON = 1, RCG_CHECKBOX = 2, RCG_TEXT = 3, RCG_TEXTAREA = 4 };
enum RceReferenceType : int { RCR_BOOKMARK = 1, RCR_JOURNAL = 2, RCR_RECORD = 3 };

namespace RcCodes {

enum Table { ComponentTypes, DateTypes, NumberTypes, RecordTypes, GuiTypes, ReferenceTypes };

// The code whose text equals `text` exactly; `otherwise` when none does.
int fromText(Table table, const QString &text, int otherwise);
// The text of a code; `otherwise` for a code outside the table.
QString toText(Table table, int code, const char *otherwise = "");
// The code of a stored text as fromText reads it, keeping a text that names
// none of the codes for the save (KeptCode).
KeptCode read(Table table, const QString &text, int otherwise);
// What a save stores for `code`: its kept text, or the text of its code.
inline QString storedText(Table table, const KeptCode &code) { return code.storedText(toText(table, code.get())); }

// The link text of a field or value kind ("RCE_NUMBER"); empty for another kind.
inline QString linkText(int kind) { return toText(ComponentTypes, kind); }

} // namespace RcCodes
