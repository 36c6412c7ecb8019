#include "journals/pagescript.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStringList>

namespace PageScript {

QString literal(const QVariant &value)
{
    // QJsonDocument writes only arrays and objects: wrap the value in an array
    // and take the brackets off again.
    const QByteArray json = QJsonDocument(QJsonArray{QJsonValue::fromVariant(value)})
                                .toJson(QJsonDocument::Compact);
    QString text = QString::fromUtf8(json.mid(1, json.size() - 2));
    // These characters occur only inside JSON strings, where the escapes mean
    // the same character.
    text.replace(QLatin1Char('<'), QLatin1String("\\u003c"));
    text.replace(QLatin1Char('>'), QLatin1String("\\u003e"));
    text.replace(QLatin1Char('&'), QLatin1String("\\u0026"));
    text.replace(QChar(0x2028), QLatin1String("\\u2028"));
    text.replace(QChar(0x2029), QLatin1String("\\u2029"));
    return text;
}

QString call(const QString &function, const QVariantList &arguments)
{
    QStringList literals;
    literals.reserve(arguments.size());
    for (const QVariant &argument : arguments)
        literals << literal(argument);
    return function + QLatin1Char('(') + literals.join(QLatin1String(", ")) + QLatin1Char(')');
}

} // namespace PageScript
