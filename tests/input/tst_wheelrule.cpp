// The wheel changes a value only where the writer put the keyboard, on a
// real X display (an Xvfb server of the test's own, with and without a
// window manager), the wheel turned as a mouse turns it (XTest buttons 4 and
// 5) with the pointer over the field. A pointer that rests on a date, a
// number's unit, a drop-down list, a slider or a tab bar changes nothing,
// and nor does a form scrolled by the wheel past its fields: the window's
// save stores what was there, and the keyboard stays where it was. Once the
// writer has clicked or tabbed into the field, the wheel turns it.
#include "../journals/entryeditorsupport.h"
#include "../journals/managerfixture.h"
#include "../records/recordwriter.h"
#include "viewfocus.h"
#include "wheelvalues.h"
#include "xtestmain.h"

#include "allwindows.h"
#include "journals/htmleditor.h"
#include "journals/windowjedit.h"
#include "records/listrctemplates.h"
#include "records/recordeditors.h"
#include "records/treefolderstemplates.h"
#include "records/todotabrecord.h"
#include "records/windowmgrarchives.h"
#include "todos/viewtodos.h"
#include "todos/windowmgrtodos.h"
#include "widgets/dialogpreferences.h"

#include <QListWidget>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QStyleHints>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <tuple>

namespace {

// The windows with fields the wheel could change.
enum class Form { Record, Entry, Todo, Preferences };

// The fields, each in its form.
enum class Field {
    RecordDate,        // the record form's date ("When")
    RecordUnit,        // the unit chooser of its number "Weight" (Kilograms)
    EntryDate,         // the entry editor's Date
    EntryZoom,         // its page's zoom slider
    EntryViewTabs,     // its page's Normal View / HTML Source tabs
    EntrySubtype,      // the Subtype list of its side
    TodoFocus,         // the to-do details' Focus list (Inbox)
    TodoUnit,          // the estimate's unit (Minutes)
    TodoCompletion,    // the Completion Datetime
    TodoTabs,          // the to-do manager's Details / Record / Filter tabs
    PreferencesSource, // the timeline summary's source list
};

// How the writer gives the field the keyboard.
enum class Given { Nothing, Click, Tab };

constexpr unsigned long kTab = 0xff09;
constexpr int kNotches = 3;
constexpr int kPatienceMs = 30000;

Form formOf(Field field)
{
    switch (field) {
    case Field::RecordDate:
    case Field::RecordUnit:
        return Form::Record;
    case Field::EntryDate:
    case Field::EntryZoom:
    case Field::EntryViewTabs:
    case Field::EntrySubtype:
        return Form::Entry;
    case Field::TodoFocus:
    case Field::TodoUnit:
    case Field::TodoCompletion:
    case Field::TodoTabs:
        return Form::Todo;
    case Field::PreferencesSource:
        return Form::Preferences;
    }
    return Form::Record;
}

QString describe(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    return QStringLiteral("%1 \"%2\" in %3")
        .arg(QLatin1String(widget->metaObject()->className()), widget->objectName(),
             QLatin1String(widget->window()->metaObject()->className()));
}

QPoint centreOf(const QWidget *widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

QString scalar(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q;
    q.prepare(sql);
    for (const QVariant &value : values)
        q.addBindValue(value);
    return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

// Counts the wheel's notches as the window system hands them to the
// program's windows, so that a test waits for them to have been handled.
class WheelCount : public QObject
{
public:
    WheelCount() { QCoreApplication::instance()->installEventFilter(this); }
    ~WheelCount() override { QCoreApplication::instance()->removeEventFilter(this); }
    int notches = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Wheel && watched->isWindowType() && event->spontaneous())
            ++notches;
        return false;
    }
};

} // namespace

using WheelValues::valueOf;
using WheelValues::valuesShown;

Q_DECLARE_METATYPE(Field)
Q_DECLARE_METATYPE(Given)

class TestWheelRule : public QObject
{
    Q_OBJECT

    std::unique_ptr<XDisplay::XInput> m_input;
    std::unique_ptr<SeamRecorder> m_seams;
    std::unique_ptr<WheelCount> m_count;
    RcTemplateInstance *m_record = nullptr;
    int m_entryId = -1;
    QPointer<QWidget> m_window;

    // The form's window, shown on its item, active: at its first size, the
    // record manager a little larger, so that its form shows a few rows.
    QWidget *open(Form form)
    {
        QWidget *window = nullptr;
        switch (form) {
        case Form::Record: {
            auto *manager = new WindowMgrArchives(nullptr, Qt::WindowFlags());
            manager->folderTree()->setCurrentItem(manager->folderTree()->topLevelItem(0));
            manager->templateList()->setCurrentRow(0);
            if (!manager->loadInstanceDetails(m_record->getId())) {
                delete manager;
                return nullptr;
            }
            window = manager;
            break;
        }
        case Form::Entry:
            window = WindowJEdit::openEditor(m_entryId, nullptr);
            break;
        case Form::Todo: {
            auto *todos = new WindowMgrTodos;
            todos->findChild<QToolButton *>(QStringLiteral("allTodosButton"))->click();
            clickRow(todos->todoList(), todos->proxy()->findIndexByTodoId(1));
            window = todos;
            break;
        }
        case Form::Preferences:
            window = new DialogPreferences(nullptr);
            break;
        }
        m_window = window;
        window->move(40, 40);
        if (form == Form::Record)
            window->resize(1000, 760);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window, kPatienceMs))
            return nullptr;
        if (form == Form::Entry)
            static_cast<WindowJEdit *>(window)->pageEditor(0)->loadPendingPage();
        return window;
    }

    // The field in its window, brought into view, where the pointer finds it.
    static QWidget *shownField(QWidget *window, Field field)
    {
        QWidget *widget = fieldIn(window, field);
        if (!widget)
            return nullptr;
        for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(w))
                area->ensureWidgetVisible(widget);
        }
        const bool reached = QTest::qWaitFor([widget] {
            const QWidget *under = QApplication::widgetAt(centreOf(widget));
            return under && (under == widget || widget->isAncestorOf(under));
        });
        return reached ? widget : nullptr;
    }

    static QWidget *fieldIn(QWidget *window, Field field)
    {
        QWidget *widget = nullptr;
        switch (field) {
        case Field::RecordDate:
        case Field::RecordUnit: {
            TodoTabRecord *form = static_cast<WindowMgrArchives *>(window)->recordForm();
            widget = field == Field::RecordDate
                         ? static_cast<QWidget *>(RecordWriter::cellOf<QcDateTimeEdit>(form, QStringLiteral("When")))
                         : RecordWriter::cellOf<QcComboBox>(form, QStringLiteral("Weight"), 3);
            const int row = RecordWriter::rowOf(form, field == Field::RecordDate ? QStringLiteral("When")
                                                                                 : QStringLiteral("Weight"));
            form->table()->scrollTo(form->table()->model()->index(row, 2));
            break;
        }
        case Field::EntryDate:
            widget = window->findChild<QWidget *>(QStringLiteral("dateTimeEdit"));
            break;
        case Field::EntryZoom:
            widget = static_cast<WindowJEdit *>(window)->pageEditor(0)->findChild<QSlider *>();
            break;
        case Field::EntryViewTabs: {
            auto *tabs =
                static_cast<WindowJEdit *>(window)->pageEditor(0)->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
            widget = tabs ? tabs->tabBar() : nullptr;
            break;
        }
        case Field::EntrySubtype:
            widget = window->findChild<QWidget *>(QStringLiteral("comboSubtype"));
            break;
        case Field::TodoFocus:
            widget = window->findChild<QWidget *>(QStringLiteral("focusCombo"));
            break;
        case Field::TodoUnit:
            widget = window->findChild<QWidget *>(QStringLiteral("unitCombo"));
            break;
        case Field::TodoCompletion:
            widget = window->findChild<QWidget *>(QStringLiteral("completionEdit"));
            break;
        case Field::TodoTabs: {
            auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("tabs"));
            widget = tabs ? tabs->tabBar() : nullptr;
            break;
        }
        case Field::PreferencesSource:
            widget = window->findChild<QComboBox *>();
            break;
        }
        return widget;
    }

    // What the form's window stores of the values shown, as one text.
    QString stored(Form form) const
    {
        switch (form) {
        case Form::Record:
            return RecordFixture::storedRecord(m_record->getId());
        case Form::Entry:
            return scalar(QStringLiteral("SELECT jnl_date FROM jnls WHERE jnl_id = ?"), {m_entryId});
        case Form::Todo:
            return scalar(QStringLiteral("SELECT in_inbox || in_somedaybox || in_nextbox || ' ' || est_time_units || "
                                         "' ' || completion_date FROM todos WHERE todo_id = 1"));
        case Form::Preferences:
            return scalar(QStringLiteral("SELECT value FROM startup WHERE field = 'timeline_summary_type'"));
        }
        return QString();
    }

    // The nearest scroll area around the widget that scrolls.
    static QAbstractScrollArea *scrolledAround(QWidget *widget)
    {
        for (QWidget *w = widget->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
            auto *area = qobject_cast<QAbstractScrollArea *>(w);
            if (area && area->verticalScrollBar()->maximum() > 0)
                return area;
        }
        return nullptr;
    }

    // The point of the screen where the field shows once the first notches
    // of the wheel over the form have scrolled it into view (told how many);
    // a null point when none of kNotches does. The form is left unscrolled.
    static QPoint whereItComes(QAbstractScrollArea *area, QWidget *field, int *notches)
    {
        QScrollBar *bar = area->verticalScrollBar();
        const int start = bar->value();
        QPoint at;
        for (int n = 1; n <= kNotches && at.isNull(); ++n) {
            // A notch handed to the form itself, as the wheel scrolls it.
            const QPointF middle = QRectF(area->viewport()->rect()).center();
            QWheelEvent notch(middle, area->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(area->viewport(), &notch);
            const QPoint centre = field->mapTo(area->viewport(), field->rect().center());
            if (area->viewport()->rect().contains(centre) && field->isVisible()) {
                at = area->viewport()->mapToGlobal(centre);
                *notches = n;
            }
        }
        bar->setValue(start);
        return at;
    }

    // The window's save: its Save button, Save, or Close where closing stores.
    static void save(Form form, QWidget *window)
    {
        switch (form) {
        case Form::Record:
            static_cast<WindowMgrArchives *>(window)->recordForm()->saveButton()->click();
            break;
        case Form::Entry:
            QVERIFY(static_cast<WindowJEdit *>(window)->saveJournal());
            break;
        case Form::Todo:
            window->findChild<QWidget *>(QStringLiteral("detailsGroup"))
                ->findChild<QToolButton *>(QStringLiteral("saveButton"))
                ->click();
            break;
        case Form::Preferences:
            QVERIFY(window->close());
            break;
        }
    }

    // The wheel turned by `notches` at the point (down when positive), each
    // notch handled by the program once this returns.
    void turn(QPoint at, int notches)
    {
        const int before = m_count->notches;
        m_input->wheel(at.x(), at.y(), notches);
        QTRY_VERIFY_WITH_TIMEOUT(m_count->notches >= before + std::abs(notches), kPatienceMs);
        QCoreApplication::processEvents();
    }

    // The keyboard given to the field as the writer gives it.
    void give(QWidget *field, Given given)
    {
        if (given == Given::Click) {
            QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
            const QPoint at = centreOf(field);
            m_input->click(at.x(), at.y());
        } else {
            if (QWidget *before = startOfTabs(field))
                before->setFocus(Qt::OtherFocusReason);
            for (int i = 0; i < 40 && !hasKeyboard(field); ++i) {
                m_input->key(kTab);
                QTest::qWait(50);
            }
        }
        QTRY_VERIFY2_WITH_TIMEOUT(hasKeyboard(field), qPrintable(describe(QApplication::focusWidget())), kPatienceMs);
    }

    // A field a few Tabs before the field, where the writer's Tabs begin.
    static QWidget *startOfTabs(QWidget *field)
    {
        QWidget *window = field->window();
        if (auto *manager = qobject_cast<WindowMgrArchives *>(window))
            return RecordWriter::cellOf<QWidget>(manager->recordForm(), QStringLiteral("Weight"));
        if (auto *todos = qobject_cast<WindowMgrTodos *>(window)) {
            if (qobject_cast<QTabBar *>(field))
                return todos->todoList();
            return window->findChild<QWidget *>(field->objectName() == QLatin1String("unitCombo")
                                                    ? QStringLiteral("estimateEdit")
                                                    : QStringLiteral("titleEdit"));
        }
        return nullptr;
    }

    static bool hasKeyboard(const QWidget *field)
    {
        const QWidget *focus = QApplication::focusWidget();
        return focus && (focus == field || field->isAncestorOf(focus));
    }

private Q_SLOTS:
    void initTestCase()
    {
        MERIDANE_REQUIRE_X_DISPLAY();
        registerAllWindows();
        QSettings().clear();
        QVERIFY(ManagerFixture::logInWithEntries());
        QVERIFY(ManagerFixture::run(QStringLiteral(
            "INSERT INTO todos (todo_id, title, notes, image, tiid, project_id, schd_id, pct_complete, "
            "est_time_completion, est_time_units, in_inbox, in_todaybox, in_somedaybox, in_nextbox, in_trashbox, "
            "rel_order, completion_date, notify_days) VALUES (1, 'Call Ann', 'about the trip', '', -1, -1, -1, 0, "
            "2, 'TTU_MINUTES', 'Y', 'N', 'N', 'N', 'N', 'a', '2012-01-01 08:00:00', 0)")));
        RcTemplate *day = RecordFixture::dayTemplate();
        QVERIFY(day);
        m_record = RecordFixture::newRecord(day, QStringLiteral("Monday"));
        QVERIFY(m_record);
        m_entryId = 3; // "January", 2010-01-01
        m_seams = std::make_unique<SeamRecorder>();
        m_count = std::make_unique<WheelCount>();
        m_input = std::make_unique<XDisplay::XInput>(XTestDisplay::display());
        QVERIFY(m_input->open());
    }

    void cleanup()
    {
        EntryEditor::closeAll(*m_seams);
        WindowJEdit::dropKeptWindow();
        if (m_window && !qobject_cast<WindowJEdit *>(m_window.data())) {
            m_window->hide();
            delete m_window.data();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void cleanupTestCase() { m_seams.reset(); }

    // The pointer rests on a field the writer has not chosen and the wheel
    // turns: nothing changes, nothing takes the keyboard, and the window's
    // save stores what was stored. Once the writer has clicked or tabbed
    // into the field, the wheel turns it, and the save stores what it chose.
    void wheelTurnsAFieldOnlyWithTheKeyboard_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<int>("notches"); // towards the writer when positive
        QTest::addColumn<Given>("given"); // then the keyboard given so
        const QList<std::tuple<Field, int, const char *>> fields{
            {Field::RecordDate, kNotches, "record form, date"},
            {Field::RecordUnit, kNotches, "record form, number's unit"},
            {Field::EntryDate, -kNotches, "entry editor, Date"}, // at midnight: up
            {Field::EntryZoom, -kNotches, "entry editor, zoom slider"},
            {Field::EntryViewTabs, kNotches, "entry editor, view tabs"},
            {Field::TodoFocus, kNotches, "to-do details, Focus"},
            {Field::TodoUnit, kNotches, "to-do details, estimate's unit"},
            {Field::TodoCompletion, kNotches, "to-do details, Completion Datetime"},
            {Field::PreferencesSource, kNotches, "preferences, summary source"},
        };
        for (const auto &[field, notches, name] : fields)
            QTest::addRow("%s", name) << field << notches << Given::Nothing;
        QTest::addRow("record form, date, clicked") << Field::RecordDate << kNotches << Given::Click;
        QTest::addRow("record form, number's unit, tabbed into") << Field::RecordUnit << kNotches << Given::Tab;
        QTest::addRow("entry editor, Date, clicked") << Field::EntryDate << -kNotches << Given::Click;
        QTest::addRow("entry editor, zoom slider, clicked") << Field::EntryZoom << -kNotches << Given::Click;
        // The page's own tabs come after the page, which takes Tab as a
        // character: the to-do manager's tabs stand for a tab bar.
        QTest::addRow("to-do manager, its tabs, tabbed into") << Field::TodoTabs << kNotches << Given::Tab;
        QTest::addRow("to-do details, Focus, tabbed into") << Field::TodoFocus << kNotches << Given::Tab;
        QTest::addRow("to-do details, estimate's unit, tabbed into") << Field::TodoUnit << kNotches << Given::Tab;
        QTest::addRow("to-do details, Completion Datetime, clicked")
            << Field::TodoCompletion << kNotches << Given::Click;
        QTest::addRow("preferences, summary source, tabbed into") << Field::PreferencesSource << kNotches << Given::Tab;
    }
    void wheelTurnsAFieldOnlyWithTheKeyboard()
    {
        QFETCH(Field, field);
        QFETCH(int, notches);
        QFETCH(Given, given);
        const Form form = formOf(field);
        QWidget *window = open(form);
        QVERIFY2(window, "the window did not open");
        QWidget *target = shownField(window, field);
        QVERIFY(target);
        const QString storedBefore = stored(form);
        const QString shownBefore = valuesShown(window);
        const QWidget *keyboard = QApplication::focusWidget();
        QVERIFY2(!hasKeyboard(target), "the field has the keyboard already");

        turn(centreOf(target), notches);
        QCOMPARE(valuesShown(window), shownBefore);
        QVERIFY2(QApplication::focusWidget() == keyboard, qPrintable(describe(QApplication::focusWidget())));
        if (given == Given::Nothing) {
            save(form, window);
            QCOMPARE(stored(form), storedBefore);
            return;
        }

        give(target, given);
        if (QTest::currentTestFailed())
            return;
        const QString withKeyboard = valueOf(target);
        turn(centreOf(target), notches);
        QVERIFY2(valueOf(target) != withKeyboard, "the wheel did not turn the field that has the keyboard");
        QVERIFY(hasKeyboard(target));
        if (field == Field::EntryZoom || field == Field::TodoTabs)
            return; // what is shown, not stored
        save(form, window);
        QVERIFY2(stored(form) != storedBefore, "the value the wheel chose was not stored");
    }

    // The wheel turned over a form scrolls it, also once a field comes
    // under the resting pointer: the field stays as it was, nothing takes
    // the keyboard, and the window's save stores what was stored.
    void wheelScrollsTheFormPastItsFields_data()
    {
        QTest::addColumn<Field>("field"); // the field that comes under the pointer
        QTest::newRow("record form, its date passing") << Field::RecordDate;
        QTest::newRow("record form, its number's unit passing") << Field::RecordUnit;
        QTest::newRow("entry editor's side, its Subtype passing") << Field::EntrySubtype;
        QTest::newRow("to-do details, their Completion Datetime passing") << Field::TodoCompletion;
    }
    void wheelScrollsTheFormPastItsFields()
    {
        QFETCH(Field, field);
        const Form form = formOf(field);
        QWidget *window = open(form);
        QVERIFY2(window, "the window did not open");
        QWidget *passing = fieldIn(window, field);
        QVERIFY(passing);
        QAbstractScrollArea *area = scrolledAround(passing);
        QVERIFY2(area, "the form does not scroll at the window's first size");
        int notchesBefore = 0;
        const QPoint at = whereItComes(area, passing, &notchesBefore);
        QVERIFY2(!at.isNull(), "no notch of the wheel brings the field into view");
        const QString storedBefore = stored(form);
        const QString shownBefore = valuesShown(window);
        const QWidget *keyboard = QApplication::focusWidget();
        const int scrolledBefore = area->verticalScrollBar()->value();

        turn(at, notchesBefore + kNotches);
        QCOMPARE(valuesShown(window), shownBefore);
        QVERIFY2(QApplication::focusWidget() == keyboard, qPrintable(describe(QApplication::focusWidget())));
        QVERIFY2(area->verticalScrollBar()->value() > scrolledBefore, "the form did not scroll");

        save(form, window);
        QCOMPARE(stored(form), storedBefore);
    }
};

MERIDANE_X_TEST_MAIN(TestWheelRule)
#include "tst_wheelrule.moc"
