#pragma once
#include <QString>
#include <QStringList>

// Small helpers the wizard pages share.
namespace WizardTexts {

// Writer text (a name, a title) shown in a rich-text label among the
// program's words: isolated (QuotedText::isolated) and escaped.
QString html(const QString &text);
// A path so shown: each part isolated, the parts read left to right
// (QuotedText::isolatedPath), escaped.
QString htmlPath(const QString &path, const QString &separator = QStringLiteral("/"));
// The file name patterns of a filter text: cut at ";", trimmed, empty ones
// left out ("*.txt;; *.text ;" gives "*.txt" and "*.text").
QStringList patterns(const QString &filter);
// "<p><b>title</b>: detail</p>", the detail escaped, for a failure shown on a page.
QString failure(const QString &title, const QString &detail);
// The line under a failed store or export whose way back is open again
// (WizardStep::offerRetry).
QString tryAgain();
// The export file of a folder and a name: ".xml" is added unless the name
// ends in "xml" or in one of the format's other suffixes (".xbel" for a
// bookmark file), in any case.
QString exportPath(const QString &folder, const QString &name, const QStringList &otherSuffixes = {});
// The name a new item takes from its name field: the name read from the
// file exactly as read while the field gives it back unchanged (KeptText),
// else what the writer typed, without blanks around it.
QString nameToStore(const QString &fromField, const QString &read);

} // namespace WizardTexts
