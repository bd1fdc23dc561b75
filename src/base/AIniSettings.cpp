/*
 * Serves settings from an ini file through one owned AIniFile, created with a codec that converts
 * its text by code page 1251. A null IniFile is the closed state: ReadString then gives the
 * default, while writes, deletes and section reads return false. Exceptions from opening and
 * deleting are absorbed here, but those from reading and writing reach the caller.
 */
#include "AIniSettings.h"

#include "ACodePage.h"
#include "AIniFile.h"

namespace {
QString decode1251(const QByteArray& bytes) {
    return CodePage1251::decode(bytes);
}
QByteArray encode1251(const QString& text) {
    return CodePage1251::encode(text);
}

// The configuration file's legacy code page.
const AIniCodec kCodec{&decode1251, &encode1251, &CodePage1251::canEncode};
} // namespace

TIniSettings::TIniSettings() = default;

TIniSettings::TIniSettings(const QString& path) {
    Open(path);
}

TIniSettings::~TIniSettings() = default;

// Closing first means that a failed open leaves the store closed, not still working on the
// previous file.
void TIniSettings::Open(const QString& path) {
    Close();
    try {
        IniFile = std::make_unique<AIniFile>(path, kCodec);
    } catch (...) {
        IniFile.reset();
    }
}

QString TIniSettings::fileName() const {
    return IniFile ? IniFile->fileName() : QString();
}

void TIniSettings::Close() {
    IniFile.reset();
}

// True means that the delete did not throw; it does not tell whether the key was there.
bool TIniSettings::DeleteKey(const QString& section, const QString& key) {
    if (!IniFile)
        return false;
    try {
        IniFile->deleteKey(section, key);
        return true;
    } catch (...) {
        return false;
    }
}

bool TIniSettings::DeleteSection(const QString& section) {
    if (!IniFile)
        return false;
    try {
        IniFile->eraseSection(section);
        return true;
    } catch (...) {
        return false;
    }
}

// When the store is closed, lines keeps what it held before.
bool TIniSettings::ReadSection(const QString& section, QStringList& lines) {
    if (!IniFile)
        return false;
    lines = IniFile->readSectionValues(section);
    return true;
}

int TIniSettings::ReadString(const QString& section, const QString& key, QString& value,
                             const QString& def) {
    value = IniFile ? IniFile->readString(section, key, def) : def;
    return int(value.size());
}

bool TIniSettings::WriteString(const QString& section, const QString& key, const QString& value) {
    if (!IniFile)
        return false;
    IniFile->writeString(section, key, value); // a failed write throws to the caller
    return true;
}
