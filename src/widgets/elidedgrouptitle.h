#pragma once
#include <QObject>
#include <QString>

class QGroupBox;

// A group box's title cut with "…" to the box's width, the whole title in
// the box's tool tip as plain text (plainToolTip): a title made of stored
// names never sets the window's width, and the window can be narrowed while
// it shows. The box keeps the width its contents need as its minimum.
class ElidedGroupTitle : public QObject
{
    Q_OBJECT
public:
    // Shows `title` in `box` from now on, cut again whenever the box resizes.
    static void set(QGroupBox *box, const QString &title);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ElidedGroupTitle(QGroupBox *box);
    void apply();

    QGroupBox *m_box;
    QString m_title;
};
