#include "widgets/prompteditedi.h"
#include "storage/tracelog.h"

PromptEditEdi::PromptEditEdi(QWidget *parent)
    : QTextEdit(parent)
{
    qCDebug(lcWidgets).noquote() << " PromptEditEdi created...";
}
