#pragma once
#include "model/rcforward.h"

#include <functional>

// Saves write new ids (and owners) into the objects they store. When the
// write does not go through, these put them back as they were.
namespace RcIds {
// The template's id and those of the fields its lists hold now.
std::function<void()> of(RcTemplate *tmpl);
// The record's id and template id, and those of the values its lists hold now.
std::function<void()> of(RcTemplateInstance *record);
} // namespace RcIds

// Runs the restore when it goes out of scope, unless the work was done.
class RestoreUnlessDone
{
public:
    explicit RestoreUnlessDone(std::function<void()> restore)
        : m_restore(std::move(restore))
    {
    }
    ~RestoreUnlessDone()
    {
        if (m_restore)
            m_restore();
    }
    RestoreUnlessDone(const RestoreUnlessDone &) = delete;
    RestoreUnlessDone &operator=(const RestoreUnlessDone &) = delete;
    void done() { m_restore = nullptr; }

private:
    std::function<void()> m_restore;
};
