#include "records/recordeditors.h"
#include "widgets/dateeditrange.h"

QcTextEdit::QcTextEdit()
    : QTextEdit(nullptr)
{
    setAcceptRichText(false);
}

void QcTextEdit::showStored(const QString &text)
{
    m_kept.show(this, text);
}

QcTextEdit::~QcTextEdit() = default;

QcDateTimeEdit::QcDateTimeEdit()
    : QDateTimeEdit(nullptr)
{
    DateEditRange::widen(this);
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
