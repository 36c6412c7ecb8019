#include "records/recordparts.h"

#include "base/refusaltext.h"
#include "base/seams.h"
#include "journals/toolparts.h"
#include "storage/kvdbbuffer.h"
#include "widgets/nameintitle.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

static void initRecordImages()
{
    Q_INIT_RESOURCE(meridane_record_images);
}

namespace RecordParts {

void initImages()
{
    static const bool done = (initRecordImages(), true);
    Q_UNUSED(done)
}

QToolBar *smallToolBar(QWidget *parent, const QString &title)
{
    auto *bar = new QToolBar(title, parent);
    bar->setIconSize(QSize(10, 10));
    return bar;
}

void addIconAction(QToolBar *bar, const char *icon, const Command &command, QObject *context)
{
    QAction *action = bar->addAction(ToolParts::resourceIcon(icon), command.text);
    action->setToolTip(command.text);
    QObject::connect(action, &QAction::triggered, context, command.run);
}

QToolButton *addGearButton(QToolBar *bar, const QList<Command> &menu, QObject *context)
{
    auto *gear = new QToolButton(bar);
    gear->setIcon(ToolParts::resourceIcon("/gear-10.png"));
    gear->setToolTip(QCoreApplication::translate("RecordParts", "Click on Arrow to Get More Commands"));
    gear->setPopupMode(QToolButton::MenuButtonPopup);
    auto *commands = new QMenu(gear);
    for (const Command &command : menu)
        QObject::connect(commands->addAction(command.text), &QAction::triggered, context, command.run);
    gear->setMenu(commands);
    bar->addWidget(gear);
    return gear;
}

QHBoxLayout *rightAligned(QToolBar *bar)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(bar);
    return row;
}

QString templatesOfFolderHint(int folderId)
{
    if (!gpBuf || !gpBuf->getRecordTemplateFolder(folderId))
        return QString();
    return QStringLiteral("<font size='small'><b>")
           + nameInTitle(gpBuf->getLabelForTemplateFolder(folderId)).toHtmlEscaped()
           + QStringLiteral("</b> Templates</font>");
}

QString withCause(const QString &note, bool severalChanges)
{
    const QString why = gpBuf ? gpBuf->lastError() : QString();
    const QString refused = severalChanges ? RefusalText::changesNotAccepted(why) : RefusalText::changeNotAccepted(why);
    return refused + QLatin1Char(' ') + note.trimmed();
}

Refusal refusal(const QString &what, const QString &note, bool severalChanges)
{
    return {what, withCause(note, severalChanges)};
}

void tellRefused(QWidget *where, const QString &what, const QString &note, bool severalChanges)
{
    refusal(what, note, severalChanges).showIn(where);
}

void notAvailableYet(const QString &what)
{
    Seams::information(nullptr, QString(),
                       QCoreApplication::translate("RecordParts", "%1 is not available yet\n\n").arg(what),
                       QCoreApplication::translate("RecordParts", "This part of the program is still to come. "));
}

} // namespace RecordParts
