/*
 * Routes settings calls through one global table of function pointers, so the provider behind them
 * can be swapped at run time. Each wrapper tests its slot, then either forwards its arguments
 * unchanged or returns a fixed substitute. The table starts as a copy of SettingsProcs;
 * BindSettingsProcs overwrites or empties it, and SetSettingsProcs puts the copy back. It is a
 * plain global without a lock, so a rebind must not run while another thread is in a wrapper.
 * Nothing is caught here: what a slot throws reaches the wrapper's caller.
 */
#include "ASettings0.h"

#include <cstring>

// This is a copy, so rebinding leaves SettingsProcs itself untouched. It may be filled only during
// dynamic initialisation; until then the slots are zero, and a wrapper called from another file's
// static constructor can get the missing-provider value.
SettingsProcs_Type ASettings0_Procs = SettingsProcs;

// Undoes an earlier BindSettingsProcs, including one that emptied the table.
int SetSettingsProcs() {
    ASettings0_Procs = SettingsProcs;
    return 0;
}

// procs must point to a complete SettingsProcs_Type with the same slot order, because the size and
// layout are taken as given. Passing null is the way to switch the provider off: the wrappers keep
// working and return their substitutes.
int BindSettingsProcs(const void* procs) {
    if (!procs) {
        ASettings0_Procs = SettingsProcs_Type{};
        return -1;
    }
    // The slots are copied, so the caller's record may go away afterwards, but the functions it
    // points to must stay loaded.
    std::memcpy(&ASettings0_Procs, procs, sizeof ASettings0_Procs);
    return 0;
}

// A call through an empty slot gives the missing-provider value.
#define VZ_SLOT(slot, missing, ...)                                                                \
    return ASettings0_Procs.slot ? ASettings0_Procs.slot(__VA_ARGS__) : (missing)

// Written out because VZ_SLOT returns a value and this wrapper has none.
void ASettings0_Close(ASettingsHandle settings) {
    if (ASettings0_Procs.Close)
        ASettings0_Procs.Close(settings);
}
// false covers both a key that was not deleted and an empty slot; DeleteKeyAStr keeps the two
// apart.
bool ASettings0_DeleteKey(ASettingsHandle settings, const AWideChar* section,
                          const AWideChar* key) {
    VZ_SLOT(DeleteKey, false, settings, section, key);
}
bool ASettings0_DeleteSection(ASettingsHandle settings, const AWideChar* section) {
    VZ_SLOT(DeleteSection, false, settings, section);
}
ASettingsHandle ASettings0_CreateIni(const AWideChar* path) {
    VZ_SLOT(CreateIni, nullptr, path);
}
// The caller's def reaches only a filled slot. With def = true and an empty slot the result is
// still false.
bool ASettings0_ReadBool(ASettingsHandle settings, const AWideChar* section, const AWideChar* key,
                         bool def) {
    VZ_SLOT(ReadBool, false, settings, section, key, def);
}
// With def = 10 and the SettingsProcs table, a null handle gives 10, while an empty slot gives -2.
int32_t ASettings0_ReadInteger(ASettingsHandle settings, const AWideChar* section,
                               const AWideChar* key, int32_t def) {
    VZ_SLOT(ReadInteger, -2, settings, section, key, def);
}
// An empty slot gives 0.0 whatever def is, which looks the same as a stored zero.
double ASettings0_ReadFloat(ASettingsHandle settings, const AWideChar* section,
                            const AWideChar* key, double def) {
    VZ_SLOT(ReadFloat, 0.0, settings, section, key, def);
}
bool ASettings0_ReadSection(ASettingsHandle settings, const AWideChar* section,
                            AStringListHandle list) {
    VZ_SLOT(ReadSection, false, settings, section, list);
}
// VZ_SLOT would return -2 but leave value with its old text, so the empty case is handled by hand.
int32_t ASettings0_ReadString(AWideStr* value, ASettingsHandle settings, const AWideChar* section,
                              const AWideChar* key, const AWideChar* def) {
    if (ASettings0_Procs.ReadString)
        return ASettings0_Procs.ReadString(value, settings, section, key, def);
    AWideStr_Assign(value, nullptr, 0);
    return -2;
}
double ASettings0_ReadDateTime(ASettingsHandle settings, const AWideChar* section,
                               const AWideChar* key, double def) {
    VZ_SLOT(ReadDateTime, 0.0, settings, section, key, def);
}
ASettingsHandle ASettings0_CreateRegistry(const AWideChar* prefix) {
    VZ_SLOT(CreateRegistry, nullptr, prefix);
}
// rootKey is passed on as it is; its meaning is up to the provider.
ASettingsHandle ASettings0_CreateRegistryEx(const AWideChar* prefix, uint32_t rootKey) {
    VZ_SLOT(CreateRegistryEx, nullptr, prefix, rootKey);
}
bool ASettings0_WriteBool(ASettingsHandle settings, const AWideChar* section, const AWideChar* key,
                          bool value) {
    VZ_SLOT(WriteBool, false, settings, section, key, value);
}
bool ASettings0_WriteInteger(ASettingsHandle settings, const AWideChar* section,
                             const AWideChar* key, int32_t value) {
    VZ_SLOT(WriteInteger, false, settings, section, key, value);
}
bool ASettings0_WriteFloat(ASettingsHandle settings, const AWideChar* section, const AWideChar* key,
                           double value) {
    VZ_SLOT(WriteFloat, false, settings, section, key, value);
}
bool ASettings0_WriteString(ASettingsHandle settings, const AWideChar* section,
                            const AWideChar* key, const AWideChar* value) {
    VZ_SLOT(WriteString, false, settings, section, key, value);
}
bool ASettings0_WriteDateTime(ASettingsHandle settings, const AWideChar* section,
                              const AWideChar* key, double value) {
    VZ_SLOT(WriteDateTime, false, settings, section, key, value);
}
// From here on the wrappers take AString_Type text. Those returning int32_t use -2 for an empty
// slot, which the SettingsProcs functions behind them do not return as a status: these give 0 or
// -1.
int32_t ASettings0_DeleteKeyAStr(ASettingsHandle settings, const AString_Type* section,
                                 const AString_Type* key) {
    VZ_SLOT(DeleteKeyAStr, -2, settings, section, key);
}
int32_t ASettings0_DeleteSectionAStr(ASettingsHandle settings, const AString_Type* section) {
    VZ_SLOT(DeleteSectionAStr, -2, settings, section);
}
ASettingsHandle ASettings0_CreateIniAStr(const AString_Type* path) {
    VZ_SLOT(CreateIniAStr, nullptr, path);
}
bool ASettings0_ReadBoolAStr(ASettingsHandle settings, const AString_Type* section,
                             const AString_Type* key, bool def) {
    VZ_SLOT(ReadBoolAStr, false, settings, section, key, def);
}
int32_t ASettings0_ReadIntegerAStr(ASettingsHandle settings, const AString_Type* section,
                                   const AString_Type* key, int32_t def) {
    VZ_SLOT(ReadIntegerAStr, -2, settings, section, key, def);
}
double ASettings0_ReadFloatAStr(ASettingsHandle settings, const AString_Type* section,
                                const AString_Type* key, double def) {
    VZ_SLOT(ReadFloatAStr, 0.0, settings, section, key, def);
}
// An empty slot leaves the list as it was; only the -2 tells the caller that nothing was read.
int32_t ASettings0_ReadSectionAStr(ASettingsHandle settings, const AString_Type* section,
                                   AStringListHandle list) {
    VZ_SLOT(ReadSectionAStr, -2, settings, section, list);
}
int32_t ASettings0_ReadStringAStr(ASettingsHandle settings, const AString_Type* section,
                                  const AString_Type* key, const AString_Type* def,
                                  AString_Type* value) {
    if (ASettings0_Procs.ReadStringAStr)
        return ASettings0_Procs.ReadStringAStr(settings, section, key, def, value);
    // The text is a member of the record, so a null record has to be ruled out before its address
    // is taken. The result is -2 either way.
    if (value)
        AWideStr_Assign(&value->Str, nullptr, 0);
    return -2;
}
double ASettings0_ReadDateTimeAStr(ASettingsHandle settings, const AString_Type* section,
                                   const AString_Type* key, double def) {
    VZ_SLOT(ReadDateTimeAStr, 0.0, settings, section, key, def);
}
ASettingsHandle ASettings0_CreateRegistryAStr(const AString_Type* prefix) {
    VZ_SLOT(CreateRegistryAStr, nullptr, prefix);
}
ASettingsHandle ASettings0_CreateRegistryExAStr(const AString_Type* prefix, uint32_t rootKey) {
    VZ_SLOT(CreateRegistryExAStr, nullptr, prefix, rootKey);
}
// Unlike WriteBool, this can tell a write that failed (-1 from the SettingsProcs table) from no
// provider at all (-2).
int32_t ASettings0_WriteBoolAStr(ASettingsHandle settings, const AString_Type* section,
                                 const AString_Type* key, bool value) {
    VZ_SLOT(WriteBoolAStr, -2, settings, section, key, value);
}
int32_t ASettings0_WriteIntegerAStr(ASettingsHandle settings, const AString_Type* section,
                                    const AString_Type* key, int32_t value) {
    VZ_SLOT(WriteIntegerAStr, -2, settings, section, key, value);
}
int32_t ASettings0_WriteFloatAStr(ASettingsHandle settings, const AString_Type* section,
                                  const AString_Type* key, double value) {
    VZ_SLOT(WriteFloatAStr, -2, settings, section, key, value);
}
int32_t ASettings0_WriteStringAStr(ASettingsHandle settings, const AString_Type* section,
                                   const AString_Type* key, const AString_Type* value) {
    VZ_SLOT(WriteStringAStr, -2, settings, section, key, value);
}
