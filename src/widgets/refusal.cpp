#include "widgets/refusal.h"

#include "base/notices.h"
#include "base/seams.h"
#include "base/widgetkinds.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>

void Refusal::showIn(QWidget *where) const
{
    if (!isEmpty())
        Notices::saveRefused(where, text, details);
}

RefusalInNextDialog::RefusalInNextDialog(QWidget *parent, const Refusal &refusal)
    : m_parent(parent)
    , m_refusal(refusal)
{
    if (!m_refusal.isEmpty() && m_parent)
        qApp->installEventFilter(this);
}

RefusalInNextDialog::~RefusalInNextDialog()
{
    qApp->removeEventFilter(this);
    if (!m_refusal.isEmpty() && m_parent)
        m_refusal.showIn(m_parent);
}

bool RefusalInNextDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Show || m_refusal.isEmpty() || !m_parent)
        return false;
    auto *dialog = qobject_cast<QDialog *>(watched);
    if (!dialog || !dialog->isWindow() || WidgetKinds::isButtonBox(dialog) || !dialog->parentWidget()
        || dialog->parentWidget()->window() != m_parent->window())
        return false;
    qApp->removeEventFilter(this);
    m_refusal.showIn(dialog);
    m_refusal = {};
    return false;
}

bool RefusalInNextDialog::getText(QWidget *parent, const Refusal &refusal, const QString &title, const QString &label,
                                  const QString &offered, QString *answer)
{
    const RefusalInNextDialog told(parent, refusal);
    return Seams::getText(parent, title, label, offered, answer);
}
