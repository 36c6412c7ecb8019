#include "journals/entrydateedit.h"
#include "widgets/dateeditrange.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>


namespace {
const char DISPLAY_FORMAT[] = "dddd, MMM dd, yyyy @ h:mm AP";
// The parts of that form by their place: the weekday first, the day of the
// month third.
constexpr int WEEKDAY_SECTION = 0;
constexpr int DAY_OF_MONTH_SECTION = 2;

bool isPartCharacter(QChar ch)
{
    return ch.isLetterOrNumber();
}

// Of the texts, the one that takes the most room in the font.
QString widest(const QFontMetrics &metrics, const QStringList &texts)
{
    QString found;
    int width = -1;
    for (const QString &text : texts) {
        if (metrics.horizontalAdvance(text) > width) {
            width = metrics.horizontalAdvance(text);
            found = text;
        }
    }
    return found;
}
} // namespace

EntryDateEdit::EntryDateEdit(QWidget *parent)
    : QDateTimeEdit(parent)
{
    setLocale(QLocale::c()); // dates are shown in English
    setDisplayFormat(QLatin1String(DISPLAY_FORMAT));
    DateEditRange::widen(this);
}

QString EntryDateEdit::widestText() const
{
    const QLocale english = locale();
    const QFontMetrics metrics = fontMetrics();
    QStringList days;
    for (int day = 1; day <= 7; ++day)
        days << english.dayName(day, QLocale::LongFormat);
    QStringList months;
    for (int month = 1; month <= 12; ++month)
        months << english.monthName(month, QLocale::ShortFormat);
    const int weekday = int(days.indexOf(widest(metrics, days))) + 1;
    const int month = int(months.indexOf(widest(metrics, months))) + 1;
    // A two-digit day of that month that falls on that weekday (one of the
    // seven days from the 10th on), at a two-digit hour in the wider of AM
    // and PM.
    QDate date(2000, month, 10);
    while (date.dayOfWeek() != weekday)
        date = date.addDays(1);
    const bool pmWider = metrics.horizontalAdvance(english.pmText()) >= metrics.horizontalAdvance(english.amText());
    QString text = english.toString(QDateTime(date, QTime(pmWider ? 22 : 10, 59)), displayFormat());
    QStringList digits;
    for (char digit = '0'; digit <= '9'; ++digit)
        digits << QString(QLatin1Char(digit));
    const QChar widestDigit = widest(metrics, digits).at(0);
    for (QChar &ch : text) {
        if (ch.isDigit())
            ch = widestDigit;
    }
    return text;
}

QSize EntryDateEdit::sizeHint() const
{
    // The toolkit makes room for the texts of the first and last dates: this
    // field makes room for the widest text instead, in the same way.
    QSize hint = QDateTimeEdit::sizeHint();
    const QFontMetrics metrics = fontMetrics();
    const QChar blank(QLatin1Char(' '));
    const int toolkitRoom = qMax(metrics.horizontalAdvance(textFromDateTime(minimumDateTime()) + blank),
                                 metrics.horizontalAdvance(textFromDateTime(maximumDateTime()) + blank));
    hint.rwidth() += qMax(0, metrics.horizontalAdvance(widestText() + blank) - toolkitRoom);
    return hint;
}

QSize EntryDateEdit::minimumSizeHint() const
{
    return sizeHint();
}

void EntryDateEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    const bool digit = typed.size() == 1 && typed.at(0).isDigit()
                       && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!digit) {
        QDateTimeEdit::keyPressEvent(event);
        return;
    }
    if (currentSectionIndex() == WEEKDAY_SECTION) {
        // The weekday follows the date: a number is meant for the day.
        setCurrentSectionIndex(DAY_OF_MONTH_SECTION);
        selectPartAt(lineEdit()->cursorPosition());
        QDateTimeEdit::keyPressEvent(event);
        return;
    }
    const QString before = lineEdit()->text();
    const int caret = lineEdit()->cursorPosition();
    const bool atCaret = !lineEdit()->hasSelectedText();
    QDateTimeEdit::keyPressEvent(event);
    // Refused at the caret (the part is full; the toolkit then only selects
    // the next part): the digit starts the part anew, as it does once the
    // part is selected.
    if (atCaret && lineEdit()->text() == before && selectPartAt(caret))
        QDateTimeEdit::keyPressEvent(event);
}

bool EntryDateEdit::selectPartAt(int position)
{
    const QString text = lineEdit()->text();
    int start = qBound(0, position, int(text.size()));
    int end = start;
    while (start > 0 && isPartCharacter(text.at(start - 1)))
        --start;
    while (end < text.size() && isPartCharacter(text.at(end)))
        ++end;
    if (start == end)
        return false;
    // Selected backwards, as the toolkit selects a part: the caret at its start.
    lineEdit()->setSelection(end, start - end);
    return true;
}
