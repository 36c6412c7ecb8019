#pragma once
#include <QRegularExpression>

// A filter pattern tried on the texts of a list with bounded work. Each text
// costs the expression engine at most kStepsPerText steps, and the texts
// tried in one round share kRoundMs of matching time; the owner ends a round
// when its window gets back to its events. A pattern that the engine cannot
// finish within these bounds is given up as a whole, until another pattern is
// set: its owner reports it so, rather than take it for a pattern that
// matches nothing, and no keystroke holds the window for long.
class BoundedPattern
{
public:
    static constexpr int kStepsPerText = 100000;
    static constexpr qint64 kRoundMs = 1000;

    enum class Result { Found, NotFound, GivenUp };

    // Takes a valid pattern; another one than the pattern held starts anew.
    void setPattern(const QRegularExpression &pattern);
    // Whether the pattern held is `pattern` and was given up.
    bool gaveUp(const QRegularExpression &pattern) const;

    // Whether the pattern occurs in the text; GivenUp from the text on which
    // it is given up, and for every text after it.
    Result find(const QString &text);

    bool roundOpen() const { return m_roundOpen; }
    void endRound() { m_roundOpen = false; }

    // The pattern with the step bound written into it, behind the options
    // that have to open a pattern (where a bound of the writer's own would
    // otherwise replace it).
    static QString withStepBound(const QString &pattern);

private:
    QRegularExpression m_pattern;
    QRegularExpression m_bounded;
    bool m_givenUp = false;
    bool m_roundOpen = false;
    qint64 m_roundNs = 0; // time spent matching in this round
};
