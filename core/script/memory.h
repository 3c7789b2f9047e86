// All interpreter memory goes through luaM_realloc: the configured allocator,
// the byte accounting that drives the collector, and the memory error.
#pragma once

#include <cstddef>
#include <string>

#include "core/script/lua.h"

// Sizes at or above this are refused ("memory allocation error: block too big").
inline constexpr size_t MAX_SIZET = 4294967293u;

void* luaM_realloc(lua_State* L, void* block, size_t oldsize, size_t newsize);
// luaM_realloc with the bytes past oldsize zero. Where the allocator hands
// them out zero already they are not written: the system has just cleared
// them, and a growing vector may never use most of them.
void* luaM_realloczero(lua_State* L, void* block, size_t oldsize, size_t newsize);
// Grows an array: double the size, at least 4; up to limit, else raises errormsg.
void* luaM_growaux(lua_State* L, void* block, int* size, size_t elemsize, int limit, const char* errormsg);

template <typename T>
T* luaM_newvector(lua_State* L, int n)
{
    return static_cast<T*>(luaM_realloc(L, nullptr, 0, size_t(n) * sizeof(T)));
}

template <typename T>
void luaM_freearray(lua_State* L, T* block, int n)
{
    luaM_realloc(L, block, size_t(n) * sizeof(T), 0);
}

template <typename T>
void luaM_reallocvector(lua_State* L, T*& v, int oldn, int n)
{
    v = static_cast<T*>(luaM_realloc(L, v, size_t(oldn) * sizeof(T), size_t(n) * sizeof(T)));
}

template <typename T>
T* luaM_newvectorzero(lua_State* L, int n)
{
    return static_cast<T*>(luaM_realloczero(L, nullptr, 0, size_t(n) * sizeof(T)));
}

template <typename T>
void luaM_reallocvectorzero(lua_State* L, T*& v, int oldn, int n)
{
    v = static_cast<T*>(luaM_realloczero(L, v, size_t(oldn) * sizeof(T), size_t(n) * sizeof(T)));
}

// Makes room for element nelems of v (allocated size in size).
template <typename T>
void luaM_growvector(lua_State* L, T*& v, int nelems, int& size, int limit, const char* errormsg)
{
    if (nelems + 1 > size)
        v = static_cast<T*>(luaM_growaux(L, v, &size, sizeof(T), limit, errormsg));
}

inline void luaM_free(lua_State* L, void* block, size_t size) { luaM_realloc(L, block, size, 0); }

// Lets standard containers of the libraries allocate through luaM_realloc,
// so that their memory is counted and a failure raises the memory error.
template <typename T>
class TStateAllocator {
public:
    using value_type = T;

    explicit TStateAllocator(lua_State* L) : mL(L) { }
    template <typename U>
    TStateAllocator(const TStateAllocator<U>& other) : mL(other.mL) { }

    T* allocate(size_t n) { return static_cast<T*>(luaM_realloc(mL, nullptr, 0, n * sizeof(T))); }
    void deallocate(T* p, size_t n) { luaM_realloc(mL, p, n * sizeof(T), 0); }

    template <typename U>
    bool operator==(const TStateAllocator<U>& other) const { return mL == other.mL; }

    lua_State* mL;
};

// Bytes built up by a library function before they become a script string.
using LuaBytes = std::basic_string<char, std::char_traits<char>, TStateAllocator<char>>;
