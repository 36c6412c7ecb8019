#pragma once
#include <QColor>
#include <QHash>
#include <QSyntaxHighlighter>

// Colours HTML source in a plain-text view: DOCTYPE declarations, entity
// references, tags, comments, attribute names and attribute values. A small
// state machine scans each line once; the state at the end of a line is kept
// with its block, so comments, declarations and tags may span lines.
class Highlighter : public QSyntaxHighlighter
{
public:
    // The constructs, numbered as their colours are looked up.
    enum Construct { Doctype = 0, Entity = 1, Tag = 2, Comment = 3, AttributeName = 4, AttributeValue = 5 };

    explicit Highlighter(QTextDocument *document);

protected:
    void highlightBlock(const QString &text) override;

private:
    // Where the scan stands; kept as the block state (anything else is text).
    enum State {
        InText = -1,
        InDoctype = 0,
        InComment = 1,
        TagOpened = 2,
        InTagName = 3,
        InsideTag = 4,
        InAttributeName = 5,
        InSingleQuotedValue = 6,
        InDoubleQuotedValue = 7,
        BeforeValue = 8,
    };

    void colour(int start, int count, Construct construct);

    QHash<int, QColor> m_colours;
};
