/*
 * Builds the static procedure table, supplies its delay procedure and announces the module to the
 * system. Utils_Boot fills a temporary record with the version, the name, the two callbacks and
 * the table's address, and hands it to System_RegisterModule. The Init callback leads through
 * InitUtils to System_Init, while the Done side has nothing to release.
 */
#include "AUtilsModule.h"

#include "AModule.h"
#include "ASystem.h"
#include "AUtilsProcs.h"

#include <QThread>

// CallProcessMessages runs before the sleep, as the calling thread is blocked during it. Zero or
// less skips the sleep; without that test, -1 cast to unsigned long would become a huge wait.
void Utils_Delay(int32_t milliseconds) {
    try {
        CallProcessMessages();
        if (milliseconds > 0)
            QThread::msleep(static_cast<unsigned long>(milliseconds));
    } catch (...) {
    }
}

// Repeats the steps of Utils_Delay for callers that need the outcome. If CallProcessMessages
// throws, the sleep is skipped and the result is -1.
int32_t Utils_Delay2(int32_t milliseconds) {
    try {
        CallProcessMessages();
        if (milliseconds > 0)
            QThread::msleep(static_cast<unsigned long>(milliseconds));
        return 0;
    } catch (...) {
        return -1;
    }
}

// The entries are matched to fields by position alone. Swapping two of the same signature, such as
// Trim and UpperCase, still compiles, and the offset checks in the header look only at the struct,
// not at this list.
const UtilsProcs_Type UtilsProcs = {
    &Utils_FloatToStrFixed,     // 0
    &Utils_FloatToStrPoint,     // 1
    &Utils_FloatToStrGrouped,   // 2
    &Utils_FloatToStrThousands, // 3
    &Utils_RoundTo2,            // 4
    &Utils_ReplaceControlChars, // 5
    &Utils_FileExists,          // 6
    &Utils_Delay,               // 7
    &Utils_Now,                 // 8
    &Utils_IntToStr,            // 9
    &Utils_TextToFloat,         // 10
    &Utils_TextToInt,           // 11
    &Utils_ExtractFilePath,     // 12
    &Utils_Power,               // 13
    &Utils_ReplaceComma,        // 14
    &Utils_TextToFloatDef,      // 15
    &Utils_TextToIntDef,        // 16
    &Utils_TryTextToFloat3,     // 17
    &Utils_TryTextToFloat,      // 18
    &Utils_TryTextToFloat2,     // 19
    &Utils_TryTextToDate,       // 20
    &Utils_TryTextToInt,        // 21
    &Utils_FloatToStr,          // 22
    &Utils_Trim,                // 23
    &Utils_UpperCase,           // 24
    &Utils_ExtractFileExt,      // 25
    &Utils_FloatToStrWidth,     // 26
    &Utils_IntToStrWidth,       // 27
    &Utils_TextToDate,          // 28
    &Utils_FitText,             // 29
    &Utils_TextToSingleLine,    // 30
    nullptr,                    // 31
};

// Any negative result of System_Init, or an exception, becomes -2; zero and positive results
// become 0.
std::int32_t InitUtils() {
    try {
        return System_Init() < 0 ? -2 : 0;
    } catch (...) {
        return -2;
    }
}

std::int32_t Utils_Init() {
    return InitUtils();
}
std::int32_t Utils_ModuleInit() {
    return InitUtils();
}
std::int32_t DoneUtils() {
    return 0;
}
void Utils_ModuleDone() {
    DoneUtils();
}

namespace {
std::int32_t moduleInit() {
    return InitUtils();
}
// Drops the result of DoneUtils, since the record's Done callback returns nothing.
void moduleDone() {
    DoneUtils();
}
} // namespace

// The braces zero the fields not set below.
std::int32_t Utils_Boot() {
    AModule02_Type record{};
    record.Version = Utils_ModuleVersion;
    record.Init = &moduleInit;
    record.Done = &moduleDone;
    record.Name = QStringToAWide(QStringLiteral("Utils"));
    // The cast only fits the record's non-const field; UtilsProcs is a const object, so nothing
    // may write through this pointer.
    record.Procs = const_cast<UtilsProcs_Type*>(&UtilsProcs);
    const std::int32_t index = System_RegisterModule(&record); // the registry copies the name
    AWideStr_Free(record.Name);
    return index;
}
