/*
 * Registers the Collections table as a module record under a name, with start and stop procedures
 * that have no work to do.
 */
#include "ACollectionsModule.h"

#include "ACollections.h"
#include "AModule.h"

std::int32_t ACollections_ModuleInit() {
    return 0;
}
void ACollections_ModuleDone() {}

std::int32_t ACollections_Boot() {
    AModule02_Type record{};
    record.Version = ACollections_ModuleVersion;
    record.Init = &ACollections_ModuleInit;
    record.Done = &ACollections_ModuleDone;
    record.Name = QStringToAWide(QStringLiteral("ACollections"));
    // The cast only fits the record's pointer type; the table is const and must not be written
    // through it.
    record.Procs = const_cast<CollectionsProcs_Type*>(&CollectionsProcs);
    const std::int32_t index = System_RegisterModule(&record); // the registry copies the name
    AWideStr_Free(record.Name);
    return index;
}
