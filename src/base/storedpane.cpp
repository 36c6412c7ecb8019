#include "base/storedpane.h"

#include <QList>
#include <QSettings>
#include <QSplitter>

#include <algorithm>

namespace StoredPane {

namespace {
// What the stored value adds to the pane's size.
constexpr int kStoredExtra = 2;
} // namespace

int sizeOfStored(int stored)
{
    return std::max(0, stored - kStoredExtra);
}

int storedOfSize(int size)
{
    return std::max(0, size) + kStoredExtra;
}

int restore(QSplitter *splitter, int pane, const QString &group, const QString &key, int defaultSize, int total)
{
    const int count = splitter->count();
    if (pane < 0 || pane >= count)
        return 0;
    QSettings settings;
    settings.beginGroup(group);
    bool kept = false;
    const int stored = settings.value(key).toInt(&kept);
    int size = kept ? sizeOfStored(stored) : std::max(0, defaultSize);
    if (total > 0)
        size = std::min(size, total);

    // A pane without stretch gets the size it was given (at least its
    // minimum), whatever room the splitter has when it is laid out; the
    // others share what is left. Proportional shares would round the
    // pane's size anew at every opening.
    QList<int> sizes;
    const int others = count > 1 ? std::max(0, total - size) / (count - 1) : 0;
    for (int i = 0; i < count; ++i) {
        splitter->setStretchFactor(i, i == pane ? 0 : 1);
        sizes << (i == pane ? size : others);
    }
    splitter->setSizes(sizes);
    return size;
}

void save(const QSplitter *splitter, int pane, const QString &group, const QString &key)
{
    QSettings settings;
    settings.beginGroup(group);
    settings.setValue(key, storedOfSize(splitter->sizes().value(pane)));
}

} // namespace StoredPane
