#pragma once
// The widgets of the HTML editor and of its insert-HTML dialog, built in code
// in the manner of designer forms: setupUi() builds everything on the widget
// it is given, retranslateUi() sets every visible text. The forms own nothing;
// all widgets and actions belong to the widget they were built on, and all
// behaviour is the editor's (journals/htmleditor.h).
//
// The namespace keeps these generic form names apart from other forms of the
// program.
class QAction;
class QDialog;
class QDialogButtonBox;
class QLabel;
class QMainWindow;
class QPlainTextEdit;
class QTabWidget;
class QToolBar;
class QVBoxLayout;
class QWidget;
class WebEditView;

namespace HtmlEditorUi {

class Ui_MainWindow
{
public:
    QAction *actionFileNew = nullptr;
    QAction *actionFileOpen = nullptr;
    QAction *actionFileSave = nullptr;
    QAction *actionFileSaveAs = nullptr;
    QAction *actionEditUndo = nullptr;
    QAction *actionEditRedo = nullptr;
    QAction *actionEditCut = nullptr;
    QAction *actionEditCopy = nullptr;
    QAction *actionEditPaste = nullptr;
    QAction *actionEditSelectAll = nullptr;
    QAction *actionFormatBold = nullptr;
    QAction *actionFormatItalic = nullptr;
    QAction *actionFormatUnderline = nullptr;
    QAction *actionFormatStrikethrough = nullptr;
    QAction *actionFormatAlignLeft = nullptr;
    QAction *actionFormatAlignCenter = nullptr;
    QAction *actionFormatAlignRight = nullptr;
    QAction *actionFormatAlignJustify = nullptr;
    QAction *actionFormatIncreaseIndent = nullptr;
    QAction *actionFormatDecreaseIndent = nullptr;
    QAction *actionFormatBulletedList = nullptr;
    QAction *actionFormatNumberedList = nullptr;
    QAction *actionInsertImage = nullptr;
    QAction *actionCreateLink = nullptr;
    QAction *actionZoomOut = nullptr;
    QAction *actionZoomIn = nullptr;
    QAction *actionExit = nullptr;
    QAction *actionStyleParagraph = nullptr;
    QAction *actionStyleHeading1 = nullptr;
    QAction *actionStyleHeading2 = nullptr;
    QAction *actionStyleHeading3 = nullptr;
    QAction *actionStyleHeading4 = nullptr;
    QAction *actionStyleHeading5 = nullptr;
    QAction *actionStyleHeading6 = nullptr;
    QAction *actionStylePreformatted = nullptr;
    QAction *actionStyleAddress = nullptr;
    QAction *actionFormatFontName = nullptr;
    QAction *actionFormatTextColor = nullptr;
    QAction *actionFormatBackgroundColor = nullptr;
    QAction *actionFormatFontSize = nullptr;
    QAction *actionInsertHtml = nullptr;
    QWidget *centralwidget = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QTabWidget *tabWidget = nullptr;
    QWidget *tab = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    WebEditView *webView = nullptr;
    QWidget *tab_2 = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QPlainTextEdit *plainTextEdit = nullptr;
    QToolBar *standardToolBar = nullptr;
    QToolBar *formatToolBar = nullptr;

    void setupUi(QMainWindow *window);
    void retranslateUi(QMainWindow *window);
};

class Ui_Dialog
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    QLabel *label = nullptr;
    QPlainTextEdit *plainTextEdit = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);
};

} // namespace HtmlEditorUi
