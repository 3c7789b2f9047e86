#pragma once
// Fixed-capacity lists of game-data records. Every list holds its items
// inline, so the whole game data is one object without heap lists, and a
// list never grows past its capacity.
#include <cstdint>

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
    virtual ~CCoreContainer() = default;
    CCoreContainer(const CCoreContainer&) = default;
    CCoreContainer& operator=(const CCoreContainer&) = default;

    // Reads the list from "<group>/<item>" below the element, or from items
    // standing directly under it. An item that fails is dropped and its slot
    // reused; it fails the list when the list is strict. An item past the
    // capacity is never stored and fails the list.
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    int GetCount() const { return mCount; }
    T& operator[](int index) { return mItems[index]; }
    const T& operator[](int index) const { return mItems[index]; }
    T* begin() { return mItems; }
    T* end() { return mItems + mCount; }
    const T* begin() const { return mItems; }
    const T* end() const { return mItems + mCount; }

    void Clear() { mCount = 0; }
    // Appends a copy; false when the list is full.
    bool Append(const T& item)
    {
        if (mCount >= N)
            return false;
        mItems[mCount++] = item;
        return true;
    }

    // For owners that fill the list with a loop of their own: the next free
    // slot, counted in use (null when the list is full), and the undoing of
    // the last one taken.
    T* TakeSlot() { return mCount < N ? &mItems[mCount++] : nullptr; }
    void DropLast()
    {
        if (mCount > 0)
            --mCount;
    }

    // The first item of the identifier among those in use, or null.
    const T* FindById(uint32_t id) const
    {
        for (int i = 0; i < mCount; ++i) {
            if (mItems[i].mId == id)
                return &mItems[i];
        }
        return nullptr;
    }

    const char* GetGroupName() const { return mGroupName; }
    const char* GetItemName() const { return mItemName; }

    bool mRequired = true;
    bool mStrict = true;

private:
    T mItems[N];
    int mCount = 0;
    const char* mGroupName;
    const char* mItemName;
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
        T& slot = mItems[mCount++];
        if (!slot.Parse(file, child, parser)) {
            --mCount;
            if (mStrict)
                result = false;
        }
    }
    return result;
}

} // namespace core
