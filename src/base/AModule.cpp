/*
 * Keeps the records of the program's modules in one list, in registration order, and runs their
 * Init and Done procedures. The C entries work on that list directly, and the ModuleRegistry_
 * functions wrap them for QString callers. Each entry owns its own copy of the module name, and a
 * lookup gives out a further copy. Shutdown goes through FinalizeAllModules, which empties the
 * list while calling each Done it finds.
 */
#include "AModule.h"

#include "ASystem.h"

#include <cstring>
#include <vector>

namespace {

// A registered copy owns its Name.
struct RegistryEntry {
    AModule02_Type rec{};

    // The record is copied whole, then the borrowed Name pointer is replaced by a new string, so
    // the caller's record keeps its own.
    explicit RegistryEntry(const AModule02_Type& from) : rec(from) {
        rec.Name = AWideStr_Alloc(from.Name, AWideStr_Len(from.Name));
    }
    ~RegistryEntry() { AWideStr_Free(rec.Name); }
    // A copied entry would share the Name pointer, and both destructors would free it.
    RegistryEntry(const RegistryEntry&) = delete;
    RegistryEntry& operator=(const RegistryEntry&) = delete;
    // The source gives up its Name, so its destructor does not free the text that now belongs
    // here.
    RegistryEntry(RegistryEntry&& other) noexcept : rec(other.rec) { other.rec.Name = nullptr; }
    RegistryEntry& operator=(RegistryEntry&& other) noexcept {
        // Without this check a self-assignment would free the Name and then lose it.
        if (this != &other) {
            AWideStr_Free(rec.Name);
            rec = other.rec;
            other.rec.Name = nullptr;
        }
        return *this;
    }
};

std::vector<RegistryEntry>& registry() {
    static std::vector<RegistryEntry> modules;
    return modules;
}

// The match is exact, case included. Lengths are compared first, so memcmp never reads past the
// shorter name, and it is not called at all for two empty ones.
bool sameName(const AWideChar* a, const AWideChar* b) {
    const uint32_t len = AWideStr_Len(a);
    if (len != AWideStr_Len(b))
        return false;
    return len == 0 || std::memcmp(a, b, len * sizeof(AWideChar)) == 0;
}

// The first match wins. Registration does not refuse a duplicate name, so a later record of that
// name is found only once the earlier one is removed.
int indexOf(const AWideChar* name) {
    const auto& modules = registry();
    for (size_t i = 0; i < modules.size(); ++i)
        if (sameName(modules[i].rec.Name, name))
            return int(i);
    return -1;
}

// Later entries move down one place, so registration order holds but their indexes change. The -1
// of a failed search is ignored.
void removeAt(int index) {
    auto& modules = registry();
    if (index >= 0 && size_t(index) < modules.size())
        modules.erase(modules.begin() + index);
}

const QString kPluginsModule = QStringLiteral("APlugins");

} // namespace

extern "C" {

int32_t System_GetModuleCount(void) {
    return int32_t(registry().size());
}

int32_t System_FindModule(const AWideChar* name) {
    try {
        return indexOf(name);
    } catch (...) {
        return -1;
    }
}

bool System_GetModule(const AWideChar* name, AModule02_Type* out) {
    try {
        if (!out)
            return false;
        // The old Name is freed before anything is looked up, so out must come in initialised, its
        // Name null or an owned string. When the module is not found, out stays zeroed.
        AWideStr_Free(out->Name);
        std::memset(out, 0, sizeof(*out));
        const int index = indexOf(name);
        if (index < 0)
            return false;
        const AModule02_Type& found = registry()[size_t(index)].rec;
        *out = found;
        // Replaces the registry's pointer just copied with a string that the caller owns.
        out->Name = AWideStr_Alloc(found.Name, AWideStr_Len(found.Name));
        return true;
    } catch (...) {
        return false;
    }
}

void System_GetModuleName(AWideStr* out, int32_t index) {
    try {
        const auto& modules = registry();
        if (index < 0 || size_t(index) >= modules.size()) {
            AWideStr_Assign(out, nullptr, 0);
            return;
        }
        const AWideStr name = modules[size_t(index)].rec.Name;
        AWideStr_Assign(out, name, AWideStr_Len(name));
    } catch (...) {
    }
}

// The index returned holds only until an earlier entry is removed.
int32_t System_RegisterModule(const AModule02_Type* record) {
    try {
        if (!record)
            return -1;
        auto& modules = registry();
        modules.emplace_back(*record);
        return int32_t(modules.size() - 1);
    } catch (...) {
        return -1;
    }
}

// A result of -1 can mean an unknown name, a record without Init or an exception, as well as
// whatever Init itself returned.
int32_t System_InitModule(const AWideChar* name) {
    try {
        const int index = indexOf(name);
        if (index < 0)
            return -1;
        // Copy the procedure out first: Init may change the registry.
        const AModuleInitProc init = registry()[size_t(index)].rec.Init;
        if (!init)
            return -1;
        return init();
    } catch (...) {
        return -1;
    }
}

void System_RemoveModule(const AWideChar* name) {
    try {
        removeAt(indexOf(name));
    } catch (...) {
    }
}

void System_RemoveModuleAt(int32_t index) {
    removeAt(index);
}

} // extern "C"

int System_Boot() {
    return 0;
}

// The search starts afresh on each pass because a Done may change the registry. With APlugins, A,
// B registered, the order of finishing is A, B, APlugins.
void FinalizeAllModules() {
    FreeConfig();
    auto& modules = registry();
    while (!modules.empty()) {
        // The first record in registration order that is not the plug-in
        // loader; the loader's Done unloads the plug-in libraries, so it runs
        // only when nothing else (perhaps code of a plug-in) is left.
        int index = 0;
        // When only the loader is left nothing matches, and index stays 0, which selects it.
        for (size_t i = 0; i < modules.size(); ++i) {
            if (AWideToQString(modules[i].rec.Name) != kPluginsModule) {
                index = int(i);
                break;
            }
        }
        const AModule02_Type& rec = modules[size_t(index)].rec;
        // Name and Done are copied before the call, since a Done that changes the registry can
        // leave rec dangling.
        const QString name = AWideToQString(rec.Name);
        if (const AModuleDoneProc done = rec.Done) {
            // An exception from one Done must not keep the remaining modules from being finished.
            try {
                done();
            } catch (...) {
            }
        }
        // A Done that removed its own record must not lose another one.
        if (size_t(index) < modules.size() &&
            AWideToQString(modules[size_t(index)].rec.Name) == name)
            removeAt(index);
    }
}

int ModuleRegistry_Find(const QString& name) {
    AWideHolder n(name);
    return System_FindModule(n.get());
}

int ModuleRegistry_Init(const QString& name) {
    AWideHolder n(name);
    return System_InitModule(n.get());
}

bool ModuleRegistry_Get(const QString& name, AModule02_Type& out) {
    AWideHolder n(name);
    return System_GetModule(n.get(), &out);
}

bool ModuleRegistry_Get(const QString& name, AModuleRecord& out) {
    return ModuleRegistry_Get(name, out.rec);
}

int ModuleRegistry_Count() {
    return System_GetModuleCount();
}

// An index outside the registry gives an empty text.
QString ModuleRegistry_Name(int index) {
    AWideHolder text;
    System_GetModuleName(text.out(), index);
    return text.text();
}

void ModuleRegistry_Remove(const QString& name) {
    AWideHolder n(name);
    System_RemoveModule(n.get());
}
