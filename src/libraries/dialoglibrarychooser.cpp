#include "libraries/dialoglibrarychooser.h"
#include "base/quotedtext.h"
#include "base/tracelog.h"
#include "libraries/librarytext.h"
#include "model/kvlibrarybookmark.h"
#include "model/kvlibrarycontact.h"
#include "model/kvlibraryplace.h"
#include "model/kvlibraryprompt.h"
#include "storage/kvdbbuffer.h"
#include "ui_dialoglibrarychooser.h"

#include <QCoreApplication>

DialogLibraryChooser::DialogLibraryChooser(QWidget *parent, int excludeId, const LibraryChooserKind &kind)
    : QDialog(parent)
    , ui(std::make_unique<Ui::DialogLibraryChooser>())
    , m_kind(kind)
{
    ui->setupUi(this);
    ui->informationLabel->setText(text("Choose one of the libraries in the following list"));
    ui->listLabel->setText(text(kind.listLabel));
    ui->descriptionLabel->setText(text("Library Description:"));
    ui->cancelButton->setText(text("Cancel"));
    ui->okButton->setText(text("OK"));
    if (m_kind.fill && gpBuf)
        m_kind.fill(ui->libraryList, excludeId);
    setWindowTitle(text(kind.title));

    connect(ui->cancelButton, &QPushButton::clicked, this, &DialogLibraryChooser::closeDialog);
    connect(ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->libraryList, &QListWidget::itemSelectionChanged, this, &DialogLibraryChooser::librarySelectionChanged);
    connect(ui->libraryList, &QListWidget::doubleClicked, this, &QDialog::accept);
    // Made current after the connections, so the first library shows at once.
    if (ui->libraryList->count() > 0)
        ui->libraryList->setCurrentRow(0);
}

DialogLibraryChooser::~DialogLibraryChooser() = default;

QString DialogLibraryChooser::text(const char *source) const
{
    return QCoreApplication::translate(m_kind.context, source);
}

int DialogLibraryChooser::chosenLibraryId() const
{
    const QList<QListWidgetItem *> selected = ui->libraryList->selectedItems();
    return selected.isEmpty() ? -1 : selected.first()->data(Qt::UserRole).toInt();
}

KvLibrary *DialogLibraryChooser::chosenLibrary() const
{
    const int id = chosenLibraryId();
    if (id < 0 || !m_kind.lookup || !gpBuf)
        return nullptr;
    return m_kind.lookup(id);
}

QString DialogLibraryChooser::getLibraryName()
{
    const QList<QListWidgetItem *> selected = ui->libraryList->selectedItems();
    m_libraryName = selected.isEmpty() ? QString() : selected.first()->text();
    return m_libraryName;
}

void DialogLibraryChooser::setDescriptionLabelText(const QString &labelText)
{
    ui->descriptionLabel->setText(labelText);
}

QListWidget *DialogLibraryChooser::libraryList() const
{
    return ui->libraryList;
}

QLabel *DialogLibraryChooser::descriptionLabel() const
{
    return ui->descriptionLabel;
}

QTextEdit *DialogLibraryChooser::descriptionBox() const
{
    return ui->descriptionBox;
}

bool DialogLibraryChooser::closeDialog()
{
    reject();
    return true;
}

void DialogLibraryChooser::librarySelectionChanged()
{
    const KvLibrary *library = chosenLibrary();
    if (!library)
        return;
    ui->descriptionLabel->setText(text("Library Description (")
                                  + QuotedText::isolated(LibraryText::withoutShortcutMarks(library->getName()))
                                  + QStringLiteral(") : "));
    ui->descriptionBox->setHtml(LibraryText::greyDescription(library->getDescription()));
}

// ---- The four kinds ----

namespace {
LibraryChooserKind promptKind()
{
    return {"DialogPromptLibraries", QT_TRANSLATE_NOOP("DialogPromptLibraries", "Prompt Libraries:"),
            QT_TRANSLATE_NOOP("DialogPromptLibraries", "Open a Prompt Library"),
            [](QListWidget *list, int excludeId) { gpBuf->loadPromptLibraries(list, excludeId); },
            [](int id) -> KvLibrary * { return gpBuf->getPromptLibrary(id); }};
}

LibraryChooserKind bookmarkKind()
{
    return {"DialogBookmarkLibraries", QT_TRANSLATE_NOOP("DialogBookmarkLibraries", "Bookmark Libraries:"),
            QT_TRANSLATE_NOOP("DialogBookmarkLibraries", "Open a Bookmark Library"),
            [](QListWidget *list, int excludeId) { gpBuf->loadBookmarkLibraries(list, excludeId); },
            [](int id) -> KvLibrary * { return gpBuf->getBookmarkLibrary(id); }};
}

LibraryChooserKind contactKind()
{
    return {"DialogContactLibraries", QT_TRANSLATE_NOOP("DialogContactLibraries", "Libraries of Contacts:"),
            QT_TRANSLATE_NOOP("DialogContactLibraries", "Open a Library with Contact Information"),
            [](QListWidget *list, int excludeId) { gpBuf->loadContactLibraries(list, excludeId); },
            [](int id) -> KvLibrary * { return gpBuf->getContactLibrary(id); }};
}

LibraryChooserKind placeKind()
{
    return {"DialogPlaceLibraries", QT_TRANSLATE_NOOP("DialogPlaceLibraries", "Libraries of Places:"),
            QT_TRANSLATE_NOOP("DialogPlaceLibraries", "Open a library of places"),
            [](QListWidget *list, int excludeId) { gpBuf->loadPlaceLibraries(list, excludeId); },
            [](int id) -> KvLibrary * { return gpBuf->getPlaceLibrary(id); }};
}
} // namespace

DialogPromptLibraries::DialogPromptLibraries(QWidget *parent, int excludeId)
    : DialogLibraryChooser(parent, excludeId, promptKind())
{
}

KvLibraryPrompt *DialogPromptLibraries::getChosenLibrary() const
{
    return static_cast<KvLibraryPrompt *>(chosenLibrary());
}

DialogBookmarkLibraries::DialogBookmarkLibraries(QWidget *parent, int excludeId)
    : DialogLibraryChooser(parent, excludeId, bookmarkKind())
{
}

KvLibraryBookmark *DialogBookmarkLibraries::getChosenLibrary() const
{
    return static_cast<KvLibraryBookmark *>(chosenLibrary());
}

DialogContactLibraries::DialogContactLibraries(QWidget *parent, int excludeId)
    : DialogLibraryChooser(parent, excludeId, contactKind())
{
}

KvLibraryContact *DialogContactLibraries::getChosenLibrary() const
{
    return static_cast<KvLibraryContact *>(chosenLibrary());
}

DialogPlaceLibraries::DialogPlaceLibraries(QWidget *parent, int excludeId)
    : DialogLibraryChooser(parent, excludeId, placeKind())
{
}

KvLibraryPlace *DialogPlaceLibraries::getChosenLibrary() const
{
    return static_cast<KvLibraryPlace *>(chosenLibrary());
}
