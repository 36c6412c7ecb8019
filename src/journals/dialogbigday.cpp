/*
 * Fills the fields from the cache when the dialog is built and, on OK, merges them with what is
 * stored by then. Three values of a setting meet in accept(): the one first shown, the one in the
 * field and the one stored now. The members that remember the shown values are therefore set
 * together with the fields and must not follow later edits. The date is compared and saved as
 * text, so that a stored text the date field cannot show survives an untouched dialog. The preview
 * is built from the current fields by boxHtml() and stores nothing.
 */
#include "journals/dialogbigday.h"
#include "base/formtextbox.h"
#include "base/safetextdocument.h"
#include "base/clock.h"
#include "base/notices.h"
#include "base/quotedtext.h"
#include "base/refusaltext.h"
#include "base/savemerge.h"
#include "storage/kvdbbuffer.h"
#include "base/seams.h"
#include "widgets/dateeditrange.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace {
// The text goes between the tags unescaped, so a caller that passes a literal "<" or "&" has to
// write it as an entity.
QLabel *smallNote(const QString &text, QWidget *parent)
{
    auto *note = new QLabel(QStringLiteral("<font size='small'>") + text + QStringLiteral("</font>"), parent);
    note->setWordWrap(true);
    return note;
}
} // namespace

// Works from its arguments alone, without fields or cache, so the result depends on the given
// "today" and not on the clock.
QString DialogBigday::boxHtml(const QDate &bigDay, const QDate &today, const QString &phrase, const QString &image)
{
    QString html = QStringLiteral("<center>");
    if (!image.isEmpty()) {
        QString address = image.toHtmlEscaped();
        // The address stands in a single-quoted attribute, and toHtmlEscaped() leaves the
        // apostrophe alone. Without this step a file such as "Ann's.png" would end the attribute
        // after "Ann".
        address.replace(QLatin1Char('\''), QLatin1String("&#39;"));
        html += QStringLiteral("<img src='") + address + QStringLiteral("'><br>");
    }
    // Positive while the day is still ahead: from 10 May to 15 May gives 5 and "5 Days Until",
    // from 16 May back to 15 May gives -1 and "1 Day Since". daysTo() gives 0 when either date is
    // invalid, which reads as "Today is the Day for".
    const qint64 days = today.daysTo(bigDay);
    if (days > 0)
        html += QStringLiteral("<h3>") + QString::number(days)
                + (days == 1 ? QStringLiteral(" Day Until </h3>") : QStringLiteral(" Days Until </h3>"));
    else if (days == 0)
        html += QStringLiteral("<h3> Today is the Day for </h3>");
    else
        html += QStringLiteral("<h3>") + QString::number(-days)
                + (days == -1 ? QStringLiteral(" Day Since </h3>") : QStringLiteral(" Days Since </h3>"));
    return html + phrase;
}

// The widgets are built first, then filled from the cache, and the preview is drawn last because
// it reads the filled fields.
DialogBigday::DialogBigday(QWidget *parent)
    : QDialog(parent)
{
    // Row 0: the picture.
    auto *imageGrid = new QGridLayout;
    auto *imageLabel = new QLabel(tr("Image path:"), this);
    m_imageField = new QLineEdit(this);
    m_imageField->setObjectName(QStringLiteral("imageField"));
    imageLabel->setBuddy(m_imageField);
    auto *selectButton = new QPushButton(tr("Select..."), this);
    imageGrid->addWidget(imageLabel, 0, 0);
    imageGrid->addWidget(m_imageField, 1, 0);
    imageGrid->addWidget(selectButton, 1, 1);
    imageGrid->addWidget(smallNote(tr("This is the optional image that will appear in the Big Day box"), this), 2, 0);

    // Row 1, left: display, phrase and date.
    auto *left = new QVBoxLayout;
    m_displayBox = new QCheckBox(tr("Display the Big Day box"), this);
    m_phraseLabel = new QLabel(tr("Phrase to be displayed:"), this);
    m_phraseField = new QTextEdit(this);
    m_phraseField->setObjectName(QStringLiteral("phraseField"));
    // Pasted text arrives without formatting, so the tags in the phrase are the ones visible in
    // the field.
    m_phraseField->setAcceptRichText(false);
    FormTextBox::tabMovesOn(m_phraseField); // Tab goes on to the date
    // What's This help is rendered as rich text, so the sample tags are written as entities to be
    // shown instead of applied.
    m_phraseField->setWhatsThis(tr("This phrase can include HTML tags. To have the same format as the date text, "
                                   "enclose your phrase in tags of '&lt;h3&gt;', e.g., &lt;h3&gt;My Phrase&lt;/h3&gt;"));
    m_phraseLabel->setBuddy(m_phraseField);
    auto *dateLabel = new QLabel(tr("Date of Big Day:"), this);
    m_dateField = new QDateEdit(this);
    m_dateField->setCalendarPopup(true);
    m_dateField->setDisplayFormat(QStringLiteral("ddd, MMM dd, yyyy"));
    // Day and month names stay English, such as "Fri, May 10, 2024", whatever the system's locale
    // is.
    m_dateField->setLocale(QLocale::c());
    DateEditRange::widen(m_dateField);
    dateLabel->setBuddy(m_dateField);
    left->addWidget(m_displayBox);
    left->addWidget(m_phraseLabel);
    left->addWidget(m_phraseField);
    left->addWidget(smallNote(tr("This phrase can include HTML tags."), this));
    left->addWidget(dateLabel);
    left->addWidget(m_dateField);
    left->addWidget(smallNote(tr("Date that something big has happened or will happen"), this));

    // Row 1, right: the preview.
    auto *previewGroup = new QGroupBox(tr("Preview of Big Day Box"), this);
    auto *previewColumn = new QVBoxLayout(previewGroup);
    auto *refreshButton = new QToolButton(previewGroup);
    refreshButton->setText(tr("Refresh The Preview"));
    m_preview = new QTextBrowser(previewGroup);
    // A phrase may contain links; a click on one must not replace the preview with the link's
    // target.
    m_preview->setOpenLinks(false);
    SafeTextDocument::install(m_preview); // the picture may name any file
    m_preview->setFixedHeight(260);
    m_preview->setMinimumWidth(160);
    previewColumn->addWidget(refreshButton);
    previewColumn->addWidget(m_preview);
    previewColumn->addStretch(10);

    // Row 2: OK and Cancel.
    auto *buttons = new QDialogButtonBox(Qt::Horizontal, this);
    QPushButton *ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(buttons);

    auto *grid = new QGridLayout(this);
    grid->addLayout(imageGrid, 0, 0, 1, 2);
    grid->addLayout(left, 1, 0);
    grid->addWidget(previewGroup, 1, 1);
    grid->addLayout(buttonRow, 2, 1);
    setWindowTitle(tr("Big Day Properties"));
    resize(640, 480);

    // The stored settings over the defaults.
    QDate date = Clock::now().date();
    QString phrase;
    QString image;
    // A placeholder that the refreshPreview() call at the end of the constructor replaces.
    m_preview->setHtml(QStringLiteral("Some text for display"));
    // The call fills the three variables through their pointers; what it leaves alone keeps the
    // default from above. Without a cache the box counts as not displayed.
    const bool display = gpBuf && gpBuf->getBigdayInfo(&date, &phrase, &image);
    m_displayBox->setChecked(display);
    m_displayShown = display;
    m_phrase.show(m_phraseField, phrase);
    m_image.show(m_imageField, image);
    // A stored date that is no date (another shape) shows as today and goes
    // back as it was stored unless the writer picks a date.
    m_dateTextShown = gpBuf ? gpBuf->getStartupValue(QStringLiteral("bigday_date")) : QString();
    m_bigDay.show(m_dateField, date.isValid() ? date : Clock::now().date());
    // Read back from the field, not taken from the date passed in, because the field may show
    // another day than the stored one. dateText() compares with the field, so both sides must come
    // from it.
    m_dateShown = m_dateField->date();

    connect(ok, &QPushButton::clicked, this, &DialogBigday::accept);
    connect(cancel, &QPushButton::clicked, this, &DialogBigday::reject);
    connect(refreshButton, &QToolButton::clicked, this, &DialogBigday::refreshPreview);
    connect(selectButton, &QPushButton::clicked, this, &DialogBigday::getFileName);
    refreshPreview();
}

// Runs at construction and on the refresh button; typing a phrase or choosing a picture leaves the
// preview as it was until then.
void DialogBigday::refreshPreview()
{
    m_preview->setHtml(boxHtml(m_bigDay.date(m_dateField), Clock::now().date(), m_phrase.text(m_phraseField),
                               m_image.text(m_imageField)));
}

void DialogBigday::getFileName()
{
    const QString current = m_imageField->text();
    QString start = QDir::currentPath();
    if (!current.isEmpty()) {
        const QUrl url(current);
        start = url.isLocalFile() ? url.toLocalFile() : QDir::current().absoluteFilePath(current);
    }
    const QString chosen = Seams::getOpenFileName(this, tr("Select File"), start,
                                                  tr("Image files (*.png *.gif *.jpg);;All files (*.*)"));
    // A cancelled choice keeps the picture that was set.
    if (!chosen.isEmpty())
        m_imageField->setText(QStringLiteral("file:///") + chosen);
}

QString DialogBigday::dateText() const
{
    // An unmoved field returns the stored text itself. If that text was empty, the field showed
    // today, and saving gives back the empty text instead of today's date. Moving to another day
    // and back again also counts as unmoved.
    if (m_dateField->date() == m_dateShown)
        return m_dateTextShown;
    return m_dateField->date().toString(QStringLiteral("yyyy-MM-dd"));
}

// Reads the stored settings anew, merges each with the fields, then saves the results in one call.
// The dialog closes after a successful save, or at once when there is no cache to save to.
void DialogBigday::accept()
{
    if (!gpBuf) {
        QDialog::accept();
        return;
    }
    // What is stored now: another window may have stored settings since
    // this dialog showed them.
    QDate nowDate;
    QString nowPhrase;
    QString nowImage;
    const bool nowDisplay = gpBuf->getBigdayInfo(&nowDate, &nowPhrase, &nowImage);
    // The raw text is fetched as well as the parsed date, since the merge below compares date
    // texts and a text that is no date would be lost in a QDate.
    const QString nowDateText = gpBuf->getStartupValue(QStringLiteral("bigday_date"));
    SaveMerge merge(this, windowTitle(), tr("settings"), windowTitle());
    const bool display =
        merge.pick(SaveMerge::fieldName(m_displayBox->text()), m_displayShown, m_displayBox->isChecked(), nowDisplay);
    // The date and the phrase are one value, read together in the box
    // ("5 Days Until" the phrase): a change to either is a change to the
    // Big Day, and the answer keeps or replaces both.
    using Day = std::pair<QString, QString>; // the date as stored, the phrase
    // Wording of one date-and-phrase pair for the merge's question. A date text that does not
    // parse as "yyyy-MM-dd" is shown as it is stored, so the writer can still tell the two sides
    // apart.
    const auto dayText = [](const Day &day) {
        const QDate date = QDate::fromString(day.first, QStringLiteral("yyyy-MM-dd"));
        return (date.isValid() ? MergeText::of(date) : MergeText::of(day.first)) + QStringLiteral(": ")
               + QuotedText::isolated(MergeText::of(day.second));
    };
    // With an untouched date, dateText() returns the same text as the shown one, so the pair
    // differs just when the day or the phrase was changed.
    const Day day = merge.pick(tr("Date and phrase of the Big Day"), Day(m_dateTextShown, m_phrase.stored()),
                               Day(dateText(), m_phrase.text(m_phraseField)), Day(nowDateText, nowPhrase),
                               std::equal_to<Day>(), dayText);
    // The label's text is passed again so that the question names the field as the dialog does.
    const QString image = m_image.merged(m_imageField, nowImage, merge, SaveMerge::fieldName(tr("Image path:")));
    if (!gpBuf->saveBigdayInfo(display, day.first, day.second, image)) {
        // Nothing was stored: the dialog stays with the writer's settings.
        Notices::saveRefused(this, tr("The Big Day settings could not be saved."),
                             RefusalText::changesNotAccepted(gpBuf->lastError()));
        return;
    }
    QDialog::accept();
}
