/*
 * Implements the settings table on top of TAbstractSettings stores, converting between raw text or
 * day counts and Qt types. A call turns its handle into a store, converts its texts with q or qa,
 * calls the matching method and converts the result back. The two halves treat trouble
 * differently: the wide-text functions, ReadSection excepted, let exceptions out, while the AStr
 * functions run inside guarded and return a fallback. The Create functions return new objects as
 * handles, and Settings_Close closes such an object without deleting it.
 */
#include "ASettingsProcs.h"
#include "AGuard.h"

#include "AAbstractSettings.h"
#include "ACollections.h"
#include "AIniSettings.h"
#include "ARegistrySettings.h"
#include "AUtils.h"

#include <stdexcept>

namespace {

QString q(const AWideChar* s) {
    return AWideToQString(s);
}
QString qa(const AString_Type* s) {
    return AStrToQString(s);
}

// The wide-string slots that must have an object.
TAbstractSettings& need(ASettingsHandle h) {
    // In an unguarded function this exception reaches the caller; inside guarded it becomes the
    // fallback value. That is how the AStr functions deal with a null handle without testing for
    // it themselves.
    if (!h)
        throw std::invalid_argument("No settings object");
    return *SettingsFromHandle(h);
}

// Reads a section into the list: a store that does not find the section
// leaves the list as it was.
bool readSectionInto(TAbstractSettings& s, const QString& section, AStringListHandle list) {
    TStringList* l = StringListFromHandle(list);
    if (!l)
        throw std::invalid_argument("No string list");
    // The store works on a copy that starts with the list's present lines, so an exception in
    // ReadSection leaves the caller's list unchanged.
    QStringList lines = l->items();
    const bool ok = s.ReadSection(section, lines);
    // Skips the assignment when nothing changed. A list holding "a" whose section is not found
    // comes back equal and is not touched. The test looks at the lines, not at ok.
    if (lines != l->items())
        l->assign(lines);
    return ok;
}

// Asks the store with an invalid QDateTime as the default, so an invalid result means no usable
// date. The caller's def is then returned as the same double, without a trip through QDateTime
// that might round it.
double readDays(TAbstractSettings& s, const QString& section, const QString& key, double def) {
    const QDateTime v = s.ReadDateTime(section, key, QDateTime());
    return v.isValid() ? DateTimeToDays(v) : def;
}

// Maps a store's true to 0 and false to -1. The guarded calls also fall back to -1, so a caller
// cannot tell a refusal from an exception.
int32_t code(bool ok) {
    return ok ? 0 : -1;
}

} // namespace

// --- Wide-string slots: exceptions pass to the caller (7 excepted) ---------------

void Settings_Close(ASettingsHandle settings) {
    // Only closes: the object behind the handle is not deleted here.
    need(settings).Close();
}

bool Settings_DeleteKey(ASettingsHandle settings, const AWideChar* section, const AWideChar* key) {
    return need(settings).DeleteKey(q(section), q(key));
}

bool Settings_DeleteSection(ASettingsHandle settings, const AWideChar* section) {
    return need(settings).DeleteSection(q(section));
}

// The new object is returned as a bare handle. Exceptions from the constructor pass to the caller,
// unlike in Settings_CreateIniAStr.
ASettingsHandle Settings_CreateIni(const AWideChar* path) {
    return new TIniSettings(q(path));
}

// A null handle counts as a store without the value and gives def, where Close and the deletes
// throw. Exceptions from an existing store still pass through.
bool Settings_ReadBool(ASettingsHandle settings, const AWideChar* section, const AWideChar* key,
                       bool def) {
    return settings ? SettingsFromHandle(settings)->ReadBool(q(section), q(key), def) : def;
}

int32_t Settings_ReadInteger(ASettingsHandle settings, const AWideChar* section,
                             const AWideChar* key, int32_t def) {
    return settings ? SettingsFromHandle(settings)->ReadInteger(q(section), q(key), def) : def;
}

double Settings_ReadFloat(ASettingsHandle settings, const AWideChar* section, const AWideChar* key,
                          double def) {
    return settings ? SettingsFromHandle(settings)->ReadFloat(q(section), q(key), def) : def;
}

// The one guarded wide-text function: a null handle, a null list or an exception in the store all
// give false.
bool Settings_ReadSection(ASettingsHandle settings, const AWideChar* section,
                          AStringListHandle list) {
    return guarded(false, [&] { return readSectionInto(need(settings), q(section), list); });
}

int32_t Settings_ReadString(AWideStr* value, ASettingsHandle settings, const AWideChar* section,
                            const AWideChar* key, const AWideChar* def) {
    if (!settings) {
        // Without a store the text becomes empty and def is not used; a caller that needs its
        // default here has to apply it itself.
        AWideAssign(value, QString());
        return 0;
    }
    QString v;
    // The text goes into a local first, so if the store throws, the caller's value keeps its old
    // content.
    const int32_t r = SettingsFromHandle(settings)->ReadString(q(section), q(key), v, q(def));
    AWideAssign(value, v);
    return r;
}

// The null test comes first because readDays needs a real store. A missing or invalid date gives
// def as well.
double Settings_ReadDateTime(ASettingsHandle settings, const AWideChar* section,
                             const AWideChar* key, double def) {
    return settings ? readDays(*SettingsFromHandle(settings), q(section), q(key), def) : def;
}

ASettingsHandle Settings_CreateRegistry(const AWideChar* prefix) {
    return new TARegistrySettings(q(prefix));
}

// Lets the caller pick the root key; Settings_CreateRegistry leaves that choice to the store's
// constructor.
ASettingsHandle Settings_CreateRegistryEx(const AWideChar* prefix, uint32_t rootKey) {
    return new TARegistrySettings(q(prefix), rootKey);
}

// The && stops at a null handle, so the result is false and the texts are not converted. The other
// wide-text writes work the same way.
bool Settings_WriteBool(ASettingsHandle settings, const AWideChar* section, const AWideChar* key,
                        bool value) {
    return settings && SettingsFromHandle(settings)->WriteBool(q(section), q(key), value);
}

bool Settings_WriteInteger(ASettingsHandle settings, const AWideChar* section, const AWideChar* key,
                           int32_t value) {
    return settings && SettingsFromHandle(settings)->WriteInteger(q(section), q(key), value);
}

bool Settings_WriteFloat(ASettingsHandle settings, const AWideChar* section, const AWideChar* key,
                         double value) {
    return settings && SettingsFromHandle(settings)->WriteFloat(q(section), q(key), value);
}

bool Settings_WriteString(ASettingsHandle settings, const AWideChar* section, const AWideChar* key,
                          const AWideChar* value) {
    return settings && SettingsFromHandle(settings)->WriteString(q(section), q(key), q(value));
}

// value is a day count, turned into a QDateTime only when there is a store to write it to.
bool Settings_WriteDateTime(ASettingsHandle settings, const AWideChar* section,
                            const AWideChar* key, double value) {
    return settings &&
           SettingsFromHandle(settings)->WriteDateTime(q(section), q(key), DaysToDateTime(value));
}

// --- AString_Type slots: guarded ---------------------------------------------------

int32_t Settings_DeleteKeyAStr(ASettingsHandle settings, const AString_Type* section,
                               const AString_Type* key) {
    // A null handle, a store that returns false and an exception all end as -1.
    return guarded(int32_t(-1),
                   [&] { return code(need(settings).DeleteKey(qa(section), qa(key))); });
}

int32_t Settings_DeleteSectionAStr(ASettingsHandle settings, const AString_Type* section) {
    return guarded(int32_t(-1), [&] { return code(need(settings).DeleteSection(qa(section))); });
}

// nullptr is the only sign of failure; the reason held in the exception is lost.
ASettingsHandle Settings_CreateIniAStr(const AString_Type* path) {
    return guarded(ASettingsHandle(nullptr),
                   [&] { return ASettingsHandle(new TIniSettings(qa(path))); });
}

// Gives def for a null handle just as Settings_ReadBool does, but by way of the exception from
// need. A throwing store also gives def here, where the wide form lets the exception out.
bool Settings_ReadBoolAStr(ASettingsHandle settings, const AString_Type* section,
                           const AString_Type* key, bool def) {
    return guarded(def, [&] { return need(settings).ReadBool(qa(section), qa(key), def); });
}

int32_t Settings_ReadIntegerAStr(ASettingsHandle settings, const AString_Type* section,
                                 const AString_Type* key, int32_t def) {
    // The cast gives the lambda the same return type as the fallback def.
    return guarded(def,
                   [&] { return int32_t(need(settings).ReadInteger(qa(section), qa(key), def)); });
}

double Settings_ReadFloatAStr(ASettingsHandle settings, const AString_Type* section,
                              const AString_Type* key, double def) {
    return guarded(def, [&] { return need(settings).ReadFloat(qa(section), qa(key), def); });
}

// -1 means a section not read as well as a null handle or list; on an exception the list stays
// unchanged.
int32_t Settings_ReadSectionAStr(ASettingsHandle settings, const AString_Type* section,
                                 AStringListHandle list) {
    return guarded(int32_t(-1),
                   [&] { return code(readSectionInto(need(settings), qa(section), list)); });
}

int32_t Settings_ReadStringAStr(ASettingsHandle settings, const AString_Type* section,
                                const AString_Type* key, const AString_Type* def,
                                AString_Type* value) {
    return guarded(int32_t(-1), [&] {
        // Tested before the read, so a missing output record gives -1 without asking the store.
        if (!value)
            throw std::invalid_argument("No out text");
        QString v;
        // The store's own result is dropped: 0 only says that the read ended without an exception,
        // and the text may well be the default. The wide form returns the store's result instead.
        need(settings).ReadString(qa(section), qa(key), v, qa(def));
        AWideAssign(&value->Str, v);
        return int32_t(0);
    });
}

// def comes back for a null handle, an exception and a missing date alike, so the caller cannot
// tell which it was.
double Settings_ReadDateTimeAStr(ASettingsHandle settings, const AString_Type* section,
                                 const AString_Type* key, double def) {
    return guarded(def, [&] { return readDays(need(settings), qa(section), qa(key), def); });
}

ASettingsHandle Settings_CreateRegistryAStr(const AString_Type* prefix) {
    return guarded(ASettingsHandle(nullptr),
                   [&] { return ASettingsHandle(new TARegistrySettings(qa(prefix))); });
}

// As in the other guarded Create functions, the cast makes the lambda return a handle, matching
// the null fallback.
ASettingsHandle Settings_CreateRegistryExAStr(const AString_Type* prefix, uint32_t rootKey) {
    return guarded(ASettingsHandle(nullptr),
                   [&] { return ASettingsHandle(new TARegistrySettings(qa(prefix), rootKey)); });
}

int32_t Settings_WriteBoolAStr(ASettingsHandle settings, const AString_Type* section,
                               const AString_Type* key, bool value) {
    return guarded(int32_t(-1),
                   [&] { return code(need(settings).WriteBool(qa(section), qa(key), value)); });
}

int32_t Settings_WriteIntegerAStr(ASettingsHandle settings, const AString_Type* section,
                                  const AString_Type* key, int32_t value) {
    return guarded(int32_t(-1),
                   [&] { return code(need(settings).WriteInteger(qa(section), qa(key), value)); });
}

int32_t Settings_WriteFloatAStr(ASettingsHandle settings, const AString_Type* section,
                                const AString_Type* key, double value) {
    return guarded(int32_t(-1),
                   [&] { return code(need(settings).WriteFloat(qa(section), qa(key), value)); });
}

// qa converts the value inside the guarded lambda too, so an exception from the conversion also
// ends as -1.
int32_t Settings_WriteStringAStr(ASettingsHandle settings, const AString_Type* section,
                                 const AString_Type* key, const AString_Type* value) {
    return guarded(int32_t(-1), [&] {
        return code(need(settings).WriteString(qa(section), qa(key), qa(value)));
    });
}

// The entries are matched to the fields of SettingsProcs_Type by position, and BindSettingsProcs
// copies such a record byte for byte, so the order must stay in step with the type. The compiler
// will not catch every swap: slots 14 and 16, WriteFloat and WriteDateTime, have the same
// signature, and exchanging them would store plain numbers as dates. Slots 0 to 16 take wide text
// and 17 to 31 AString_Type; Close and WriteDateTime have no AStr form.
const SettingsProcs_Type SettingsProcs = {
    &Settings_Close,                // 0
    &Settings_DeleteKey,            // 1
    &Settings_DeleteSection,        // 2
    &Settings_CreateIni,            // 3
    &Settings_ReadBool,             // 4
    &Settings_ReadInteger,          // 5
    &Settings_ReadFloat,            // 6
    &Settings_ReadSection,          // 7
    &Settings_ReadString,           // 8
    &Settings_ReadDateTime,         // 9
    &Settings_CreateRegistry,       // 10
    &Settings_CreateRegistryEx,     // 11
    &Settings_WriteBool,            // 12
    &Settings_WriteInteger,         // 13
    &Settings_WriteFloat,           // 14
    &Settings_WriteString,          // 15
    &Settings_WriteDateTime,        // 16
    &Settings_DeleteKeyAStr,        // 17
    &Settings_DeleteSectionAStr,    // 18
    &Settings_CreateIniAStr,        // 19
    &Settings_ReadBoolAStr,         // 20
    &Settings_ReadIntegerAStr,      // 21
    &Settings_ReadFloatAStr,        // 22
    &Settings_ReadSectionAStr,      // 23
    &Settings_ReadStringAStr,       // 24
    &Settings_ReadDateTimeAStr,     // 25
    &Settings_CreateRegistryAStr,   // 26
    &Settings_CreateRegistryExAStr, // 27
    &Settings_WriteBoolAStr,        // 28
    &Settings_WriteIntegerAStr,     // 29
    &Settings_WriteFloatAStr,       // 30
    &Settings_WriteStringAStr,      // 31
};
