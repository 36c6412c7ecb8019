#pragma once
#include "widgets/keptdate.h"
#include "widgets/kepttext.h"

#include <QDate>
#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTextBrowser;
class QTextEdit;

// The settings of the big-day box of the journal manager: whether it shows,
// the date, the phrase (which may carry HTML) and a picture, with a preview
// built as the box is. Stored (through the cache's start-up values) only on
// OK; a store that fails says so and leaves the dialog open.
//
// Another window may store the settings while this one is open: OK stores
// the settings the writer changed here and leaves the others as they are
// stored by then; a setting changed in both is asked about (SaveMerge). The
// date and the phrase are one setting there: the box reads them together.
class DialogBigday : public QDialog
{
    Q_OBJECT
public:
    explicit DialogBigday(QWidget *parent);

    // The box's HTML: the picture, the days until or since the big day and
    // the phrase. The picture address is escaped; the phrase is the writer's
    // own markup and goes in as it is (the box runs no script).
    static QString boxHtml(const QDate &bigDay, const QDate &today, const QString &phrase, const QString &image);

public Q_SLOTS:
    void accept() override;
    void getFileName();
    void refreshPreview();

private:
    // The date as stored: the field cannot show every stored text (another
    // shape, none, a day before its floor), which then stays as it is until
    // the writer picks a day.
    QString dateText() const;

    QCheckBox *m_displayBox = nullptr;
    bool m_displayShown = false;
    QDateEdit *m_dateField = nullptr;
    KeptDate m_bigDay; // the stored date until the writer changes the field
    QString m_dateTextShown;
    QDate m_dateShown;
    QLineEdit *m_imageField = nullptr;
    QTextEdit *m_phraseField = nullptr;
    // The stored picture and phrase until the writer changes their fields.
    KeptText m_image;
    KeptText m_phrase;
    QLabel *m_phraseLabel = nullptr;
    QTextBrowser *m_preview = nullptr;
};
