#include "widgets/titleeditedi.h"

TitleEditEdi::TitleEditEdi(QWidget *parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &TitleEditEdi::textEditedSignal);
}

void TitleEditEdi::textEditedSignal(const QString &)
{
    Q_EMIT modificationChanged(true);
}

void TitleEditEdi::textEditedSavedSignal()
{
    Q_EMIT modificationChanged(false);
}
