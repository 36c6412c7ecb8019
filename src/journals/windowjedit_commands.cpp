// The entry editor's editing, formatting, find, print and file commands.
// The editing commands act on the field that has the keyboard, the page
// shown among them; all others but printing on the page shown.
#include "journals/dialogfind.h"
#include "journals/htmleditor.h"
#include "journals/windowjedit.h"
#include "base/clock.h"
#include "base/quotedtext.h"
#include "storage/kvdbbuffer.h"
#include "base/tracelog.h"
#include "widgets/focuseditactions.h"
#include "widgets/prompteditedi.h"
#include "base/seams.h"
#include "widgets/titleeditedi.h"
#include "base/longtext.h"

#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QRegularExpression>

namespace {
// The part of a page's HTML inside its body; the whole text when it has none.
QString bodyOf(const QString &html)
{
    static const QRegularExpression body(QStringLiteral("<body[^>]*>(.*)</body>"),
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = body.match(html);
    return match.hasMatch() ? match.captured(1) : html;
}

// The page's own form of each command of the Edit menu's fields.
const struct
{
    WebEditView::EditAction action;
    void (HtmlEditor::*command)();
} kPageCommands[FocusEditActions::kCommandCount] = {
    {WebEditView::Undo, &HtmlEditor::editUndo},   {WebEditView::Redo, &HtmlEditor::editRedo},
    {WebEditView::Cut, &HtmlEditor::editCut},     {WebEditView::Copy, &HtmlEditor::editCopy},
    {WebEditView::Paste, &HtmlEditor::editPaste}, {WebEditView::SelectAll, &HtmlEditor::editSelectAll},
};
} // namespace

void WindowJEdit::onCurrentPage(void (HtmlEditor::*command)())
{
    (currentEditor()->*command)();
}

// The page shown takes the Edit menu's field commands while it has the
// keyboard, as its tool bar shows them. The page tells its states once the
// typing pauses: after a command of the menu, and as the menu opens, it is
// asked at once, so that a command chosen right after another (Select All,
// then Copy) is offered.
void WindowJEdit::followPageInEditMenu()
{
    FocusEditActions::Part page;
    page.holds = [this](const QWidget *focus) { return currentEditor()->pageHoldsFocus(focus); };
    page.enabled = [this](FocusEditActions::Command command) {
        return currentEditor()->takesCommand(kPageCommands[command].action);
    };
    page.run = [this](FocusEditActions::Command command) {
        onCurrentPage(kPageCommands[command].command);
        currentEditor()->adjustActions();
    };
    page.refresh = [this] { currentEditor()->adjustActions(); };
    m_editActions->setPart(std::move(page));
}

void WindowJEdit::editUndo() { m_editActions->run(FocusEditActions::Undo); }
void WindowJEdit::editRedo() { m_editActions->run(FocusEditActions::Redo); }
void WindowJEdit::editCut() { m_editActions->run(FocusEditActions::Cut); }
void WindowJEdit::editCopy() { m_editActions->run(FocusEditActions::Copy); }
void WindowJEdit::editPaste() { m_editActions->run(FocusEditActions::Paste); }
void WindowJEdit::selectAll() { m_editActions->run(FocusEditActions::SelectAll); }
void WindowJEdit::textBold() { onCurrentPage(&HtmlEditor::toggleBold); }
void WindowJEdit::textItalic() { onCurrentPage(&HtmlEditor::toggleItalic); }
void WindowJEdit::textUnderline() { onCurrentPage(&HtmlEditor::toggleUnderline); }
void WindowJEdit::textStrikethrough() { onCurrentPage(&HtmlEditor::formatStrikeThrough); }
void WindowJEdit::fontName() { onCurrentPage(&HtmlEditor::formatFontName); }
void WindowJEdit::fontSize() { onCurrentPage(&HtmlEditor::formatFontSize); }
void WindowJEdit::textColor() { onCurrentPage(&HtmlEditor::formatTextColor); }
void WindowJEdit::textBackground() { onCurrentPage(&HtmlEditor::formatBackgroundColor); }
void WindowJEdit::increaseIndent() { onCurrentPage(&HtmlEditor::formatIncreaseIndent); }
void WindowJEdit::decreaseIndent() { onCurrentPage(&HtmlEditor::formatDecreaseIndent); }
void WindowJEdit::bulletedList() { onCurrentPage(&HtmlEditor::formatBulletedList); }
void WindowJEdit::numberedList() { onCurrentPage(&HtmlEditor::formatNumberedList); }
void WindowJEdit::createLink() { onCurrentPage(&HtmlEditor::createLink); }
void WindowJEdit::insertHtml() { onCurrentPage(&HtmlEditor::insertHtml); }
void WindowJEdit::insertImage() { onCurrentPage(&HtmlEditor::insertImage); }

void WindowJEdit::textStyle(QAction *action)
{
    for (size_t i = 0; i < m_styleActions.size(); ++i) {
        if (action && action == m_styleActions[i])
            onCurrentPage(m_styleCommands[i]);
    }
}

void WindowJEdit::textAlign(QAction *action)
{
    for (size_t i = 0; i < m_alignActions.size(); ++i) {
        if (action && action == m_alignActions[i])
            onCurrentPage(m_alignCommands[i]);
    }
}

void WindowJEdit::searchText()
{
    currentEditor()->openFindDialog();
}

void WindowJEdit::moveToPageTop()
{
    HtmlEditor *editor = currentEditor();
    editor->activateWindow();
    editor->setFocus(Qt::OtherFocusReason);
    editor->moveToTop();
}

void WindowJEdit::moveToPageBottom()
{
    show();
    raise();
    activateWindow();
    HtmlEditor *editor = currentEditor();
    editor->setFocus(Qt::OtherFocusReason);
    editor->moveToBottom();
}

// ---- Files ----

void WindowJEdit::loadHtmlFile()
{
    const QString fileName = Seams::getOpenFileName(this, tr("Select File"), QDir::currentPath(),
                                                    tr("HTML files (*.htm *.html *.xhtml);;All files (*.*)"));
    if (fileName.isEmpty())
        return;
    // The file's text is a change of the page, stored with the entry.
    HtmlEditor *editor = currentEditor();
    if (!editor->replaceWithFile(fileName))
        Seams::warning(this, QCoreApplication::applicationName(),
                       tr("The file %1 could not be loaded.").arg(QuotedText::isolatedPath(fileName)), QMessageBox::Ok,
                       QMessageBox::NoButton, editor->loadRefusal());
}

bool WindowJEdit::saveJournalAs()
{
    qCDebug(lcJournals) << "In WindowJEdit::saveJournalAs...";
    // A copy of the page in a file: the entry itself stays as it is, changes
    // included.
    return currentEditor()->fileSaveAs();
}

// ---- Printing ----

// The writer's texts are escaped; the pages are HTML already.
QString WindowJEdit::printBody()
{
    QString body = QStringLiteral("<h3>%1</h3>").arg(titleText().toHtmlEscaped());
    body +=
        QStringLiteral("<br><em>%1</em> %2")
            .arg(tr("Date:"), QLocale::c().toString(entryDateTime(), QStringLiteral("dddd, MMM dd, yyyy @ h:mm AP")));
    const QString prompt = promptText();
    if (!prompt.isEmpty())
        body += QStringLiteral("<br><em>%1</em> %2").arg(tr("Prompt:"), prompt.toHtmlEscaped());
    for (int i = 0; i < pageCount(); ++i) {
        body += QStringLiteral("<br><em>%1</em> %2").arg(tr("Page Title:"), m_pageTitles[i].toHtmlEscaped());
        if (!m_pageDescriptions[i].isEmpty())
            body += QStringLiteral("<br><em>%1</em> %2")
                        .arg(tr("Page Description:"), m_pageDescriptions[i].toHtmlEscaped());
        body += QStringLiteral("<br><em>%1</em> %2").arg(tr("Page Content:"), bodyOf(m_editors[i]->getContent()));
    }
    return body;
}

QString WindowJEdit::printFooter() const
{
    const QString now = QLocale::c().toString(Clock::now(), QStringLiteral("ddd, MMM dd, yyyy  hh:mm:ss"));
    return QStringLiteral("<b>%1</b> &nbsp; &nbsp; &nbsp; &nbsp; <em>%2 %3</em> &nbsp; &nbsp; &nbsp; &nbsp; ")
        .arg(LongText::screenful(titleText()).toHtmlEscaped(), tr("Printed on:"), now);
}

void WindowJEdit::printEntry()
{
    QString cause;
    if (!gpBuf || !gpBuf->utilPrintDocument(QString(), printFooter(), printBody(), true, &cause))
        Seams::warning(this, QCoreApplication::applicationName(), tr("The journal entry could not be printed."),
                       QMessageBox::Ok, QMessageBox::NoButton, cause);
}
