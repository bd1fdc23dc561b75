/*
 * Lets callers use the utility procedures through a replaceable copy of their table rather than by
 * direct call. A wrapper looks up its slot in the shared holder AUtils0_Procs and either passes
 * its arguments on or gives the missing value, so callers need not test pointers themselves.
 * SetUtilsProcs and BindUtilsProcs overwrite the whole holder, and the next wrapper call uses the
 * new slots. The holder is read and written without a lock, so a rebinding must not overlap
 * wrapper calls on another thread.
 */
#include "AUtils0.h"

#include <cstring>

// UtilsProcs consists of constant addresses, so it is filled before any run-time initialiser and
// this copy does not depend on the order of the source files. A static initialiser elsewhere that
// runs before this copy finds zeroed slots and gets the missing values.
UtilsProcs_Type AUtils0_Procs = UtilsProcs;

// Undoes an earlier BindUtilsProcs, as the static table is copied again over whatever was
// installed.
int SetUtilsProcs() {
    AUtils0_Procs = UtilsProcs;
    return 0;
}

// The pointer is untyped, so the size cannot be checked: it must lead to a full UtilsProcs_Type.
// The slots are copied, so the caller's table may go away afterwards, but the procedures it points
// to must stay loaded. Null slots are accepted and handled by the wrappers.
int BindUtilsProcs(const void* procs) {
    if (!procs)
        return -2;
    std::memcpy(&AUtils0_Procs, procs, sizeof AUtils0_Procs);
    return 0;
}

namespace {
// An empty slot gives an empty out text.
void missingText(AWideStr* out) {
    if (out)
        AWideStr_Assign(out, nullptr, 0);
}
} // namespace

// The do/while makes the expansion one statement, so a semicolon after it fits even inside an
// if/else.
#define VZ_TEXT_SLOT(slot, out, ...)                                                               \
    do {                                                                                           \
        if (AUtils0_Procs.slot)                                                                    \
            AUtils0_Procs.slot(out, __VA_ARGS__);                                                  \
        else                                                                                       \
            missingText(out);                                                                      \
    } while (0)

// Contains the return itself, so it has to be the last statement of a wrapper.
#define VZ_VALUE_SLOT(slot, missing, ...)                                                          \
    return AUtils0_Procs.slot ? AUtils0_Procs.slot(__VA_ARGS__) : (missing)

// Takes decimals first while the slot takes it last: (2, out, 1.5) becomes slot(out, 1.5, 2). The
// compiler would accept the two numbers swapped, since int and double convert to each other.
void AUtils0_FloatToStrFixed(int32_t decimals, AWideStr* out, double value) {
    VZ_TEXT_SLOT(FloatToStrFixed, out, value, decimals);
}
void AUtils0_FloatToStrPoint(int32_t decimals, AWideStr* out, double value) {
    VZ_TEXT_SLOT(FloatToStrPoint, out, value, decimals);
}
void AUtils0_FloatToStrGrouped(int32_t decimals, AWideStr* out, double value) {
    VZ_TEXT_SLOT(FloatToStrGrouped, out, value, decimals);
}
// def only travels to the slot; with an empty slot the result is 0.0, not def.
double AUtils0_TextToFloatDef(const AWideChar* text, double def) {
    VZ_VALUE_SLOT(TextToFloatDef, 0.0, text, def);
}
// An empty slot gives -2 whatever def is, and the text "-2" can give the same number.
int32_t AUtils0_TextToIntDef(const AWideChar* text, int32_t def) {
    VZ_VALUE_SLOT(TextToIntDef, -2, text, def);
}
void AUtils0_FloatToStr(AWideStr* out, double value) {
    VZ_TEXT_SLOT(FloatToStr, out, value);
}

void AUtils0_FloatToStrThousands(AWideStr* out, double value) {
    VZ_TEXT_SLOT(FloatToStrThousands, out, value);
}
double AUtils0_RoundTo2(double value) {
    VZ_VALUE_SLOT(RoundTo2, 0.0, value);
}
void AUtils0_ReplaceControlChars(AWideStr* out, const AWideChar* text) {
    VZ_TEXT_SLOT(ReplaceControlChars, out, text);
}
bool AUtils0_FileExists(const AWideChar* path) {
    VZ_VALUE_SLOT(FileExists, false, path);
}
// With an empty slot this returns at once, without waiting.
void AUtils0_Delay(int32_t milliseconds) {
    if (AUtils0_Procs.Delay)
        AUtils0_Procs.Delay(milliseconds);
}
// Written out because the slot takes no arguments for the macro to pass on. The 0.0 of an empty
// slot also reads as a date, 1899-12-30.
double AUtils0_Now() {
    return AUtils0_Procs.Now ? AUtils0_Procs.Now() : 0.0;
}
void AUtils0_IntToStr(AWideStr* out, int32_t value) {
    VZ_TEXT_SLOT(IntToStr, out, value);
}
double AUtils0_TextToFloat(const AWideChar* text) {
    VZ_VALUE_SLOT(TextToFloat, 0.0, text);
}
// -2 means an empty slot, whereas the static table's procedure gives 0 for unreadable text.
int32_t AUtils0_TextToInt(const AWideChar* text) {
    VZ_VALUE_SLOT(TextToInt, -2, text);
}
void AUtils0_ExtractFilePath(AWideStr* out, const AWideChar* path) {
    VZ_TEXT_SLOT(ExtractFilePath, out, path);
}
double AUtils0_Power(double base, double exponent) {
    VZ_VALUE_SLOT(Power, 0.0, base, exponent);
}
void AUtils0_ReplaceComma(AWideStr* out, const AWideChar* text, AWideChar separator,
                          bool skipBlanks) {
    VZ_TEXT_SLOT(ReplaceComma, out, text, separator, skipBlanks);
}
// With an empty slot *value is not written, so the caller should set it before the call. The same
// holds for the other Try wrappers.
bool AUtils0_TryTextToFloat3(const AWideChar* text, double* value) {
    VZ_VALUE_SLOT(TryTextToFloat3, false, text, value);
}
bool AUtils0_TryTextToFloat(const AWideChar* text, double* value) {
    VZ_VALUE_SLOT(TryTextToFloat, false, text, value);
}
bool AUtils0_TryTextToFloat2(const AWideChar* text, double* value) {
    VZ_VALUE_SLOT(TryTextToFloat2, false, text, value);
}
bool AUtils0_TryTextToDate(const AWideChar* text, double* date) {
    VZ_VALUE_SLOT(TryTextToDate, false, text, date);
}
bool AUtils0_TryTextToInt(const AWideChar* text, int32_t* value) {
    VZ_VALUE_SLOT(TryTextToInt, false, text, value);
}
void AUtils0_Trim(AWideStr* out, const AWideChar* text) {
    VZ_TEXT_SLOT(Trim, out, text);
}
void AUtils0_UpperCase(AWideStr* out, const AWideChar* text) {
    VZ_TEXT_SLOT(UpperCase, out, text);
}
void AUtils0_ExtractFileExt(AWideStr* out, const AWideChar* path) {
    VZ_TEXT_SLOT(ExtractFileExt, out, path);
}
void AUtils0_FloatToStrWidth(AWideStr* out, double value, int32_t width, int32_t decimals) {
    VZ_TEXT_SLOT(FloatToStrWidth, out, value, width, decimals);
}
void AUtils0_IntToStrWidth(AWideStr* out, int32_t value, int32_t width) {
    VZ_TEXT_SLOT(IntToStrWidth, out, value, width);
}
double AUtils0_TextToDate(const AWideChar* text) {
    VZ_VALUE_SLOT(TextToDate, 0.0, text);
}
void AUtils0_FitText(AWideStr* out, const AWideChar* text, int32_t length) {
    VZ_TEXT_SLOT(FitText, out, text, length);
}
void AUtils0_TextToSingleLine(AWideStr* out, const AWideChar* text) {
    VZ_TEXT_SLOT(TextToSingleLine, out, text);
}
