#include "records/recordeditors.h"
#include "base/formtextbox.h"
#include "base/partshown.h"

#include "base/savemerge.h"
#include "model/rcvalue.h"
#include "widgets/dateeditrange.h"

namespace {
const char kStoredFormat[] = "yyyy-MM-dd hh:mm:ss";

// The date and time a stored text gives, read as the record reads it.
QDateTime storedDateTime(const QString &storedText)
{
    RcValueDate read;
    read.setStoredText(storedText);
    return read.getDateAsDatetime();
}
} // namespace

QcTextEdit::QcTextEdit()
    : QTextEdit(nullptr)
{
    setAcceptRichText(false);
    // A field of the form: Tab goes on to the next one.
    FormTextBox::tabMovesOn(this);
}

void QcTextEdit::showStored(const QString &text)
{
    m_kept.show(this, text);
}

QcTextEdit::~QcTextEdit() = default;

QcDateTimeEdit::QcDateTimeEdit()
    : QDateTimeEdit(nullptr)
    , m_kept({[this] { return dateTime(); }, [this](const QString &text) { showText(text); },
              [](const QDateTime &when) { return when.toString(QLatin1String(kStoredFormat)); },
              // A save's question reads the date as the windows show one.
              [](const QString &text) {
                  const QDateTime when = storedDateTime(text);
                  return when.isValid() ? MergeText::of(when) : MergeText::of(text);
              }})
{
    DateEditRange::widen(this);
}

QcDateTimeEdit::~QcDateTimeEdit() = default;

void QcDateTimeEdit::showText(const QString &storedText)
{
    const QDateTime when = storedDateTime(storedText);
    if (when.isValid()) {
        setSpecialValueText(QString());
        setDateTime(when);
    } else {
        // The editor says so rather than show a date the record does not hold.
        setSpecialValueText(tr("No date that can be read"));
        setDateTime(minimumDateTime());
    }
}

QcComboBox::QcComboBox()
    : QComboBox(nullptr)
    , m_kept({[this] { return currentIndex(); }, [this](int unitId) { setCurrentIndex(findData(unitId)); },
              [this](int index) { return itemData(index).toInt(); }})
{
}

QcComboBox::~QcComboBox() = default;

QcLineEdit::QcLineEdit()
    : QLineEdit(nullptr)
    , m_number({[this] { return text(); },
                [this](const QString &stored) {
                    // A text that is no number is shown as it is stored: a
                    // part of it where it is longer than a line takes.
                    PartShown::show(this, m_shownAs ? m_shownAs(stored) : stored);
                },
                [](const QString &typed) { return typed; }})
    , m_reference({[this] { return m_referenceKind != 0 ? m_referencedId : m_reference.stored(); },
                   [this](int) {
                       m_referenceKind = 0;
                       m_referencedId = -1;
                   },
                   [](int chosen) { return chosen; }})
{
}

QcLineEdit::~QcLineEdit() = default;

void QcLineEdit::showReference(int storedId, const QString &shownText)
{
    PartShown::show(this, shownText);
    m_reference.show(storedId);
}
