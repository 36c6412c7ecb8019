// A notice bar shows its texts whole, however narrow its window: a word
// wider than the bar (a name typed without spaces, a long address) wraps
// inside itself instead of being cut at the window's edge.
#include "clippedlabels.h"
#include "testmain.h"

#include "base/noticearea.h"
#include "base/noticebar.h"
#include "base/notices.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString kLongName = QStringLiteral("Unbrokenlongcategoryname").repeated(5);

// The window the bar shows in, `width` pixels wide.
std::unique_ptr<QWidget> windowOf(const QString &kind, int width)
{
    std::unique_ptr<QWidget> window;
    if (kind == QLatin1String("dialog")) {
        window = std::make_unique<QDialog>();
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(new QLineEdit);
    } else {
        auto main = std::make_unique<QMainWindow>();
        main->setCentralWidget(NoticeArea::wrap(new QLineEdit, main.get()));
        window = std::move(main);
    }
    window->resize(width, 240);
    return window;
}

// A dialog with a field and a button, active, a bar shown after them in
// its Tab chain.
struct DialogWithBar
{
    QDialog dialog;
    QLineEdit *field = new QLineEdit(&dialog);
    QPushButton *button = new QPushButton(QStringLiteral("Continue"), &dialog);
    NoticeBar *bar = nullptr;

    bool show()
    {
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(field);
        layout->addWidget(button);
        dialog.show();
        dialog.activateWindow();
        if (!QTest::qWaitForWindowActive(&dialog))
            return false;
        Notices::Notice notice;
        notice.key = QStringLiteral("test");
        notice.text = QStringLiteral("What you typed while the program was busy was not taken.");
        Notices::show(&dialog, notice);
        bar = dialog.findChild<NoticeBar *>();
        return bar && QTest::qWaitFor([this] { return bar->isVisible(); });
    }
};

// The lowest row of the label's picture that differs from its background.
int lowestInkRow(QLabel *label)
{
    const QImage picture = label->grab().toImage();
    const QRgb background = picture.pixel(0, 0);
    for (int y = picture.height() - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) != background)
                return int(y / label->devicePixelRatioF());
        }
    }
    return -1;
}

// The height the whole text needs at the label's width, at the least: the
// text broken anywhere (the fewest lines it can take).
int neededHeight(QLabel *label)
{
    const QRect inside = label->contentsRect();
    return label->fontMetrics()
               .boundingRect(QRect(0, 0, inside.width(), 100000), Qt::TextWrapAnywhere, label->text())
               .height()
           + label->height() - inside.height();
}

} // namespace

class TestNoticeBar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aWordWiderThanTheBarWrapsInsideItself_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("details");
        QTest::newRow("category name, 300 px dialog")
            << "dialog" << 300 << QStringLiteral("The category \"%1\" could not be deleted.").arg(kLongName)
            << QStringLiteral("The journal database did not accept the change: database is locked.");
        QTest::newRow("folder name, 631 px window")
            << "main" << 631 << QStringLiteral("The folder '%1%1' could not be created.").arg(kLongName)
            << QStringLiteral("The journal database did not accept the change: database is locked.");
        QTest::newRow("address in the details, 300 px dialog")
            << "dialog" << 300 << QStringLiteral("The bookmark could not be saved.")
            << QStringLiteral("Its address https://example.com/%1 stays in the window.").arg(kLongName);
        QTest::newRow("name that looks like markup, 300 px dialog")
            << "dialog" << 300 << QStringLiteral("The category \"<b>%1</b>\" could not be deleted.").arg(kLongName)
            << QString();
    }
    void aWordWiderThanTheBarWrapsInsideItself()
    {
        QFETCH(QString, window);
        QFETCH(int, width);
        QFETCH(QString, text);
        QFETCH(QString, details);
        std::unique_ptr<QWidget> shown = windowOf(window, width);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        const int leastBefore = shown->minimumHeight();
        Notices::Notice notice;
        notice.key = QStringLiteral("test");
        notice.text = text;
        notice.details = details;
        NoticeBar *bar = Notices::show(shown.get(), notice);
        QVERIFY(bar);
        QCOMPARE(bar->window(), shown.get());
        QList<QLabel *> labels{bar->findChild<QLabel *>(QStringLiteral("textLabel"))};
        if (!details.isEmpty())
            labels << bar->findChild<QLabel *>(QStringLiteral("detailsLabel"));
        for (QLabel *label : labels) {
            QVERIFY(label);
            // Shown as typed: a name is never taken for markup.
            QVERIFY(label->text() == text || label->text() == details);
            // It asks for the room its whole text needs, and gets it.
            QTRY_VERIFY2(label->isVisible() && label->heightForWidth(label->width()) >= neededHeight(label)
                             && label->height() >= label->heightForWidth(label->width()),
                         qPrintable(QStringLiteral("%1: %2 px high at %3 px, asks for %4, needs %5")
                                        .arg(label->objectName())
                                        .arg(label->height())
                                        .arg(label->width())
                                        .arg(label->heightForWidth(label->width()))
                                        .arg(neededHeight(label))));
            // Within the window, and painted down to its last line (the
            // text stands in the middle of the label's height).
            QVERIFY(label->mapTo(shown.get(), QPoint(label->width(), 0)).x() <= shown->width());
            QVERIFY(label->mapTo(shown.get(), QPoint(0, label->height())).y() <= shown->height());
            const int textBottom = (label->height() + label->heightForWidth(label->width())) / 2;
            QVERIFY(lowestInkRow(label) > textBottom - 2 * label->fontMetrics().height());
        }
        // The window asks for no more room than the bar needs at its width:
        // the word wrapped at the window's least width would have it taller
        // than the screen.
        const NoticeArea *area = NoticeArea::of(shown.get());
        QVERIFY(area);
        QTRY_VERIFY2(shown->minimumHeight() <= leastBefore + area->height() + 2 * area->fontMetrics().height(),
                     qPrintable(QStringLiteral("at least %1 px high, %2 before the bar, the bar %3")
                                    .arg(shown->minimumHeight())
                                    .arg(leastBefore)
                                    .arg(area->height())));
        QCOMPARE(shown->width(), width);
    }

    // Four bars with headings of two lines stack above a main window's
    // form: each bar keeps every line of its heading and its details (the
    // form below gives way, and scrolls where the screen is too low for
    // both), and the window stays within the screen.
    void stackedBarsKeepTheirHeadingsWhole_data()
    {
        QTest::addColumn<int>("formHeight"); // the least height of the form below the bars
        QTest::addColumn<int>("windowHeight");
        QTest::newRow("a form of a list and fields, window at its least height") << 150 << 300;
        QTest::newRow("a form almost as high as the screen") << 700 << 700;
    }
    void stackedBarsKeepTheirHeadingsWhole()
    {
        QFETCH(int, formHeight);
        QFETCH(int, windowHeight);
        QMainWindow window;
        auto *form = new QWidget;
        auto *column = new QVBoxLayout(form);
        auto *list = new QListWidget;
        list->setMinimumHeight(formHeight - 60);
        column->addWidget(list);
        column->addWidget(new QLineEdit);
        window.setCentralWidget(NoticeArea::wrap(form, &window));
        window.resize(500, windowHeight);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect room = window.screen()->availableGeometry();
        QCOMPARE(room.height(), 800); // the offscreen platform's screen

        for (int i = 0; i < NoticeArea::kMaxBars; ++i) {
            Notices::Notice notice;
            notice.key = QStringLiteral("store %1").arg(i);
            notice.text = QStringLiteral("The changes to the to-do \"Pour the concrete of the second floor\" "
                                         "could not be saved (%1).")
                              .arg(i + 1);
            notice.details = QStringLiteral("The journal database did not accept the change: database is locked.");
            QVERIFY(Notices::show(&window, notice));
        }
        const NoticeArea *area = NoticeArea::of(&window);
        QVERIFY(area);
        QCOMPARE(area->bars().size(), NoticeArea::kMaxBars);
        for (NoticeBar *bar : area->bars()) {
            auto *heading = bar->findChild<QLabel *>(QStringLiteral("textLabel"));
            auto *details = bar->findChild<QLabel *>(QStringLiteral("detailsLabel"));
            QVERIFY(heading && details);
            // Two lines of heading at the bar's width: the case at hand.
            QTRY_VERIFY(heading->isVisible()
                        && heading->heightForWidth(heading->width()) >= 2 * heading->fontMetrics().lineSpacing());
            for (const QLabel *label : {heading, details}) {
                QTRY_VERIFY2(label->height() >= label->heightForWidth(label->width()),
                             qPrintable(QStringLiteral("%1: %2 px high at %3 px, needs %4")
                                            .arg(label->objectName())
                                            .arg(label->height())
                                            .arg(label->width())
                                            .arg(label->heightForWidth(label->width()))));
                // Nothing of it lies under the next label or outside the window.
                QVERIFY(label->visibleRegion() == QRegion(label->rect()));
            }
            QVERIFY(heading->geometry().bottom() < details->geometry().top());
        }
        QCOMPARE(ClippedLabels::first(&window), QString());
        QVERIFY2(room.contains(window.frameGeometry()), qPrintable(QStringLiteral("%1 px high on a screen of %2")
                                                                       .arg(window.frameGeometry().height())
                                                                       .arg(room.height())));
        // The form keeps the least height it needs, scrolled where the screen is too low.
        QVERIFY(list->height() >= formHeight - 60);
    }

    // A bar takes its room from no label of its dialog: shown at the
    // height its wrapped labels need, the dialog grows by what the bar
    // needs (no wider, and within the screen), and every label keeps all
    // its lines, wherever it sits.
    void aBarLeavesTheDialogsLabelsWhole_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("extraHeight"); // made taller than it needs by the writer
        QTest::newRow("label above a field") << "plain" << 0;
        QTest::newRow("label on a page of a group box") << "pages" << 0;
        QTest::newRow("label above a field, dialog made taller") << "plain" << 200;
        QTest::newRow("label on a page, dialog made taller") << "pages" << 200;
    }
    void aBarLeavesTheDialogsLabelsWhole()
    {
        QFETCH(QString, form);
        QFETCH(int, extraHeight);
        QDialog dialog;
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        for (int field = 0; field < 3; ++field) {
            auto *label = new QLabel(QStringLiteral("A caption that takes more than one line at the dialog's "
                                                    "width, above field %1, which the writer reads whole.")
                                         .arg(field + 1));
            label->setWordWrap(true);
            column->addWidget(label);
            column->addWidget(new QLineEdit);
        }
        auto *outer = new QGridLayout(&dialog);
        if (form == QLatin1String("pages")) {
            auto *frame = new QGroupBox(QStringLiteral(" "));
            auto *pages = new QStackedLayout(frame);
            pages->addWidget(page);
            pages->addWidget(new QWidget);
            outer->addWidget(new QListWidget, 0, 0);
            outer->addWidget(frame, 0, 1);
        } else {
            outer->addWidget(page, 0, 0);
        }
        outer->addWidget(new QPushButton(QStringLiteral("Close")), 1, 1, Qt::AlignRight);
        dialog.resize(360, 10);
        dialog.resize(360, dialog.heightForWidth(360) + extraHeight);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(ClippedLabels::first(&dialog), QString());
        const int before = dialog.height();

        Notices::Notice notice;
        notice.key = QStringLiteral("test");
        notice.text = QStringLiteral("The number of letters must be a whole number greater than 0.");
        notice.details = QStringLiteral("Nothing was saved; the field keeps what you typed.");
        QVERIFY(Notices::show(&dialog, notice));
        QTRY_COMPARE(ClippedLabels::first(&dialog), QString());
        QCOMPARE(dialog.width(), 360);
        QVERIFY(dialog.height() <= dialog.screen()->availableGeometry().height());
        if (extraHeight > 0) // room enough: it keeps its height
            QCOMPARE(dialog.height(), before);
        for (QLineEdit *field : dialog.findChildren<QLineEdit *>())
            QVERIFY(field->mapTo(&dialog, QPoint(0, field->height())).y() <= dialog.height());
    }

    void theKeyboardNeverFallsIntoABar_data()
    {
        QTest::addColumn<bool>("hide");
        QTest::newRow("the button with the keyboard disabled") << false;
        QTest::newRow("the button with the keyboard hidden") << true;
    }

    // The button that has the keyboard is disabled or hidden while the
    // window works, a bar showing after it in the Tab chain: the keyboard
    // rests on the window, never in the bar, and a space closes nothing.
    void theKeyboardNeverFallsIntoABar()
    {
        QFETCH(bool, hide);
        DialogWithBar shown;
        QVERIFY(shown.show());
        QDialog &dialog = shown.dialog;
        QLineEdit *field = shown.field;
        QPushButton *button = shown.button;
        NoticeBar *bar = shown.bar;
        button->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), button);

        if (hide)
            button->hide();
        else
            button->setEnabled(false);
        QCoreApplication::processEvents();
        QVERIFY(!bar->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(&dialog, Qt::Key_Space);
        QVERIFY(bar->isVisible());

        // The writer may still move into the bar with Tab.
        field->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::keyClick(field, Qt::Key_Tab);
        QTRY_VERIFY(bar->isAncestorOf(QApplication::focusWidget()));
    }

    void theKeyboardComesBackToTheWindowNotABar_data()
    {
        QTest::addColumn<bool>("writerInBar");
        QTest::newRow("the button with the keyboard hidden while another window worked") << false;
        QTest::newRow("the writer had moved into the bar") << true;
    }

    // Another window works over the dialog (a long store's progress box),
    // and the button that had the dialog's keyboard is hidden meanwhile, a
    // bar shown after it in the Tab chain; once the other window goes, the
    // dialog is active again and Qt looks for the next widget of its chain:
    // the keyboard rests on the window, never in the bar, unless the writer
    // had moved into the bar, where it comes back.
    void theKeyboardComesBackToTheWindowNotABar()
    {
        QFETCH(bool, writerInBar);
        DialogWithBar shown;
        QVERIFY(shown.show());
        QDialog &dialog = shown.dialog;
        QPushButton *button = shown.button;
        NoticeBar *bar = shown.bar;
        if (writerInBar) {
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Tab);
            QTRY_VERIFY(bar->isAncestorOf(QApplication::focusWidget()));
        } else {
            button->setFocus(Qt::MouseFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), button);
        }

        QWidget work;
        work.setGeometry(dialog.geometry().translated(40, 40));
        work.show();
        work.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&work));
        if (!writerInBar)
            button->hide();
        work.hide();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCoreApplication::processEvents();
        if (writerInBar) {
            QTRY_VERIFY(bar->isAncestorOf(QApplication::focusWidget()));
            return;
        }
        QVERIFY(!bar->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(&dialog, Qt::Key_Space);
        QVERIFY(bar->isVisible());
    }
};

MERIDANE_TEST_MAIN(TestNoticeBar)
#include "tst_noticebar.moc"
