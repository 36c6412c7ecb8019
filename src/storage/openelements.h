#pragma once
// The elements open at each place of a page's HTML, as the browser's parser
// keeps them there (the end tags it implies, the formatting elements it
// moves across a block, the tags it drops), as far as a page of a spread
// needs them: what a cut there closes at the end of one page and opens
// again, with its attributes, at the start of the next. The open elements
// are a tree of nodes, a place's top node standing for the whole stack
// below it, so that the stack of every place a page may end is kept at
// once.
// The spread's own (pagespread.cpp and its parts): nothing outside storage
// includes it.
#include "storage/pagetokens.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace PageSpread {

// Elements nested deeper than this are not followed: the browser's parser
// keeps its tree no deeper either.
constexpr int kMaxDepth = 512;
// A start tag longer than this is opened again by its bare name.
constexpr qsizetype kMaxReopenedTag = 4096;

// The open elements of one HTML, which must outlive them. A stack is the
// index of its top node, -1 for none.
class OpenElements
{
public:
    // An open element; nodes never change once made, so that a stack kept
    // for a cut stays as it was (until keepOnly() or restore()).
    struct Node
    {
        int parent = -1;
        int depth = 1;
        qsizetype tagBegin = 0, tagEnd = 0;
        qsizetype nameBegin = 0, nameEnd = 0;
        quint64 key = 0;
        quint32 flags = 0;
        qsizetype afterBegin = 0, afterEnd = 0; // the head an html element holds, opened again with it
        qint64 openBytes = 0;                   // to open it and every element around it again
        qint64 closeBytes = 0;                  // to close it and every element around it
        bool foreign = false;                   // inside svg or math, where "/>" closes an element
        bool integration = false;               // of svg or math, holds HTML (foreignObject, mtext)
        // Whether a paragraph is open within reach of a start tag that
        // ends it (see inScope()), and whether a form is open: known at
        // once, however deep the page's markup.
        bool paragraphInScope = false;
        bool formattingInScope = false; // any formatting element, for an end tag of one
        bool inForm = false;
    };

    explicit OpenElements(QStringView html)
        : m_s(html)
    {
    }

    // The open elements after the token, as the browser's parser keeps them
    // (the end tags it implies included, as far as a page ever needs them).
    int apply(const Token &token, int top);
    // Whether the token, taken onto a page that starts at pageStart with
    // the elements of `top` open, shows something there: text, a picture
    // or another element without content, an element opened and closed on
    // it. The document's frame (html, head, body), comments and what shows
    // nothing of the head do not.
    bool shows(const Token &token, int top, qsizetype pageStart) const;
    // Whether the HTML holds, on this side of the open elements, text that
    // is no markup of svg or math (see foreign()).
    bool foreign(int top) const
    {
        return top >= 0 && m_nodes[size_t(top)].foreign && !m_nodes[size_t(top)].integration;
    }

    const Node &node(int index) const { return m_nodes[size_t(index)]; }
    int parent(int node) const { return m_nodes[size_t(node)].parent; }
    int depth(int top) const { return top < 0 ? 0 : m_nodes[size_t(top)].depth; }
    // The bytes, as stored, that open the elements of `top` again.
    qint64 openBytes(int top) const { return top < 0 ? 0 : m_nodes[size_t(top)].openBytes; }
    // The bytes of the end tags that close the elements of `top`.
    qint64 closeBytes(int top) const { return top < 0 ? 0 : m_nodes[size_t(top)].closeBytes; }
    // Whether the element is opened again as its start tag was written (a
    // long one goes by its bare name).
    bool reopensAsWritten(int node) const;
    // The start tag that opens the element again (an html element's head with it).
    QString reopenText(int node) const;
    // The end tag that closes the element.
    QString closeText(int node) const;
    // Whether a start tag has been applied yet.
    bool elementSeen() const { return m_elementSeen; }

    // Keeps the elements of `top` and nothing else, for a page that starts
    // with them open: the nodes made for the page before go, and their
    // room serves the next page's. Returns the stack, numbered anew.
    int keepOnly(int top);
    // Every node, to be restored().
    const std::vector<Node> &nodes() const { return m_nodes; }
    // The nodes as keepOnly() left them for a page; returns their stack.
    int restore(const std::vector<Node> &nodes);

private:
    int applyStart(const Token &token, int top);
    int push(const Token &token, int top, bool foreign);
    // A copy of the node, opened on `top` (its own bytes as they were).
    int pushCopy(int node, int top);
    int popThrough(int node, qsizetype end);
    // The stack without the node, the elements above it kept in their order
    // (within kMaxMovedPerPage; past it, closed with it).
    int removeFromStack(int node, int top, qsizetype end);
    // The stack after an end tag of a formatting element that crosses a
    // block: the element is closed where it stands and opened again inside
    // each block it crossed, as the browser's parser moves it.
    int adopt(int formatting, int top, qsizetype end);
    // Sets what a node knows of the elements around it (paragraphInScope,
    // formattingInScope, inForm) from its parent.
    void inherit(Node &node) const;
    enum class ScopeKind { Default, Button, ListItem, Table };
    // The nearest open element that `matches`, searched from the top as far
    // as the scope reaches; -1 when there is none within it.
    template<typename Matches>
    int inScope(int top, ScopeKind kind, Matches matches) const;
    // The open element an end tag closes, as the browser's parser finds it;
    // -1 when it closes none (the parser drops it).
    int closedBy(const Token &token, int top) const;
    // The open table, row, section, cell or caption that the table markup
    // of a start tag deals with, or -1 outside a table.
    int tableContext(int top) const;
    QStringView nodeName(int node) const
    {
        const Node &n = m_nodes[size_t(node)];
        return m_s.mid(n.nameBegin, n.nameEnd - n.nameBegin);
    }
    qint64 reopenBytes(int node) const;

    QStringView m_s;
    std::vector<Node> m_nodes;
    qsizetype m_moved = 0; // elements adopt() moved on the page under way (see kMaxMovedPerPage)
    bool m_elementSeen = false;
};

} // namespace PageSpread
