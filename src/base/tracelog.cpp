#include "base/tracelog.h"

// QtInfoMsg as the threshold keeps qCDebug trace lines silent unless enabled.
Q_LOGGING_CATEGORY(lcApp, "meridane.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcModel, "meridane.model", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStorage, "meridane.storage", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWidgets, "meridane.widgets", QtInfoMsg)
Q_LOGGING_CATEGORY(lcJournals, "meridane.journals", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTodos, "meridane.todos", QtInfoMsg)
Q_LOGGING_CATEGORY(lcRecords, "meridane.records", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLibraries, "meridane.libraries", QtInfoMsg)
Q_LOGGING_CATEGORY(lcExchange, "meridane.exchange", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAnalysis, "meridane.analysis", QtInfoMsg)
