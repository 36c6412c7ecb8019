#include "input/keysnamed.h"

#include "base/notices.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

// Keys of a wait, of a click the program took, of a box: each kind has
// bars of its own.
enum class Kind { Wait, Click, Box };

Kind kindOf(KeysNamed::Why why)
{
    switch (why) {
    case KeysNamed::Why::DuringWait:
    case KeysNamed::Why::AfterClickDropped:
        return Kind::Wait;
    case KeysNamed::Why::AfterClickTakenLate:
    case KeysNamed::Why::WithClickTakenAtOnce:
        return Kind::Click;
    case KeysNamed::Why::BeforeBoxShowed:
    case KeysNamed::Why::BehindBox:
        return Kind::Box;
    }
    return Kind::Wait;
}

QString suffixOf(Kind kind)
{
    switch (kind) {
    case Kind::Wait:
        return QString();
    case Kind::Click:
        return QStringLiteral("-click");
    case Kind::Box:
        return QStringLiteral("-box");
    }
    return QString();
}

// What a box refused: keys that type nothing to type again (a key pressed
// or held, Return, Escape), one word, or words.
enum class Refused { Keys, Word, Words };

Refused refusedIn(const QList<KeyNames::Typed> &keys)
{
    const auto isText = [](const KeyNames::Typed &key) {
        return !KeyNames::holdsCommandModifier(key.modifiers) && KeyNames::isPrintable(key.text);
    };
    if (keys.size() == 1 || std::none_of(keys.cbegin(), keys.cend(), isText))
        return Refused::Keys;
    const bool oneWord = std::all_of(keys.cbegin(), keys.cend(), [&isText](const KeyNames::Typed &key) {
        return isText(key) && key.heldMs == 0 && !key.text.contains(QLatin1Char(' '));
    });
    return oneWord ? Refused::Word : Refused::Words;
}

} // namespace

KeysNamed::KeysNamed(const char *noticeKey, QObject *parent)
    : QObject(parent)
    , m_noticeKey(QLatin1String(noticeKey))
{
}

KeyNames::Typed *KeysNamed::heldAlready(quint32 code, quint32 downAt, Group **in)
{
    if (code == 0)
        return nullptr;
    for (Group &group : m_groups) {
        for (KeyNames::Typed &named : group.keys) {
            if (named.code == code && named.downAt == downAt) {
                *in = &group;
                return &named;
            }
        }
    }
    return nullptr;
}

void KeysNamed::name(QWidget *window, Why why, const KeyNames::Typed &key, bool typedDuringWait)
{
    Group *held = nullptr;
    if (KeyNames::Typed *named = key.heldMs > 0 ? heldAlready(key.code, key.downAt, &held) : nullptr) {
        named->heldMs = std::max(named->heldMs, key.heldMs);
        held->changed = true;
        tellSoon();
        return;
    }
    if (std::exchange(m_inputTaken, false))
        ++m_round;
    // The keys of a wait share a bar, those typed after a click that did
    // nothing among them; keys after a click the program took late share
    // the bar of that click.
    auto group = std::find_if(m_groups.begin(), m_groups.end(), [&](const Group &g) {
        return g.window == window && g.round == m_round && kindOf(g.why) == kindOf(why);
    });
    if (group == m_groups.end()) {
        Group made;
        made.window = window;
        made.windowKnown = window != nullptr;
        made.why = why;
        made.round = m_round;
        group = m_groups.insert(m_groups.end(), made);
    }
    group->keys.append(key);
    group->changed = true;
    group->afterClickDropped = group->afterClickDropped || why == Why::AfterClickDropped;
    group->busy = group->busy || (why == Why::DuringWait || (why == Why::AfterClickDropped && typedDuringWait));
    if (why == Why::AfterClickTakenLate || why == Why::BeforeBoxShowed)
        group->why = why; // one typed after the click makes them all a late click's; one before the box, all early
    tellSoon();
}

void KeysNamed::released(quint32 code, quint32 downAt, quint32 time)
{
    Group *held = nullptr;
    KeyNames::Typed *named = heldAlready(code, downAt, &held);
    if (!named || named->heldMs == 0)
        return; // named as pressed once, or not at all
    named->heldMs = time - downAt;
    held->changed = true;
    tellSoon();
}

void KeysNamed::nameForPage(QWidget *window, const QList<KeyNames::Typed> &keys)
{
    const QString described = KeyNames::describe(keys);
    if (described.isEmpty())
        return;
    if (m_pageTeller) {
        m_pageTeller(window, described);
        return;
    }
    for (const KeyNames::Typed &key : keys)
        name(window, Why::DuringWait, key);
}

void KeysNamed::tellSoon()
{
    if (m_tellQueued)
        return;
    m_tellQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_tellQueued = false;
        tell();
    });
}

// In the window the keys reached; keys named later join its bar.
void KeysNamed::tell()
{
    for (Group &group : m_groups) {
        if (!std::exchange(group.changed, false))
            continue;
        QWidget *window = group.window;
        if (group.windowKnown && !window)
            window = QApplication::activeWindow(); // gone: where the writer works now
        const QString keys = KeyNames::describe(group.keys);
        if (keys.isEmpty())
            continue;
        Notices::Notice notice;
        notice.key = QStringLiteral("%1-%2%3").arg(m_noticeKey).arg(group.round).arg(suffixOf(kindOf(group.why)));
        switch (group.why) {
        case Why::DuringWait:
        case Why::AfterClickDropped:
            // The heading says when the keys were typed: a key typed once
            // the wait was over is never said to be typed while it was busy.
            if (group.afterClickDropped && group.busy) {
                notice.text = tr("What you typed while the program was busy, and after a click it could not take "
                                 "then, was not taken.");
                notice.details = tr("Not taken: %1. Click where you want it and type it again.").arg(keys);
            } else if (group.afterClickDropped) {
                notice.text = tr("What you typed once the program was no longer busy, after a click it could not take "
                                 "then, was not taken.");
                notice.details = tr("Not taken: %1. Click where you want it and type it again.").arg(keys);
            } else {
                notice.text = tr("What you typed while the program was busy was not taken.");
                notice.details = tr("Not taken: %1. Type it again where you want it.").arg(keys);
            }
            break;
        case Why::AfterClickTakenLate:
            notice.text = tr("What you typed after clicking this window, while the program was busy, was not taken.");
            notice.details = tr("Not taken: %1. Type it again where you want it.").arg(keys);
            break;
        case Why::WithClickTakenAtOnce:
            notice.text = tr("What you typed as you clicked this window was not taken.");
            notice.details = tr("Not taken: %1. Type it again where you want it.").arg(keys);
            break;
        case Why::BeforeBoxShowed:
            notice.text = tr("What you typed as this box opened was not taken: it answers only what you type once "
                             "you have read it.");
            // Keys only came too early; words are to be typed again where
            // the writer wants them.
            switch (refusedIn(group.keys)) {
            case Refused::Keys:
                notice.details = tr("Not taken: %1. Choose your answer now.").arg(keys);
                break;
            case Refused::Word:
                notice.details = tr("Not taken: %1. Choose your answer now; type it again where you want it once "
                                    "the box has gone.")
                                     .arg(keys);
                break;
            case Refused::Words:
                notice.details = tr("Not taken: %1. Choose your answer now; type the words again where you want them "
                                    "once the box has gone.")
                                     .arg(keys);
                break;
            }
            break;
        case Why::BehindBox:
            notice.text = tr("What you typed into the window behind this box was not taken.");
            notice.details = tr("Not taken: %1. Answer the box first, then type it again where you want it.").arg(keys);
            break;
        }
        Notices::show(window, notice);
    }
    // Groups of rounds gone by are told: only the words of the current one may grow.
    m_groups.erase(
        std::remove_if(m_groups.begin(), m_groups.end(), [this](const Group &g) { return g.round != m_round; }),
        m_groups.end());
}
