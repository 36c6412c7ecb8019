#pragma once
// A fresh journal database on a small disk of its own, open as the
// program's journal with a cache of its own (gpBuf) while the object lives:
// for the tests of a journal database whose disk fills. Mounting the disk
// needs root: where it fails, isReady() is false and the test skips.
#include "smalldisk.h"
#include "testdatabases.h"

#include "storage/kvdbbuffer.h"

#include <QFile>

#include <memory>

class JournalOnDisk
{
public:
    explicit JournalOnDisk(qint64 bytes)
        : m_disk(bytes)
    {
        if (!m_disk.mounted())
            return;
        const QString fresh = TestDatabases::openFreshJournal();
        TestDatabases::closeJournal();
        const QString onDisk = m_disk.path() + QStringLiteral("/journal.jdb");
        if (fresh.isEmpty() || !QFile::copy(fresh, onDisk) || !TestDatabases::openJournal(onDisk))
            return;
        m_buffer = std::make_unique<KvDbBuffer>();
        gpBuf = m_buffer.get();
    }
    ~JournalOnDisk()
    {
        if (gpBuf == m_buffer.get())
            gpBuf = nullptr;
        if (m_buffer) {
            m_buffer.reset();
            TestDatabases::closeJournal();
        }
    }
    JournalOnDisk(const JournalOnDisk &) = delete;
    JournalOnDisk &operator=(const JournalOnDisk &) = delete;

    bool isReady() const { return m_buffer != nullptr; }
    KvDbBuffer *buffer() const { return m_buffer.get(); }
    KvDbBuffer *operator->() const { return m_buffer.get(); }
    // Fills the disk until no more than `room` bytes are left.
    bool fill(qint64 room) { return m_disk.fill(room); }

private:
    SmallDisk m_disk;
    std::unique_ptr<KvDbBuffer> m_buffer;
};
