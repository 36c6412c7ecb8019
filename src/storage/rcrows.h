#pragma once
class KvCategoryFood;
class RcTemplateFolder;
class RcTemplateInstance;
class RowReader;

// Rows of the record-template tables that the single-row and whole-table
// readers share. Each kColumns constant lists the columns its builder reads,
// in its order.
namespace RcRows {
extern const char *const kFolderColumns;
RcTemplateFolder *folderFromRow(const RowReader &row); // system only when system_use is 1
extern const char *const kRecordColumns;
RcTemplateInstance *recordFromRow(const RowReader &row);
extern const char *const kFoodCategoryColumns;
KvCategoryFood *foodCategoryFromRow(const RowReader &row);
// A weight stored as a real, cut toward zero (2.9 gives 2, -2.9 gives -2).
int weightAt(const RowReader &row, int column);
} // namespace RcRows
