#pragma once
// Stand-ins for the windows that own the shared widgets. Each bears the class
// name of a real window (in a namespace of its own) and records the calls it
// receives; every one declares all the call-back slots, so a test also sees
// that a widget calls only the owners its table names.
#include <QHash>
#include <QListWidget>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

namespace fake {

class RecordingOwner : public QWidget
{
    Q_OBJECT
public:
    QStringList calls;

public Q_SLOTS:
    void refreshFromTags() { calls << QStringLiteral("refreshFromTags"); }
    void setCatsInModel() { calls << QStringLiteral("setCatsInModel"); }
    void setCategoriesChanged() { calls << QStringLiteral("setCategoriesChanged"); }
    void createNewPrompt() { calls << QStringLiteral("createNewPrompt"); }
    void deletePrompt() { calls << QStringLiteral("deletePrompt"); }
    void addChosenTag(int id) { calls << QStringLiteral("addChosenTag %1").arg(id); }
    void refreshView(bool reload) { calls << QStringLiteral("refreshView %1").arg(reload); }
};

class WindowMgrJournals : public RecordingOwner
{
    Q_OBJECT
};
class WindowMgrTodos : public RecordingOwner
{
    Q_OBJECT
};
class WindowMgrArchives : public RecordingOwner
{
    Q_OBJECT
};
class WindowTimeline : public RecordingOwner
{
    Q_OBJECT
};
class WindowBookmarks : public RecordingOwner
{
    Q_OBJECT
};
class WindowJEdit : public RecordingOwner
{
    Q_OBJECT
};
class WindowPrompts : public RecordingOwner
{
    Q_OBJECT
};
class WindowContacts : public RecordingOwner
{
    Q_OBJECT
};
class WindowPlaces : public RecordingOwner
{
    Q_OBJECT
};

// A new owner of the class with this name.
inline std::unique_ptr<RecordingOwner> ownerOf(const QString &className)
{
    static const QHash<QString, std::function<RecordingOwner *()>> make{
        {QStringLiteral("WindowMgrJournals"), [] { return new WindowMgrJournals; }},
        {QStringLiteral("WindowMgrTodos"), [] { return new WindowMgrTodos; }},
        {QStringLiteral("WindowMgrArchives"), [] { return new WindowMgrArchives; }},
        {QStringLiteral("WindowTimeline"), [] { return new WindowTimeline; }},
        {QStringLiteral("WindowBookmarks"), [] { return new WindowBookmarks; }},
        {QStringLiteral("WindowJEdit"), [] { return new WindowJEdit; }},
        {QStringLiteral("WindowPrompts"), [] { return new WindowPrompts; }},
        {QStringLiteral("WindowContacts"), [] { return new WindowContacts; }},
        {QStringLiteral("WindowPlaces"), [] { return new WindowPlaces; }},
    };
    return std::unique_ptr<RecordingOwner>(make.value(className)());
}

} // namespace fake

// The texts of a list widget's rows, in order.
inline QStringList rowTexts(const QListWidget &list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts << list.item(row)->text();
    return texts;
}
