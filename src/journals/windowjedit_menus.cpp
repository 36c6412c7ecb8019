// The entry editor's menus. Each action is made from one line of a table;
#include "journals/toolparts.h"
// its shortcut is the only one of that key in the window.
#include "journals/htmleditor.h"
#include "journals/windowjedit.h"
#include "base/tracelog.h"
#include "widgets/focuseditactions.h"

#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

namespace {
// Stands for "no standard key" in the menu tables. A row with this value gets its shortcut from
// its key text, or none when that is null too.
constexpr auto kNoKey = QKeySequence::UnknownKey;

// The standard key wins over the key text: Undo passes QKeySequence::Undo and gets the platform's
// binding, Bold passes kNoKey with "Ctrl+B" and gets exactly that. With neither, the action is
// left without a shortcut.
void setShortcut(QAction *action, QKeySequence::StandardKey standardKey, const char *keys)
{
    if (standardKey != kNoKey)
        action->setShortcut(QKeySequence(standardKey));
    else if (keys)
        action->setShortcut(QKeySequence(QLatin1String(keys)));
}
} // namespace

// Builds the menus as well as their actions: each step appends its menu to the menu bar, so the
// order of these calls is the order on the bar, File, Edit, View, Insert, Font, Format. Swapping
// two calls swaps their menus.
void WindowJEdit::createActions()
{
    qCDebug(lcJournals) << "In WindowJEdit::createActions...";
    createFileActions();
    createEditActions();
    createViewActions();
    createInsertActions();
    createFontActions();
    createTextActions();
    createBaseActions();
}

// Adds only the base menu; File to Format are put on the bar by createActions, together with their
// actions.
void WindowJEdit::createMenus()
{
    qCDebug(lcJournals) << "In WindowJEdit::createMenus...";
    createBaseMenu();
}

// Appends a new menu to the bar and fills it from the table. The menu is returned so that the
// caller can go on below the table's rows, as createFileActions does.
QMenu *WindowJEdit::addMenu(const QString &title, std::initializer_list<MenuEntry> entries, QList<QAction *> *made)
{
    QMenu *menu = menuBar()->addMenu(title);
    addMenuEntries(menu, entries, made);
    return menu;
}

// Turns each table row into an action at the end of the menu, in table order. It appends to
// whatever the menu already holds, so it also serves a menu that was begun by other means, as the
// Format menu is.
void WindowJEdit::addMenuEntries(QMenu *menu, std::initializer_list<MenuEntry> entries, QList<QAction *> *made)
{
    for (const MenuEntry &entry : entries) {
        // A row with null text is a separator. It is skipped before the action is made, so it
        // never enters the made list: indexes there count commands, not rows.
        if (!entry.text) {
            menu->addSeparator();
            continue;
        }
        // The tables hold the untranslated text, marked with QT_TR_NOOP; it is translated here,
        // when the window builds its menus. The window is the action's parent and deletes it, as
        // adding an action to a menu does not hand over ownership.
        auto *action = new QAction(ToolParts::resourceIcon(entry.icon), tr(entry.text), this);
        setShortcut(action, entry.standardKey, entry.keys);
        // A plain row sets no font and so keeps the menu's own. Any other look turns on exactly
        // one attribute, so that the entry shows the style it applies.
        if (entry.look != FontLook::Plain) {
            QFont font;
            font.setBold(entry.look == FontLook::Bold);
            font.setItalic(entry.look == FontLook::Italic);
            font.setUnderline(entry.look == FontLook::Underline);
            font.setStrikeOut(entry.look == FontLook::StrikeOut);
            action->setFont(font);
        }
        // The slot is a member of this window, so a row can only name a command of WindowJEdit.
        // Commands that belong to HtmlEditor go through the action groups in createTextActions
        // instead.
        connect(action, &QAction::triggered, this, entry.slot);
        menu->addAction(action);
        // A caller that passes no list just gets the menu; only the Edit menu collects its
        // actions.
        if (made)
            *made << action;
    }
}

void WindowJEdit::createFileActions()
{
    using W = WindowJEdit;
    constexpr auto P = FontLook::Plain;
    QMenu *menu = addMenu(tr("&File"), {
        {QT_TR_NOOP("&New Page..."), nullptr, kNoKey, nullptr, &W::newPage, P},
        {QT_TR_NOOP("Page Propert&ies..."), nullptr, kNoKey, nullptr, &W::propertiesPage, P},
        {QT_TR_NOOP("Re-&order Pages..."), nullptr, kNoKey, nullptr, &W::reorderPages, P},
        {QT_TR_NOOP("&Delete Page..."), nullptr, kNoKey, nullptr, &W::deletePage, P},
        {nullptr, nullptr, kNoKey, nullptr, nullptr, P},
        {QT_TR_NOOP("&Load HTML File into Page..."), nullptr, kNoKey, nullptr, &W::loadHtmlFile, P},
        {nullptr, nullptr, kNoKey, nullptr, nullptr, P},
    });
    // These entries follow the table's rows because the table was added first. They are made by
    // the menu itself, which owns them, unlike the table's actions, which belong to the window.
    QAction *save = menu->addAction(tr("&Save"), this, &WindowJEdit::saveJournal);
    save->setShortcut(QKeySequence::Save);
    menu->addAction(tr("Save &As..."), this, &WindowJEdit::saveJournalAs);
    menu->addSeparator();
    menu->addAction(tr("&Print..."), this, &WindowJEdit::printEntry);
    menu->addSeparator();
    // Goes through QWidget::close, so the window gets the same close event as when it is closed by
    // its frame.
    menu->addAction(tr("&Close"), this, &QWidget::close);
}

void WindowJEdit::createEditActions()
{
    using W = WindowJEdit;
    constexpr auto P = FontLook::Plain;
    // The field commands first, in the order of FocusEditActions::Command.
    QList<QAction *> made;
    // The made list comes out as Undo 0, Redo 1, Cut 2, Copy 3, Paste 4, Select All 5, Find 6: Cut
    // is the fourth row but has index 2, as separators do not count. A separator may therefore
    // move freely, but a command put between these rows shifts the ones after it.
    addMenu(tr("&Edit"),
            {
                {QT_TR_NOOP("&Undo"), "arrow_undo.png", QKeySequence::Undo, nullptr, &W::editUndo, P},
                {QT_TR_NOOP("&Redo"), "arrow_redo.png", QKeySequence::Redo, nullptr, &W::editRedo, P},
                {nullptr, nullptr, kNoKey, nullptr, nullptr, P},
                {QT_TR_NOOP("Cu&t"), "cut.png", QKeySequence::Cut, nullptr, &W::editCut, P},
                {QT_TR_NOOP("&Copy"), "page_copy.png", QKeySequence::Copy, nullptr, &W::editCopy, P},
                {QT_TR_NOOP("&Paste"), "page_paste.png", QKeySequence::Paste, nullptr, &W::editPaste, P},
                {nullptr, nullptr, kNoKey, nullptr, nullptr, P},
                {QT_TR_NOOP("&Select All"), "edit-select-all.png", kNoKey, nullptr, &W::selectAll, P},
                {nullptr, nullptr, kNoKey, nullptr, nullptr, P},
                {QT_TR_NOOP("&Find"), "edit-select-all.png", QKeySequence::Find, nullptr, &W::searchText, P},
            },
            &made);
    FocusEditActions::Actions fieldActions{};
    // Pairs by position alone: made[i] becomes the action of command i. The table must hold at
    // least kCommandCount commands, or at() runs past the end of the list.
    for (int i = 0; i < FocusEditActions::kCommandCount; ++i)
        fieldActions[size_t(i)] = made.at(i);
    m_editActions = new FocusEditActions(this, fieldActions);
}

void WindowJEdit::createViewActions()
{
    using W = WindowJEdit;
    constexpr auto P = FontLook::Plain;
    addMenu(tr("&View"), {
        {QT_TR_NOOP("&Top of Journal"), "arrow_up.png", kNoKey, nullptr, &W::moveToPageTop, P},
        {QT_TR_NOOP("&Bottom of Journal"), "arrow_down.png", kNoKey, nullptr, &W::moveToPageBottom, P},
        {nullptr, nullptr, kNoKey, nullptr, nullptr, P},
        {QT_TR_NOOP("Toggle &Prompt Area"), "arrow_up.png", kNoKey, nullptr, &W::toggleTopArea, P},
    });
}

void WindowJEdit::createInsertActions()
{
    using W = WindowJEdit;
    constexpr auto P = FontLook::Plain;
    addMenu(tr("&Insert"), {
        {QT_TR_NOOP("&Create Link"), "link.png", kNoKey, nullptr, &W::createLink, P},
        {nullptr, nullptr, kNoKey, nullptr, nullptr, P},
        {QT_TR_NOOP("Insert &Prompt"), "insertprompt.png", kNoKey, nullptr, &W::insertPrompt, P},
        {QT_TR_NOOP("Insert &Html"), "tag.png", kNoKey, nullptr, &W::insertHtml, P},
        {QT_TR_NOOP("Insert &Image"), "picture.png", kNoKey, nullptr, &W::insertImage, P},
    });
}

void WindowJEdit::createFontActions()
{
    using W = WindowJEdit;
    constexpr auto P = FontLook::Plain;
    // The rows with key text pass kNoKey as standard key, since a standard key would take
    // precedence over the text.
    addMenu(tr("Fo&nt"), {
        {QT_TR_NOOP("&Bold"), "text_bold.png", kNoKey, "Ctrl+B", &W::textBold, FontLook::Bold},
        {QT_TR_NOOP("&Italic"), "text_italic.png", kNoKey, "Ctrl+I", &W::textItalic, FontLook::Italic},
        {QT_TR_NOOP("&Underline"), "text_underline.png", kNoKey, "Ctrl+U", &W::textUnderline, FontLook::Underline},
        {QT_TR_NOOP("Stri&kethrough"), "text_strikethrough.png", kNoKey, nullptr, &W::textStrikethrough,
         FontLook::StrikeOut},
        {nullptr, nullptr, kNoKey, nullptr, nullptr, P},
        {QT_TR_NOOP("&Font"), "font.png", kNoKey, nullptr, &W::fontName, P},
        {QT_TR_NOOP("Font &Size"), "style.png", kNoKey, nullptr, &W::fontSize, P},
        {nullptr, nullptr, kNoKey, nullptr, nullptr, P},
        {QT_TR_NOOP("Text &Color"), "color_swatch.png", kNoKey, nullptr, &W::textColor, P},
        {QT_TR_NOOP("Text B&ackground"), "backcolor.png", kNoKey, nullptr, &W::textBackground, P},
    });
}

void WindowJEdit::createTextActions()
{
    using W = WindowJEdit;
    constexpr auto P = FontLook::Plain;
    QMenu *menu = menuBar()->addMenu(tr("F&ormat"));

    // The commands are members of HtmlEditor, not of this window, so they cannot be connected as
    // table slots. They are kept beside their actions and looked up when the group reports which
    // action was triggered.
    static const PageCommand styles[] = {
        {QT_TR_NOOP("&Paragraph"), "page_green.png", nullptr, &HtmlEditor::styleParagraph},
        {QT_TR_NOOP("Header&1"), "text_heading_1.png", nullptr, &HtmlEditor::styleHeading1},
        {QT_TR_NOOP("Header&2"), "text_heading_2.png", nullptr, &HtmlEditor::styleHeading2},
        {QT_TR_NOOP("Header&3"), "text_heading_3.png", nullptr, &HtmlEditor::styleHeading3},
        {QT_TR_NOOP("Header&4"), "text_heading_4.png", nullptr, &HtmlEditor::styleHeading4},
        {QT_TR_NOOP("Header&5"), "text_heading_5.png", nullptr, &HtmlEditor::styleHeading5},
        {QT_TR_NOOP("Header&6"), "text_heading_6.png", nullptr, &HtmlEditor::styleHeading6},
    };
    // One connection serves the whole group: its signal carries the action that was chosen.
    // Actions join the group by having it as their parent.
    auto *styleGroup = new QActionGroup(this);
    connect(styleGroup, &QActionGroup::triggered, this, &WindowJEdit::textStyle);
    QMenu *styleMenu = menu->addMenu(tr("&Style"));
    for (size_t i = 0; i < std::size(styles); ++i) {
        // The two arrays run in parallel: the command at index i belongs to the action at index i.
        // A new style needs room in both.
        m_styleActions[i] = new QAction(ToolParts::resourceIcon(styles[i].icon), tr(styles[i].text), styleGroup);
        m_styleCommands[i] = styles[i].command;
        styleMenu->addAction(m_styleActions[i]);
    }
    menu->addSeparator();

    static const PageCommand left = {QT_TR_NOOP("&Left"), "text_align_left.png", "Ctrl+L",
                                     &HtmlEditor::formatAlignLeft};
    static const PageCommand center = {QT_TR_NOOP("C&enter"), "text_align_center.png", "Ctrl+E",
                                       &HtmlEditor::formatAlignCenter};
    static const PageCommand right = {QT_TR_NOOP("&Right"), "text_align_right.png", "Ctrl+R",
                                      &HtmlEditor::formatAlignRight};
    static const PageCommand justify = {QT_TR_NOOP("&Justify"), "text_align_justify.png", "Ctrl+J",
                                        &HtmlEditor::formatAlignJustify};
    const bool leftToRight = QApplication::isLeftToRight();
    // Left and Right trade places in a right-to-left layout: the menu then reads Right, Center,
    // Left, Justify. Each entry keeps its own icon, key and command, so Ctrl+L aligns left in both
    // layouts.
    const PageCommand *alignments[] = {leftToRight ? &left : &right, &center, leftToRight ? &right : &left,
                                       &justify};
    auto *alignGroup = new QActionGroup(this);
    connect(alignGroup, &QActionGroup::triggered, this, &WindowJEdit::textAlign);
    QMenu *alignMenu = menu->addMenu(tr("&Alignment"));
    for (size_t i = 0; i < std::size(alignments); ++i) {
        QAction *action =
            new QAction(ToolParts::resourceIcon(alignments[i]->icon), tr(alignments[i]->text), alignGroup);
        action->setShortcut(QKeySequence(QLatin1String(alignments[i]->keys)));
        // An action group is exclusive by default, so at most one alignment is ticked. Ticking one
        // from code does not emit triggered, so showing the current alignment does not apply it
        // again.
        action->setCheckable(true);
        // Index 0 is Left or Right depending on the layout direction, so an alignment must be
        // recognised by the command stored at the same index, not by a fixed number.
        m_alignActions[i] = action;
        m_alignCommands[i] = alignments[i]->command;
        alignMenu->addAction(action);
    }
    menu->addSeparator();

    // Appended to the Format menu itself, below its two submenus; addMenu would open another menu
    // on the bar.
    addMenuEntries(menu, {
        {QT_TR_NOOP("&Increase Indent"), "text_indent.png", kNoKey, nullptr, &W::increaseIndent, P},
        {QT_TR_NOOP("&Decrease Indent"), "text_indent_remove.png", kNoKey, nullptr, &W::decreaseIndent, P},
        {nullptr, nullptr, kNoKey, nullptr, nullptr, P},
        {QT_TR_NOOP("&Bulleted List"), "text_list_bullets.png", kNoKey, nullptr, &W::bulletedList, P},
        {QT_TR_NOOP("&Numbered List"), "text_list_numbers.png", kNoKey, nullptr, &W::numberedList, P},
    });
}
