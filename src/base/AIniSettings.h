#pragma once
// The settings store over an ini file (the configuration file beside the
// program). Every value is text; Booleans are "True"/"False".

#include "AAbstractSettings.h"

#include <memory>

class AIniFile;

class TIniSettings : public TAbstractSettings {
public:
    TIniSettings();
    // Opens the store on the path at once (see Open).
    explicit TIniSettings(const QString& path);
    ~TIniSettings() override;

    // Close, then open the file of the path; on failure the store stays closed.
    void Open(const QString& path);
    bool isOpen() const { return IniFile != nullptr; }
    QString fileName() const;

    void Close() override;
    bool DeleteKey(const QString& section, const QString& key) override;
    bool DeleteSection(const QString& section) override;
    bool ReadSection(const QString& section, QStringList& lines) override;
    // The stored text, or the default when the key is missing or the store is
    // closed; returns the length of the value.
    int ReadString(const QString& section, const QString& key, QString& value,
                   const QString& def) override;
    // False when closed; a file that cannot be written throws EIniFileError.
    bool WriteString(const QString& section, const QString& key, const QString& value) override;

private:
    std::unique_ptr<AIniFile> IniFile;
};
