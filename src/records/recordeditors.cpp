#include "records/recordeditors.h"

QcTextEdit::QcTextEdit()
    : QTextEdit(nullptr)
{
}

QcTextEdit::~QcTextEdit() = default;

QcDateTimeEdit::QcDateTimeEdit()
    : QDateTimeEdit(nullptr)
{
}

QcDateTimeEdit::~QcDateTimeEdit() = default;

QcComboBox::QcComboBox()
    : QComboBox(nullptr)
{
}

QcComboBox::~QcComboBox() = default;

QcLineEdit::QcLineEdit()
    : QLineEdit(nullptr)
{
}

QcLineEdit::~QcLineEdit() = default;
