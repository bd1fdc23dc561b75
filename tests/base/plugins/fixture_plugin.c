/*
 * A plug-in for the loader tests, built several times with different
 * definitions:
 *   FIXTURE_NAME        name written in its log lines
 *   FIXTURE_VERSION     what Plugin_Version reports (default 0x00020005)
 *   FIXTURE_BOOT_RESULT what Plugin_Boot returns (default 0)
 *   FIXTURE_NO_BOOT     leaves out Plugin_Boot
 *   FIXTURE_NO_DONE     leaves out Plugin_Done
 *   FIXTURE_MODULE      registers a module of that name in Plugin_Boot
 * It writes "<name>:<step>" lines through the System table's message box, so
 * the test sees what ran and in which order, and that the table works.
 */
#include "AModule.h"
#include "APluginsProcs.h"
#include "ASystemProcs.h"
#include "AWideString.h"

#include <string.h>

#ifndef FIXTURE_VERSION
#define FIXTURE_VERSION 0x00020005u
#endif
#ifndef FIXTURE_BOOT_RESULT
#define FIXTURE_BOOT_RESULT 0
#endif

#define EXPORT __attribute__((visibility("default")))

static const ASystemProcs_Type* g_system = NULL;

static AWideStr wideFromAscii(const char* text) {
    AWideChar buffer[128];
    uint32_t len = (uint32_t)strlen(text);
    if (len > 127)
        len = 127;
    for (uint32_t i = 0; i < len; ++i)
        buffer[i] = (AWideChar)(unsigned char)text[i];
    return AWideStr_Alloc(buffer, len);
}

static void logLine(const char* name, const char* step) {
    if (!g_system || !g_system->System_MessageBox)
        return;
    char line[128];
    strncpy(line, name, 60);
    line[60] = 0;
    strcat(line, ":");
    strncat(line, step, 60);
    AWideStr text = wideFromAscii(line);
    AWideStr caption = wideFromAscii("fixture");
    g_system->System_MessageBox(text, caption, 0);
    AWideStr_Free(text);
    AWideStr_Free(caption);
}

#ifdef FIXTURE_MODULE
static int32_t moduleInit(void) {
    logLine(FIXTURE_MODULE, "Init");
    return 0;
}

static void moduleDone(void) { logLine(FIXTURE_MODULE, "Done"); }
#endif

EXPORT uint32_t Plugin_Version(void) { return FIXTURE_VERSION; }

#ifndef FIXTURE_NO_BOOT
EXPORT int32_t Plugin_Boot(const ASystemProcs_Type* system) {
    g_system = system;
    logLine(FIXTURE_NAME, "Boot");
#ifdef FIXTURE_MODULE
    if (system && system->System_RegisterModule) {
        AModule02_Type record;
        memset(&record, 0, sizeof(record));
        record.Version = 0x00010000u;
        record.Init = moduleInit;
        record.Done = moduleDone;
        record.Name = wideFromAscii(FIXTURE_MODULE);
        system->System_RegisterModule(&record);
        AWideStr_Free(record.Name);
    }
#endif
    return FIXTURE_BOOT_RESULT;
}
#endif

EXPORT int32_t Plugin_Init(void) {
    logLine(FIXTURE_NAME, "Init");
    return 0;
}

#ifndef FIXTURE_NO_DONE
EXPORT int32_t Plugin_Done(void) {
    logLine(FIXTURE_NAME, "Done");
    return 0;
}
#endif
