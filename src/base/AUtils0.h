#pragma once
// Client holder of the Utils table, filled from the static table when the
// program starts; BindUtilsProcs refills it from a registered record.
// Every AUtils0_* wrapper calls its slot and gives the missing-provider value
// when the slot is empty: -2 for integers, false, 0.0, an empty out text,
// nothing for procedures.

#include "AUtilsProcs.h"

extern UtilsProcs_Type AUtils0_Procs;

// Copies all 32 slots of UtilsProcs; 0.
int SetUtilsProcs();
// Installs the table → 0; no table → -2 and the holder unchanged.
int BindUtilsProcs(const void* procs);

// Wrappers with their own argument order.
void AUtils0_FloatToStrFixed(int32_t decimals, AWideStr* out, double value);   // slot 0
void AUtils0_FloatToStrPoint(int32_t decimals, AWideStr* out, double value);   // slot 1
void AUtils0_FloatToStrGrouped(int32_t decimals, AWideStr* out, double value); // slot 2
double AUtils0_TextToFloatDef(const AWideChar* text, double def);              // slot 15
int32_t AUtils0_TextToIntDef(const AWideChar* text, int32_t def);              // slot 16
void AUtils0_FloatToStr(AWideStr* out, double value);                          // slot 22

// Wrappers in the slots' own argument order.
void AUtils0_FloatToStrThousands(AWideStr* out, double value);
double AUtils0_RoundTo2(double value);
void AUtils0_ReplaceControlChars(AWideStr* out, const AWideChar* text);
bool AUtils0_FileExists(const AWideChar* path);
void AUtils0_Delay(int32_t milliseconds);
double AUtils0_Now();
void AUtils0_IntToStr(AWideStr* out, int32_t value);
double AUtils0_TextToFloat(const AWideChar* text);
int32_t AUtils0_TextToInt(const AWideChar* text);
void AUtils0_ExtractFilePath(AWideStr* out, const AWideChar* path);
double AUtils0_Power(double base, double exponent);
void AUtils0_ReplaceComma(AWideStr* out, const AWideChar* text, AWideChar separator,
                          bool skipBlanks);
bool AUtils0_TryTextToFloat3(const AWideChar* text, double* value);
bool AUtils0_TryTextToFloat(const AWideChar* text, double* value);
bool AUtils0_TryTextToFloat2(const AWideChar* text, double* value);
bool AUtils0_TryTextToDate(const AWideChar* text, double* date);
bool AUtils0_TryTextToInt(const AWideChar* text, int32_t* value);
void AUtils0_Trim(AWideStr* out, const AWideChar* text);
void AUtils0_UpperCase(AWideStr* out, const AWideChar* text);
void AUtils0_ExtractFileExt(AWideStr* out, const AWideChar* path);
void AUtils0_FloatToStrWidth(AWideStr* out, double value, int32_t width, int32_t decimals);
void AUtils0_IntToStrWidth(AWideStr* out, int32_t value, int32_t width);
double AUtils0_TextToDate(const AWideChar* text);
void AUtils0_FitText(AWideStr* out, const AWideChar* text, int32_t length);
void AUtils0_TextToSingleLine(AWideStr* out, const AWideChar* text);
