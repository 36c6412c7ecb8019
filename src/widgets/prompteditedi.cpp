#include "widgets/prompteditedi.h"
#include "base/tracelog.h"

PromptEditEdi::PromptEditEdi(QWidget *parent)
    : QTextEdit(parent)
{
    qCDebug(lcWidgets).noquote() << " PromptEditEdi created...";
}
