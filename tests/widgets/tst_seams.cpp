// The default seams' own dialogs, as the program shows them where no test
// answers: a box or dialog whose window goes while it is open (the window
// deleted meanwhile) goes with it, answers as cancelled, and the program
// goes on.
#include "modalanswer.h"
#include "testmain.h"

#include "base/seams.h"

#include <QPointer>
#include <QPrinter>
#include <QWidget>

class TestSeams : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Seams::resetAll(); }

    void aDialogWhoseWindowGoesAnswersAsCancelled_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("message box") << "message box";
        QTest::newRow("text") << "text";
        QTest::newRow("print") << "print";
    }
    void aDialogWhoseWindowGoesAnswersAsCancelled()
    {
        QFETCH(QString, dialog);
        QPointer<QWidget> window = new QWidget;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        bool shownOverIt = false;
        ModalAnswer windowGoes([&](QWidget *modal) {
            shownOverIt = modal->parentWidget() == window.data();
            delete window.data();
        });
        if (dialog == QLatin1String("message box")) {
            const QMessageBox::StandardButton answer =
                Seams::question(window, QStringLiteral("Delete"), QStringLiteral("Delete the folder?"),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
            QCOMPARE(answer, QMessageBox::NoButton);
        } else if (dialog == QLatin1String("text")) {
            QString typed = QStringLiteral("untouched");
            QVERIFY(!Seams::getText(window, QStringLiteral("Rename"), QStringLiteral("Name:"), QStringLiteral("F1"),
                                    &typed));
            QCOMPARE(typed, QStringLiteral("untouched"));
        } else {
            QPrinter printer;
            printer.setOutputFormat(QPrinter::PdfFormat);
            QVERIFY(!Seams::execPrintDialog(&printer, window));
        }
        QVERIFY(windowGoes.seen());
        QVERIFY(!window);
        QVERIFY(shownOverIt); // and went with it
        QVERIFY(!QApplication::activeModalWidget());
    }
};

MERIDANE_TEST_MAIN(TestSeams)
#include "tst_seams.moc"
