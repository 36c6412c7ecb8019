#pragma once
#include "exchange/exchangestatus.h"
#include "storage/pagespread.h"

#include <QCoreApplication>
#include <QString>

class QIODevice;

// The bounds every file from elsewhere is read within, in one place. A file
// larger than its format's maximum is refused before a byte of it is read:
// each reader holds what it reads in memory until the writer confirms it,
// and a file of any size must not exhaust the memory. The maxima lie far
// beyond anything the program writes or a real file of the format holds;
// so does the nesting depth, which keeps the tree readers' recursion
// bounded.
class ExchangeLimits
{
    Q_DECLARE_TR_FUNCTIONS(ExchangeLimits)
public:
    enum Format { JournalXml, EntryFile, PromptXml, PromptCsv, RecordXml, Xbel, CategoryXml };

    // Elements nested deeper than this (the root is level 1) refuse the file.
    static constexpr int kMaxDepth = 256;

    // The largest page the entry editor takes in, in bytes of UTF-8 (a
    // paste, a file loaded into a page, inserted HTML, a page an import
    // stores): see PageSpread::kMaxPageBytes. A text or HTML file imported
    // as an entry may fill the ten pages of an entry (the maximum of an
    // EntryFile): it is spread over pages (PageSpread), and entries that
    // continue it where they are more than ten.
    static constexpr qint64 kMaxPageBytes = PageSpread::kMaxPageBytes;

    static qint64 maxBytes(Format format);

    // Each value a file holds is bounded as well, by what the windows that
    // show it show at once, far below what the file may hold: a name, a
    // title, a label, an address or a date is shown on one line, in lists,
    // trees and one-line fields, and a line field holds at most kMaxLineChars
    // characters (UTF-16 units) whole; a prompt, a description, a note or a
    // record's text is shown in a box that a writer reads and edits, where
    // kMaxTextChars (some hundred pages) still show within a second. A file
    // holding a longer value is refused where the value starts, naming it:
    // stored, it would hold each window that shows it (the time and memory
    // of a layout grow with the value).
    enum class Value { Line, Text };
    static constexpr qsizetype kMaxLineChars = 32767;
    static constexpr qsizetype kMaxTextChars = 256 * 1024;
    static constexpr qsizetype maxChars(Value value) { return value == Value::Line ? kMaxLineChars : kMaxTextChars; }
    // A value of a file as a refusal names it: its kind and what it is
    // ("title", untranslated: the refusal translates it).
    struct Field
    {
        Value value;
        const char *what;
    };
    static constexpr bool fits(const Field &field, qsizetype chars) { return chars <= maxChars(field.value); }
    // The refusal of a value longer than its field may be: "The <field> of
    // <item> holds <chars> characters, more than ...", where the value starts.
    static ExchangeStatus tooLong(const Field &field, const QString &item, qsizetype chars, qint64 line, qint64 column);
    // How a refusal names an item of the file: by its name, when known, and
    // its place among the items of its kind, counted from 1 ("the bookmark
    // "Louvre" (bookmark 3 of the file)", "bookmark 3 of the file"). `kind`
    // untranslated; `of` what it is counted in, translated (empty: the file).
    static QString itemOfFile(const char *kind, qsizetype number, const QString &name = QString(),
                              const QString &of = QString());

    // False, with a TooLarge status naming the file, when the device holds
    // more than the format's maximum. A sequential device has no size to
    // check up front: whoever reads it whole reads at most the maximum.
    static bool sizeAllowed(QIODevice *device, Format format, ExchangeStatus *status);
    // What the device holds from where it stands, at most maxBytes and one
    // byte more (which tells a device that holds more), however much it
    // says it holds or comes to hold meanwhile; read in blocks, so that the
    // bytes take no more memory than they need.
    static QByteArray readWithin(QIODevice *device, qint64 maxBytes);
    // The status of a file found larger than `format` allows.
    static ExchangeStatus tooLarge(const QString &fileName, qint64 size, Format format);
    static QString tooDeepMessage();

    // The name of the file behind a device; empty for a buffer.
    static QString fileNameOf(const QIODevice *device);
    // Gives the name to a file opened from its handle, which knows none.
    static void nameDevice(QIODevice *device, const QString &fileName);
};

// The fields of the files, each of its kind of value, as refusals name them.
namespace FileFields {
using Field = ExchangeLimits::Field;
constexpr ExchangeLimits::Value kLineValue = ExchangeLimits::Value::Line;
constexpr ExchangeLimits::Value kTextValue = ExchangeLimits::Value::Text;
inline constexpr Field kName{kLineValue, QT_TRANSLATE_NOOP("ExchangeLimits", "name")};
inline constexpr Field kTitle{kLineValue, QT_TRANSLATE_NOOP("ExchangeLimits", "title")};
inline constexpr Field kLabel{kLineValue, QT_TRANSLATE_NOOP("ExchangeLimits", "label")};
inline constexpr Field kQualifier{kLineValue, QT_TRANSLATE_NOOP("ExchangeLimits", "qualifier")};
inline constexpr Field kAddress{kLineValue, QT_TRANSLATE_NOOP("ExchangeLimits", "address")};
inline constexpr Field kDate{kLineValue, QT_TRANSLATE_NOOP("ExchangeLimits", "date")};
inline constexpr Field kNumber{kLineValue, QT_TRANSLATE_NOOP("ExchangeLimits", "number")};
inline constexpr Field kFieldName{kLineValue, QT_TRANSLATE_NOOP("ExchangeLimits", "field name")};
inline constexpr Field kTag{kLineValue, QT_TRANSLATE_NOOP("ExchangeLimits", "tag")};
inline constexpr Field kJournalType{kLineValue, QT_TRANSLATE_NOOP("ExchangeLimits", "journal type")};
inline constexpr Field kSubtype{kLineValue, QT_TRANSLATE_NOOP("ExchangeLimits", "subtype")};
inline constexpr Field kCategoryPath{kLineValue, QT_TRANSLATE_NOOP("ExchangeLimits", "category path")};
inline constexpr Field kDescription{kTextValue, QT_TRANSLATE_NOOP("ExchangeLimits", "description")};
inline constexpr Field kPrompt{kTextValue, QT_TRANSLATE_NOOP("ExchangeLimits", "prompt")};
inline constexpr Field kNote{kTextValue, QT_TRANSLATE_NOOP("ExchangeLimits", "note")};
inline constexpr Field kSummary{kTextValue, QT_TRANSLATE_NOOP("ExchangeLimits", "summary")};
inline constexpr Field kText{kTextValue, QT_TRANSLATE_NOOP("ExchangeLimits", "text")};
} // namespace FileFields
