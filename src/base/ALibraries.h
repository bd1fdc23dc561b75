#pragma once
// The library registry: every shared library the program loads by name, kept
// once per name, so a second load of the same name gives the same handle.

#include <QString>

using ALibHandle = void*;

struct TALibraryRec {
    QString Name; // the path exactly as the loader received it
    ALibHandle Handle = nullptr;
};

// The registered handle of the name, else loads it (nullptr for an empty name
// or a failed load) and registers it.
ALibHandle Libraries_Load(const QString& name);
// Unloads the library and removes its entry; true for no handle; false when
// the unload failed.
bool Libraries_Free(ALibHandle handle);
// Unloads the library of the entry at the index and removes that entry (not
// the first entry of its handle); false outside the registry.
bool Libraries_FreeAt(int index);
// The export's address by name; true when found.
bool Libraries_GetProc(ALibHandle handle, const QString& name, void** proc);
// The registered name's file name without its extension; empty when the
// handle is not registered.
QString Libraries_GetModuleName(ALibHandle handle);

int Libraries_Add(const QString& name, ALibHandle handle); // index
// The last entry takes the place of the removed one; an index outside the
// registry does nothing.
void Libraries_Delete(int index);
int Libraries_IndexOfHandle(ALibHandle handle); // -1 when absent
int Libraries_IndexOfName(const QString& name); // exact; -1 when absent
int Libraries_Count();

// Guarded entries of the System part: 0, false or an empty text on an
// exception.
ALibHandle System_LoadLibrary(const QString& name, int unused = 0);
bool System_FreeLibrary(ALibHandle handle);
bool System_GetProcAddress(ALibHandle handle, const QString& name, void** proc);
QString System_GetLibraryName(ALibHandle handle);
