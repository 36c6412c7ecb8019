#pragma once
#include "exchange/exchangestatus.h"
#include "exchange/wizards/importshapes.h"

#include <QString>

#include <functional>

class QWidget;
class WizardFrame;
class WizardStep;
namespace Ui {
class FileForm;
class ReviewForm;
} // namespace Ui

// Pages that several import wizards share.
namespace WizardPages {

// Whether `path` names a file an import can read. When it does not, a
// warning titled `title` says why: what is there instead, in FileTarget's
// words (a folder, a named pipe, a link to one, a socket, a device), or that
// there is no file at all.
bool sourceFileChosen(QWidget *parent, const QString &title, const QString &path);
// The same for a folder whose files an import reads.
bool sourceFolderChosen(QWidget *parent, const QString &title, const QString &path);

// The page that names the file to import: a path typed or chosen with
// "Select File..." (the last of several chosen stays). Continue is enabled
// once a path is there and leaves the page only for an existing regular
// file (sourceFileChosen()), whose path goes to *path. `filter` gives the file dialog's filter.
WizardStep *filePage(WizardFrame *wizard, Ui::FileForm *ui, QWidget *form, const QString &title, QString *path,
                     std::function<QString()> filter);

// The file page of an import wizard in the shape of its kind: the form set
// up on a new widget, the explanation, the watermark and filePage()'s
// behaviour, filtered by `filter` when given, else by the kind's filter. The
// wizard gives the next page.
WizardStep *importFilePage(WizardFrame *wizard, Ui::FileForm *ui, ImportShapes::Kind kind, QString *path,
                           std::function<QString()> filter = {});

// The review page of an import wizard in the shape of its kind: what was
// read, in the form's tree, under the kind's title, subtitle and headers.
// `review` runs on every entry and fills the tree; Continue is enabled
// while *read is true. The wizard gives the next page.
WizardStep *importReviewPage(Ui::ReviewForm *ui, ImportShapes::Kind kind, const bool *read,
                             std::function<void()> review);

// Reads the file for a review page: empties the tree and the status label,
// runs `read` with a progress dialog, and shows what went wrong when it
// fails. Returns what `read` returned.
bool readForReview(WizardFrame *wizard, Ui::ReviewForm *ui, ImportShapes::Kind kind,
                   const std::function<bool(const ExchangeProgress &)> &read,
                   const std::function<ExchangeStatus()> &status);
// The same for a file reader (setProgress, read(path), status()), which
// reports its progress while it reads.
template<class Reader>
bool readForReview(WizardFrame *wizard, Ui::ReviewForm *ui, ImportShapes::Kind kind, Reader &reader,
                   const QString &path)
{
    return readForReview(
        wizard, ui, kind,
        [&](const ExchangeProgress &progress) {
            reader.setProgress(progress);
            const bool read = reader.read(path);
            reader.setProgress({});
            return read;
        },
        [&] { return reader.status(); });
}

} // namespace WizardPages
