// The wheel changes a field only where the writer put the keyboard, for
// every kind of field and every way the wheel turns, as the window system
// hands the wheel over (to the window first). A date, a number, a drop-down
// list (and the line of one the writer types into), a slider and a tab bar
// sit in a form that scrolls both ways. Without the keyboard, a notch down,
// a notch sideways and a touchpad's stroke scroll the form and leave the
// field as it was, and the keyboard stays where it was; with the keyboard,
// the field takes the wheel and the form stays. No field takes the keyboard
// by the wheel: its focus policy keeps Tab and the click alone.
#include "testmain.h"
#include "timedinput.h"
#include "wheelvalues.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>

namespace {

enum class Kind { Date, Number, List, TypedList, Slider, Tabs };
enum class Way { NotchDown, NotchSideways, TouchpadDown };

// A window with a field that has the keyboard ("elsewhere") and, in a form
// that scrolls both ways (scrolled part way), the field of the kind.
struct Form
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLineEdit *elsewhere = new QLineEdit;
    QScrollArea *area = new QScrollArea;
    QWidget *field = nullptr;

    explicit Form(Kind kind)
    {
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(elsewhere);
        layout->addWidget(area);
        auto *content = new QWidget;
        content->setFixedSize(1500, 1500);
        field = make(kind, content);
        field->move(400, 400);
        field->resize(std::max(field->sizeHint().width(), 160), field->sizeHint().height());
        area->setWidget(content);
        window->setGeometry(20, 20, 400, 320);
    }

    static QWidget *make(Kind kind, QWidget *parent)
    {
        switch (kind) {
        case Kind::Date:
            return new QDateEdit(QDate(2020, 5, 5), parent);
        case Kind::Number: {
            auto *number = new QSpinBox(parent);
            number->setValue(50);
            return number;
        }
        case Kind::List:
        case Kind::TypedList: {
            auto *list = new QComboBox(parent);
            list->setEditable(kind == Kind::TypedList);
            list->addItems({QStringLiteral("Kilograms"), QStringLiteral("Grams"), QStringLiteral("Ounces")});
            list->setCurrentIndex(1);
            return list;
        }
        case Kind::Slider: {
            auto *slider = new QSlider(Qt::Horizontal, parent);
            slider->setValue(50);
            return slider;
        }
        case Kind::Tabs: {
            auto *tabs = new QTabBar(parent);
            for (const char *name : {"Normal View", "HTML Source", "Preview"})
                tabs->addTab(QLatin1String(name));
            tabs->setCurrentIndex(1);
            return tabs;
        }
        }
        return nullptr;
    }

    // Shown with the keyboard in `focus`, the form scrolled so that the
    // field shows with room to scroll every way.
    bool show(QWidget *focus)
    {
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            return false;
        area->horizontalScrollBar()->setValue(300);
        area->verticalScrollBar()->setValue(300);
        focus->setFocus();
        return QTest::qWaitFor([focus] { return focus->hasFocus(); });
    }

    QPoint scrolled() const { return {area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()}; }
};

// The window system's time of the turns: later each time, outside every
// wait.
quint32 nextTime()
{
    static quint32 time = 1000;
    return time += 100;
}

void turn(QWidget *widget, Way way)
{
    switch (way) {
    case Way::NotchDown:
        TimedInput::wheelAt(widget, QPoint(0, -120), nextTime());
        break;
    case Way::NotchSideways:
        TimedInput::wheelAt(widget, QPoint(-120, 0), nextTime());
        break;
    case Way::TouchpadDown:
        TimedInput::wheelAt(widget, QPoint(0, -120), nextTime(), QPoint(0, -40));
        break;
    }
}

// Where the pointer rests on the field: its centre, in the line the writer
// types into where it has one.
QWidget *pointedAt(QWidget *field)
{
    auto *list = qobject_cast<QComboBox *>(field);
    return list && list->lineEdit() ? list->lineEdit() : field;
}

const QList<QPair<Kind, const char *>> &kinds()
{
    static const QList<QPair<Kind, const char *>> all{
        {Kind::Date, "date"},           {Kind::Number, "number"},
        {Kind::List, "drop-down list"}, {Kind::TypedList, "line of a drop-down list typed into"},
        {Kind::Slider, "slider"},       {Kind::Tabs, "tab bar"},
    };
    return all;
}

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Way)

class TestWheelFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Without the keyboard the wheel scrolls the form past the field; once
    // the writer put the keyboard there, the field takes it.
    void theFieldTakesTheWheelOnlyWithTheKeyboard_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Way>("way");
        const QList<QPair<Way, const char *>> ways{
            {Way::NotchDown, "a notch down"},
            {Way::NotchSideways, "a notch sideways"},
            {Way::TouchpadDown, "a touchpad's stroke down"},
        };
        for (const auto &[kind, kindName] : kinds()) {
            for (const auto &[way, wayName] : ways)
                QTest::addRow("%s, %s", kindName, wayName) << kind << way;
        }
    }
    void theFieldTakesTheWheelOnlyWithTheKeyboard()
    {
        QFETCH(Kind, kind);
        QFETCH(Way, way);
        Form form(kind);
        QVERIFY(form.show(form.elsewhere));
        // Tab and the click give it the keyboard, the wheel does not.
        QVERIFY((form.field->focusPolicy() & Qt::WheelFocus) != Qt::WheelFocus);
        QVERIFY(form.field->focusPolicy() & Qt::TabFocus);
        const QString value = WheelValues::valueOf(form.field);
        QPoint scrolled = form.scrolled();

        turn(pointedAt(form.field), way);
        QCOMPARE(WheelValues::valueOf(form.field), value);
        QVERIFY(form.elsewhere->hasFocus());
        if (way == Way::NotchSideways) {
            QVERIFY2(form.scrolled().x() > scrolled.x(), "the form did not scroll sideways");
            return; // the fields turn by the wheel's up and down
        }
        QVERIFY2(form.scrolled().y() > scrolled.y(), "the form did not scroll down");

        form.field->setFocus(Qt::TabFocusReason);
        QVERIFY(QTest::qWaitFor([&] { return form.field->hasFocus(); }));
        scrolled = form.scrolled();
        turn(pointedAt(form.field), way);
        QVERIFY2(WheelValues::valueOf(form.field) != value, "the field with the keyboard did not take the wheel");
        QCOMPARE(form.scrolled(), scrolled);
    }

    // The wheel is taken out of a focus policy, and nothing else.
    void focusPoliciesKeepAllButTheWheel_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<int>("kept");
        QTest::newRow("wheel") << int(Qt::WheelFocus) << int(Qt::StrongFocus);
        QTest::newRow("strong") << int(Qt::StrongFocus) << int(Qt::StrongFocus);
        QTest::newRow("click") << int(Qt::ClickFocus) << int(Qt::ClickFocus);
        QTest::newRow("tab") << int(Qt::TabFocus) << int(Qt::TabFocus);
        QTest::newRow("none") << int(Qt::NoFocus) << int(Qt::NoFocus);
    }
    void focusPoliciesKeepAllButTheWheel()
    {
        QFETCH(int, policy);
        QFETCH(int, kept);
        QPushButton button(QStringLiteral("Save"));
        button.setFocusPolicy(Qt::FocusPolicy(policy));
        button.ensurePolished();
        QCOMPARE(int(button.focusPolicy()), kept);
    }
};

MERIDANE_TEST_MAIN(TestWheelFields)
#include "tst_wheelfields.moc"
