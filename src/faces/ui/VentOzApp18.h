#pragma once
// The longwall-face module "VentOzApp": its record, its table of 32
// procedures, its start (the item under Сервис and the command-line handler)
// and its end.

#include "VentOzApp1.h"

#include <cstdint>

constexpr uint32_t kVentOzAppVersion = 0x01080700;

const TVentOzAppProcs* VentOzApp_Procs();
// Registers "VentOzApp" and fills the holder; its index, or -1 when
// registered already.
int VentOzApp_Boot();
// -1 when the UI module does not start, else StartOzModule.
extern "C" int32_t VentOzApp_ModuleInit(void);
// Closes the window (its question and settings run) and disconnects the
// command-line handler.
extern "C" void VentOzApp_ModuleDone(void);
// "Вентиляция очистных забоев" under Сервис (weight 0) and the "BeforeRun"
// handler (weight 1000); 0.
int StartOzModule();
