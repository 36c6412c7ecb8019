#include "widgets/lineedittag.h"
#include "base/sqlexec.h"

#include <QCompleter>
#include <QStandardItemModel>

LineEditTag::LineEditTag(QWidget *parent)
    : QLineEdit(parent)
    , m_model(new QStandardItemModel(0, 2, this))
{
    // Straight from the database: the line needs the texts only, not the cache's tag objects.
    bool ok = false;
    QSqlQuery q = SqlExec::run(QStringLiteral("SELECT tag_id, tag_content FROM tag ORDER BY tag_content"), {}, &ok);
    while (ok && q.next()) {
        auto *text = new QStandardItem;
        text->setData(q.value(1).toString().trimmed(), Qt::EditRole);
        auto *id = new QStandardItem;
        id->setData(q.value(0).toString(), Qt::EditRole);
        m_model->appendRow({text, id});
    }
    m_completer = new QCompleter(m_model, this);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setCompletionColumn(0);
    setCompleter(m_completer);
}
