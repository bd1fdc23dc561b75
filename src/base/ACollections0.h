#pragma once
// Client holder of the Collections table, filled from the static table when
// the program starts. The ACollections0_* wrappers call a slot and give -2
// (nullptr for CreateStringList) when the slot is empty.

#include "ACollections.h"

extern CollectionsProcs_Type ACollections0_Procs;

// Copies all 32 slots of CollectionsProcs; 0.
int SetCollectionsProcs();

int32_t ACollections0_AddAStr(AStringListHandle list, const AString_Type* text);
int32_t ACollections0_Add(AStringListHandle list, const AWideChar* text);
int32_t ACollections0_Clear(AStringListHandle list);
int32_t ACollections0_Count(AStringListHandle list);
int32_t ACollections0_Delete(AStringListHandle list, int32_t index);
int32_t ACollections0_InsertAStr(AStringListHandle list, int32_t index, AString_Type text);
int32_t ACollections0_Insert(AStringListHandle list, int32_t index, const AWideChar* text);
AStringListHandle ACollections0_CreateStringList();
int32_t ACollections0_Delete2(AStringListHandle list, int32_t index);
int32_t ACollections0_Init();
int32_t ACollections0_Done();
