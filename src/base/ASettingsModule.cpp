/*
 * Fills a module record with the settings table and two functions that do nothing, registers it
 * and frees the temporary name.
 */
#include "ASettingsModule.h"

#include "AModule.h"
#include "ASettingsProcs.h"

std::int32_t Settings_ModuleInit() {
    return 0;
}
void Settings_ModuleDone() {}

std::int32_t Settings_Boot() {
    AModule02_Type record{};
    record.Version = Settings_ModuleVersion;
    record.Init = &Settings_ModuleInit;
    record.Done = &Settings_ModuleDone;
    record.Name = QStringToAWide(QStringLiteral("Settings"));
    // For reading only: writing to the const table through this pointer would be undefined
    // behaviour.
    record.Procs = const_cast<SettingsProcs_Type*>(&SettingsProcs);
    const std::int32_t index = System_RegisterModule(&record); // the registry copies the name
    AWideStr_Free(record.Name);
    return index;
}
