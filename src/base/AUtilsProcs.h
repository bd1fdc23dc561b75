/*
 * Fixes the memory layout of the procedure table and declares the procedures behind it. The table
 * can travel as an untyped pointer, as Utils_Boot sends it and BindUtilsProcs receives it, so both
 * sides must agree on the position of each slot. The static checks tie the fields to their numbers
 * at compile time. Changing a slot therefore means changing the struct, its check, the initialiser
 * of UtilsProcs and the matching AUtils0 wrapper together.
 */
#pragma once
// The Utils module's procedure table (32 slots, 31 used). Every procedure is
// guarded: an exception gives its failure value (an empty out text, 0, false).
// "out text" is an AWideStr* that the procedure reassigns. Date-times are days
// since 1899-12-30.

#include "AWideString.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The position of a field is its contract. Inserting or moving one shifts the later slots, and a
// side built with the old order would then call the wrong procedure through a mismatched
// signature. The static table leaves only slot 31 null, but a bound table may have other gaps,
// which the AUtils0 wrappers handle.
typedef struct UtilsProcs_Type {
    void (*FloatToStrFixed)(AWideStr* out, double value, int32_t decimals);         // 0
    void (*FloatToStrPoint)(AWideStr* out, double value, int32_t decimals);         // 1
    // The value comes before decimals in the slots; the AUtils0 wrappers of slots 0 to 2 turn the
    // order round.
    void (*FloatToStrGrouped)(AWideStr* out, double value, int32_t decimals);       // 2
    void (*FloatToStrThousands)(AWideStr* out, double value);                       // 3
    // Gives 0.0 on an exception, which cannot be told from a rounded zero.
    double (*RoundTo2)(double value);                                               // 4
    void (*ReplaceControlChars)(AWideStr* out, const AWideChar* text);              // 5
    bool (*FileExists)(const AWideChar* path);                                      // 6
    // Calls CallProcessMessages once, then sleeps on the calling thread; zero or less skips the
    // sleep.
    void (*Delay)(int32_t milliseconds);                                            // 7
    // Local date and time in days; noon on 1899-12-31 would be 1.5.
    double (*Now)(void);                                                            // 8
    void (*IntToStr)(AWideStr* out, int32_t value);                                 // 9
    double (*TextToFloat)(const AWideChar* text);                                   // 10
    // Gives 0 for unreadable text; use slot 21 where a real 0 must be told apart.
    int32_t (*TextToInt)(const AWideChar* text);                                    // 11
    void (*ExtractFilePath)(AWideStr* out, const AWideChar* path);                  // 12
    double (*Power)(double base, double exponent);                                  // 13
    // Code 0 as separator selects the user's own; otherwise only a point or a comma is accepted,
    // and others give an empty out text.
    void (*ReplaceComma)(AWideStr* out, const AWideChar* text, AWideChar separator, // 14
                         bool skipBlanks);
    // def is returned for unreadable text and on an exception alike.
    double (*TextToFloatDef)(const AWideChar* text, double def);        // 15
    int32_t (*TextToIntDef)(const AWideChar* text, int32_t def);        // 16
    // In the static table, slots 17 to 19 lead to one shared reader, so they give equal answers
    // for equal text.
    bool (*TryTextToFloat3)(const AWideChar* text, double* value);      // 17
    bool (*TryTextToFloat)(const AWideChar* text, double* value);       // 18
    bool (*TryTextToFloat2)(const AWideChar* text, double* value);      // 19
    // Writes *date only on success, so the caller's earlier value survives a bad text.
    bool (*TryTextToDate)(const AWideChar* text, double* date);         // 20
    // Writes *value on failure as well, unless an exception cut the reading short.
    bool (*TryTextToInt)(const AWideChar* text, int32_t* value);        // 21
    void (*FloatToStr)(AWideStr* out, double value);                    // 22
    void (*Trim)(AWideStr* out, const AWideChar* text);                 // 23
    void (*UpperCase)(AWideStr* out, const AWideChar* text);            // 24
    void (*ExtractFileExt)(AWideStr* out, const AWideChar* path);       // 25
    // Width precedes decimals, and both are int32_t, so a swapped pair compiles unnoticed.
    void (*FloatToStrWidth)(AWideStr* out, double value, int32_t width, // 26
                            int32_t decimals);
    void (*IntToStrWidth)(AWideStr* out, int32_t value, int32_t width);    // 27
    double (*TextToDate)(const AWideChar* text);                           // 28
    // The sign of length matters: "ab" with -5 gets three blanks in front, with 5 it stays "ab".
    void (*FitText)(AWideStr* out, const AWideChar* text, int32_t length); // 29
    void (*TextToSingleLine)(AWideStr* out, const AWideChar* text);        // 30
    // Keeps the table at its full 32 slots. It has no signature, so it needs a proper function
    // pointer type before it can serve as a procedure.
    void* Reserved31;                                                      // 31
} UtilsProcs_Type;

#ifdef __cplusplus
} // extern "C"

// Measures offsets in pointer widths, so one check suits 32-bit and 64-bit builds: slot 15 must
// lie at byte 60 or at byte 120. A mismatch stops the build with the field's name in the message,
// for example "Trim slot".
#define VZ_UTILS_SLOT(field, n)                                                                    \
    static_assert(offsetof(UtilsProcs_Type, field) == (n) * sizeof(void*), #field " slot")
VZ_UTILS_SLOT(FloatToStrFixed, 0);
VZ_UTILS_SLOT(FloatToStrPoint, 1);
VZ_UTILS_SLOT(FloatToStrGrouped, 2);
VZ_UTILS_SLOT(FloatToStrThousands, 3);
VZ_UTILS_SLOT(RoundTo2, 4);
VZ_UTILS_SLOT(ReplaceControlChars, 5);
VZ_UTILS_SLOT(FileExists, 6);
VZ_UTILS_SLOT(Delay, 7);
VZ_UTILS_SLOT(Now, 8);
VZ_UTILS_SLOT(IntToStr, 9);
VZ_UTILS_SLOT(TextToFloat, 10);
VZ_UTILS_SLOT(TextToInt, 11);
VZ_UTILS_SLOT(ExtractFilePath, 12);
VZ_UTILS_SLOT(Power, 13);
VZ_UTILS_SLOT(ReplaceComma, 14);
VZ_UTILS_SLOT(TextToFloatDef, 15);
VZ_UTILS_SLOT(TextToIntDef, 16);
VZ_UTILS_SLOT(TryTextToFloat3, 17);
VZ_UTILS_SLOT(TryTextToFloat, 18);
VZ_UTILS_SLOT(TryTextToFloat2, 19);
VZ_UTILS_SLOT(TryTextToDate, 20);
VZ_UTILS_SLOT(TryTextToInt, 21);
VZ_UTILS_SLOT(FloatToStr, 22);
VZ_UTILS_SLOT(Trim, 23);
VZ_UTILS_SLOT(UpperCase, 24);
VZ_UTILS_SLOT(ExtractFileExt, 25);
VZ_UTILS_SLOT(FloatToStrWidth, 26);
VZ_UTILS_SLOT(IntToStrWidth, 27);
VZ_UTILS_SLOT(TextToDate, 28);
VZ_UTILS_SLOT(FitText, 29);
VZ_UTILS_SLOT(TextToSingleLine, 30);
// Checking the reserved slot as well shows that nothing was inserted after slot 30.
VZ_UTILS_SLOT(Reserved31, 31);
#undef VZ_UTILS_SLOT
// Rejects a field added after slot 31, which the offset checks would not notice. BindUtilsProcs
// copies exactly this size, 256 bytes with 8-byte pointers, so a larger struct would read past the
// end of a 32-slot table.
static_assert(sizeof(UtilsProcs_Type) == 32 * sizeof(void*), "32 slots");

// The table procedures (AUtilsProcs.cpp; Delay in AUtilsModule.cpp).
void Utils_FloatToStrFixed(AWideStr* out, double value, int32_t decimals);
void Utils_FloatToStrPoint(AWideStr* out, double value, int32_t decimals);
void Utils_FloatToStrGrouped(AWideStr* out, double value, int32_t decimals);
void Utils_FloatToStrThousands(AWideStr* out, double value);
double Utils_RoundTo2(double value);
void Utils_ReplaceControlChars(AWideStr* out, const AWideChar* text);
// True only for an existing file; for folders use Utils_DirectoryExists.
bool Utils_FileExists(const AWideChar* path);
void Utils_Delay(int32_t milliseconds);
double Utils_Now();
void Utils_IntToStr(AWideStr* out, int32_t value);
// Never reports a failure: unreadable text simply gives 0.0.
double Utils_TextToFloat(const AWideChar* text);
int32_t Utils_TextToInt(const AWideChar* text);
void Utils_ExtractFilePath(AWideStr* out, const AWideChar* path);
double Utils_Power(double base, double exponent);
void Utils_ReplaceComma(AWideStr* out, const AWideChar* text, AWideChar separator, bool skipBlanks);
double Utils_TextToFloatDef(const AWideChar* text, double def);
int32_t Utils_TextToIntDef(const AWideChar* text, int32_t def);
bool Utils_TryTextToFloat3(const AWideChar* text, double* value);
bool Utils_TryTextToFloat(const AWideChar* text, double* value);
bool Utils_TryTextToFloat2(const AWideChar* text, double* value);
bool Utils_TryTextToDate(const AWideChar* text, double* date);
bool Utils_TryTextToInt(const AWideChar* text, int32_t* value);
// Writes the general format with the user's separator; Utils_FloatToStrPoint is the one that keeps
// a point.
void Utils_FloatToStr(AWideStr* out, double value);
void Utils_Trim(AWideStr* out, const AWideChar* text);
void Utils_UpperCase(AWideStr* out, const AWideChar* text);
void Utils_ExtractFileExt(AWideStr* out, const AWideChar* path);
void Utils_FloatToStrWidth(AWideStr* out, double value, int32_t width, int32_t decimals);
void Utils_IntToStrWidth(AWideStr* out, int32_t value, int32_t width);
// Returns 0.0 for unreadable text, so a caller that must accept 30.12.1899 needs
// Utils_TryTextToDate.
double Utils_TextToDate(const AWideChar* text);
void Utils_FitText(AWideStr* out, const AWideChar* text, int32_t length);
void Utils_TextToSingleLine(AWideStr* out, const AWideChar* text);

// Further guarded entries used inside the program.
void Utils_ChangeFileExt(AWideStr* out, const AWideChar* path, const AWideChar* ext);
// 0 deleted, -2 not deleted, -1 exception.
int32_t Utils_DeleteFile(const AWideChar* path);
// False for an empty path and for an existing file.
bool Utils_DirectoryExists(const AWideChar* path);
void Utils_ExpandFileName(AWideStr* out, const AWideChar* path);
// Changes ASCII letters only, so it does not suit comparing Cyrillic text without regard to case.
void Utils_LowerCase(AWideStr* out, const AWideChar* text);
// The format with one text argument; the format unchanged on an error.
void Utils_FormatStr(AWideStr* out, const AWideChar* format, const AWideChar* argument);
// Utils_Delay; 0, or -1 on an exception.
int32_t Utils_Delay2(int32_t milliseconds);

// The module's static table (AUtilsModule.cpp).
extern const UtilsProcs_Type UtilsProcs;
#endif
