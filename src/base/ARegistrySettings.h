#pragma once
// The settings store over a registry key: a section is the key KeyPrefix +
// section (the prefix ends with a backslash), a key is a value name.
// Booleans and integers are native 32-bit values, texts string values; floats
// and date-times go through the base class as invariant texts. Every operation
// opens and closes its key; nothing is held between calls.

#include "AAbstractSettings.h"

#include <cstdint>
#include <memory>

class ARegistryStore;

class TARegistrySettings : public TAbstractSettings {
public:
    // rootKey: a Windows HKEY number (RegistryRoot::CurrentUser by default).
    explicit TARegistrySettings(const QString& keyPrefix,
                                std::uint32_t rootKey = 0x80000001u /* HKEY_CURRENT_USER */);
    ~TARegistrySettings() override;

    QString keyPrefix() const { return KeyPrefix; }
    std::uint32_t rootKey() const;

    bool DeleteKey(const QString& section, const QString& key) override;
    bool DeleteSection(const QString& section) override;
    bool ReadBool(const QString& section, const QString& key, bool def) override;
    int ReadInteger(const QString& section, const QString& key, int def) override;
    // False when the key is missing or a value is not text (lines read so far stay).
    bool ReadSection(const QString& section, QStringList& lines) override;
    // The stored text or the default; always 0.
    int ReadString(const QString& section, const QString& key, QString& value,
                   const QString& def) override;
    bool WriteBool(const QString& section, const QString& key, bool value) override;
    bool WriteInteger(const QString& section, const QString& key, int value) override;
    bool WriteString(const QString& section, const QString& key, const QString& value) override;

private:
    QString sectionKey(const QString& section) const { return KeyPrefix + section; }

    QString KeyPrefix;
    std::unique_ptr<ARegistryStore> Registry;
};
