#include "base/meridaneapplication.h"

#include "base/commandunderway.h"

MeridaneApplication::MeridaneApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool MeridaneApplication::notify(QObject *receiver, QEvent *event)
{
    const CommandUnderWay::Delivery delivery(receiver, event);
    return QApplication::notify(receiver, event);
}
