#pragma once
#include <QString>

namespace vztest {
// Folder of the temporary XDG_CONFIG_HOME that the test main set up; nothing a
// test writes to the settings stores reaches the user's real configuration.
QString configHome();
} // namespace vztest
