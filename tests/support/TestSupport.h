#pragma once
#include <QString>

namespace vztest {
// Folder of the temporary XDG_CONFIG_HOME that the test main set up; nothing a
// test writes to the settings stores reaches the user's real configuration.
QString configHome();

// Where a picture a test takes is saved for a person to look at: the named
// file in the folder VZ_GRAB_DIR names; empty when no one asked, and then
// nothing is written.
QString ShotPath(const QString& name);
template <class Picture>
void SaveShot(const Picture& picture, const QString& name) {
    if (const QString file = ShotPath(name); !file.isEmpty())
        picture.save(file);
}
} // namespace vztest
