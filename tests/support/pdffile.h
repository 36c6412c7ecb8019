#pragma once
#include <QFile>
#include <QRegularExpression>
#include <QString>

// The pages of a PDF file as Qt writes it (one "/Type /Page" object per
// page); -1 when the file cannot be read.
inline int pdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return int(QString::fromLatin1(file.readAll()).count(page));
}
