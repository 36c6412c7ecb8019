#pragma once
#include <QTextEdit>

// The entry editor's box for the entry's writing prompt.
class PromptEditEdi : public QTextEdit
{
    Q_OBJECT
public:
    explicit PromptEditEdi(QWidget *parent = nullptr);
};
