/*
 * Gives exported files the application name that Qt holds at run time.
 */
#include "exchange/exchangetexts.h"

#include <QCoreApplication>

namespace ExchangeTexts {
QString applicationName()
{
    return QCoreApplication::applicationName();
}
}
