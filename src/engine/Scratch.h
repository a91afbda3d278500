#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace tess {

// Room for items of a plain type that a loop writes by index, keeping only
// some of them: unlike a vector's, its growth writes nothing, and what it
// holds is only what the loop wrote.
template <typename T>
class TScratch {
    static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_copyable_v<T>);

public:
    // Room for count items, at the same place while count fits.
    T* Room(size_t count)
    {
        if (count > m_capacity) {
            m_items.reset(new T[count]);
            m_capacity = count;
        }
        return m_items.get();
    }
    T* begin() const { return m_items.get(); }
    T* end() const { return m_items.get() + size; }
    size_t size = 0; // of the items written

private:
    std::unique_ptr<T[]> m_items;
    size_t m_capacity = 0;
};

} // namespace tess
