/*
 * Opens shared libraries with dlopen and records each name with its handle in one list that all
 * the functions here share. Loading consults the list before opening, and freeing closes the
 * handle and drops its entry. An index is only a position in that list and may mean another
 * library after a removal. The System_ functions pass their calls on and turn exceptions into
 * failure values.
 */
#include "ALibraries.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <vector>

namespace {

std::vector<TALibraryRec>& libraries() {
    static std::vector<TALibraryRec> list;
    return list;
}

} // namespace

int Libraries_Add(const QString& name, ALibHandle handle) {
    auto& list = libraries();
    list.push_back(TALibraryRec{name, handle});
    return int(list.size() - 1);
}

// Takes constant time but does not keep the order: deleting 0 from A, B, C leaves C, B.
void Libraries_Delete(int index) {
    auto& list = libraries();
    if (index < 0 || size_t(index) >= list.size())
        return;
    // The last entry is only popped, never moved onto itself.
    if (size_t(index) + 1 != list.size())
        list[size_t(index)] = std::move(list.back());
    list.pop_back();
}

int Libraries_IndexOfHandle(ALibHandle handle) {
    const auto& list = libraries();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Handle == handle)
            return int(i);
    return -1;
}

int Libraries_IndexOfName(const QString& name) {
    const auto& list = libraries();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Name == name)
            return int(i);
    return -1;
}

int Libraries_Count() {
    return int(libraries().size());
}

ALibHandle Libraries_Load(const QString& name) {
    const int known = Libraries_IndexOfName(name);
    if (known >= 0)
        return libraries()[size_t(known)].Handle;
    if (name.isEmpty())
        return nullptr;
    // RTLD_NOW makes an unresolved symbol fail here, not at a later call. Two names of one file
    // can give the same handle, with dlopen counting each opening.
    ALibHandle handle = dlopen(QFile::encodeName(name).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    Libraries_Add(name, handle);
    return handle;
}

bool Libraries_Free(ALibHandle handle) {
    if (!handle)
        return true;
    const bool unloaded = dlclose(handle) == 0;
    // The entry goes even when dlclose failed; an unregistered handle gives -1, which
    // Libraries_Delete ignores.
    Libraries_Delete(Libraries_IndexOfHandle(handle));
    return unloaded;
}

bool Libraries_FreeAt(int index) {
    if (index < 0 || index >= Libraries_Count())
        return false;
    // Copied out first, since the deletion may put another entry in this place.
    const ALibHandle handle = libraries()[size_t(index)].Handle;
    Libraries_Delete(index);
    return !handle || dlclose(handle) == 0;
}

bool Libraries_GetProc(ALibHandle handle, const QString& name, void** proc) {
    if (!proc)
        return false;
    *proc = handle ? dlsym(handle, name.toLatin1().constData()) : nullptr;
    return *proc != nullptr;
}

QString Libraries_GetModuleName(ALibHandle handle) {
    const int index = Libraries_IndexOfHandle(handle);
    if (index < 0)
        return {};
    QString name = libraries()[size_t(index)].Name;
    // QFileInfo splits only at "/" here. Only the last extension is cut, so "lib\x.so.1" gives
    // "x.so".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(name).completeBaseName();
}

ALibHandle System_LoadLibrary(const QString& name, int) {
    try {
        return Libraries_Load(name);
    } catch (...) {
        return nullptr;
    }
}

bool System_FreeLibrary(ALibHandle handle) {
    try {
        return Libraries_Free(handle);
    } catch (...) {
        return false;
    }
}

bool System_GetProcAddress(ALibHandle handle, const QString& name, void** proc) {
    try {
        return Libraries_GetProc(handle, name, proc);
    } catch (...) {
        return false;
    }
}

QString System_GetLibraryName(ALibHandle handle) {
    try {
        return Libraries_GetModuleName(handle);
    } catch (...) {
        return {};
    }
}
