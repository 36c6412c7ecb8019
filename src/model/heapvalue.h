#pragma once
#include <memory>

// A value kept on the heap and made only when first written, copied with
// its owner: for the parts of an object that most of a large cache's
// objects never use, which then cost one pointer each.
template<class T>
class HeapValue
{
public:
    HeapValue() = default;
    HeapValue(const HeapValue &other)
        : m_value(other.m_value ? std::make_unique<T>(*other.m_value) : nullptr)
    {
    }
    HeapValue &operator=(const HeapValue &other)
    {
        if (this != &other)
            m_value = other.m_value ? std::make_unique<T>(*other.m_value) : nullptr;
        return *this;
    }
    HeapValue(HeapValue &&) noexcept = default;
    HeapValue &operator=(HeapValue &&) noexcept = default;
    ~HeapValue() = default;

    // Null until made.
    const T *get() const { return m_value.get(); }
    // Made (as T()) if it was not.
    T &make()
    {
        if (!m_value)
            m_value = std::make_unique<T>();
        return *m_value;
    }

private:
    std::unique_ptr<T> m_value;
};
