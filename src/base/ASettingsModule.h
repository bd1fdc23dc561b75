#pragma once
// The "Settings" module record: Boot registers it, Init and Done do nothing.

#include <cstdint>

inline constexpr std::uint32_t Settings_ModuleVersion = 0x00020600u;

// Registers the "Settings" record (pointing to SettingsProcs); its index.
std::int32_t Settings_Boot();
std::int32_t Settings_ModuleInit(); // 0
void Settings_ModuleDone();         // nothing
