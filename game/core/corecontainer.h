#pragma once
// Fixed-capacity lists of game-data records. Every list holds its items
// inline, so the whole game data is one object without heap lists, and a
// list never grows past its capacity.
//
// Most slots of most lists are never used, and the nested lists make the
// whole game data tens of megabytes. A slot's record is therefore
// constructed only when the slot is first reached: the pages of slots
// never reached are never written, so the system never maps them.
#include <cstdint>
#include <new>

class TXmlNode;

namespace core {

class CCoreParser;

// A four-character identifier: the characters in file order, the first in
// the lowest byte, shorter codes padded with zero bytes ("COIN" is
// 0x4E494F43). Compared as integers, so case matters.
constexpr uint32_t MakeId(const char* text)
{
    uint32_t id = 0;
    for (int i = 0; i < 4 && text[i] != 0; ++i)
        id |= static_cast<uint32_t>(static_cast<unsigned char>(text[i])) << (8 * i);
    return id;
}

constexpr uint32_t kCoinId = MakeId("COIN");

template <typename T, int N>
class CCoreContainer {
public:
    static constexpr int kCapacity = N;

    CCoreContainer(const char* group, const char* item) : mGroupName(group), mItemName(item) {}
    virtual ~CCoreContainer()
    {
        for (int i = 0; i < mBuilt; ++i)
            Items()[i].~T();
    }
    // A copy holds the items in use; the slots past them are reached anew.
    CCoreContainer(const CCoreContainer& other)
        : mRequired(other.mRequired), mStrict(other.mStrict), mGroupName(other.mGroupName),
          mItemName(other.mItemName)
    {
        for (; mBuilt < other.mCount; ++mBuilt)
            new (Items() + mBuilt) T(other.Items()[mBuilt]);
        mCount = other.mCount;
    }
    CCoreContainer& operator=(const CCoreContainer& other)
    {
        if (this == &other)
            return *this;
        mRequired = other.mRequired;
        mStrict = other.mStrict;
        mGroupName = other.mGroupName;
        mItemName = other.mItemName;
        for (int i = 0; i < other.mCount; ++i) {
            if (i < mBuilt)
                Items()[i] = other.Items()[i];
            else
                new (Items() + mBuilt++) T(other.Items()[i]);
        }
        mCount = other.mCount;
        return *this;
    }

    // Reads the list from "<group>/<item>" below the element, or from items
    // standing directly under it. An item that fails is dropped and its slot
    // reused; it fails the list when the list is strict. An item past the
    // capacity is never stored and fails the list.
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    int GetCount() const { return mCount; }
    // Any slot below the capacity, in use or not; one never reached before
    // holds a record as its constructor leaves it.
    T& operator[](int index) { return Reach(index); }
    const T& operator[](int index) const { return Reach(index); }
    T* begin() { return Items(); }
    T* end() { return Items() + mCount; }
    const T* begin() const { return Items(); }
    const T* end() const { return Items() + mCount; }

    void Clear() { mCount = 0; }
    // Appends a copy; false when the list is full.
    bool Append(const T& item)
    {
        if (mCount >= N)
            return false;
        Reach(mCount++) = item;
        return true;
    }

    // For owners that fill the list with a loop of their own: the next free
    // slot, counted in use (null when the list is full), and the undoing of
    // the last one taken.
    T* TakeSlot() { return mCount < N ? &Reach(mCount++) : nullptr; }
    void DropLast()
    {
        if (mCount > 0)
            --mCount;
    }

    // The first item of the identifier among those in use, or null.
    const T* FindById(uint32_t id) const
    {
        for (int i = 0; i < mCount; ++i) {
            if (Items()[i].mId == id)
                return &Items()[i];
        }
        return nullptr;
    }

    const char* GetGroupName() const { return mGroupName; }
    const char* GetItemName() const { return mItemName; }

    bool mRequired = true;
    bool mStrict = true;

private:
    T* Items() const { return std::launder(reinterpret_cast<T*>(mStorage)); }
    // The slot, its record and those of the slots before it constructed
    // first if they never were (slots are constructed in order, so the
    // records built are always the first ones).
    T& Reach(int index) const
    {
        for (; mBuilt <= index; ++mBuilt)
            new (mStorage + sizeof(T) * mBuilt) T;
        return Items()[index];
    }

    // The bookkeeping stands before the slots, so a list whose slots are
    // never reached touches only its first page.
    int mCount = 0;
    mutable int mBuilt = 0;
    const char* mGroupName;
    const char* mItemName;
    alignas(T) mutable unsigned char mStorage[sizeof(T) * N];
};

} // namespace core

#include "game/core/coreparser.h"

namespace core {

template <typename T, int N>
bool CCoreContainer<T, N>::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    mCount = 0;
    TXmlNode* list = nullptr;
    if (parser.HasGroup(file, element, mGroupName, mItemName))
        list = parser.FindFirstChild(element, mGroupName);
    else if (parser.HasChild(file, element, mItemName))
        list = element;
    else
        return !mRequired;

    bool result = true;
    for (TXmlNode* child : ChildrenNamed(list, mItemName)) {
        if (mCount >= N) {
            result = false;
            break;
        }
        T& slot = Reach(mCount++);
        if (!slot.Parse(file, child, parser)) {
            --mCount;
            if (mStrict)
                result = false;
        }
    }
    return result;
}

} // namespace core
