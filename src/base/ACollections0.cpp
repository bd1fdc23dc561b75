/*
 * Lets callers reach the string list procedures through a writable table instead of calling them
 * directly. The table starts as a copy of CollectionsProcs, and SetCollectionsProcs puts that
 * content back. Each wrapper tests its slot just before the call, so a change to the table takes
 * effect from the next call on.
 */
#include "ACollections0.h"

// A separate copy, so emptying or replacing a slot here leaves CollectionsProcs unchanged.
CollectionsProcs_Type ACollections0_Procs = CollectionsProcs;

int SetCollectionsProcs() {
    ACollections0_Procs = CollectionsProcs;
    return 0;
}

// The macro contains the return itself, so it ends the function that uses it. The -2 stays
// distinct from the -1 that the guarded procedures give on an exception.
#define VZ_SLOT(slot, missing, ...)                                                                \
    return ACollections0_Procs.slot ? ACollections0_Procs.slot(__VA_ARGS__) : (missing)

int32_t ACollections0_AddAStr(AStringListHandle list, const AString_Type* text) {
    VZ_SLOT(AddAStr, -2, list, text);
}
int32_t ACollections0_Add(AStringListHandle list, const AWideChar* text) {
    VZ_SLOT(Add, -2, list, text);
}
int32_t ACollections0_Clear(AStringListHandle list) {
    VZ_SLOT(Clear, -2, list);
}
int32_t ACollections0_Count(AStringListHandle list) {
    VZ_SLOT(Count, -2, list);
}
int32_t ACollections0_Delete(AStringListHandle list, int32_t index) {
    VZ_SLOT(Delete, -2, list, index);
}
int32_t ACollections0_InsertAStr(AStringListHandle list, int32_t index, AString_Type text) {
    VZ_SLOT(InsertAStr, -2, list, index, text);
}
int32_t ACollections0_Insert(AStringListHandle list, int32_t index, const AWideChar* text) {
    VZ_SLOT(Insert, -2, list, index, text);
}
AStringListHandle ACollections0_CreateStringList() {
    return ACollections0_Procs.CreateStringList ? ACollections0_Procs.CreateStringList() : nullptr;
}
int32_t ACollections0_Delete2(AStringListHandle list, int32_t index) {
    VZ_SLOT(Delete2, -2, list, index);
}
int32_t ACollections0_Init() {
    return ACollections0_Procs.Init ? ACollections0_Procs.Init() : -2;
}
int32_t ACollections0_Done() {
    return ACollections0_Procs.Done ? ACollections0_Procs.Done() : -2;
}
