#pragma once
// The title-block tool as the module "VentStamp": its record, its start
// (the page decorator of the scene and the menu item "Штамп..." under
// Сервис) and its end.

#include <cstdint>

constexpr uint32_t kVentStampVersion = 0x01080900;

// Registers "VentStamp"; its index, or -1 when registered already.
int VentStamp_Boot();
// -1 when the UI module does not start, else RegisterStampCommands.
extern "C" int32_t VentStamp_ModuleInit(void);
// Nothing to do.
extern "C" void VentStamp_ModuleDone(void);
// Installs the page decorator and adds "Штамп..." (weight 180) to Сервис; 0.
int RegisterStampCommands();
