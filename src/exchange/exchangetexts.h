#pragma once
#include <QString>

// Texts the exchange files share.
namespace ExchangeTexts {
// The application name written into the titles and descriptions of exported
// files: the name the program runs under (the master database's name for it).
QString applicationName();
}
