#include "journals/pagesizenote.h"

#include "base/bytesize.h"
#include "journals/webeditview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
// What the note keeps of the text typed into a held page: the last words.
constexpr qsizetype kMaxNotTaken = 2000;
} // namespace

PageSizeNote::PageSizeNote(WebEditView *page, QWidget *parent)
    : QFrame(parent)
    , m_page(page)
{
    setObjectName(QStringLiteral("pageSizeNote"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("pageSizeText"));
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setForegroundRole(QPalette::ToolTipText);
    row->addWidget(m_text, 1);
    m_spread = new QPushButton(tr("Spread over Pages"), this);
    m_spread->setObjectName(QStringLiteral("spreadPageButton"));
    // Typing meant for the page never presses it: it takes the keyboard
    // only when the writer tabs to it, and no key of its own.
    m_spread->setFocusPolicy(Qt::TabFocus);
    m_spread->setAutoDefault(false);
    m_spread->hide();
    row->addWidget(m_spread, 0, Qt::AlignTop);
    connect(m_spread, &QPushButton::clicked, this, &PageSizeNote::spreadRequested);
    connect(page, &WebEditView::pageBytesChanged, this, &PageSizeNote::follow);
    follow(page->pageBytes());
}

void PageSizeNote::showHeld(qint64 heldBytes, qint64 shownBytes, bool offerSpread)
{
    m_held = true;
    m_heldBytes = heldBytes;
    m_shownBytes = shownBytes;
    m_notTaken.clear();
    m_spread->setVisible(offerSpread);
    showHeldText();
    show();
}

void PageSizeNote::addNotTaken(const QString &typed)
{
    if (!m_held || typed.isEmpty())
        return;
    m_notTaken += typed;
    if (m_notTaken.size() > kMaxNotTaken)
        m_notTaken = m_notTaken.right(kMaxNotTaken);
    showHeldText();
}

void PageSizeNote::release()
{
    if (!m_held)
        return;
    m_held = false;
    m_notTaken.clear();
    m_spread->hide();
    follow(m_page->pageBytes());
}

void PageSizeNote::showHeldText()
{
    QString text =
        tr("This page holds %1, more than the %2 a page may hold: so large a page cannot take typing "
           "without losing it. It is shown read-only, and only its beginning (%3).")
            .arg(ByteSize::textBeside(m_heldBytes, WebEditView::maxPageBytes()),
                 ByteSize::textBeside(WebEditView::maxPageBytes(), m_heldBytes), ByteSize::text(m_shownBytes));
    if (m_spread->isVisibleTo(this))
        text += QLatin1Char(' ')
                + tr("Spread it over pages within the limit to read and edit all of it; every word is kept.");
    if (!m_notTaken.isEmpty())
        text += QLatin1Char('\n') + tr("Typed here and not taken: %1").arg(m_notTaken);
    m_text->setText(text);
}

void PageSizeNote::follow(qint64 pageBytes)
{
    if (m_held)
        return;
    if (pageBytes <= WebEditView::maxPageBytes()) {
        hide();
        return;
    }
    m_text->setText(tr("This page holds %1, more than the %2 a page may hold: typing into it lags, and nothing can "
                       "be pasted into it. Move part of its text to a new page to edit it at full speed.")
                        .arg(ByteSize::textBeside(pageBytes, WebEditView::maxPageBytes()),
                             ByteSize::textBeside(WebEditView::maxPageBytes(), pageBytes)));
    show();
}
