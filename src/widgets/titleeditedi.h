#pragma once
#include <QLineEdit>

// The entry editor's title line. Reports every change the writer types (not
// a text set by the program) as modificationChanged(true).
class TitleEditEdi : public QLineEdit
{
    Q_OBJECT
public:
    explicit TitleEditEdi(QWidget *parent = nullptr);

Q_SIGNALS:
    void modificationChanged(bool modified);

public Q_SLOTS:
    void textEditedSignal(const QString &text);
    void textEditedSavedSignal();
};
