#include "base/partshown.h"

#include "base/fieldlabel.h"
#include "base/longtext.h"
#include "base/notices.h"
#include "base/savemerge.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

#include <climits>

namespace {

const char kGuardName[] = "partShownGuard";

QString said(const char *text)
{
    return QCoreApplication::translate("PartShown", text);
}

QString textOf(const QLineEdit *line)
{
    return line->text();
}

template<class Box>
QString textOf(const Box *box)
{
    return box->toPlainText();
}

// The field's name as its label gives it, else its accessible name (a
// table's cell widget that is out of view); empty where it has none.
QString labelOf(const QWidget *field)
{
    const QWidget *label = FieldLabel::of(field);
    QString text = field->accessibleName();
    if (const auto *own = qobject_cast<const QLabel *>(label))
        text = own->text();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(label))
        text = button->text();
    else if (const auto *group = qobject_cast<const QGroupBox *>(label))
        text = group->title();
    return SaveMerge::fieldName(text);
}

// Keeps the field read-only while it shows the part, and its window's bar
// while the window would have it editable: a child of the field, gone with
// the part.
template<class Field>
class Guard : public QObject
{
public:
    Guard(Field *field, qsizetype shownLetters, qsizetype wholeLetters)
        : QObject(field)
        , m_field(field)
        , m_windowReadOnly(field->isReadOnly())
        , m_shown(textOf(field))
        , m_shownLetters(shownLetters)
        , m_wholeLetters(wholeLetters)
    {
        setObjectName(QLatin1String(kGuardName));
        field->setReadOnly(true);
        field->installEventFilter(this);
        // The window put another text into the field: the part is gone.
        QObject::connect(field, &Field::textChanged, this, [this] {
            if (textOf(m_field) != m_shown)
                release(m_field);
        });
        // Told once the field has its place in its window.
        QTimer::singleShot(0, this, [this] { tellOrNot(); });
    }

    // A field deleted with its part (a form built anew) takes its bar
    // along, once the field is gone from its window.
    ~Guard() override
    {
        if (!m_told || !m_shownIn)
            return;
        QWidget *window = m_shownIn;
        QTimer::singleShot(0, window, [window, key = key()] { Notices::dismiss(window, key); });
    }

    static Guard *of(const QWidget *field)
    {
        return static_cast<Guard *>(field->findChild<QObject *>(QLatin1String(kGuardName), Qt::FindDirectChildrenOnly));
    }

    // The field as the window would have it, and its bar gone.
    static void release(Field *field)
    {
        Guard *guard = of(field);
        if (!guard)
            return;
        QObject::disconnect(field, nullptr, guard, nullptr);
        field->removeEventFilter(guard);
        guard->setParent(nullptr);
        guard->deleteLater();
        guard->setTold(false);
        field->setReadOnly(guard->m_windowReadOnly);
    }

    void setWindowReadOnly(bool readOnly)
    {
        m_windowReadOnly = readOnly;
        tellOrNot();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Placed in its window; a field taken out of it (its window going)
        // keeps its bar until it goes itself.
        if (watched == m_field && event->type() == QEvent::ParentChange && m_field->parentWidget())
            tellOrNot();
        return false;
    }

private:
    QString key() const { return QStringLiteral("partShown:%1").arg(quintptr(m_field), 0, 16); }

    // A field the window keeps read-only only shows: nothing to say.
    void tellOrNot() { setTold(!m_windowReadOnly && m_field->parentWidget()); }

    void setTold(bool tell)
    {
        if (tell == m_told)
            return;
        m_told = tell;
        if (!tell) {
            Notices::dismiss(m_shownIn, key());
            return;
        }
        m_shownIn = m_field->window();
        const QLocale locale;
        const QString label = labelOf(m_field);
        const QString shown = locale.toString(m_shownLetters);
        const QString whole = locale.toString(m_wholeLetters);
        Notices::Notice notice;
        notice.key = key();
        notice.kind = Notices::Kind::Information;
        notice.text = label.isEmpty()
                          ? said("A value is too long to edit here: its field shows its first %1 of %2 characters.")
                                .arg(shown, whole)
                          : said("\"%1\" is too long to edit here: the field shows its first %2 of %3 characters.")
                                .arg(label, shown, whole);
        notice.details = said("A line field takes up to %1 characters to edit, a box of several lines up to %2, "
                              "with up to %3 in one paragraph. The field is read-only; a save keeps the whole value "
                              "as it is stored.")
                             .arg(locale.toString(LongText::kLineLetters), locale.toString(LongText::kBoxLetters),
                                  locale.toString(LongText::kParagraphLetters));
        Notices::show(m_field, notice);
    }

    Field *m_field;
    bool m_windowReadOnly;
    bool m_told = false;
    QPointer<QWidget> m_shownIn; // the window of the bar
    QString m_shown;
    qsizetype m_shownLetters;
    qsizetype m_wholeLetters;
};

template<class Field>
void setWindowReadOnly(Field *field, bool readOnly)
{
    if (auto *guard = Guard<Field>::of(field))
        guard->setWindowReadOnly(readOnly);
    else
        field->setReadOnly(readOnly);
}

template<class Box>
bool showInBox(Box *box, const QString &value)
{
    Guard<Box>::release(box);
    const qsizetype takes = LongText::boxTakes(value);
    if (takes == value.size()) {
        box->setPlainText(value);
        return false;
    }
    box->setPlainText(value.left(takes) + LongText::kCutMark);
    new Guard<Box>(box, takes, value.size());
    return true;
}

} // namespace

namespace PartShown {

bool show(QLineEdit *line, const QString &value)
{
    Guard<QLineEdit>::release(line);
    if (LongText::lineTakes(value)) {
        // The writer edits all of it, and as much typing beyond it as the
        // line took anyway.
        if (value.size() > line->maxLength())
            line->setMaxLength(int(qMin<qsizetype>(value.size() + line->maxLength(), INT_MAX)));
        line->setText(value);
        return false;
    }
    // A line shows no more than a screenful of it.
    const QString part = LongText::screenful(value);
    line->setMaxLength(int(qMax<qsizetype>(part.size(), line->maxLength())));
    line->setText(part);
    new Guard<QLineEdit>(line, part.size() - 1, value.size());
    return true;
}

bool show(QTextEdit *box, const QString &value)
{
    return showInBox(box, value);
}

bool show(QPlainTextEdit *box, const QString &value)
{
    return showInBox(box, value);
}

bool isPart(const QWidget *field)
{
    return field->findChild<QObject *>(QLatin1String(kGuardName), Qt::FindDirectChildrenOnly) != nullptr;
}

void setReadOnly(QLineEdit *line, bool readOnly)
{
    setWindowReadOnly(line, readOnly);
}

void setReadOnly(QTextEdit *box, bool readOnly)
{
    setWindowReadOnly(box, readOnly);
}

void setReadOnly(QPlainTextEdit *box, bool readOnly)
{
    setWindowReadOnly(box, readOnly);
}

} // namespace PartShown
