#pragma once
// The password hint of a writer, shown whole: it is the writer's way back
// in, however long it is. The hint shows as written (plain text, its line
// breaks kept), wrapped to the box's width, and the box never grows beyond
// the screen: a hint taller than that scrolls.
#include <QDialog>

#include <memory>

namespace Ui {
class DialogPasswordHint;
}

class DialogPasswordHint : public QDialog
{
    Q_OBJECT
public:
    DialogPasswordHint(const QString &hint, QWidget *parent = nullptr);
    ~DialogPasswordHint() override;

private:
    // As tall as the hint needs, within the screen's room.
    void fitToHint(const QString &hint);

    std::unique_ptr<Ui::DialogPasswordHint> m_form;
};
