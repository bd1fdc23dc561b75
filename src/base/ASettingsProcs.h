/*
 * Lays out a table of function pointers for reading and writing settings, usable from C as well as
 * C++. A handle comes out of one of the create slots, is passed to the read, write and delete
 * slots, and goes to Close. Most operations exist twice, once for wide-character texts and once
 * for AString_Type texts. A C includer sees just the handles and the table type; the layout
 * checks, the direct prototypes, the static table and the handle conversion are for C++ alone.
 */
#pragma once
// The Settings module's procedure table (32 slots). Settings objects and
// string lists cross it as opaque pointers (a TAbstractSettings* and a
// TStringList* on the program's side); date-times as days since 1899-12-30.
//
// Slots 0 to 6 and 8 to 16 let exceptions pass to the caller (a missing
// settings object for Close/DeleteKey/DeleteSection, an ini file that cannot
// be written); slot 7 and the AString_Type slots 17 to 31 are guarded.

#include "AWideString.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Both handle types are plain void*, so the compiler accepts a string list where a settings object
// belongs and the other way round. The order of the arguments is all that keeps them apart.
typedef void* ASettingsHandle;
typedef void* AStringListHandle;

// The position of a field is its contract: a caller built against this layout fetches a procedure
// by its offset, so a field that is moved, inserted or removed makes such a caller jump to the
// wrong procedure. With 8-byte pointers slot 17 lies at byte 136.
typedef struct SettingsProcs_Type {
    void (*Close)(ASettingsHandle settings);                              // 0
    bool (*DeleteKey)(ASettingsHandle settings, const AWideChar* section, // 1
                      const AWideChar* key);
    bool (*DeleteSection)(ASettingsHandle settings, const AWideChar* section); // 2
    // CreateIni has the same signature as CreateRegistry in slot 10. An initializer that swaps the
    // two still compiles, since the checks below test where the fields lie and not which function
    // is put in them.
    ASettingsHandle (*CreateIni)(const AWideChar* path);                       // 3
    bool (*ReadBool)(ASettingsHandle settings, const AWideChar* section,       // 4
                     const AWideChar* key, bool def);
    // The value read is the whole result and there is no separate status, so a caller cannot tell
    // a stored number that equals def from def itself.
    int32_t (*ReadInteger)(ASettingsHandle settings, const AWideChar* section, // 5
                           const AWideChar* key, int32_t def);
    double (*ReadFloat)(ASettingsHandle settings, const AWideChar* section, // 6
                        const AWideChar* key, double def);
    bool (*ReadSection)(ASettingsHandle settings, const AWideChar* section, // 7
                        AStringListHandle list);
    // The output string comes first here and the settings handle second, unlike the other slots
    // that take a handle. ReadStringAStr in slot 24 starts with the handle and has its output
    // last, so the arguments cannot be carried over in the same order.
    int32_t (*ReadString)(AWideStr* value, ASettingsHandle settings, // 8
                          const AWideChar* section, const AWideChar* key, const AWideChar* def);
    // A date-time travels as a plain double, the same type as in ReadFloat: 1.5 is noon on
    // 1899-12-31, and 36526.0 is the start of 2000-01-01. The compiler therefore cannot notice a
    // mix-up of the two slots.
    double (*ReadDateTime)(ASettingsHandle settings, const AWideChar* section, // 9
                           const AWideChar* key, double def);
    ASettingsHandle (*CreateRegistry)(const AWideChar* prefix);                     // 10
    // The root key is 32 bits wide whatever the pointer size of the platform, so the signature
    // stays the same in 32-bit and 64-bit builds.
    ASettingsHandle (*CreateRegistryEx)(const AWideChar* prefix, uint32_t rootKey); // 11
    bool (*WriteBool)(ASettingsHandle settings, const AWideChar* section,           // 12
                      const AWideChar* key, bool value);
    bool (*WriteInteger)(ASettingsHandle settings, const AWideChar* section, // 13
                         const AWideChar* key, int32_t value);
    bool (*WriteFloat)(ASettingsHandle settings, const AWideChar* section, // 14
                       const AWideChar* key, double value);
    bool (*WriteString)(ASettingsHandle settings, const AWideChar* section, // 15
                        const AWideChar* key, const AWideChar* value);
    // The one slot with text arguments that has no AString_Type counterpart.
    bool (*WriteDateTime)(ASettingsHandle settings, const AWideChar* section, // 16
                          const AWideChar* key, double value);
    // From here on slot n repeats the operation of slot n - 16 with AString_Type texts: DeleteKey
    // 1 becomes 17, WriteString 15 becomes 31. The deletes, the writes and ReadSection return
    // int32_t here where the wide slots return bool, so changing the string type alone does not
    // turn one call into the other.
    int32_t (*DeleteKeyAStr)(ASettingsHandle settings, const AString_Type* section, // 17
                             const AString_Type* key);
    int32_t (*DeleteSectionAStr)(ASettingsHandle settings, const AString_Type* section); // 18
    ASettingsHandle (*CreateIniAStr)(const AString_Type* path);                          // 19
    bool (*ReadBoolAStr)(ASettingsHandle settings, const AString_Type* section,          // 20
                         const AString_Type* key, bool def);
    int32_t (*ReadIntegerAStr)(ASettingsHandle settings, const AString_Type* section, // 21
                               const AString_Type* key, int32_t def);
    double (*ReadFloatAStr)(ASettingsHandle settings, const AString_Type* section, // 22
                            const AString_Type* key, double def);
    int32_t (*ReadSectionAStr)(ASettingsHandle settings, const AString_Type* section, // 23
                               AStringListHandle list);
    // def is only read, value is the output; both are AString_Type pointers, and only the const on
    // def lets the compiler catch some swaps.
    int32_t (*ReadStringAStr)(ASettingsHandle settings, const AString_Type* section, // 24
                              const AString_Type* key, const AString_Type* def,
                              AString_Type* value);
    double (*ReadDateTimeAStr)(ASettingsHandle settings, const AString_Type* section, // 25
                               const AString_Type* key, double def);
    ASettingsHandle (*CreateRegistryAStr)(const AString_Type* prefix);  // 26
    ASettingsHandle (*CreateRegistryExAStr)(const AString_Type* prefix, // 27
                                            uint32_t rootKey);
    int32_t (*WriteBoolAStr)(ASettingsHandle settings, const AString_Type* section, // 28
                             const AString_Type* key, bool value);
    int32_t (*WriteIntegerAStr)(ASettingsHandle settings, const AString_Type* section, // 29
                                const AString_Type* key, int32_t value);
    int32_t (*WriteFloatAStr)(ASettingsHandle settings, const AString_Type* section, // 30
                              const AString_Type* key, double value);
    int32_t (*WriteStringAStr)(ASettingsHandle settings, const AString_Type* section, // 31
                               const AString_Type* key, const AString_Type* value);
} SettingsProcs_Type;

#ifdef __cplusplus
} // extern "C"

// Compares a field's byte offset with its slot number times the pointer size, so a shifted field
// stops the build and the message names it, as in "ReadBool slot". The macro is undefined after
// its last use and does not leak into includers.
#define VZ_SETTINGS_SLOT(field, n)                                                                 \
    static_assert(offsetof(SettingsProcs_Type, field) == (n) * sizeof(void*), #field " slot")
VZ_SETTINGS_SLOT(Close, 0);
VZ_SETTINGS_SLOT(DeleteKey, 1);
VZ_SETTINGS_SLOT(DeleteSection, 2);
VZ_SETTINGS_SLOT(CreateIni, 3);
VZ_SETTINGS_SLOT(ReadBool, 4);
VZ_SETTINGS_SLOT(ReadInteger, 5);
VZ_SETTINGS_SLOT(ReadFloat, 6);
VZ_SETTINGS_SLOT(ReadSection, 7);
VZ_SETTINGS_SLOT(ReadString, 8);
VZ_SETTINGS_SLOT(ReadDateTime, 9);
VZ_SETTINGS_SLOT(CreateRegistry, 10);
VZ_SETTINGS_SLOT(CreateRegistryEx, 11);
VZ_SETTINGS_SLOT(WriteBool, 12);
VZ_SETTINGS_SLOT(WriteInteger, 13);
VZ_SETTINGS_SLOT(WriteFloat, 14);
VZ_SETTINGS_SLOT(WriteString, 15);
VZ_SETTINGS_SLOT(WriteDateTime, 16);
VZ_SETTINGS_SLOT(DeleteKeyAStr, 17);
VZ_SETTINGS_SLOT(DeleteSectionAStr, 18);
VZ_SETTINGS_SLOT(CreateIniAStr, 19);
VZ_SETTINGS_SLOT(ReadBoolAStr, 20);
VZ_SETTINGS_SLOT(ReadIntegerAStr, 21);
VZ_SETTINGS_SLOT(ReadFloatAStr, 22);
VZ_SETTINGS_SLOT(ReadSectionAStr, 23);
VZ_SETTINGS_SLOT(ReadStringAStr, 24);
VZ_SETTINGS_SLOT(ReadDateTimeAStr, 25);
VZ_SETTINGS_SLOT(CreateRegistryAStr, 26);
VZ_SETTINGS_SLOT(CreateRegistryExAStr, 27);
VZ_SETTINGS_SLOT(WriteBoolAStr, 28);
VZ_SETTINGS_SLOT(WriteIntegerAStr, 29);
VZ_SETTINGS_SLOT(WriteFloatAStr, 30);
VZ_SETTINGS_SLOT(WriteStringAStr, 31);
#undef VZ_SETTINGS_SLOT
// Catches what the offset checks cannot: a field added after slot 31 leaves the other offsets
// right but makes the table 33 pointers long. A new slot needs its own check above and a new count
// here.
static_assert(sizeof(SettingsProcs_Type) == 32 * sizeof(void*), "32 slots");

// The procedures of the table, as the program's own units may also call them.
void Settings_Close(ASettingsHandle settings);
// These prototypes stand after the extern "C" block and so have C++ linkage. Code in another
// language reaches the procedures through the table, not by symbol name.
bool Settings_DeleteKey(ASettingsHandle settings, const AWideChar* section, const AWideChar* key);
bool Settings_DeleteSection(ASettingsHandle settings, const AWideChar* section);
ASettingsHandle Settings_CreateIni(const AWideChar* path);
bool Settings_ReadBool(ASettingsHandle settings, const AWideChar* section, const AWideChar* key,
                       bool def);
int32_t Settings_ReadInteger(ASettingsHandle settings, const AWideChar* section,
                             const AWideChar* key, int32_t def);
double Settings_ReadFloat(ASettingsHandle settings, const AWideChar* section, const AWideChar* key,
                          double def);
bool Settings_ReadSection(ASettingsHandle settings, const AWideChar* section,
                          AStringListHandle list);
// A change to a signature here must be made in the table's field too, or the function no longer
// fits its slot.
int32_t Settings_ReadString(AWideStr* value, ASettingsHandle settings, const AWideChar* section,
                            const AWideChar* key, const AWideChar* def);
double Settings_ReadDateTime(ASettingsHandle settings, const AWideChar* section,
                             const AWideChar* key, double def);
ASettingsHandle Settings_CreateRegistry(const AWideChar* prefix);
ASettingsHandle Settings_CreateRegistryEx(const AWideChar* prefix, uint32_t rootKey);
bool Settings_WriteBool(ASettingsHandle settings, const AWideChar* section, const AWideChar* key,
                        bool value);
bool Settings_WriteInteger(ASettingsHandle settings, const AWideChar* section, const AWideChar* key,
                           int32_t value);
bool Settings_WriteFloat(ASettingsHandle settings, const AWideChar* section, const AWideChar* key,
                         double value);
bool Settings_WriteString(ASettingsHandle settings, const AWideChar* section, const AWideChar* key,
                          const AWideChar* value);
bool Settings_WriteDateTime(ASettingsHandle settings, const AWideChar* section,
                            const AWideChar* key, double value);
int32_t Settings_DeleteKeyAStr(ASettingsHandle settings, const AString_Type* section,
                               const AString_Type* key);
int32_t Settings_DeleteSectionAStr(ASettingsHandle settings, const AString_Type* section);
ASettingsHandle Settings_CreateIniAStr(const AString_Type* path);
bool Settings_ReadBoolAStr(ASettingsHandle settings, const AString_Type* section,
                           const AString_Type* key, bool def);
int32_t Settings_ReadIntegerAStr(ASettingsHandle settings, const AString_Type* section,
                                 const AString_Type* key, int32_t def);
double Settings_ReadFloatAStr(ASettingsHandle settings, const AString_Type* section,
                              const AString_Type* key, double def);
int32_t Settings_ReadSectionAStr(ASettingsHandle settings, const AString_Type* section,
                                 AStringListHandle list);
int32_t Settings_ReadStringAStr(ASettingsHandle settings, const AString_Type* section,
                                const AString_Type* key, const AString_Type* def,
                                AString_Type* value);
double Settings_ReadDateTimeAStr(ASettingsHandle settings, const AString_Type* section,
                                 const AString_Type* key, double def);
ASettingsHandle Settings_CreateRegistryAStr(const AString_Type* prefix);
ASettingsHandle Settings_CreateRegistryExAStr(const AString_Type* prefix, uint32_t rootKey);
int32_t Settings_WriteBoolAStr(ASettingsHandle settings, const AString_Type* section,
                               const AString_Type* key, bool value);
int32_t Settings_WriteIntegerAStr(ASettingsHandle settings, const AString_Type* section,
                                  const AString_Type* key, int32_t value);
int32_t Settings_WriteFloatAStr(ASettingsHandle settings, const AString_Type* section,
                                const AString_Type* key, double value);
int32_t Settings_WriteStringAStr(ASettingsHandle settings, const AString_Type* section,
                                 const AString_Type* key, const AString_Type* value);

// The module's static table.
extern const SettingsProcs_Type SettingsProcs;

// The declaration is enough for the cast below, which needs no complete class, so includers do not
// pull in the class's own header.
class TAbstractSettings;
// The cast checks nothing at run time and does not adjust the address. The handle must have been
// made from a TAbstractSettings* exactly; a derived pointer turned straight into void* could hold
// another address. A null handle gives a null pointer.
inline TAbstractSettings* SettingsFromHandle(ASettingsHandle h) {
    return static_cast<TAbstractSettings*>(h);
}
#endif
