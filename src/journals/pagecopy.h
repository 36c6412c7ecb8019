#pragma once
// The copy of a page's HTML that a page view keeps on the program's side,
// handed over in pieces: a copy serialises only what changed since the copy
// before it, so that copying a page of megabytes every few seconds costs the
// renderer (and the writer's typing) almost nothing.
//
// The page's HTML is split where its content lies: the children of the
// deepest element that holds the whole content (the body, or a single
// wrapper in it such as a table's body) are the pieces; the HTML before and
// after them is the prefix and the suffix. A script in the page (script())
// notes which pieces the edits since the last copy touched, and the copy
// request (request()) answers with those pieces only, or with all of them
// when anything outside them changed. Each answer names the document and
// the copy it builds on; an answer that does not build on the copy held is
// refused (apply() false), and the next request then asks for all pieces.
// A script of the program's own in the page may also make the next copy by
// itself (window.__meridaneCopy.next(whole)): it builds on the last copy
// made, whoever asked for it, for a program that takes every copy in the
// order they are made.
// prefix + pieces + suffix is exactly what the engine serialises as the
// document: its doctype, a line break and the root element's outer HTML.
#include <QString>
#include <QStringList>
#include <QVariant>

class PageCopy
{
public:
    // Script text for every document of the page, in the program's script
    // world: defines the page's side of the copies.
    static QString script();
    // A script expression whose value is the answer to hand to apply():
    // pieces relative to the copy held now, or the whole page when the page
    // has no script of the copies (then plain HTML).
    QString request() const;

    // Takes an answer of request(); false when it does not fit the copy held
    // (nothing is changed then, and the next request asks for everything).
    bool apply(const QVariant &answer);
    // Forgets the pieces: the next request asks for the whole page (a new
    // document).
    void clear();
    // The HTML of the page as last applied.
    QString html() const;
    // Whether pieces are held that a copy may build on.
    bool holdsPieces() const { return !m_token.isEmpty(); }

private:
    QString m_token;     // the document's own mark (empty: nothing held)
    qint64 m_serial = 0; // the copy held
    QString m_prefix;
    QStringList m_pieces;
    QString m_suffix;
};
