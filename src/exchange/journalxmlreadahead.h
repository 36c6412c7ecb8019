#pragma once
#include "exchange/journalxmlparse.h"

class QIODevice;

// JournalXmlParse::read with the XML read on a thread of its own, a few
// entries ahead of the caller (fewer where their pages take megabytes): a
// large import parses the next entries while the caller stores the last. The result is the serial reading's: `progress`
// and `sink` are called on the calling thread, with the same values and in
// the same order, and the same status comes back. When either says stop,
// the reading thread stops and what it read ahead is dropped.
//
// The device is read by the reading thread until read() returns: nothing
// else may touch it meanwhile. A sequential device (a socket, a process),
// whose data arrive through the event loop, is read on the calling thread.
namespace JournalXmlReadAhead {
ExchangeStatus read(JournalXmlParse &parse, QIODevice *device, const ExchangeProgress &progress,
                    const JournalXmlParse::Sink &sink);
}
