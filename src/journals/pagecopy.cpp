#include "journals/pagecopy.h"

#include "journals/pagescript.h"

#include <QVariantList>
#include <QVariantMap>

namespace {

// The page's side. The pieces are the children of the container: the body,
// or the one element that holds all of the body's content (descended into
// as long as an element is alone among blank text and comments beside it;
// never into elements whose content is serialised by rules of its own).
// A mutation inside a piece marks that piece; one of the container's child
// list marks the order; any other (the head, an attribute of the container
// or of an element around it) makes the next copy whole. The mutations are
// only kept as they come (a key typed costs no more) and looked at as the
// next copy is made: one whose node has left the document by then was
// undone by that leaving, which marks the piece (or the order) it left.
const char kCopyScript[] = R"JS(
(function () {
  'use strict';
  const kKeptWhole = /^(script|style|template|textarea|title|xmp|iframe|noembed|noframes|plaintext|noscript|pre|listing|select|option|svg|math)$/;
  const kHtml = 'http://www.w3.org/1999/xhtml';
  const token = Math.random().toString(36).slice(2) + Date.now().toString(36);
  let serial = 0;
  let container = null; // the element whose children are the pieces
  let index = null;     // each piece's place in the last copy
  let whole = true;     // the next copy hands over everything
  let reordered = false;
  const dirty = new Set();
  let pending = []; // batches of mutations not looked at yet
  const kMostPending = 100000; // beyond, the next copy is whole

  function serialize(node) {
    switch (node.nodeType) {
    case Node.ELEMENT_NODE:
      return node.outerHTML;
    case Node.TEXT_NODE:
      return node.data.replace(/[&<>\u00a0]/g, function (c) {
        return c === '&' ? '&amp;' : c === '<' ? '&lt;' : c === '>' ? '&gt;' : '&nbsp;';
      });
    case Node.COMMENT_NODE:
      return '<!--' + node.data + '-->';
    case Node.PROCESSING_INSTRUCTION_NODE:
      return '<?' + node.target + ' ' + node.data + '>';
    default:
      return '';
    }
  }
  // The element's start tag as the engine writes it; null when it cannot tell.
  function startTag(element) {
    const shell = element.cloneNode(false).outerHTML;
    const end = '</' + element.localName + '>';
    return shell.endsWith(end) ? shell.slice(0, shell.length - end.length) : null;
  }
  function isBlank(node) {
    return node.nodeType === Node.COMMENT_NODE || (node.nodeType === Node.TEXT_NODE && !/[^ \t\n\f\r]/.test(node.data));
  }
  function chooseContainer() {
    const root = document.documentElement;
    let element = document.body;
    if (!root || !element || element.parentNode !== root || element.localName !== 'body')
      return null;
    for (;;) {
      let only = null;
      for (let child = element.firstChild; child; child = child.nextSibling) {
        if (child.nodeType === Node.ELEMENT_NODE) {
          if (only)
            return element;
          only = child;
        } else if (!isBlank(child)) {
          return element;
        }
      }
      if (!only || only.namespaceURI !== kHtml || kKeptWhole.test(only.localName) || !only.firstChild)
        return element;
      element = only;
    }
  }
  function wholeCopy() {
    serial++;
    pending = [];
    observer.takeRecords();
    dirty.clear();
    reordered = false;
    whole = false;
    index = null;
    container = chooseContainer();
    const doctype = document.doctype;
    let prefix = doctype ? new XMLSerializer().serializeToString(doctype) + '\n' : '';
    let suffix = '';
    const path = [];
    for (let node = container; node; node = node.parentNode) {
      path.unshift(node);
      if (node === document.documentElement)
        break;
    }
    for (let i = 0; container && i < path.length; ++i) {
      const element = path[i];
      const start = startTag(element);
      if (start === null) {
        container = null;
        break;
      }
      prefix += start;
      const end = '</' + element.localName + '>';
      if (i + 1 === path.length) {
        suffix = end + suffix;
        break;
      }
      const next = path[i + 1];
      for (let node = element.firstChild; node !== next; node = node.nextSibling)
        prefix += serialize(node);
      let after = '';
      for (let node = next.nextSibling; node; node = node.nextSibling)
        after += serialize(node);
      suffix = after + end + suffix;
    }
    if (!container) {
      whole = true; // no pieces: every copy is whole
      const root = document.documentElement;
      const html = (doctype ? new XMLSerializer().serializeToString(doctype) + '\n' : '') + (root ? root.outerHTML : '');
      return { token: token, serial: serial, html: html };
    }
    const nodes = container.childNodes;
    const pieces = new Array(nodes.length);
    index = new Map();
    for (let i = 0; i < nodes.length; ++i) {
      index.set(nodes[i], i);
      pieces[i] = serialize(nodes[i]);
    }
    return { token: token, serial: serial, prefix: prefix, pieces: pieces, suffix: suffix };
  }
  function take(heldToken, heldSerial) {
    pending.push(observer.takeRecords()); // mutations of this very task
    const batches = pending;
    pending = [];
    for (const records of batches)
      note(records);
    if (whole || heldToken !== token || heldSerial !== serial || !container || !container.isConnected
        || chooseContainer() !== container)
      return wholeCopy();
    if (!reordered) {
      const changes = [];
      for (const node of dirty) {
        const place = index.get(node);
        if (place === undefined)
          return wholeCopy();
        changes.push(place, serialize(node));
      }
      dirty.clear();
      serial++;
      return { token: token, serial: serial, base: serial - 1, changes: changes };
    }
    // Runs of pieces kept from the last copy ([first, count]) and the HTML
    // of the others, in the container's order.
    const runs = [];
    const nodes = container.childNodes;
    const now = new Map();
    let first = -1;
    let count = 0;
    for (let i = 0; i < nodes.length; ++i) {
      const node = nodes[i];
      now.set(node, i);
      const place = dirty.has(node) ? undefined : index.get(node);
      if (place !== undefined && count > 0 && place === first + count) {
        ++count;
        continue;
      }
      if (count > 0)
        runs.push([first, count]);
      count = 0;
      if (place === undefined) {
        runs.push(serialize(node));
      } else {
        first = place;
        count = 1;
      }
    }
    if (count > 0)
      runs.push([first, count]);
    index = now;
    dirty.clear();
    reordered = false;
    serial++;
    return { token: token, serial: serial, base: serial - 1, runs: runs };
  }
  function note(records) {
    if (whole || !container)
      return;
    for (const record of records) {
      if (record.target === container) {
        if (record.type !== 'childList') {
          whole = true;
          return;
        }
        reordered = true;
        continue;
      }
      let piece = record.target;
      while (piece && piece.parentNode !== container)
        piece = piece.parentNode;
      if (!piece) {
        if (!record.target.isConnected)
          continue; // left the document since: its leaving marks what it left
        whole = true;
        return;
      }
      dirty.add(piece);
    }
  }
  const observer = new MutationObserver(function (records) {
    if (whole || !container)
      return;
    if (pending.length < kMostPending) {
      pending.push(records);
    } else {
      pending = [];
      whole = true;
    }
  });
  observer.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
  // The copy that builds on the last one made (the one the program holds,
  // where it takes every copy in the order they are made), or a whole one.
  function next(whole) { return whole ? wholeCopy() : take(token, serial); }
  window.__meridaneCopy = { take: take, next: next };
})();
)JS";

// The text of a piece list entry, or null when it is not one.
QString textOf(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

QString PageCopy::script()
{
    return QLatin1String(kCopyScript);
}

QString PageCopy::request() const
{
    return QLatin1String("(window.__meridaneCopy ? ")
           + PageScript::call(QStringLiteral("window.__meridaneCopy.take"), {m_token, m_serial})
           + QLatin1String(" : { html: (function () { const doctype = document.doctype;"
                           " const root = document.documentElement;"
                           " return (doctype ? new XMLSerializer().serializeToString(doctype) + '\\n' : '')"
                           " + (root ? root.outerHTML : ''); })() })");
}

void PageCopy::clear()
{
    m_token.clear();
    m_serial = 0;
    m_prefix.clear();
    m_pieces.clear();
    m_suffix.clear();
}

bool PageCopy::apply(const QVariant &answer)
{
    const QVariantMap copy = answer.toMap();
    const QString token = textOf(copy.value(QStringLiteral("token")));
    const qint64 serial = copy.value(QStringLiteral("serial")).toLongLong();
    if (copy.contains(QStringLiteral("html"))) { // a page without pieces
        const QVariant html = copy.value(QStringLiteral("html"));
        if (html.typeId() != QMetaType::QString)
            return false;
        clear();
        m_prefix = html.toString();
        return true;
    }
    if (copy.contains(QStringLiteral("pieces"))) {
        const QVariantList given = copy.value(QStringLiteral("pieces")).toList();
        QStringList pieces;
        pieces.reserve(given.size());
        for (const QVariant &piece : given) {
            if (piece.typeId() != QMetaType::QString)
                return false;
            pieces.append(piece.toString());
        }
        m_prefix = textOf(copy.value(QStringLiteral("prefix")));
        m_suffix = textOf(copy.value(QStringLiteral("suffix")));
        m_pieces = pieces;
        m_token = token;
        m_serial = serial;
        return true;
    }
    // Pieces that build on the copy held.
    if (token.isEmpty() || token != m_token || copy.value(QStringLiteral("base")).toLongLong() != m_serial) {
        clear();
        return false;
    }
    if (copy.contains(QStringLiteral("changes"))) {
        const QVariantList changes = copy.value(QStringLiteral("changes")).toList();
        for (qsizetype i = 0; i + 1 < changes.size(); i += 2) {
            const qint64 place = changes.at(i).toLongLong();
            if (place < 0 || place >= m_pieces.size() || changes.at(i + 1).typeId() != QMetaType::QString) {
                clear();
                return false;
            }
        }
        for (qsizetype i = 0; i + 1 < changes.size(); i += 2)
            m_pieces[changes.at(i).toLongLong()] = changes.at(i + 1).toString();
    } else if (copy.contains(QStringLiteral("runs"))) {
        QStringList pieces;
        for (const QVariant &run : copy.value(QStringLiteral("runs")).toList()) {
            if (run.typeId() == QMetaType::QString) {
                pieces.append(run.toString());
                continue;
            }
            const QVariantList span = run.toList();
            const qint64 first = span.value(0, -1).toLongLong();
            const qint64 count = span.value(1, -1).toLongLong();
            if (span.size() != 2 || first < 0 || count < 1 || first + count > m_pieces.size()) {
                clear();
                return false;
            }
            for (qint64 i = first; i < first + count; ++i)
                pieces.append(m_pieces.at(i));
        }
        m_pieces = pieces;
    } else {
        clear();
        return false;
    }
    m_serial = serial;
    return true;
}

QString PageCopy::html() const
{
    qsizetype size = m_prefix.size() + m_suffix.size();
    for (const QString &piece : m_pieces)
        size += piece.size();
    QString html;
    html.reserve(size);
    html += m_prefix;
    for (const QString &piece : m_pieces)
        html += piece;
    html += m_suffix;
    return html;
}
