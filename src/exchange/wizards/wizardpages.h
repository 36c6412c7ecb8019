#pragma once
#include <QString>

#include <functional>

class QWidget;
class WizardFrame;
class WizardStep;
namespace Ui {
class FileForm;
}

// Pages that several import wizards share.
namespace WizardPages {

// The page that names the file to import: a path typed or chosen with
// "Select File..." (the last of several chosen stays). Continue is enabled
// once a path is there and leaves the page only for an existing file,
// whose path goes to *path. `filter` gives the file dialog's filter.
WizardStep *filePage(WizardFrame *wizard, Ui::FileForm *ui, QWidget *form, const QString &title, QString *path,
                     std::function<QString()> filter);

} // namespace WizardPages
