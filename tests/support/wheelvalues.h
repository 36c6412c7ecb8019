#pragma once
// What a turn of the wheel could change, as the tests of the wheel read it:
// the values of date, time and number fields, drop-down lists, sliders (not
// scroll bars, which only scroll) and tab bars, told apart by Qt's classes.
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

namespace WheelValues {

inline bool turnsByWheel(const QWidget *widget)
{
    return qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QComboBox *>(widget)
           || qobject_cast<const QTabBar *>(widget)
           || (qobject_cast<const QAbstractSlider *>(widget) && !qobject_cast<const QScrollBar *>(widget));
}

// The value the field shows; empty for anything else.
inline QString valueOf(const QWidget *widget)
{
    if (const auto *date = qobject_cast<const QDateTimeEdit *>(widget))
        return date->dateTime().toString(Qt::ISODate);
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return spin->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->currentText();
    if (const auto *tabs = qobject_cast<const QTabBar *>(widget))
        return QString::number(tabs->currentIndex());
    if (const auto *slider = qobject_cast<const QAbstractSlider *>(widget))
        return QString::number(slider->value());
    return QString();
}

// Every value the window's fields show, one per line.
inline QString valuesShown(const QWidget *window)
{
    QStringList values;
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        if (turnsByWheel(widget))
            values << QStringLiteral("%1 %2: %3")
                          .arg(QLatin1String(widget->metaObject()->className()), widget->objectName(), valueOf(widget));
    }
    return values.join(QLatin1Char('\n'));
}

} // namespace WheelValues
