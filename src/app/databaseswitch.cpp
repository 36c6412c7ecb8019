#include "app/databaseswitch.h"

namespace DatabaseSwitch {

namespace {
int &closingDepth()
{
    static int d = 0;
    return d;
}
} // namespace

ClosingWindows::ClosingWindows()
{
    ++closingDepth();
}

ClosingWindows::~ClosingWindows()
{
    --closingDepth();
}

bool isClosingWindows()
{
    return closingDepth() > 0;
}

} // namespace DatabaseSwitch
