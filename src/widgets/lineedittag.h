#pragma once
#include <QLineEdit>

class QCompleter;
class QStandardItemModel;

// The line in which a tag is typed, completing over every tag stored in the
// open journal database (as it was when the line was made). What Enter does
// is the owner's.
class LineEditTag : public QLineEdit
{
    Q_OBJECT
public:
    explicit LineEditTag(QWidget *parent);

    // Column 0 the tag text (trimmed), column 1 the tag id as text.
    QStandardItemModel *completionModel() const { return m_model; }

private:
    QStandardItemModel *m_model;
    QCompleter *m_completer;
};
