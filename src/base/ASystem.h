#pragma once
// System information, configuration and run hooks of the base library.
// (Entries other units rely on; the System unit extends this header.)

class TAbstractSettings;

// Opens the configuration file again and applies [App] "DataPath"; 0.
int System_Init();
// Pumps window messages once through the installed hook: 0, -1 on an
// exception, 1 when no hook is installed.
int CallProcessMessages();
// The configuration object, or nullptr.
TAbstractSettings* GetConfig();
