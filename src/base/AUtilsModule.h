#pragma once
// The "Utils" module record and its Init/Done.

#include <cstdint>

inline constexpr std::uint32_t Utils_ModuleVersion = 0x00020600u;

// Registers the "Utils" record (pointing to UtilsProcs); its index.
std::int32_t Utils_Boot();
// System_Init; -2 when it fails, else 0. Utils_Init and Utils_ModuleInit are
// the same procedure.
std::int32_t InitUtils();
std::int32_t Utils_Init();
std::int32_t Utils_ModuleInit();
// 0.
std::int32_t DoneUtils();
void Utils_ModuleDone();
