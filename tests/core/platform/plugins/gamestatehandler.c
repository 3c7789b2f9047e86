/* A game-state plug-in for the tests: each handler it creates appends a line
   to the file named by MQ_TEST_PLUGIN_LOG. It answers the pause question,
   marks the values it reads and takes the key "plugin:take". */
#include "core/platform/gamestateplugin.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef struct {
    TGameStatePlugin mBase;
    char mAnswer[256];
} TTestHandler;

static int SetState(void* handler, const char* key, const char* value)
{
    (void)handler;
    (void)value;
    return strcmp(key, "plugin:take") == 0;
}

static const char* GetState(void* handler, const char* key, const char* value)
{
    TTestHandler* self = (TTestHandler*)handler;
    if (strcmp(key, "plugin:read") != 0)
        return NULL;
    snprintf(self->mAnswer, sizeof(self->mAnswer), "%s+plugin", value);
    return self->mAnswer;
}

static int QueryPause(void* handler)
{
    (void)handler;
    return 1;
}

static const TGameStatePluginFunctions kFunctions = {NULL, SetState, GetState, NULL, NULL, NULL, QueryPause};

TGameStatePlugin* CreateHandler(void)
{
    const char* path = getenv("MQ_TEST_PLUGIN_LOG");
    FILE* log = path ? fopen(path, "a") : NULL;
    if (log) {
        fputs("created\n", log);
        fclose(log);
    }
    TTestHandler* handler = (TTestHandler*)calloc(1, sizeof(TTestHandler));
    if (handler)
        handler->mBase.mFunctions = &kFunctions;
    return (TGameStatePlugin*)handler;
}

/* Built once without this export, to be refused. */
#ifndef MQ_TEST_WITHOUT_DESTROY
void DestroyHandler(TGameStatePlugin* handler)
{
    free(handler);
}
#endif
