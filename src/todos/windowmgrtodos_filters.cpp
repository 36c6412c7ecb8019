// The to-do manager's "Advanced and Tag Filter" tab and the label above the list.
#include "model/kvcategory.h"
#include "model/kvtag.h"
#include "storage/kvdbbuffer.h"
#include "base/quotedtext.h"
#include "base/tracelog.h"
#include "todos/windowmgrtodos.h"
#include "ui_windowmgrtodos.h"
#include "widgets/browsertags.h"
#include "widgets/filtermodels.h"
#include "widgets/filtermodes.h"
#include "widgets/listcategories.h"
#include "widgets/listtags.h"

namespace {
// Holds only the opening tag, so each place in the label that starts with it has to add its own
// closing </em>.
const char WMT_EM[] = "<em style='color:#327086'>";
}

// Creates the tag cloud, the chosen-tags list and the category list. Methods below use these
// pointers without a null check, so this has to run before them.
void WindowMgrTodos::initializeTagFilterGroup()
{
    ui->removeTagButton->setIcon(m_minusIcon);
    m_tagCloud = new BrowserTags(this, QStringLiteral("WindowMgrTodos"));
    m_tagCloud->setObjectName(QStringLiteral("tagCloud"));
    m_tagCloud->setOpenExternalLinks(false);
    // With link opening off, a click in the cloud does not make the browser load the link as a
    // page; it is only reported by signal.
    m_tagCloud->setOpenLinks(false);
    ui->tagCloudSlot->addWidget(m_tagCloud);
    m_chosenTags = new ListTags(this, QStringLiteral("WindowMgrTodos"));
    m_chosenTags->setObjectName(QStringLiteral("chosenTags"));
    ui->chosenTagsSlot->addWidget(m_chosenTags);
    // Each entry's data is its own row number, which textFilterChanged() passes on as the syntax.
    // The entries in the form must therefore keep this order: moving wildcard from row 1 to row 0
    // would make it act as an expression.
    for (int syntax = 0; syntax < ui->syntaxCombo->count(); ++syntax)
        ui->syntaxCombo->setItemData(syntax, syntax); // 0 expression, 1 wildcard, 2 fixed string
    m_categoryFilter = new ListCategories(this, TD_JOURNALS);
    m_categoryFilter->setObjectName(QStringLiteral("categoryFilter"));
    m_categoryFilter->setAlternatingRowColors(true);
    ui->categoryFilterSlot->addWidget(m_categoryFilter);
    ui->selectCategoriesButton->setIcon(m_plusIcon);
    connect(ui->removeTagButton, &QToolButton::clicked, m_chosenTags, &ListTags::removeTag);
}

void WindowMgrTodos::addChosenTag(int id)
{
    qCDebug(lcTodos) << "In WindowMgrTodos::addChosenTag..." << id;
    KvTag *tag = gpBuf ? gpBuf->getTag(id) : nullptr;
    if (!tag) {
        // The cloud showed a tag deleted since (the tag clean-up): it shows
        // the tags as they are now, and nothing is filtered by the click.
        if (gpBuf) {
            gpBuf->loadTagWebView(m_tagCloud, TT_TODO);
            m_cloudVersion = gpBuf->journalTagsVersion();
        }
        return;
    }
    // In one-tag mode the new tag replaces the earlier choice, so the visible list and the proxy
    // are both cleared first. The mode is recognised by the combo's displayed text, which has to
    // match the constant exactly.
    if (ui->tagCountCombo->currentText() == QLatin1String(WMT_TAGS_ONE_TAG)) {
        m_chosenTags->clearAll(false);
        m_proxy->clearTags();
    }
    // A tag already chosen leaves list and proxy as they are, and no refiltering is done.
    if (m_chosenTags->isTagInList(tag->getId()))
        return;
    m_chosenTags->addTag(tag->getText());
    m_proxy->addTag(tag);
    refilter();
}

void WindowMgrTodos::refreshFromTags()
{
    qCDebug(lcTodos) << "In WindowMgrTodos::refreshFromTags...";
    // Passes the whole list to the proxy, where addChosenTag() adds a single tag to both sides.
    m_proxy->setFilterTags(&m_chosenTags->tagList);
    refilter();
}

void WindowMgrTodos::setAndOrTags(const QString &selected)
{
    qCDebug(lcTodos) << "In WindowMgrTodos::setAndOrTags...";
    // Any text other than the OR constant switches the flag off.
    m_proxy->tagsOrMode = selected == QLatin1String(WMT_TAGS_OR_MODE);
    refilter();
}

void WindowMgrTodos::setCatsInModel()
{
    m_proxy->setFilterCategories(&m_categoryFilter->categoryList);
    refilter();
}

void WindowMgrTodos::setAndOrCats(const QString &selected)
{
    qCDebug(lcTodos) << "In WindowMgrTodos::setAndOrCats...";
    m_proxy->catsOrMode = selected == QLatin1String(WMT_CATS_OR_MODE);
    refilter();
}

// Rebuilds the expression from the text, the syntax and the case box together. The proxy gets it
// before the label is built, because the label reads the pattern's state back from the proxy.
void WindowMgrTodos::textFilterChanged()
{
    m_proxy->setFilterRegularExpression(ModelSortedList::patternExpression(
        ui->patternEdit->text(), ui->syntaxCombo->currentData().toInt(), ui->caseCheck->isChecked()));
    setDisplayFilterLabel();
}

// Builds up to three sections: pattern, tags, categories. With an empty pattern, one tag "a<b" and
// no categories, only the Tag Filter section appears, with the name written as a&lt;b.
void WindowMgrTodos::setDisplayFilterLabel()
{
    // What the writer typed or chose is shown as text, never as markup.
    const QLatin1String em(WMT_EM);
    QString label;
    if (!ui->patternEdit->text().isEmpty()) {
        label += em + QStringLiteral("Display Filter</em>: <b>")
                 + QuotedText::isolated(ui->patternEdit->text()).toHtmlEscaped() + QStringLiteral("</b> ");
        const QString state = m_proxy->patternStateText();
        if (!state.isEmpty())
            label += em + state + QStringLiteral("</em> ");
    }
    if (!m_chosenTags->tagList.isEmpty()) {
        label += QStringLiteral("  ") + em + QStringLiteral("Tag Filter</em>: <b>");
        // The const view keeps the loop from detaching the shared Qt container. Null entries are
        // skipped.
        for (const KvTag *tag : std::as_const(m_chosenTags->tagList)) {
            if (tag)
                label += QLatin1Char(' ') + QuotedText::isolated(tag->getText()).toHtmlEscaped() + QLatin1Char(' ');
        }
        label += QStringLiteral("</b> ");
    }
    if (!m_categoryFilter->categoryList.isEmpty()) {
        label += QStringLiteral("  ") + em + QStringLiteral("Filter Categories:</em> <b>");
        for (const KvCategory *category : std::as_const(m_categoryFilter->categoryList)) {
            if (category)
                label +=
                    QLatin1Char(' ') + QuotedText::isolated(category->getName()).toHtmlEscaped() + QLatin1Char(' ');
        }
        label += QStringLiteral("</b> ");
    }
    // Each section adds at least its heading, so the label is empty only when there is no pattern,
    // tag or category.
    if (label.isEmpty())
        label = em + QStringLiteral("No Filtering of To-Do items</em>");
    ui->listLabel->setText(label);
}
