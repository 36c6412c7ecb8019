/*
 * Builds the widgets of the page editor window and of its dialog for inserting HTML. In the window
 * one table, kActions, drives the commands: setupUi() makes an action from each row and stores it
 * in the member the row points to, and two further lists pick from those members to fill the tool
 * bars. retranslateUi() then walks the same table again for texts and shortcuts, so it can run
 * only once the actions, tabs and bars exist. Both classes end their setup by connecting slots by
 * object name, which relies on the names given along the way.
 */
#include "journals/htmleditorform.h"

#include "base/formtextbox.h"
#include "base/noticearea.h"

#include "journals/webeditview.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

// The editor's pictures are compiled into the application layer; a test or
// a program that links only some layers still has to register them.
static void registerEditorImages()
{
    // The initialiser of a static local runs on the first call only, so the second and later
    // editors register nothing again.
    static const bool registered = [] {
        // The macro declares a function of the global namespace, so this helper has to stay
        // outside HtmlEditorUi; inside it the program would not link.
        Q_INIT_RESOURCE(meridane_editor_images);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace HtmlEditorUi {
namespace {

// Separate bits, so a row can combine them: actionFileNew has 0x2 | 0x4 | 0x8 = 0xE. A row with
// neither icon bit keeps Qt's own setting for icons in menus.
enum ActionFlag {
    Checkable = 0x1,
    Disabled = 0x2,
    Hidden = 0x4,
    NoMenuIcon = 0x8,
    MenuIcon = 0x10, // visible, icon shown in menus
};

// One row per action. It holds only literals and a member pointer, so the table serves every
// window, and the text stays untranslated until retranslateUi() looks it up.
struct ActionEntry
{
    // Names a field of the form and not an action, so it yields one only together with a form
    // object, as in this->*entry.member.
    QAction *Ui_MainWindow::*member;
    const char *objectName;
    const char *text;
    const char *shortcut; // empty: none
    const char *icon;     // file under :/images; empty: none
    int flags;
};

// Takes the object name from the member name, so the two cannot drift apart. QT_TRANSLATE_NOOP
// leaves the text as it is; its context must be the one translated() asks for, or the lookup finds
// nothing and the English text stays.
#define ACTION(name, text, shortcut, icon, flags) \
    {&Ui_MainWindow::name, #name, QT_TRANSLATE_NOOP("MainWindow", text), shortcut, icon, flags}

// In the order the actions are made.
const ActionEntry kActions[] = {
    ACTION(actionFileNew, "&New", "Ctrl+N", "document-new.png", Disabled | Hidden | NoMenuIcon),
    ACTION(actionFileOpen, "&Open...", "Ctrl+O", "document-open.png", Hidden | NoMenuIcon),
    ACTION(actionFileSave, "&Save", "Ctrl+S", "page_save.png", 0),
    ACTION(actionFileSaveAs, "Save &As...", "", "", 0),
    ACTION(actionEditUndo, "&Undo", "Ctrl+Z", "arrow_undo.png", 0),
    ACTION(actionEditRedo, "&Redo", "Ctrl+Y", "arrow_redo.png", 0),
    ACTION(actionEditCut, "Cu&t", "Ctrl+X", "cut.png", 0),
    ACTION(actionEditCopy, "&Copy", "Ctrl+C", "page_copy.png", 0),
    ACTION(actionEditPaste, "&Paste", "Ctrl+V", "page_paste.png", 0),
    ACTION(actionEditSelectAll, "Select A&ll", "Ctrl+A", "edit-select-all.png", 0),
    ACTION(actionFormatBold, "&Bold", "Ctrl+B", "text_bold.png", Checkable),
    ACTION(actionFormatItalic, "&Italic", "Ctrl+I", "text_italic.png", Checkable),
    ACTION(actionFormatUnderline, "&Underline", "Ctrl+U", "text_underline.png", Checkable),
    ACTION(actionFormatStrikethrough, "&Strikethrough", "", "text_strikethrough.png", Checkable),
    ACTION(actionFormatAlignLeft, "Align &Left", "", "text_align_left.png", 0),
    ACTION(actionFormatAlignCenter, "Align &Center", "", "text_align_center.png", 0),
    ACTION(actionFormatAlignRight, "Align &Right", "", "text_align_right.png", 0),
    ACTION(actionFormatAlignJustify, "Align &Justify", "", "text_align_justify.png", 0),
    ACTION(actionFormatIncreaseIndent, "I&ncrease Indent", "", "text_indent.png", 0),
    ACTION(actionFormatDecreaseIndent, "&Decrease Indent", "", "text_indent_remove.png", 0),
    ACTION(actionFormatBulletedList, "Bulle&ted List", "", "text_list_bullets.png", Checkable),
    ACTION(actionFormatNumberedList, "&Numbered List", "", "text_list_numbers.png", Checkable),
    ACTION(actionInsertImage, "Insert &Image...", "", "picture.png", MenuIcon),
    ACTION(actionCreateLink, "Create Link...", "", "link.png", MenuIcon),
    ACTION(actionZoomOut, "Zoom Out", "", "zoom_out.png", 0),
    ACTION(actionZoomIn, "Zoom In", "", "zoom_in.png", 0),
    ACTION(actionExit, "E&xit", "Ctrl+Q", "", 0),
    ACTION(actionStyleParagraph, "&Paragraph", "", "", 0),
    ACTION(actionStyleHeading1, "Heading &1", "", "", 0),
    ACTION(actionStyleHeading2, "Heading &2", "", "", 0),
    ACTION(actionStyleHeading3, "Heading &3", "", "", 0),
    ACTION(actionStyleHeading4, "Heading &4", "", "", 0),
    ACTION(actionStyleHeading5, "Heading &5", "", "", 0),
    ACTION(actionStyleHeading6, "Heading &6", "", "", 0),
    ACTION(actionStylePreformatted, "Pre&formatted", "", "", 0),
    ACTION(actionStyleAddress, "&Address", "", "", 0),
    ACTION(actionFormatFontName, "&Font Name...", "", "font.png", 0),
    ACTION(actionFormatTextColor, "Text &Color...", "", "color_swatch.png", 0),
    ACTION(actionFormatBackgroundColor, "Bac&kground Color...", "", "backcolor.png", 0),
    ACTION(actionFormatFontSize, "Font Si&ze...", "", "style.png", 0),
    ACTION(actionInsertHtml, "Insert HTML...", "", "tag.png", NoMenuIcon),
};

#undef ACTION

using ActionMember = QAction *Ui_MainWindow::*;

// Tool bar contents from the left; null stands for a separator.
const ActionMember kStandardBar[] = {
    &Ui_MainWindow::actionFileNew, &Ui_MainWindow::actionFileOpen, &Ui_MainWindow::actionFileSave, nullptr,
    &Ui_MainWindow::actionEditUndo, &Ui_MainWindow::actionEditRedo, nullptr,
    &Ui_MainWindow::actionEditCut, &Ui_MainWindow::actionEditCopy, &Ui_MainWindow::actionEditPaste, nullptr,
    &Ui_MainWindow::actionInsertImage, &Ui_MainWindow::actionCreateLink, &Ui_MainWindow::actionInsertHtml, nullptr,
    &Ui_MainWindow::actionZoomOut, &Ui_MainWindow::actionZoomIn,
};

// An action listed here needs a row in kActions, since that table is what gives its member an
// action to point to.
const ActionMember kFormatBar[] = {
    &Ui_MainWindow::actionFormatBold, &Ui_MainWindow::actionFormatItalic,
    &Ui_MainWindow::actionFormatUnderline, &Ui_MainWindow::actionFormatStrikethrough, nullptr,
    &Ui_MainWindow::actionFormatFontName, &Ui_MainWindow::actionFormatFontSize,
    &Ui_MainWindow::actionFormatTextColor, &Ui_MainWindow::actionFormatBackgroundColor, nullptr,
    &Ui_MainWindow::actionFormatAlignLeft, &Ui_MainWindow::actionFormatAlignCenter,
    &Ui_MainWindow::actionFormatAlignRight, &Ui_MainWindow::actionFormatAlignJustify, nullptr,
    &Ui_MainWindow::actionFormatDecreaseIndent, &Ui_MainWindow::actionFormatIncreaseIndent, nullptr,
    &Ui_MainWindow::actionFormatNumberedList, &Ui_MainWindow::actionFormatBulletedList,
};

// Gives the source text back when no installed translator knows it.
QString translated(const char *text)
{
    return QCoreApplication::translate("MainWindow", text);
}

QVBoxLayout *tightLayout(QWidget *widget, const char *name)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setObjectName(QLatin1String(name));
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// Taking the array by reference lets N be deduced, so a list can grow without a count to keep up.
// kStandardBar has 17 entries: 13 actions and 4 separators. The bar only shows the actions; the
// window stays their parent.
template<std::size_t N>
void fill(Ui_MainWindow *form, QToolBar *bar, const ActionMember (&members)[N])
{
    for (ActionMember member : members) {
        if (member)
            bar->addAction(form->*member);
        else
            bar->addSeparator();
    }
}

// Adds the bar to the window at once, so the order of the calls is the order of the bars.
QToolBar *makeToolBar(QMainWindow *window, const char *name)
{
    auto *bar = new QToolBar(window);
    bar->setObjectName(QLatin1String(name));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A newly made policy has this flag off, so it is carried over from the bar's own policy
    // before that is replaced.
    policy.setHeightForWidth(bar->sizePolicy().hasHeightForWidth());
    bar->setSizePolicy(policy);
    bar->setIconSize(QSize(16, 16));
    window->addToolBar(Qt::TopToolBarArea, bar);
    return bar;
}

} // namespace

// The order matters: actions before the bars that show them, and all widgets before
// retranslateUi() puts texts on them. Meant to run once per form, as a second run would make
// everything anew.
void Ui_MainWindow::setupUi(QMainWindow *window)
{
    registerEditorImages();
    // A name the caller has already given the window is kept.
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("MainWindow"));
    window->resize(659, 398);

    for (const ActionEntry &entry : kActions) {
        auto *action = new QAction(window);
        action->setObjectName(QLatin1String(entry.objectName));
        // Tests the first character, so a row with an empty file name gets no icon instead of one
        // made from the bare folder path.
        if (*entry.icon) {
            QIcon icon;
            icon.addFile(QStringLiteral(":/images/") + QLatin1String(entry.icon), QSize(), QIcon::Normal,
                         QIcon::Off);
            action->setIcon(icon);
        }
        action->setCheckable(entry.flags & Checkable);
        // Disabled and Hidden only set the starting state. actionFileNew has both, so it holds the
        // first place in the standard bar without being seen there.
        if (entry.flags & Disabled)
            action->setEnabled(false);
        if (entry.flags & Hidden)
            action->setVisible(false);
        if (entry.flags & MenuIcon)
            action->setIconVisibleInMenu(true);
        // Comes after the MenuIcon test, so NoMenuIcon would win in a row that had both.
        if (entry.flags & NoMenuIcon)
            action->setIconVisibleInMenu(false);
        this->*entry.member = action;
    }

    centralwidget = new QWidget(window);
    centralwidget->setObjectName(QStringLiteral("centralwidget"));
    verticalLayout = tightLayout(centralwidget, "verticalLayout");
    tabWidget = new QTabWidget(centralwidget);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    tabWidget->setTabPosition(QTabWidget::South);
    tabWidget->setTabShape(QTabWidget::Rounded);
    tabWidget->setDocumentMode(true);

    // Made without a parent because addTab() hands the page to the tab widget, which then owns it.
    // The label is left empty there, for retranslateUi() to fill.
    tab = new QWidget();
    tab->setObjectName(QStringLiteral("tab"));
    verticalLayout_2 = tightLayout(tab, "verticalLayout_2");
    // Blank until the editor loads a page; it makes no engine view before.
    webView = new WebEditView(tab);
    webView->setObjectName(QStringLiteral("webView"));
    verticalLayout_2->addWidget(webView, 1); // a note or bar put above it keeps only its own height
    tabWidget->addTab(tab, QString());

    tab_2 = new QWidget();
    tab_2->setObjectName(QStringLiteral("tab_2"));
    verticalLayout_3 = tightLayout(tab_2, "verticalLayout_3");
    plainTextEdit = new QPlainTextEdit(tab_2);
    plainTextEdit->setObjectName(QStringLiteral("plainTextEdit"));
    plainTextEdit->setFrameShape(QFrame::NoFrame);
    plainTextEdit->setReadOnly(true);
    verticalLayout_3->addWidget(plainTextEdit);
    tabWidget->addTab(tab_2, QString());

    verticalLayout->addWidget(tabWidget);
    // A page editor shown on its own shows its notices above its page.
    window->setCentralWidget(NoticeArea::wrap(centralwidget, window));

    standardToolBar = makeToolBar(window, "standardToolBar");
    // Has to stand between the two bars: the break makes the next bar added start a row of its
    // own.
    window->addToolBarBreak(Qt::TopToolBarArea);
    formatToolBar = makeToolBar(window, "formatToolBar");
    fill(this, standardToolBar, kStandardBar);
    fill(this, formatToolBar, kFormatBar);

    retranslateUi(window);
    tabWidget->setCurrentIndex(0);
    // Matches slots named on_object_signal against the object names of the window's children, so
    // it comes after the naming.
    QMetaObject::connectSlotsByName(window);
}

// Creates nothing, so it can run again after a change of language. It does overwrite the window
// title, the tab labels and any shortcut set on these actions since.
void Ui_MainWindow::retranslateUi(QMainWindow *window)
{
    window->setWindowTitle(translated("HTML Editor"));
    for (const ActionEntry &entry : kActions) {
        QAction *action = this->*entry.member;
        action->setText(translated(entry.text));
        // The shortcut goes through the translator too, so a language can supply other keys.
        action->setShortcut(QKeySequence(translated(entry.shortcut)));
    }
    // Without a tool tip of its own an action shows one derived from its text; this one is set
    // apart from it.
    actionInsertHtml->setToolTip(translated(QT_TRANSLATE_NOOP("MainWindow", "Insert HTML")));
    // Looks the position up from the page widget, so the labels stay right if the tabs change
    // order.
    tabWidget->setTabText(tabWidget->indexOf(tab), translated("Tab 1"));
    tabWidget->setTabText(tabWidget->indexOf(tab_2), translated("Tab 2"));
    standardToolBar->setWindowTitle(translated("Standard"));
    formatToolBar->setWindowTitle(translated("Formatting"));
}

// All widgets are children of the dialog and go with it. The order in which they join the layout
// is their order from top to bottom.
void Ui_Dialog::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("Dialog"));
    dialog->resize(426, 288);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    label = new QLabel(dialog);
    label->setObjectName(QStringLiteral("label"));
    verticalLayout->addWidget(label);
    plainTextEdit = new QPlainTextEdit(dialog);
    plainTextEdit->setObjectName(QStringLiteral("plainTextEdit"));
    FormTextBox::tabMovesOn(plainTextEdit); // Tab goes on to OK and Cancel
    verticalLayout->addWidget(plainTextEdit);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    // Standard buttons bring their own texts from Qt, which is why retranslateUi() sets none for
    // them.
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    verticalLayout->addWidget(buttonBox);
    retranslateUi(dialog);
    QMetaObject::connectSlotsByName(dialog);
}

// These texts belong to the context "Dialog", so translated(), which looks in "MainWindow", would
// not find them.
void Ui_Dialog::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("Dialog", "Insert HTML"));
    label->setText(QCoreApplication::translate("Dialog", "HTML Code:"));
}

} // namespace HtmlEditorUi
