#include "TestSupport.h"

#include <QtGlobal>

namespace vztest {
QString configHome() { return qEnvironmentVariable("XDG_CONFIG_HOME"); }
} // namespace vztest
