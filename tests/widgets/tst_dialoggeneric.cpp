// The generic name-and-description dialog: which fields show, what the
// setters and getters hold, selection, where Tab goes and how the buttons
// end the dialog.
#include "tabwalk.h"
#include "testmain.h"
#include "widgetfinder.h"

#include "widgets/dialoggeneric.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

// Drives a DialogGeneric through its setters and getters and through simulated keys and clicks,
// then checks what it shows, gives back and reports as edited. The static helpers turn a field
// number from 1 to 6 into the matching setter, getter or widget, so that one test body can run
// over several fields; they reach the widgets through the order of the captions and their buddies.
// Tests that call exec() queue their input on a zero timer first, because exec() does not return
// until the dialog ends. The others act on the dialog directly, and call show() where visibility
// or the window's focus matters.
class TestDialogGeneric : public QObject
{
    Q_OBJECT

    // Captions in layout order: the information label, then fields 1 to 6.
    static QList<QLabel *> captions(DialogGeneric &dialog) { return dialog.findChildren<QLabel *>(); }
    // The caption's index equals the field number because label 0 is the information label. For
    // field 3 the buddy is a QTextEdit and the cast gives null, so callers use this for fields 1,
    // 2, 4, 5 and 6 and take multiLine() for the third.
    static QLineEdit *line(DialogGeneric &dialog, int field)
    {
        return qobject_cast<QLineEdit *>(captions(dialog).at(field)->buddy());
    }
    // The search is by type alone, so it relies on field 3 being the one QTextEdit in the dialog;
    // captionMovesTheFocusToItsField() ties the result to the third caption.
    static QTextEdit *multiLine(DialogGeneric &dialog) { return dialog.findChild<QTextEdit *>(); }
    static QPushButton *button(DialogGeneric &dialog, const QString &text)
    {
        return findButton<QPushButton>(&dialog, text);
    }
    // Any number outside 2 to 6 lands on field 1 through the default branch, without an error.
    // Callers therefore have to keep their loops within 1 to 6. Giving a field a caption is also
    // what makes it show.
    static void setLabel(DialogGeneric &dialog, int field, const QString &text)
    {
        switch (field) {
        case 2: dialog.setLabel2(text); break;
        case 3: dialog.setLabel3(text); break;
        case 4: dialog.setLabel4(text); break;
        case 5: dialog.setLabel5(text); break;
        case 6: dialog.setLabel6(text); break;
        default: dialog.setLabel1(text); break;
        }
    }
    static void setText(DialogGeneric &dialog, int field, const QString &text)
    {
        switch (field) {
        case 2: dialog.setText2(text); break;
        case 3: dialog.setText3(text); break;
        case 4: dialog.setText4(text); break;
        case 5: dialog.setText5(text); break;
        case 6: dialog.setText6(text); break;
        default: dialog.setText1(text); break;
        }
    }
    // Uses the same numbering and the same default as setText(), so a text set under one number is
    // read back from the same field.
    static QString text(DialogGeneric &dialog, int field)
    {
        switch (field) {
        case 2: return dialog.getText2();
        case 3: return dialog.getText3();
        case 4: return dialog.getText4();
        case 5: return dialog.getText5();
        case 6: return dialog.getText6();
        default: return dialog.getText1();
        }
    }
    // Gives the plain QWidget for each of the six fields, the text field included, for tests that
    // need no more than focus, visibility or a target for keys.
    static QWidget *fieldWidget(DialogGeneric &dialog, int field)
    {
        return captions(dialog).at(field)->buddy();
    }

private Q_SLOTS:
    void startsWithFieldOneOnlyAndNoTitle()
    {
        QWidget owner;
        DialogGeneric dialog(&owner);
        // isVisible() is false for the children of a window that has not been shown, so the checks
        // below tell shown from hidden fields only after this call.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        QCOMPARE(dialog.windowTitle(), QString());
        const QList<QLabel *> labels = captions(dialog);
        // One information label and six captions. findChildren() also returns hidden labels, which
        // is why the index stays equal to the field number when most fields are not shown; an
        // additional label would shift the lookup in line() and fieldWidget().
        QCOMPARE(labels.size(), 7);
        QVERIFY(!labels[0]->isVisible());
        QVERIFY(labels[0]->wordWrap());
        QVERIFY(labels[1]->isVisible());
        QCOMPARE(labels[1]->text(), QStringLiteral("Label 1:"));
        QVERIFY(line(dialog, 1)->isVisible());
        for (int field = 2; field <= 6; ++field) {
            QVERIFY2(!labels[field]->isVisible(), qPrintable(QString::number(field)));
            QVERIFY(!fieldWidget(dialog, field)->isVisible());
            QVERIFY(labels[field]->wordWrap());
        }
        QVERIFY(qobject_cast<QTextEdit *>(fieldWidget(dialog, 3)));
        QVERIFY(button(dialog, QStringLiteral("OK"))->isVisible());
        QVERIFY(button(dialog, QStringLiteral("Cancel"))->isVisible());
    }

    // Labels 1 and 3 get a caption here, so fields 2, 4, 5 and 6 have to stay hidden, and so does
    // the information label.
    void showsExactlyTheLabelledFields()
    {
        QWidget owner;
        DialogGeneric dialog(&owner);
        dialog.setLabel1(QStringLiteral("&Name:"));
        dialog.setLabel3(QStringLiteral("&Description:"));
        dialog.setTitle(QStringLiteral("New Page"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        QCOMPARE(dialog.windowTitle(), QStringLiteral("New Page"));
        const QList<QLabel *> labels = captions(dialog);
        QCOMPARE(labels[1]->text(), QStringLiteral("&Name:"));
        QCOMPARE(labels[3]->text(), QStringLiteral("&Description:"));
        QVERIFY(labels[3]->isVisible());
        QVERIFY(multiLine(dialog)->isVisible());
        for (int field : {2, 4, 5, 6})
            QVERIFY(!fieldWidget(dialog, field)->isVisible());
        QVERIFY(!labels[0]->isVisible());

        // Hidden fields take no room: the dialog asks for far less height
        // than one showing every field.
        DialogGeneric full(&owner);
        // Field 1 shows without a caption of its own, so label 0 and captions 2 to 6 are enough to
        // bring up all seven rows. This dialog is never shown, since sizeHint() can be asked for
        // without that.
        full.setLabel0(QStringLiteral("Information"));
        for (int field = 2; field <= 6; ++field)
            setLabel(full, field, QStringLiteral("Caption:"));
        const int lineHeight = line(dialog, 1)->sizeHint().height();
        // The full dialog has four more line fields (2, 4, 5 and 6) besides the information label.
        // With a line field of 20 pixels it must ask for at least 80 pixels more, which fails if
        // hidden rows still hold their place.
        QVERIFY(dialog.sizeHint().height() + 4 * lineHeight <= full.sizeHint().height());
    }

    // A QLabel hands the focus to its buddy when the mnemonic in its text is pressed, such as the
    // N of "&Name:". The test checks the buddies themselves and presses no key; the information
    // label belongs to no field and has none.
    void captionMovesTheFocusToItsField()
    {
        QWidget owner;
        DialogGeneric dialog(&owner);
        const QList<QLabel *> labels = captions(dialog);
        for (int field = 1; field <= 6; ++field)
            QVERIFY(labels[field]->buddy());
        QCOMPARE(labels[3]->buddy(), multiLine(dialog));
        QVERIFY(!labels[0]->buddy());
    }

    void textsRoundTrip_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("labelled");
        for (int field = 1; field <= 6; ++field) {
            QTest::addRow("field %d shown", field) << field << true;
            // Field 1 gets no hidden row, as it shows even without a caption. That makes eleven
            // rows: six shown and five hidden.
            if (field != 1)
                QTest::addRow("field %d hidden", field) << field << false;
        }
    }
    void textsRoundTrip()
    {
        QFETCH(int, field);
        QFETCH(bool, labelled);
        QWidget owner;
        DialogGeneric dialog(&owner);
        if (labelled)
            setLabel(dialog, field, QStringLiteral("Caption:"));
        dialog.show();

        setText(dialog, field, QStringLiteral("first text"));
        // The second call has to replace the first text, not add to it. The umlaut, the quotes and
        // the tag must come back unchanged, so the text cannot be taken for markup on its way in
        // or out.
        setText(dialog, field, QStringLiteral("Größe \"quoted\" <b>"));
        QCOMPARE(text(dialog, field), QStringLiteral("Größe \"quoted\" <b>"));
        // Setting a text does not bring up a hidden field; a field without a caption still holds
        // and returns its text.
        QCOMPARE(fieldWidget(dialog, field)->isVisible(), labelled || field == 1);
        // Field 3 is left out because line() gives null for it. In the other fields the cursor
        // must stand behind the last character, where typing goes on.
        if (field != 3)
            QCOMPARE(line(dialog, field)->cursorPosition(), text(dialog, field).size());
    }

    void multiLineFieldKeepsLinesAndDropsFormatting()
    {
        QWidget owner;
        DialogGeneric dialog(&owner);
        dialog.setText3(QStringLiteral("line one\nline <i>two</i>"));
        QCOMPARE(dialog.getText3(), QStringLiteral("line one\nline <i>two</i>"));

        multiLine(dialog)->clear();
        // insertHtml() does create formatted text, unlike setText3() above, which kept its tags as
        // characters. What comes back is the bare text, without the bold and the colour.
        multiLine(dialog)->insertHtml(QStringLiteral("<b>bold</b> and <span style='color:red'>red</span>"));
        QCOMPARE(dialog.getText3(), QStringLiteral("bold and red"));
    }

    // A stored text longer than a line field holds by default (32,767
    // characters), ending in words that must not be lost.
    static QString longStoredText() { return QStringLiteral("0123456789").repeated(4000) + QStringLiteral(" the end"); }
    // Call this before exec(): the zero timer fires once the dialog's own event loop runs. The
    // dialog is also the timer's context object, so the click is dropped if the dialog is
    // destroyed first.
    static void clickOk(DialogGeneric &dialog)
    {
        QTimer::singleShot(0, &dialog, [&dialog] { QTest::mouseClick(button(dialog, "OK"), Qt::LeftButton); });
    }
    static void labelEveryField(DialogGeneric &dialog)
    {
        for (int field = 1; field <= 6; ++field)
            setLabel(dialog, field, QStringLiteral("Caption %1:").arg(field));
    }

    // OK never changes a stored text the writer left alone: not one longer
    // than a line field holds, nor line breaks and blanks a field writes in
    // its own way.
    void okKeepsUntouchedStoredTexts_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("stored");
        // The text is 4,000 times ten digits plus the eight characters of " the end", 40,008 in
        // all. Cut at 32,767 it would lose its last words, so each line field has to take more
        // than the QLineEdit default.
        for (int field = 1; field <= 6; ++field)
            QTest::addRow("field %d, 40,008 characters", field) << field << longStoredText();
        // QTextEdit gives U+00A0 back as a plain blank and U+2028 as a newline in its plain text.
        // A getter that only read the field would therefore return a different text from the one
        // stored.
        QTest::newRow("field 3, line breaks and blanks of elsewhere")
            << 3 << QStringLiteral("one\r\ntwo\u00a0three\u2028four\rfive\n");
        QTest::newRow("field 1, a line break") << 1 << QStringLiteral("one\ntwo");
    }
    void okKeepsUntouchedStoredTexts()
    {
        QFETCH(int, field);
        QFETCH(QString, stored);
        QWidget owner;
        DialogGeneric dialog(&owner);
        labelEveryField(dialog);
        setText(dialog, field, stored);
        // Selecting a text is not an edit, so in the rows for field 1 the stored text must still
        // come back as it was.
        dialog.setSelected(1);
        clickOk(dialog);
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));

        const QString back = text(dialog, field);
        // The sizes are compared first, so that a cut text fails with two short numbers before the
        // long texts are compared.
        QCOMPARE(back.size(), stored.size());
        QCOMPARE(back, stored);
    }

    // The writer edits the whole of a long stored text, and OK gives back
    // what the field then shows.
    void editedLongTextIsSavedAsEdited_data()
    {
        QTest::addColumn<int>("field");
        for (int field : {1, 3, 6})
            QTest::addRow("field %d", field) << field;
    }
    void editedLongTextIsSavedAsEdited()
    {
        QFETCH(int, field);
        QWidget owner;
        DialogGeneric dialog(&owner);
        labelEveryField(dialog);
        setText(dialog, field, longStoredText());
        // Capturing everything by reference works here because exec() below keeps this function,
        // and with it the locals, alive until the click on OK has ended the dialog.
        QTimer::singleShot(0, &dialog, [&] {
            QWidget *edit = fieldWidget(dialog, field);
            edit->setFocus();
            // In the text field End alone stops at the end of the line, while Ctrl+End goes to the
            // end of the whole text. A line field already has its cursor there after its text was
            // set. If the field were full at its length limit, the ten characters typed next would
            // be refused.
            QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(edit, QStringLiteral(", and more"));
            QTest::mouseClick(button(dialog, "OK"), Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(text(dialog, field), longStoredText() + QStringLiteral(", and more"));
    }

    // Which fields the writer edited, so that a caller writes back only
    // those: a field typed in is edited, one left alone or typed back to
    // its stored text is not (also one whose stored text the field shows
    // its own way); fields that do not exist never are.
    void tellsWhichFieldsWereEdited_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");  // at the end of the field
        QTest::addColumn<int>("backspaces"); // then
        QTest::addColumn<bool>("edited");
        // In the third row "stored" becomes "stored!" and one Backspace makes it "stored" again,
        // which counts as not edited. The answer thus depends on the text itself, and a mark set
        // at the first key would fail this row.
        for (int field = 1; field <= 6; ++field) {
            QTest::addRow("field %d, untouched", field) << field << "stored"
                                                        << "" << 0 << false;
            QTest::addRow("field %d, typed in", field) << field << "stored"
                                                       << "!" << 0 << true;
            QTest::addRow("field %d, typed and taken back", field) << field << "stored"
                                                                   << "!" << 1 << false;
        }
        QTest::newRow("field 3, line breaks of elsewhere, untouched")
            << 3 << QStringLiteral("one\r\ntwo\u2028three") << "" << 0 << false;
        QTest::newRow("field 1, 40,008 characters, untouched") << 1 << longStoredText() << "" << 0 << false;
        // Six backspaces remove the six letters of "stored". An empty field is an edit like any
        // other and must not be taken for one that was left alone.
        QTest::newRow("field 1, emptied") << 1 << "stored"
                                          << "" << 6 << true;
    }
    void tellsWhichFieldsWereEdited()
    {
        QFETCH(int, field);
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(int, backspaces);
        QFETCH(bool, edited);
        QWidget owner;
        DialogGeneric dialog(&owner);
        labelEveryField(dialog);
        // The other five fields hold a text as well, so the loop at the end can show that typing
        // in one field does not mark another as edited.
        for (int other = 1; other <= 6; ++other)
            setText(dialog, other, other == field ? stored : QStringLiteral("other"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QWidget *edit = fieldWidget(dialog, field);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(edit, typed);
        for (int i = 0; i < backspaces; ++i)
            QTest::keyClick(edit, Qt::Key_Backspace);
        for (int other = 1; other <= 6; ++other)
            QCOMPARE(dialog.wasEdited(other), other == field && edited);
        // 0 and 7 lie just outside the fields on either side and must give false.
        QVERIFY(!dialog.wasEdited(0));
        QVERIFY(!dialog.wasEdited(7));
    }

    // Undo takes back what the writer typed and stops at the stored text: it
    // never empties the field.
    void undoStopsAtTheStoredText_data()
    {
        // One row for each kind of field, since QLineEdit and QTextEdit each keep an undo history
        // of their own.
        QTest::addColumn<int>("field");
        QTest::addRow("line field") << 1;
        QTest::addRow("text field") << 3;
    }
    void undoStopsAtTheStoredText()
    {
        QFETCH(int, field);
        QWidget owner;
        DialogGeneric dialog(&owner);
        labelEveryField(dialog);
        setText(dialog, field, QStringLiteral("stored"));
        QWidget *edit = fieldWidget(dialog, field);
        QTest::keyClicks(edit, QStringLiteral(" typed"));
        QCOMPARE(text(dialog, field), QStringLiteral("stored typed"));
        // " typed" has six characters. Even if each one is undone by itself, two of the eight
        // presses are left over, and those must not take back the setting of "stored".
        for (int i = 0; i < 8; ++i)
            QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(text(dialog, field), QStringLiteral("stored"));
    }

    void selectsTheWholeTextOfOneField_data()
    {
        QTest::addColumn<int>("field");
        // 0 and 7 name no field, and for them the test expects no selection in any of the six.
        for (int field = 0; field <= 7; ++field)
            QTest::addRow("%d", field) << field;
    }
    void selectsTheWholeTextOfOneField()
    {
        QFETCH(int, field);
        QWidget owner;
        DialogGeneric dialog(&owner);
        for (int f = 1; f <= 6; ++f)
            setText(dialog, f, QStringLiteral("text %1").arg(f));
        // No captions are set and the dialog is not shown, so the selection also has to work on
        // fields that are hidden.
        dialog.setSelected(field);

        for (int f = 1; f <= 6; ++f) {
            const QString selected = f == 3 ? multiLine(dialog)->textCursor().selectedText()
                                            : line(dialog, f)->selectedText();
            QCOMPARE(selected, f == field ? QStringLiteral("text %1").arg(f) : QString());
        }
    }

    void informationLabelShowsMarkup()
    {
        QWidget owner;
        DialogGeneric dialog(&owner);
        dialog.setLabel0(QStringLiteral("Copy of:<br><b>Travel Journal</b>"));
        dialog.show();
        QLabel *info = captions(dialog).at(0);
        QVERIFY(info->isVisible());
        // With Qt::AutoText the label decides by its content, and mightBeRichText() is the test Qt
        // applies for that. Both checks together mean that the line break and the bold name are
        // rendered.
        QCOMPARE(info->textFormat(), Qt::AutoText);
        QVERIFY(Qt::mightBeRichText(info->text()));
        QVERIFY(info->wordWrap());
    }

    // A field's caption may quote a writer's name: it shows as written, never
    // as markup.
    void captionsShowAsWritten()
    {
        QWidget owner;
        DialogGeneric dialog(&owner);
        const QString caption = QStringLiteral("Name (for the collection '<b>Bold</b> ideas') :");
        for (int field = 1; field <= 6; ++field)
            setLabel(dialog, field, caption);
        for (int field = 1; field <= 6; ++field) {
            QLabel *label = captions(dialog).at(field);
            QCOMPARE(label->text(), caption);
            // text() returns the same string whatever the format, so the comparison above does not
            // prove how it is drawn. Qt::PlainText is what keeps the <b> from being read as a tag.
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
    }

    // Tab from the name goes into the description and on from there to OK
    // and Cancel, as the writer presses it: the description takes no tab
    // character, and Return on OK ends the dialog with the texts typed.
    void tabGoesFromTheDescriptionToTheButtons_data()
    {
        QTest::addColumn<QString>("description"); // typed before Tab
        QTest::newRow("empty description") << QString();
        QTest::newRow("typed description") << QStringLiteral("words");
        QTest::newRow("description of two lines") << QStringLiteral("one\ntwo");
    }
    void tabGoesFromTheDescriptionToTheButtons()
    {
        QFETCH(QString, description);
        QWidget owner;
        DialogGeneric dialog(&owner);
        dialog.setTitle(QStringLiteral("New Project"));
        dialog.setLabel1(QStringLiteral("Name:"));
        dialog.setLabel3(QStringLiteral("Description:"));
        dialog.show();
        dialog.activateWindow();
        // The keys below go to the window, and Qt passes them on to its focus widget. Without an
        // active window focusWidget() would be null and the comparisons would fail.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));

        QLineEdit *name = line(dialog, 1);
        name->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), name);
        // A range loop over a bare string literal would also visit its closing zero and send it as
        // a key; the QByteArray ends after the last letter.
        for (const char letter : QByteArrayLiteral("Field notes"))
            QTest::keyClick(dialog.windowHandle(), letter);
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), multiLine(dialog));
        // Return inside the description has to start a new line and not press a button, which the
        // row of two lines checks. toLatin1() is enough because the rows hold only ASCII letters.
        for (const QChar letter : description) {
            if (letter == QLatin1Char('\n'))
                QTest::keyClick(dialog.windowHandle(), Qt::Key_Return);
            else
                QTest::keyClick(dialog.windowHandle(), letter.toLatin1());
        }
        const QList<QWidget *> met = TabWalk::from(multiLine(dialog), 2);
        QCOMPARE(met.size(), 2);
        QCOMPARE(met.at(0), button(dialog, QStringLiteral("OK")));
        QCOMPARE(met.at(1), button(dialog, QStringLiteral("Cancel")));
        QCOMPARE(dialog.getText3(), description);

        // Back to OK, which takes Return.
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), button(dialog, QStringLiteral("OK")));
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Return);
        // The dialog was opened with show(), so there is no return value of exec() and the outcome
        // is read from result().
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.getText1(), QStringLiteral("Field notes"));
        QCOMPARE(dialog.getText3(), description);
    }

    void buttonsEndTheDialog_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << "OK" << int(QDialog::Accepted);
        QTest::newRow("Cancel") << "Cancel" << int(QDialog::Rejected);
        QTest::newRow("Escape") << "Escape" << int(QDialog::Rejected);
    }
    void buttonsEndTheDialog()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        QWidget owner;
        // The owner deletes the dialog at the end of the test. Until then it is read after exec()
        // has returned, so ending the dialog must not destroy it.
        auto *dialog = new DialogGeneric(&owner);
        dialog->setLabel3(QStringLiteral("Description:"));
        dialog->setText1(QStringLiteral("old name"));
        dialog->setSelected(1);

        int outcome = -1;
        QTimer::singleShot(0, dialog, [&] {
            // setFocus() without a reason leaves the selection of setSelected(1) in place. Typing
            // therefore replaces "old name" with "typed"; had the selection been lost, the field
            // would read "old nametyped".
            line(*dialog, 1)->setFocus();
            QTest::keyClicks(line(*dialog, 1), QStringLiteral("typed"));
            if (how == QLatin1String("Escape"))
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                button(*dialog, how)->click();
        });
        outcome = dialog->exec();

        QCOMPARE(outcome, result);
        QVERIFY(!dialog->isVisible());
        // Typing replaced the selected name; the text stays after closing
        // whichever way the dialog ended.
        QCOMPARE(dialog->getText1(), QStringLiteral("typed"));
        QCOMPARE(dialog->parent(), &owner);
    }
};

MERIDANE_TEST_MAIN(TestDialogGeneric)
#include "tst_dialoggeneric.moc"
