/*
 * Gives client code one function per slot of the settings table: 17 taking AWideChar text, then 15
 * taking AString_Type records. A caller gets a handle from one of the Create wrappers, passes it
 * to the reads, writes and deletes, and ends with ASettings0_Close. A handle keeps no link to the
 * table that made it, so after a rebind an old handle goes to the new table's functions.
 */
#pragma once
// Client holder of the Settings table. Filled from the static table when the
// program starts; BindSettingsProcs refills it from a registered record.
// The ASettings0_* wrappers call a slot and give the missing-provider value
// (false, -2, 0.0, empty text, nullptr; nothing for Close) when it is empty.

#include "ASettingsProcs.h"

// Writable by any file that includes this header; the wrappers look at it anew on each call, so a
// change takes effect at once.
extern SettingsProcs_Type ASettings0_Procs;

// Copies all 32 slots of SettingsProcs; 0.
int SetSettingsProcs();
// Installs the table → 0; no table empties every slot → -1.
int BindSettingsProcs(const void* procs);

// With the SettingsProcs table, a null handle makes this call and the two wide-text deletes throw
// std::invalid_argument.
void ASettings0_Close(ASettingsHandle settings);
bool ASettings0_DeleteKey(ASettingsHandle settings, const AWideChar* section, const AWideChar* key);
bool ASettings0_DeleteSection(ASettingsHandle settings, const AWideChar* section);
// With the SettingsProcs table, an exception while creating the store passes to the caller; the
// AStr form returns nullptr instead.
ASettingsHandle ASettings0_CreateIni(const AWideChar* path);
bool ASettings0_ReadBool(ASettingsHandle settings, const AWideChar* section, const AWideChar* key,
                         bool def);
// A result of -2 is ambiguous, as it may also be the stored number or the caller's own def.
int32_t ASettings0_ReadInteger(ASettingsHandle settings, const AWideChar* section,
                               const AWideChar* key, int32_t def);
double ASettings0_ReadFloat(ASettingsHandle settings, const AWideChar* section,
                            const AWideChar* key, double def);
bool ASettings0_ReadSection(ASettingsHandle settings, const AWideChar* section,
                            AStringListHandle list);
// The text comes back through the first parameter; the AStr form has it last.
int32_t ASettings0_ReadString(AWideStr* value, ASettingsHandle settings, const AWideChar* section,
                              const AWideChar* key, const AWideChar* def);
// The date travels as a double counted in days, both here and in WriteDateTime.
double ASettings0_ReadDateTime(ASettingsHandle settings, const AWideChar* section,
                               const AWideChar* key, double def);
ASettingsHandle ASettings0_CreateRegistry(const AWideChar* prefix);
ASettingsHandle ASettings0_CreateRegistryEx(const AWideChar* prefix, uint32_t rootKey);
bool ASettings0_WriteBool(ASettingsHandle settings, const AWideChar* section, const AWideChar* key,
                          bool value);
bool ASettings0_WriteInteger(ASettingsHandle settings, const AWideChar* section,
                             const AWideChar* key, int32_t value);
bool ASettings0_WriteFloat(ASettingsHandle settings, const AWideChar* section, const AWideChar* key,
                           double value);
bool ASettings0_WriteString(ASettingsHandle settings, const AWideChar* section,
                            const AWideChar* key, const AWideChar* value);
bool ASettings0_WriteDateTime(ASettingsHandle settings, const AWideChar* section,
                              const AWideChar* key, double value);
// With the SettingsProcs table the result is 0 for done, -1 for not done or an exception, and -2
// for an empty slot.
int32_t ASettings0_DeleteKeyAStr(ASettingsHandle settings, const AString_Type* section,
                                 const AString_Type* key);
int32_t ASettings0_DeleteSectionAStr(ASettingsHandle settings, const AString_Type* section);
ASettingsHandle ASettings0_CreateIniAStr(const AString_Type* path);
// Has no status of its own: with the SettingsProcs table a failed read gives def, while an empty
// slot gives false.
bool ASettings0_ReadBoolAStr(ASettingsHandle settings, const AString_Type* section,
                             const AString_Type* key, bool def);
int32_t ASettings0_ReadIntegerAStr(ASettingsHandle settings, const AString_Type* section,
                                   const AString_Type* key, int32_t def);
double ASettings0_ReadFloatAStr(ASettingsHandle settings, const AString_Type* section,
                                const AString_Type* key, double def);
int32_t ASettings0_ReadSectionAStr(ASettingsHandle settings, const AString_Type* section,
                                   AStringListHandle list);
// On -2 the text in value is emptied; on -1 from the SettingsProcs table it keeps what it held
// before.
int32_t ASettings0_ReadStringAStr(ASettingsHandle settings, const AString_Type* section,
                                  const AString_Type* key, const AString_Type* def,
                                  AString_Type* value);
double ASettings0_ReadDateTimeAStr(ASettingsHandle settings, const AString_Type* section,
                                   const AString_Type* key, double def);
ASettingsHandle ASettings0_CreateRegistryAStr(const AString_Type* prefix);
ASettingsHandle ASettings0_CreateRegistryExAStr(const AString_Type* prefix, uint32_t rootKey);
int32_t ASettings0_WriteBoolAStr(ASettingsHandle settings, const AString_Type* section,
                                 const AString_Type* key, bool value);
int32_t ASettings0_WriteIntegerAStr(ASettingsHandle settings, const AString_Type* section,
                                    const AString_Type* key, int32_t value);
int32_t ASettings0_WriteFloatAStr(ASettingsHandle settings, const AString_Type* section,
                                  const AString_Type* key, double value);
int32_t ASettings0_WriteStringAStr(ASettingsHandle settings, const AString_Type* section,
                                   const AString_Type* key, const AString_Type* value);
