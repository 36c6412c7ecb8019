#include "journals/windowlinks.h"
#include "model/kvjournal.h"
#include "storage/kvdbbuffer.h"
#include "storage/tracelog.h"
#include "widgets/ownercallback.h"

#include <QCloseEvent>
#include <QPointer>
#include <QTextBrowser>

namespace {
// Shows an entry read-only until the entry editor joins the program, and
// tells its opener when it closes, as the editor will.
class EntryStandIn : public QTextBrowser
{
public:
    EntryStandIn(int journalId, QWidget *opener)
        : QTextBrowser(nullptr)
        , m_opener(opener)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setOpenLinks(false);
        KvJournal *entry = gpBuf ? gpBuf->getJournal(journalId) : nullptr;
        if (entry) {
            setWindowTitle(entry->getTitle());
            setHtml(entry->getPageContent(0));
        } else {
            setWindowTitle(tr("New Journal"));
            setPlainText(tr("The entry editor is not part of this version yet."));
        }
        resize(600, 500);
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (m_opener && OwnerCallback::className(m_opener) == QLatin1String("ViewJournals"))
            QMetaObject::invokeMethod(m_opener, "updateDisplay", Q_ARG(bool, false));
        QTextBrowser::closeEvent(event);
    }

private:
    QPointer<QWidget> m_opener;
};

void notYet(const char *window)
{
    qCDebug(lcJournals) << "Window not available yet:" << window;
}
} // namespace

namespace WindowLinks {

QWidget *openEntryEditor(int journalId, QWidget *opener)
{
    // Becomes WindowJEdit::openEditor(journalId, opener).
    auto *editor = new EntryStandIn(journalId, opener);
    editor->show();
    return editor;
}

void openPromptManager(QWidget *) { notYet("WindowPrompts"); }
QWidget *newBookmarkManager(QWidget *)
{
    notYet("WindowBookmarks");
    return nullptr;
}
void openContactManager(QWidget *) { notYet("WindowContacts"); }
void openPlacesManager(QWidget *) { notYet("WindowPlaces"); }
void openRecordManager(QWidget *) { notYet("WindowMgrArchives"); }
void openJournalImportWizard(QWidget *) { notYet("WizardImportJournals"); }
void openJournalExportWizard(QWidget *) { notYet("WizardExportJournals"); }

} // namespace WindowLinks
