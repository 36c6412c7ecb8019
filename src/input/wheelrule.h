#pragma once
// The wheel changes a value only where the writer put the keyboard, in
// every window and dialog, those made later included:
// - a widget whose value the wheel turns (WidgetKinds::wheelValue: a date,
//   time or number field, a drop-down list, a slider, a tab bar) takes the
//   wheel only while it has the keyboard, given by a click or by Tab. Over
//   any other, the wheel goes on to what holds it (the form's scroll area,
//   the list, the page) as if the field were not there, however it turns
//   (up and down, sideways, a touchpad's pixels), also where it reaches a
//   part of such a widget (the line inside a number field). An open
//   drop-down list, a window of its own, takes the wheel as ever;
// - the wheel never moves the keyboard: no widget takes it by the wheel
//   (the wheel is taken out of every widget's focus policy as the widget is
//   polished; a click and Tab give the keyboard as they did).
// A wheel turned during one of the program's waits is the input judge's
// (InputJudge): what it drops reaches no widget, and so never this rule.
#include <QObject>

class WheelRule : public QObject
{
    Q_OBJECT
public:
    // Follows every widget from now on (the application's object starts it,
    // before the input judge, which sees the wheel first).
    static void start();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WheelRule(QObject *parent);
};
