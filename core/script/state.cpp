// The interpreter state.
#include "core/script/state.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include "core/script/calls.h"
#include "core/script/collector.h"
#include "core/script/compiler.h"
#include "core/script/function.h"
#include "core/script/memory.h"
#include "core/script/metamethods.h"
#include "core/script/stringtable.h"
#include "core/script/table.h"

namespace {

// The default allocator keeps small blocks (strings, closures, upvalues,
// tables) in per-state free lists carved from large slabs: scripts create and
// drop such objects by the million, and a size-class free list is far cheaper
// than the general heap for that. The collector always frees with the size it
// allocated, so the size alone names the class. Larger blocks use the heap.
// The pool knows every block it handed out, so closing a state releases its
// memory whole instead of freeing its strings one by one.
class SmallBlockPool {
public:
    SmallBlockPool() = default;
    SmallBlockPool(const SmallBlockPool&) = delete;
    SmallBlockPool& operator=(const SmallBlockPool&) = delete;
    ~SmallBlockPool()
    {
        while (mLarge.mNext != &mLarge)
            freeheap(mLarge.mNext);
        for (const Mapping& m : mMappings)
            munmap(m.mBlock, m.mBytes);
        for (void* slab : mSlabs)
            std::free(slab);
    }

    // Whether a block of this size comes with the bytes past its old size
    // zero: callers that want them zero need not write (and so touch) them.
    static bool growszeroed(size_t size) { return tierof(size) == Tier::Huge; }

    void* reallocate(void* block, size_t oldsize, size_t newsize)
    {
        if (block == nullptr)
            return newsize == 0 ? nullptr : allocate(newsize);
        if (newsize == 0) {
            dispose(block, oldsize);
            return nullptr;
        }
        Tier tier = tierof(oldsize);
        if (tier == tierof(newsize)) {
            switch (tier) {
            case Tier::Small:
                if (sizeclass(oldsize) == sizeclass(newsize))
                    return block;
                break;
            case Tier::Medium:
                return resize(block, newsize);
            case Tier::Huge:
                return remap(block, oldsize, newsize);
            }
        }
        void* fresh = allocate(newsize);
        if (fresh == nullptr)
            return nullptr;
        std::memcpy(fresh, block, oldsize < newsize ? oldsize : newsize);
        dispose(block, oldsize);
        return fresh;
    }

private:
    static constexpr size_t kGranule = 16;
    static constexpr size_t kLargest = 256;
    // Slabs and mapped blocks lie on huge pages, populated as soon as they
    // are made (see populate). On a virtual machine the first touch of each
    // page costs far more than the system's own work for it, so the count of
    // pages is what matters: writing 32 MB page by page took 75 to 250 ms
    // here on small pages populated first, 120 to 260 ms on huge pages left
    // to fault in, and 4 to 20 ms on huge pages populated first. Slabs are
    // aligned to their size, the huge page's.
    static constexpr size_t kSlabSize = 2 * 1024 * 1024;
    // Blocks from this size on (long arrays, the string table) are mapped
    // whole: they grow by moving their pages instead of being copied into
    // fresh memory the system must clear first. A mapping's bytes past its
    // block's size are kept zero, so such a block grows zeroed.
    static constexpr size_t kHuge = 1024 * 1024;

    enum class Tier { Small, Medium, Huge };

    // Heads every heap block: the ring of them.
    struct alignas(16) LargeHeader {
        LargeHeader* mPrev;
        LargeHeader* mNext;
    };

    // A huge block starts its mapping, which recent systems align to a huge
    // page (since Linux 6.7; older ones may not): one whose size is a power
    // of two (an array, the string table) then fills whole huge pages, where
    // a header in front of it would spill its last bytes into one more,
    // cleared whole when they are touched.
    struct Mapping {
        void* mBlock;
        size_t mBytes;
    };

    static Tier tierof(size_t size)
    {
        return size <= kLargest ? Tier::Small : size < kHuge ? Tier::Medium : Tier::Huge;
    }

    static size_t hugebytes(size_t size) { return (size + kSlabSize - 1) / kSlabSize * kSlabSize; }

    static LargeHeader* headerof(void* block) { return static_cast<LargeHeader*>(block) - 1; }

    void link(LargeHeader* h)
    {
        h->mPrev = &mLarge;
        h->mNext = mLarge.mNext;
        mLarge.mNext->mPrev = h;
        mLarge.mNext = h;
    }

    static void freeheap(LargeHeader* h)
    {
        h->mPrev->mNext = h->mNext;
        h->mNext->mPrev = h->mPrev;
        std::free(h);
    }

    // Huge blocks are few (each takes a megabyte at least) and each of their
    // calls costs the system far more than this walk.
    Mapping* mappingof(void* block)
    {
        Mapping* m = mMappings.data();
        while (m->mBlock != block)
            ++m;
        return m;
    }

    // The ring's neighbours follow a block that moved.
    static void* moved(LargeHeader* h)
    {
        h->mPrev->mNext = h;
        h->mNext->mPrev = h;
        return h + 1;
    }

    void* map(size_t size)
    {
        size_t bytes = hugebytes(size);
        // The entry is made first: once the memory is mapped nothing may fail.
        mMappings.push_back(Mapping{nullptr, 0});
        void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) {
            mMappings.pop_back();
            return nullptr;
        }
        mMappings.back() = Mapping{block, bytes};
        madvise(block, bytes, MADV_HUGEPAGE);
        populate(static_cast<char*>(block), size);
        return block;
    }

    void unmap(void* block)
    {
        Mapping* m = mappingof(block);
        munmap(m->mBlock, m->mBytes);
        *m = mMappings.back();
        mMappings.pop_back();
    }

    // A shrinking block clears the bytes it gives up but keeps mapped, so the
    // mapping stays zero past the block. A growing one has its added bytes
    // populated, as a new block has all of them.
    void* remap(void* block, size_t oldsize, size_t newsize)
    {
        Mapping* m = mappingof(block);
        size_t bytes = hugebytes(newsize);
        if (bytes != m->mBytes) {
            void* fresh = mremap(block, m->mBytes, bytes, MREMAP_MAYMOVE);
            if (fresh == MAP_FAILED)
                return nullptr;
            *m = Mapping{fresh, bytes};
            block = fresh;
        }
        if (newsize < oldsize) {
            size_t kept = std::min(oldsize, bytes);
            std::memset(static_cast<char*>(block) + newsize, 0, kept - newsize);
        }
        else
            populate(static_cast<char*>(block) + oldsize, newsize - oldsize);
        return block;
    }

    void* heap(size_t size)
    {
        LargeHeader* h = static_cast<LargeHeader*>(std::malloc(sizeof(LargeHeader) + size));
        if (h == nullptr)
            return nullptr;
        link(h);
        return h + 1;
    }

    static void* resize(void* block, size_t newsize)
    {
        void* fresh = std::realloc(headerof(block), sizeof(LargeHeader) + newsize);
        return fresh == nullptr ? nullptr : moved(static_cast<LargeHeader*>(fresh));
    }

    void* allocate(size_t size)
    {
        switch (tierof(size)) {
        case Tier::Small:
            return take(size);
        case Tier::Medium:
            return heap(size);
        case Tier::Huge:
            return map(size);
        }
        return nullptr;
    }

    void dispose(void* block, size_t size)
    {
        switch (tierof(size)) {
        case Tier::Small:
            release(block, size);
            break;
        case Tier::Medium:
            freeheap(headerof(block));
            break;
        case Tier::Huge:
            unmap(block);
            break;
        }
    }

    struct FreeBlock {
        FreeBlock* mNext;
    };

    static size_t sizeclass(size_t size) { return (size + kGranule - 1) / kGranule; }

    void* take(size_t size)
    {
        size_t c = sizeclass(size);
        if (FreeBlock* b = mFree[c]) {
            ASAN_UNPOISON_MEMORY_REGION(b, c * kGranule);
            mFree[c] = b->mNext;
            return b;
        }
        size_t bytes = c * kGranule;
        if (size_t(mLimit - mCursor) < bytes) {
            char* slab = static_cast<char*>(std::aligned_alloc(kSlabSize, kSlabSize));
            if (slab == nullptr)
                return nullptr;
            madvise(slab, kSlabSize, MADV_HUGEPAGE);
            populate(slab, kSlabSize);
            mSlabs.push_back(slab);
            ASAN_POISON_MEMORY_REGION(slab, kSlabSize);
            mCursor = slab;
            mLimit = slab + kSlabSize;
        }
        void* b = mCursor;
        mCursor += bytes;
        ASAN_UNPOISON_MEMORY_REGION(b, bytes);
        return b;
    }

    // Maps the whole pages of a range writable in one call: the system takes
    // one trap for the range instead of one per page, and on a virtual
    // machine a page faulted in on its own costs several times more (32 MB
    // written page by page took 170 to 450 ms here, populated first 75 to
    // 250 ms in all). It serves memory about to be written:
    // - slabs, filled front to back. Even the first, of which a short script
    //   touches only a few pages: one huge page populated costs no more than
    //   those few faulted in (an empty script's run took the same time), and
    //   a script that fills the slab ran 10 to 15% faster.
    // - huge blocks and the bytes a huge block grows by: a long string written
    //   whole, or a vector that grows by doubling and is filled in order. At
    //   worst half of a vector waits unused; the collector reads even that
    //   part of an array, and a read of a page never written maps the zero
    //   page, which the first write must then fault out again.
    // A system that refuses the advice leaves the pages to fault in as they
    // are touched.
    static void populate(char* start, size_t bytes)
    {
        constexpr uintptr_t kPage = 4096;
        uintptr_t first = (reinterpret_cast<uintptr_t>(start) + kPage - 1) & ~(kPage - 1);
        uintptr_t last = (reinterpret_cast<uintptr_t>(start) + bytes) & ~(kPage - 1);
        if (first < last)
            madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
    }

    void release(void* block, size_t size)
    {
        size_t c = sizeclass(size);
        FreeBlock* b = static_cast<FreeBlock*>(block);
        b->mNext = mFree[c];
        mFree[c] = b;
        ASAN_POISON_MEMORY_REGION(b, c * kGranule);
    }

    FreeBlock* mFree[kLargest / kGranule + 1] = {};
    char* mCursor = nullptr;
    char* mLimit = nullptr;
    std::vector<void*> mSlabs;
    std::vector<Mapping> mMappings;
    LargeHeader mLarge{&mLarge, &mLarge};
};

void* defaultAlloc(void* ud, void* block, size_t oldsize, size_t newsize, int, int)
{
    return static_cast<SmallBlockPool*>(ud)->reallocate(block, oldsize, newsize);
}

int defaultPanic(lua_State*)
{
    return 0;
}

void stack_init(lua_State* L1, lua_State* L)
{
    L1->stack = luaM_newvector<TObject>(L, BASIC_STACK_SIZE + EXTRA_STACK);
    L1->stacksize = BASIC_STACK_SIZE + EXTRA_STACK;
    for (int i = 0; i < L1->stacksize; i++)
        setnilvalue(&L1->stack[i]);
    L1->top = L1->stack;
    L1->stack_last = L1->stack + (L1->stacksize - EXTRA_STACK) - 1;
    L1->base_ci = luaM_newvector<CallInfo>(L, BASIC_CI_SIZE);
    L1->ci = L1->base_ci;
    L1->ci->state = CI_C;
    L1->ci->savedpc = nullptr;
    L1->ci->tailcalls = 0;
    setnilvalue(L1->top++); // the "function" of the base frame
    L1->base = L1->ci->base = L1->top;
    L1->ci->top = L1->top + LUA_MINSTACK;
    L1->size_ci = BASIC_CI_SIZE;
    L1->end_ci = L1->base_ci + L1->size_ci - 1;
}

void freestack(lua_State* L, lua_State* L1)
{
    luaM_freearray(L, L1->base_ci, L1->size_ci);
    luaM_freearray(L, L1->stack, L1->stacksize);
    L1->base_ci = nullptr;
    L1->stack = nullptr;
    L1->size_ci = 0;
    L1->stacksize = 0;
}

void preinit_state(lua_State* L)
{
    L->next = nullptr;
    L->tt = LUA_TTHREAD;
    L->marked = 0;
    L->stack = nullptr;
    L->stacksize = 0;
    L->top = nullptr;
    L->base = nullptr;
    L->stack_last = nullptr;
    L->errorJmp = nullptr;
    L->hook = nullptr;
    L->hookmask = 0;
    L->hookinit = 0;
    L->basehookcount = 0;
    L->hookcount = 0;
    L->allowhook = 1;
    L->openupval = nullptr;
    L->size_ci = 0;
    L->nCcalls = 0;
    L->base_ci = L->ci = L->end_ci = nullptr;
    L->errfunc = 0;
    L->gclist = nullptr;
    L->allocflag = 0;
    setnilvalue(gt(L));
}

void f_luaopen(lua_State* L, void*)
{
    global_State* g = G(L);
    stack_init(L, L);
    g->defaultmeta = luaH_new(L, 0, 0);
    g->defaultmeta->metatable = g->defaultmeta;
    for (int i = 1; i < NUM_TYPETABLES; i++) {
        Table* t = luaH_new(L, 0, 0);
        t->metatable = g->defaultmeta;
        sethvalue(&g->typetables[i], t);
    }
    sethvalue(gt(L), luaH_new(L, 0, 4));
    sethvalue(registry(L), luaH_new(L, 4, 4));
    luaS_resize(L, MINSTRTABSIZE);
    luaT_init(L);
    luaX_init(L);
    luaS_fix(luaS_newliteral(L, "not enough memory"));
    g->GCthreshold = 4 * g->nblocks;
    if (g->hooks.initialbuffer > 0)
        luaZ_resizebuffer(L, &g->buff, g->hooks.initialbuffer);
}

void close_state(lua_State* L)
{
    global_State* g = G(L);
    luaF_close(L, L->stack);
    luaC_freeall(L, g->allocf != defaultAlloc);
    luaS_freeall(L);
    luaZ_freebuffer(L, &g->buff);
    freestack(L, L);
    lua_Alloc allocf = g->allocf;
    void* ud = g->ud;
    g->~global_State();
    allocf(ud, g, sizeof(global_State), 0, 0, 0);
    L->~lua_State();
    allocf(ud, L, sizeof(lua_State), 0, 0, 0);
    if (allocf == defaultAlloc)
        delete static_cast<SmallBlockPool*>(ud);
}

void callallgcTM(lua_State* L, void*)
{
    luaC_callGCTM(L);
}

} // namespace

lua_State* luaE_newthread(lua_State* L)
{
    lua_State* L1 = static_cast<lua_State*>(luaM_realloc(L, nullptr, 0, sizeof(lua_State)));
    new (L1) lua_State();
    preinit_state(L1);
    luaC_link(L, L1, LUA_TTHREAD);
    L1->l_G = G(L);
    stack_init(L1, L);
    setobj(gt(L1), gt(L));
    L1->hookmask = L->hookmask;
    L1->basehookcount = L->basehookcount;
    L1->hookcount = L->basehookcount;
    L1->hook = L->hook;
    if (G(L)->hooks.threadcreated)
        G(L)->hooks.threadcreated(L, L1);
    return L1;
}

void luaE_freethread(lua_State* L, lua_State* L1)
{
    if (G(L)->hooks.threadfreed)
        G(L)->hooks.threadfreed(L, L1);
    if (L1->stack)
        luaF_close(L1, L1->stack);
    freestack(L, L1);
    L1->~lua_State();
    luaM_free(L, L1, sizeof(lua_State));
}

bool luaE_growszeroed(const global_State* g, size_t size)
{
    return g->allocf == defaultAlloc && SmallBlockPool::growszeroed(size);
}

lua_State* lua_open(void)
{
    return lua_openwith(nullptr);
}

lua_State* lua_openwith(const lua_StateHooks* hooks)
{
    lua_StateHooks config = hooks ? *hooks : lua_StateHooks();
    if (config.allocf == nullptr) {
        config.allocf = defaultAlloc;
        config.ud = new SmallBlockPool;
    }
    void* lmem = config.allocf(config.ud, nullptr, 0, sizeof(lua_State), 0, 0);
    if (lmem == nullptr) {
        if (config.allocf == defaultAlloc)
            delete static_cast<SmallBlockPool*>(config.ud);
        return nullptr;
    }
    lua_State* L = new (lmem) lua_State();
    preinit_state(L);
    void* gmem = config.allocf(config.ud, nullptr, 0, sizeof(global_State), 0, 0);
    if (gmem == nullptr) {
        L->~lua_State();
        config.allocf(config.ud, L, sizeof(lua_State), 0, 0, 0);
        if (config.allocf == defaultAlloc)
            delete static_cast<SmallBlockPool*>(config.ud);
        return nullptr;
    }
    global_State* g = new (gmem) global_State();
    L->l_G = g;
    g->mainthread = L;
    g->GCthreshold = 0;
    g->strt.size = 0;
    g->strt.nuse = 0;
    g->strt.ndead = 0;
    g->strt.slot = nullptr;
    g->strt.uninterned = nullptr;
    setnilvalue(registry(L));
    g->defaultmeta = nullptr;
    luaZ_initbuffer(&g->buff);
    g->panic = defaultPanic;
    g->rootgc = nullptr;
    g->rootudata = nullptr;
    g->tmudata = nullptr;
    setnilvalue(&g->dummynode->i_key);
    setnilvalue(&g->dummynode->i_val);
    g->dummynode->next = nullptr;
    g->nblocks = sizeof(lua_State) + sizeof(global_State);
    g->allocf = config.allocf;
    g->ud = config.ud;
    g->hooks = config;
    g->gchook = nullptr;
    for (int i = 0; i < NUM_TYPETABLES; i++)
        setnilvalue(&g->typetables[i]);
    for (int i = 0; i < TM_N; i++)
        g->tmname[i] = nullptr;
    g->cdepth = 0;
    if (luaD_rawrunprotected(L, f_luaopen, nullptr) != 0) {
        close_state(L);
        return nullptr;
    }
    return L;
}

void lua_close(lua_State* L)
{
    L = G(L)->mainthread;
    luaF_close(L, L->stack);
    luaC_separateudata(L);
    L->errfunc = 0;
    do {
        L->ci = L->base_ci;
        L->base = L->top = L->ci->base;
        L->nCcalls = 0;
    } while (luaD_rawrunprotected(L, callallgcTM, nullptr) != 0);
    close_state(L);
}
