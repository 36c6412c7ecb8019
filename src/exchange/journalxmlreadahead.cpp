#include "exchange/journalxmlreadahead.h"
#include "exchange/xmlreading.h"

#include <QIODevice>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {
// What the reading thread hands over, in reading order.
struct Step
{
    enum Kind { Progress, Record, End };
    Kind kind = End;
    qint64 done = 0;
    qint64 total = 0;
    JournalXmlRecord record;
    ExchangeStatus status;
    qint64 bytes = 0; // what the record's texts take in memory
};

qint64 bytesOf(const JournalXmlRecord &record)
{
    qint64 chars = 0;
    for (const JournalXmlRecord::Page &page : record.pages) {
        chars += page.title.size() + page.description.size() + page.content.size();
        for (const QString &piece : page.spread)
            chars += piece.size();
    }
    return chars * qint64(sizeof(QChar));
}

// The steps read but not yet taken: a few, and records of a few megabytes
// (one larger record at a time), so that a reading thread far ahead waits
// rather than holding the file in memory. The taker takes them in batches
// (or what is left at the end, or the records that fill the megabytes), and
// each side wakes the other only when the other may go on.
class HandOver
{
public:
    // On the reading thread; false once the taker stopped.
    bool put(Step &&step)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_roomLeft.wait(lock, [this] { return m_stopped || !isFull(); });
        if (m_stopped)
            return false;
        const bool last = step.kind == Step::End;
        m_bytes += step.bytes;
        m_steps.push_back(std::move(step));
        if (last || m_steps.size() == kBatch || m_bytes >= kAheadBytes)
            m_ready.notify_one();
        return true;
    }

    // On the calling thread: the steps read since the last call, waiting
    // for a batch of them or the end.
    void take(std::deque<Step> *steps)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ready.wait(lock, [this] {
            return m_steps.size() >= kBatch || m_bytes >= kAheadBytes
                   || (!m_steps.empty() && m_steps.back().kind == Step::End);
        });
        const bool full = isFull();
        steps->swap(m_steps);
        m_bytes = 0;
        if (full)
            m_roomLeft.notify_one();
    }

    // Nothing more is taken: the reading thread stops at its next put.
    void stop()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
        m_steps.clear();
        m_bytes = 0;
        m_roomLeft.notify_all();
    }

private:
    bool isFull() const { return m_steps.size() >= kAhead || m_bytes >= kAheadBytes; }

    static constexpr std::size_t kAhead = 64;
    static constexpr std::size_t kBatch = 16;
    static constexpr qint64 kAheadBytes = 16 * 1024 * 1024;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_roomLeft;
    std::deque<Step> m_steps;
    qint64 m_bytes = 0; // of the records in m_steps
    bool m_stopped = false;
};

// Hands the steps to the callbacks in order; false at the end or when one
// of them said stop, with the reading's status.
bool hand(std::deque<Step> &steps, const ExchangeProgress &progress, const JournalXmlParse::Sink &sink,
          ExchangeStatus *status)
{
    for (Step &step : steps) {
        if (step.kind == Step::End) {
            *status = step.status;
            return false;
        }
        if (step.kind == Step::Progress && !progress(step.done, step.total)) {
            *status = XmlReading::cancelled();
            return false;
        }
        if (step.kind == Step::Record && !sink(std::move(step.record))) {
            *status = JournalXmlParse::refused();
            return false;
        }
    }
    steps.clear();
    return true;
}
} // namespace

namespace JournalXmlReadAhead {
ExchangeStatus read(JournalXmlParse &parse, QIODevice *device, const ExchangeProgress &progress,
                    const JournalXmlParse::Sink &sink)
{
    if (!device || device->isSequential())
        return parse.read(device, progress, sink);

    HandOver handOver;
    ExchangeProgress ahead;
    if (progress) {
        ahead = [&handOver](qint64 done, qint64 total) {
            Step step;
            step.kind = Step::Progress;
            step.done = done;
            step.total = total;
            return handOver.put(std::move(step));
        };
    }
    std::thread reading([&handOver, &parse, device, ahead] {
        Step end;
        end.status = parse.read(device, ahead, [&handOver](JournalXmlRecord &&record) {
            Step step;
            step.kind = Step::Record;
            step.bytes = bytesOf(record);
            step.record = std::move(record);
            return handOver.put(std::move(step));
        });
        handOver.put(std::move(end));
    });

    ExchangeStatus status;
    std::deque<Step> steps;
    do {
        handOver.take(&steps);
    } while (hand(steps, progress, sink, &status));
    handOver.stop();
    reading.join();
    return status;
}
} // namespace JournalXmlReadAhead
