#pragma once
// The classes of the journal and library model, for headers that only name them.
#include "model/rcforward.h"

class KvAddress;
class KvBookmark;
class KvCategory;
class KvCategoryType;
class KvCollectionBookmark;
class KvCollectionContact;
class KvCollectionPlace;
class KvCollectionPrompt;
class KvContact;
class KvJournal;
class KvLibrary;
class KvLibraryBookmark;
class KvLibraryContact;
class KvLibraryPlace;
class KvLibraryPrompt;
class KvPlace;
class KvPrompt;
class KvSchedule;
class KvTag;
class KvTodo;
class KvTodoProject;
class KvTypeJournal;
enum MainItemType : int;
enum TagType : int;
