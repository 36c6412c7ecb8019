#include "exchange/wizards/wizardpages.h"

#include "base/seams.h"
#include "exchange/wizards/wizardframe.h"
#include "exchange/wizards/wizardstep.h"
#include "ui_fileform.h"

#include <QDir>
#include <QFileInfo>

namespace WizardPages {

WizardStep *filePage(WizardFrame *wizard, Ui::FileForm *ui, QWidget *form, const QString &title, QString *path,
                     std::function<QString()> filter)
{
    auto *page = new WizardStep(title, form);
    page->complete = [ui] { return !ui->fileEdit->text().trimmed().isEmpty(); };
    page->leave = [wizard, ui, path] {
        const QString chosen = ui->fileEdit->text().trimmed();
        if (!QFileInfo(chosen).isFile()) {
            Seams::warning(wizard, wizard->windowTitle(),
                           WizardFrame::tr("There is no file \"%1\".").arg(Seams::elided(chosen)));
            return false;
        }
        *path = chosen;
        return true;
    };
    QObject::connect(ui->fileEdit, &QLineEdit::textChanged, page, &WizardStep::refresh);
    QObject::connect(ui->selectButton, &QPushButton::clicked, page, [page, ui, filter] {
        const QStringList chosen =
            Seams::getOpenFileNames(page, WizardFrame::tr("Select File"), QDir::currentPath(), filter());
        if (!chosen.isEmpty())
            ui->fileEdit->setText(chosen.last());
    });
    return page;
}

} // namespace WizardPages
