#pragma once
#include <QDateTimeEdit>

// The entry editor's date and time field. It shows the date as
// "Saturday, Nov 14, 2026 @ 8:14 PM", in English whatever the locale, over the
// whole range of dates an editor can reach (0100-01-01 to 9999-12-31).
//
// Its width fits the longest text of that form in its font (the widest weekday
// and month names, the widest digits, AM or PM), so the time always shows
// whole; the toolkit sizes a date field from its first and last dates only.
//
// A digit goes where the writer meant it. The toolkit takes a digit only into
// a selected part or one with room left: a caret put into the two digits of
// the day by a click took none, and the weekday, which the Tab key selects
// first, takes letters only. Here a digit the field refused replaces the part
// under the caret, and one typed into the weekday goes to the day of the month.
class EntryDateEdit : public QDateTimeEdit
{
    Q_OBJECT
public:
    explicit EntryDateEdit(QWidget *parent = nullptr);

    // The widest text the field can show, in its font.
    QString widestText() const;
    QSize sizeHint() const override;
    // The whole text or nothing: a shorter field would hide the time.
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Selects the part of the text (a run of letters or digits) that holds
    // or touches the position; false when there is none.
    bool selectPartAt(int position);
};
