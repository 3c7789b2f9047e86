/* A game-state plug-in for the tests: each handler it creates appends a line
   to the file named by MQ_TEST_PLUGIN_LOG. */
#include <stdio.h>
#include <stdlib.h>

static int gHandler;

void* CreateHandler(void)
{
    const char* path = getenv("MQ_TEST_PLUGIN_LOG");
    FILE* log = path ? fopen(path, "a") : NULL;
    if (log) {
        fputs("created\n", log);
        fclose(log);
    }
    return &gHandler;
}

void DestroyHandler(void* handler)
{
    (void)handler;
}
