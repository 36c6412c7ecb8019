/*
 * Builds the pages on which an import wizard takes its source file and shows what was read, and
 * checks the paths given. The import builders fill a form from the shape of the wizard's kind and
 * hang lambdas on a WizardStep. These lambdas hold bare pointers to the form, the path and the
 * read flag, which must therefore live as long as the page can call them. The path is handed over
 * when the file page is left; entering the review page runs the caller's callback, which can read
 * through readForReview().
 */
#include "exchange/wizards/wizardpages.h"

#include "base/filetarget.h"
#include "base/quotedtext.h"
#include "base/seams.h"
#include "exchange/wizards/wizardframe.h"
#include "exchange/wizards/wizardstep.h"
#include "exchange/wizards/wizardprogress.h"
#include "exchange/wizards/wizardtexts.h"
#include "ui_fileform.h"
#include "ui_reviewform.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>

namespace WizardPages {

bool sourceFileChosen(QWidget *parent, const QString &title, const QString &path)
{
    // What is there but is no file is named as what it is: a missing file
    // is another cause, with another remedy.
    if (const QString refused = FileTarget::sourceRefusal(path); !refused.isEmpty()) {
        Seams::warning(parent, title, WizardFrame::tr("The file cannot be read."), QMessageBox::Ok,
                       QMessageBox::NoButton, refused);
        return false;
    }
    // Reached only when FileTarget had no objection. isFile() follows links, so a link to a
    // regular file passes and a broken link counts as no file.
    if (!QFileInfo(path).isFile()) {
        Seams::warning(parent, title, WizardFrame::tr("There is no file \"%1\".").arg(QuotedText::namedPath(path)));
        return false;
    }
    return true;
}

bool sourceFolderChosen(QWidget *parent, const QString &title, const QString &path)
{
    if (const QString refused = FileTarget::folderSourceRefusal(path); !refused.isEmpty()) {
        Seams::warning(parent, title, WizardFrame::tr("The folder cannot be read."), QMessageBox::Ok,
                       QMessageBox::NoButton, refused);
        return false;
    }
    if (!QFileInfo(path).isDir()) {
        Seams::warning(parent, title, WizardFrame::tr("There is no folder \"%1\".").arg(QuotedText::namedPath(path)));
        return false;
    }
    return true;
}

WizardStep *filePage(WizardFrame *wizard, Ui::FileForm *ui, QWidget *form, const QString &title, QString *path,
                     std::function<QString()> filter)
{
    auto *page = new WizardStep(title, form);
    page->complete = [ui] { return !ui->fileEdit->text().trimmed().isEmpty(); };
    // *path changes only after the check passes: a refused Continue keeps the page and leaves the
    // path from an earlier visit as it was.
    page->leave = [wizard, ui, path] {
        const QString chosen = ui->fileEdit->text().trimmed();
        if (!sourceFileChosen(wizard, wizard->windowTitle(), chosen))
            return false;
        *path = chosen;
        return true;
    };
    // Typing and the setText() of the file dialog both arrive here, so Continue follows the text
    // either way.
    QObject::connect(ui->fileEdit, &QLineEdit::textChanged, page, &WizardStep::refresh);
    QObject::connect(ui->selectButton, &QPushButton::clicked, page, [page, ui, filter] {
        // The filter is asked for at each click, so it may depend on what the wizard knows by
        // then. A cancelled dialog returns an empty list and the typed path stays.
        const QStringList chosen =
            Seams::getOpenFileNames(page, WizardFrame::tr("Select File"), QDir::currentPath(), filter());
        if (!chosen.isEmpty())
            ui->fileEdit->setText(chosen.last());
    });
    return page;
}

WizardStep *importFilePage(WizardFrame *wizard, Ui::FileForm *ui, ImportShapes::Kind kind, QString *path,
                           std::function<QString()> filter)
{
    const ImportShapes::FileShape &shape = ImportShapes::of(kind).file;
    auto *form = new QWidget;
    ui->setupUi(form);
    if (shape.explanation)
        ui->explainLabel->setText(ImportShapes::text(shape.explanation));
    // Calling an empty std::function throws, so a missing filter is replaced before filePage()
    // stores it. The kind's text is translated once, here, and kept in the lambda.
    if (!filter)
        filter = [kindFilter = ImportShapes::text(shape.filter)] { return kindFilter; };
    // The form must be set up by now, because filePage() connects to its line edit and button.
    WizardStep *page = filePage(wizard, ui, form, ImportShapes::text(shape.title), path, std::move(filter));
    page->setObjectName(QLatin1String(shape.objectName));
    page->setPixmap(QWizard::WatermarkPixmap, QPixmap(QStringLiteral(":/images/watermark.png")));
    return page;
}

WizardStep *importReviewPage(Ui::ReviewForm *ui, ImportShapes::Kind kind, const bool *read,
                             std::function<void()> review)
{
    const ImportShapes::ReviewShape &shape = ImportShapes::of(kind).review;
    auto *form = new QWidget;
    ui->setupUi(form);
    ui->listLabel->hide();
    ui->reviewList->hide();
    if (shape.headers.empty()) {
        ui->reviewTree->setColumnCount(1);
    } else {
        QStringList headers;
        for (const char *header : shape.headers)
            headers.append(ImportShapes::text(header));
        ui->reviewTree->setHeaderLabels(headers);
    }
    ui->reviewTree->setColumnWidth(0, shape.firstColumnWidth);
    auto *page = new WizardStep(ImportShapes::text(shape.title), form);
    page->setObjectName(QLatin1String(shape.objectName));
    page->setSubTitle(ImportShapes::text(shape.subTitle));
    // The review comes first because it may change *read; the refresh after it lets Continue
    // follow the new value. Going back and entering again runs the review anew.
    page->enter = [page, review = std::move(review)] {
        review();
        page->refresh();
    };
    page->complete = [read] { return *read; };
    return page;
}

bool readForReview(WizardFrame *wizard, Ui::ReviewForm *ui, ImportShapes::Kind kind,
                   const std::function<bool(const ExchangeProgress &)> &read,
                   const std::function<ExchangeStatus()> &status)
{
    // Emptied before reading, so a failed read does not leave the previous file's tree or message
    // on the page.
    ui->reviewTree->clear();
    ui->statusLabel->clear();
    bool done = false;
    {
        // The inner block ends the progress before a failure is shown: its destructor removes the
        // dialog and lets the wizard close again. When other work already holds the run, the
        // callback returns false from its first call.
        WizardProgress progress(wizard, ImportShapes::text(ImportShapes::of(kind).review.reading));
        done = read(progress.callback());
    }
    // The status is asked for only now, after the read has ended, so it describes this attempt.
    if (!done)
        ui->statusLabel->setText(WizardTexts::failure(WizardFrame::tr("The file cannot be imported"), status().text()));
    return done;
}

} // namespace WizardPages
