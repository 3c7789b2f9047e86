// The interpreter's object model: tagged values, the collectable-object
// header, narrow and wide strings, userdata, function prototypes,
// closures, upvalue boxes and tables.
//
// Values are small tagged unions copied by assignment; numbers never
// allocate. Every collectable object begins with GCObject and is reached
// through static_cast on its tag.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/script/lua.h"
#include "core/script/opcodes.h"

// Internal kinds beyond the public type tags.
inline constexpr int LUA_TPROTO = 10;
inline constexpr int LUA_TUPVAL = 11;
// The tag of a weak table's key whose object was collected: traversal can
// still pass the node.
inline constexpr int LUA_TDEADKEY = -1;
// Number of per-type table entries (tags 0 to 10).
inline constexpr int NUM_TYPETABLES = 11;

struct GCObject;
struct LString;
struct Udata;
struct Table;
struct Closure;
struct Proto;
struct UpVal;

// Mark bits of the object header.
inline constexpr uint8_t MARK_BIT = 1;      // reached in this cycle
inline constexpr uint8_t UNFINALIZED_BIT = 2; // userdata: finalizer not yet run
inline constexpr uint8_t WEAKKEY_BIT = 2;   // table: weak keys (during a cycle)
inline constexpr uint8_t WEAKVALUE_BIT = 4; // table: weak values (during a cycle)
inline constexpr uint8_t FIXED_BIT = 16;    // never collected

struct GCObject {
    // Declared so that the header counts as no plain C record: the fields of
    // each kind of object may then take the bytes after tt and marked instead
    // of starting past the header's padding (a short string fits 32 bytes).
    GCObject() = default;

    GCObject* next;
    uint8_t tt;
    uint8_t marked;
};

union Value {
    GCObject* gc;
    void* p;
    lua_Number n;
    int b;
};

struct TObject {
    int tt;
    Value value;
};

using StkId = TObject*; // index into a thread's stack

// Narrow (tag 4) and wide (tag 9) strings; the text follows the record,
// ended by one zero unit. Wide strings are always interned; narrow ones made
// by running code are not (see core/script/stringtable.h).
struct LString : GCObject {
    uint8_t reserved; // reserved-word index 1..22 set by the lexer, else 0
    uint8_t interned; // 1: the one string of its text in the string table
    uint8_t hashed;   // 0: hash not yet worked out (see luaS_hash)
    uint32_t hash;
    uint32_t len;     // in units: bytes or 16-bit units

    const char* str() const { return reinterpret_cast<const char*>(this + 1); }
    char* data() { return reinterpret_cast<char*>(this + 1); }
    const lua_WChar* wstr() const { return reinterpret_cast<const lua_WChar*>(this + 1); }
};

// Full userdata; the block follows the record, aligned for any type.
struct alignas(16) Udata : GCObject {
    Table* metatable;
    size_t len; // block size rounded up to even; 1 for a boxed pointer

    void* block() { return reinterpret_cast<char*>(this + 1); }
    bool boxed() const { return len == 1; }
};

struct LocVar {
    LString* varname;
    int startpc; // first instruction where the variable is active
    int endpc;   // first instruction where it is dead
};

// A compiled function. The compiler and the chunk loader fill it; sizes
// count the allocated entries of each vector.
struct Proto : GCObject {
    TObject* k;              // constants
    Instruction* code;
    Proto** p;               // nested prototypes
    int* lineinfo;           // line of each instruction (empty when stripped)
    LocVar* locvars;
    LString** upvalues;      // upvalue names (empty when stripped)
    LString* source;
    int sizeupvalues;
    int sizek;
    int sizecode;
    int sizelineinfo;
    int sizep;
    int sizelocvars;
    int lineDefined;
    GCObject* gclist;
    uint8_t nups;
    uint8_t numparams;
    uint8_t is_vararg;
    uint8_t maxstacksize;
};

// An upvalue box: open while v points into a stack, closed once the value
// moved into the box itself.
struct UpVal : GCObject {
    TObject* v;
    TObject value;
};

struct Closure : GCObject {
    uint8_t isC;
    uint8_t nupvalues;
    // The bytes of the frame of a Lua function of fixed arguments; more than
    // any stack holds for the others, so that one test of the room left
    // tells whether a call may enter the frame straight away.
    uint32_t framebytes;
    GCObject* gclist;
};

struct CClosure : Closure {
    lua_CFunction f;
    // For a function that, given numargs numbers, returns one number and can
    // neither fail nor call out: the same result from the numbers alone. The
    // machine's calls take it, needing no call record, which nothing could
    // see. numargs is 0 for the functions without one.
    union {
        lua_Number (*unary)(lua_Number);
        lua_Number (*binary)(lua_Number, lua_Number);
    } numeric;
    uint8_t numargs;
    TObject* upvalue() { return reinterpret_cast<TObject*>(this + 1); }
};

struct LClosure : Closure {
    Proto* p;
    // p's code and constants, which a call reaches one load sooner here than
    // through p: all the new frame's work waits for them.
    const Instruction* code;
    TObject* k;
    TObject g; // the environment
    UpVal** upvals() { return reinterpret_cast<UpVal**>(this + 1); }
};

struct Node {
    TObject i_key;
    TObject i_val;
    Node* next;
};

struct Table : GCObject {
    uint8_t flags;    // bit e: no metamethod for event e (used as a metatable)
    uint8_t methodsource; // 1: a method call's site may point into the nodes
    uint32_t nodemask; // node count - 1: lookups mask a hash with it directly
    Table* metatable;
    // Used as a metatable: the slot of its "__index" value once found. Every
    // method call and inherited field reads it; it stays while no key enters
    // the table and its nodes are not rebuilt, which are the only times a
    // node can change its key or place.
    TObject* indexslot;
    TObject* array;
    Node* node;
    Node* firstfree;
    GCObject* gclist;
    int sizearray;
    // Array slots 1..border are known to hold values: counting a list's
    // elements starts past them. Anything that may store nil at or below
    // it lowers it (luaH_dropborder).
    int border;
    // Bit hash % 64 of each narrow string key that entered the nodes since
    // they were built: a clear bit shows such a key absent without a walk.
    // A method call looks in its object first, where the method mostly is
    // not. The table stays within its allocation size class.
    uint64_t stringkeys;
};

// Tag tests and accessors.
inline int ttype(const TObject* o) { return o->tt; }
inline bool ttisnil(const TObject* o) { return o->tt == LUA_TNIL; }
inline bool ttisnumber(const TObject* o) { return o->tt == LUA_TNUMBER; }
inline bool ttisstring(const TObject* o) { return o->tt == LUA_TSTRING; }
inline bool ttiswstring(const TObject* o) { return o->tt == LUA_TWSTRING; }
inline bool ttistable(const TObject* o) { return o->tt == LUA_TTABLE; }
inline bool ttisfunction(const TObject* o) { return o->tt == LUA_TFUNCTION; }
inline bool ttisboolean(const TObject* o) { return o->tt == LUA_TBOOLEAN; }
inline bool ttisuserdata(const TObject* o) { return o->tt == LUA_TUSERDATA; }
inline bool ttisthread(const TObject* o) { return o->tt == LUA_TTHREAD; }
inline bool ttislightuserdata(const TObject* o) { return o->tt == LUA_TLIGHTUSERDATA; }
inline bool iscollectable(const TObject* o) { return o->tt >= LUA_TSTRING; }
inline bool l_isfalse(const TObject* o) { return o->tt == LUA_TNIL || (o->tt == LUA_TBOOLEAN && o->value.b == 0); }

inline GCObject* gcvalue(const TObject* o) { return o->value.gc; }
inline void* pvalue(const TObject* o) { return o->value.p; }
inline lua_Number nvalue(const TObject* o) { return o->value.n; }
inline int bvalue(const TObject* o) { return o->value.b; }
inline LString* tsvalue(const TObject* o) { return static_cast<LString*>(o->value.gc); }
inline const char* svalue(const TObject* o) { return tsvalue(o)->str(); }
inline Udata* uvalue(const TObject* o) { return static_cast<Udata*>(o->value.gc); }
inline Closure* clvalue(const TObject* o) { return static_cast<Closure*>(o->value.gc); }
inline Table* hvalue(const TObject* o) { return static_cast<Table*>(o->value.gc); }

inline void setnilvalue(TObject* o) { o->tt = LUA_TNIL; }
inline void setnvalue(TObject* o, lua_Number n) { o->tt = LUA_TNUMBER; o->value.n = n; }
inline void setbvalue(TObject* o, int b) { o->tt = LUA_TBOOLEAN; o->value.b = b != 0; }
inline void setpvalue(TObject* o, void* p) { o->tt = LUA_TLIGHTUSERDATA; o->value.p = p; }
inline void setgcvalue(TObject* o, GCObject* gc, int tt) { o->tt = tt; o->value.gc = gc; }
inline void setsvalue(TObject* o, LString* s) { setgcvalue(o, s, s->tt); } // narrow or wide by its own tag
inline void sethvalue(TObject* o, Table* h) { setgcvalue(o, h, LUA_TTABLE); }
inline void setclvalue(TObject* o, Closure* c) { setgcvalue(o, c, LUA_TFUNCTION); }
inline void setuvalue(TObject* o, Udata* u) { setgcvalue(o, u, LUA_TUSERDATA); }
// Field by field, as the setters write them: one 16-byte copy of a value that
// was just stored in two parts cannot be served from the store buffer and
// stalls until both stores reach the cache.
inline void setobj(TObject* dst, const TObject* src)
{
    dst->value = src->value;
    dst->tt = src->tt;
}

// Shared read-only nil for absent values.
extern const TObject luaO_nilobject;

// Size-hint byte of table constructors.
int luaO_int2fb(unsigned int x);
inline int luaO_fb2int(int b) { return (b & 7) << (b >> 3); }
int luaO_log2(unsigned int x);

int luaO_rawequalObj(const TObject* a, const TObject* b);
// Text to number: 1 and the value in out on success, 0 on failure.
int luaO_str2d(const char* s, lua_Number* out);
int luaO_wstr2d(const lua_WChar* s, lua_Number* out);

const char* luaO_pushvfstring(lua_State* L, const char* fmt, va_list argp);
const char* luaO_pushfstring(lua_State* L, const char* fmt, ...);
// Chunk name for messages, at most bufflen bytes with the terminator.
void luaO_chunkid(char* out, const char* source, int bufflen);

// Type names by tag ("no value" for LUA_TNONE).
const char* luaT_typename(int tag);
