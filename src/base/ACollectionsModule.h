#pragma once
// The "ACollections" module record: Boot registers it, Init gives 0.

#include <cstdint>

inline constexpr std::uint32_t ACollections_ModuleVersion = 0x00020600u;

std::int32_t ACollections_Boot();       // index of the registered record
std::int32_t ACollections_ModuleInit(); // 0
void ACollections_ModuleDone();         // nothing
