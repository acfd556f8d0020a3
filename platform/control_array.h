#pragma once
#include <QString>
#include <map>
#include <stdexcept>

// An indexed set of controls served by one handler, read as Text1(6).
template <class T> class ControlArray {
public:
    T* operator()(int index) const
    {
        auto it = m_items.find(index);
        if (it == m_items.end())
            throw std::out_of_range("control array index " + std::to_string(index));
        return it->second;
    }
    void set(int index, T* control) { m_items[index] = control; }
    bool exists(int index) const { return m_items.count(index) != 0; }
    int LBound() const { return m_items.empty() ? 0 : m_items.begin()->first; }
    int UBound() const { return m_items.empty() ? -1 : m_items.rbegin()->first; }
    int Count() const { return int(m_items.size()); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    // Index of a control in the array, -1 when it is not one of them.
    int indexOf(const void* control) const
    {
        for (auto& [i, c] : m_items)
            if (c == control)
                return i;
        return -1;
    }

private:
    std::map<int, T*> m_items;
};
