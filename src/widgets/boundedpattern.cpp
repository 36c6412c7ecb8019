#include "widgets/boundedpattern.h"

#include <time.h>

namespace {

// A clock that costs next to nothing to read and moves every few
// milliseconds: summed over the many short matches of a round, its readings
// still tell the time they took, where a finer clock would cost more than
// most matches.
qint64 coarseNowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

void BoundedPattern::setPattern(const QRegularExpression &pattern)
{
    if (pattern == m_pattern)
        return;
    m_pattern = pattern;
    m_bounded = QRegularExpression(withStepBound(pattern.pattern()), pattern.patternOptions());
    m_givenUp = false;
}

bool BoundedPattern::gaveUp(const QRegularExpression &pattern) const
{
    return m_givenUp && pattern == m_pattern;
}

BoundedPattern::Result BoundedPattern::find(const QString &text)
{
    if (m_givenUp)
        return Result::GivenUp;
    if (!m_roundOpen) {
        m_roundNs = 0;
        m_roundOpen = true;
    }
    const qint64 start = coarseNowNs();
    // The engine reports a text it stopped on by a match that is not valid.
    const QRegularExpressionMatch match = m_bounded.match(text);
    m_roundNs += coarseNowNs() - start;
    m_givenUp = !match.isValid() || m_roundNs > kRoundMs * 1000000;
    if (m_givenUp)
        return Result::GivenUp;
    return match.hasMatch() ? Result::Found : Result::NotFound;
}

QString BoundedPattern::withStepBound(const QString &pattern)
{
    // Of two bounds of a kind the later one counts.
    static const QRegularExpression opening(QStringLiteral(
        "^(?:\\(\\*(?:UTF|UCP|NO_AUTO_POSSESS|NO_DOTSTAR_ANCHOR|NO_JIT|NO_START_OPT|NOTEMPTY(?:_ATSTART)?"
        "|CR|LF|CRLF|ANYCRLF|ANY|NUL|BSR_ANYCRLF|BSR_UNICODE|LIMIT_(?:MATCH|DEPTH|HEAP|RECURSION)=\\d+)\\))*"));
    const qsizetype end = opening.match(pattern).capturedLength();
    return pattern.left(end) + QStringLiteral("(*LIMIT_MATCH=%1)").arg(kStepsPerText) + pattern.mid(end);
}
