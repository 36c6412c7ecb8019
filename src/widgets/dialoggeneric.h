#pragma once
#include "widgets/kepttext.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

// The modal form through which windows ask for a name, a description and a
// few more short texts. The caller labels the fields it needs (a field shows
// once its label is set), fills them for a properties dialog, runs it (OwnDialogs::exec()) and
// reads the fields back after "OK". The dialog validates and stores nothing.
// A field the writer left alone gives back exactly the text set into it, so
// a caller that writes every field back changes nothing the writer did not
// edit (a line field alone would end a long text at 32,767 characters).
class DialogGeneric : public QDialog
{
    Q_OBJECT
public:
    explicit DialogGeneric(QWidget *parent);

    void setTitle(const QString &title);
    void setLabel0(const QString &text);
    void setLabel1(const QString &text);
    void setLabel2(const QString &text);
    void setLabel3(const QString &text);
    void setLabel4(const QString &text);
    void setLabel5(const QString &text);
    void setLabel6(const QString &text);

    void setText1(const QString &text);
    void setText2(const QString &text);
    void setText3(const QString &text);
    void setText4(const QString &text);
    void setText5(const QString &text);
    void setText6(const QString &text);

    QString getText1() const;
    QString getText2() const;
    QString getText3() const;
    QString getText4() const;
    QString getText5() const;
    QString getText6() const;

    // Whether the writer changed field 1 to 6 from the text set into it: a
    // caller that writes back only such fields leaves the others as the item
    // holds them when OK is pressed. Other numbers: false.
    bool wasEdited(int field) const;

    // Selects the whole text of field 1 to 6; other numbers do nothing.
    void setSelected(int field);

private:
    void showField(QLabel *label, QWidget *field, const QString &caption);

    QLabel *m_label0;
    QLabel *m_label1;
    QLabel *m_label2;
    QLabel *m_label3;
    QLabel *m_label4;
    QLabel *m_label5;
    QLabel *m_label6;
    QLineEdit *m_text1;
    QLineEdit *m_text2;
    QTextEdit *m_text3;
    QLineEdit *m_text4;
    QLineEdit *m_text5;
    QLineEdit *m_text6;
    // What setText1 to setText6 put into the fields, index 0 for field 1.
    KeptText m_kept[6];
    QDialogButtonBox *m_buttonBox;
    QPushButton *m_cancelButton;
    QPushButton *m_okButton;
};
