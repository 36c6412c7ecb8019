#pragma once
// A note above a page that is larger than a page may hold.
//
// A page stored so (by an older version, or by another program) is held
// read-only (HtmlEditor): the web engine cannot take typing into a page of
// many megabytes without losing it. The note says so, how much of the page
// is shown (its beginning), and what was typed into it and not taken; where
// the page's window can spread a page over pages within the limit, a button
// offers it (spreadRequested()).
//
// A page that grows past the limit as it is edited is still typed into:
// the note says that typing lags and nothing can be pasted, and goes once
// the page is small enough (as its copies show, see WebEditView::pageBytes()).
#include <QFrame>

class QLabel;
class QPushButton;
class WebEditView;

class PageSizeNote : public QFrame
{
    Q_OBJECT
public:
    // Follows the page's size; hidden while the page fits.
    PageSizeNote(WebEditView *page, QWidget *parent);

    // The page is held read-only: heldBytes as stored, of which the page
    // shows shownBytes of its beginning; with offerSpread, the button shows.
    // A size that reads as the limit to a tenth is followed by its bytes.
    void showHeld(qint64 heldBytes, qint64 shownBytes, bool offerSpread);
    // Text typed into the held page, which it did not take.
    void addNotTaken(const QString &typed);
    // The page is no longer held: the note follows its size again.
    void release();
    bool isHeld() const { return m_held; }
    // What was typed into the held page and not taken, as the note names it.
    QString notTaken() const { return m_notTaken; }

Q_SIGNALS:
    void spreadRequested();

private:
    void follow(qint64 pageBytes);
    void showHeldText();

    WebEditView *m_page = nullptr;
    QLabel *m_text = nullptr;
    QPushButton *m_spread = nullptr;
    bool m_held = false;
    qint64 m_heldBytes = 0;
    qint64 m_shownBytes = 0;
    QString m_notTaken;
};
