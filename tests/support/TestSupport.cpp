/*
 * Finds the tests' folders from environment variables, read afresh on each call.
 */
#include "TestSupport.h"

#include <QDir>
#include <QtGlobal>

namespace vztest {
QString configHome() { return qEnvironmentVariable("XDG_CONFIG_HOME"); }

QString ShotPath(const QString& name) {
    const QString folder = qEnvironmentVariable("VZ_GRAB_DIR");
    // A folder that cannot be made also gives an empty path, so SaveShot skips the picture.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    return QDir(folder).filePath(name);
}
} // namespace vztest
