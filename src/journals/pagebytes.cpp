#include "journals/pagebytes.h"

namespace {

// Counts as ofText() does: a unit below 0x80 takes a byte, below 0x800 two,
// one of a surrogate pair two (the pair four), any other three.
const char kPageBytes[] = R"JS(
const pageBytes = {
  text: function (text) {
    let bytes = text.length;
    for (let i = 0; i < text.length; ++i) {
      const unit = text.charCodeAt(i);
      if (unit >= 0x80)
        bytes += unit >= 0x800 && (unit < 0xD800 || unit > 0xDFFF) ? 2 : 1;
    }
    return bytes;
  },
  of: function (doc) {
    const doctype = doc.doctype;
    const root = doc.documentElement;
    return this.text((doctype ? new XMLSerializer().serializeToString(doctype) + '\n' : '')
                     + (root ? root.outerHTML : ''));
  },
  page: function () { return this.of(document); },
  markup: function (markup) {
    const template = document.createElement('template');
    template.innerHTML = markup;
    return this.text(template.innerHTML);
  },
  document: function (html) { return this.of(new DOMParser().parseFromString(html, 'text/html')); }
};
)JS";

} // namespace

namespace PageBytes {

qint64 ofText(const QString &text)
{
    qint64 bytes = 0;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        bytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : c.isSurrogate() ? 2 : 3; // a pair takes 4
    }
    return bytes;
}

QString script()
{
    return QLatin1String(kPageBytes);
}

} // namespace PageBytes
