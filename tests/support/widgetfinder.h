#pragma once
#include <QAbstractButton>

// The first button (push button, check box, ...) below root whose text is
// exactly `text`, mnemonic ampersands included; null when there is none.
template<typename Button = QAbstractButton>
Button *findButton(const QObject *root, const QString &text)
{
    for (Button *button : root->findChildren<Button *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}
