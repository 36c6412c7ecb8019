#pragma once
// A journals XML file of many plain entries, for the imports that run long
// behind their progress box (the tests and benchmarks of input during a
// long store).
#include <QByteArray>
#include <QFile>
#include <QString>

namespace JournalsFile {

// Writes `entries` entries ("Imported 0", "Imported 1", ...) to `path`;
// the path, or empty when it could not be written.
inline QString write(const QString &path, int entries)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<journals>\n";
    for (int i = 0; i < entries; ++i) {
        xml += "<journal><title>Imported ";
        xml += QByteArray::number(i);
        xml += "</title><date>2031-02-03 10:00:00</date><favorite>false</favorite>"
               "<page><title>Page 1</title><content>&lt;p&gt;An imported day.&lt;/p&gt;</content></page>"
               "</journal>\n";
    }
    xml += "</journals>\n";
    return file.write(xml) == xml.size() && file.flush() ? path : QString();
}

} // namespace JournalsFile
