#pragma once
/* The C interface of game-state plug-in modules: libraries whose names
   contain ".mqmod", taken from the program folder only. A module exports
   "CreateHandler", which returns a handler object (null refuses the load),
   and "DestroyHandler", which is given that object back at shutdown. The
   object's first member points at its function table; a null entry answers
   as the framework's default handler would. Booleans are ints, 0 or 1. */
#ifdef __cplusplus
extern "C" {
#endif

typedef struct TGameStatePluginFunctions {
    /* Never called; keeps the operations at their customary places. */
    void (*mReserved)(void* handler);
    /* Offered every stored value; non-zero hides it from later handlers. */
    int (*SetState)(void* handler, const char* key, const char* value);
    /* The value to read for the key, given the value read so far; null
       keeps that value. The text must stay valid until the next call on the
       handler. */
    const char* (*GetState)(void* handler, const char* key, const char* value);
    int (*QueryRestartMode)(void* handler);
    int (*QueryJumpToMenu)(void* handler);
    int (*QueryMuteGame)(void* handler);
    int (*QueryPause)(void* handler);
} TGameStatePluginFunctions;

typedef struct TGameStatePlugin {
    const TGameStatePluginFunctions* mFunctions;
} TGameStatePlugin;

typedef TGameStatePlugin* (*TGameStatePluginCreate)(void);
typedef void (*TGameStatePluginDestroy)(TGameStatePlugin* handler);

#ifdef __cplusplus
}
#endif
