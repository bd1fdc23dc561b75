/*
 * Keeps settings as values under registry keys, opening the section's key for one operation and
 * closing it when the operation's KeyScope ends. Reads open without creating and fall back to the
 * caller's default; writes create the key when needed and report failure as false. All operations
 * share one ARegistryStore, whose closeKey names no key, so scopes must not be nested.
 */
#include "ARegistrySettings.h"

#include "ARegistryStore.h"

namespace {
// Opens and closes the store's key around one operation.
class KeyScope {
public:
    KeyScope(ARegistryStore& store, const QString& path, bool canCreate) : m_store(store) {
        m_open = store.openKey(path, canCreate);
    }
    // Runs on every way out, early returns and exceptions included, and also after an opening that
    // failed.
    ~KeyScope() { m_store.closeKey(); }
    // A copy would close the key a second time, perhaps while another operation has it open.
    KeyScope(const KeyScope&) = delete;
    KeyScope& operator=(const KeyScope&) = delete;
    bool open() const { return m_open; }

private:
    ARegistryStore& m_store;
    bool m_open = false;
};
} // namespace

TARegistrySettings::TARegistrySettings(const QString& keyPrefix, std::uint32_t rootKey)
    : KeyPrefix(keyPrefix), Registry(std::make_unique<ARegistryStore>(rootKey)) {}

// Defined here because the header only declares ARegistryStore, and unique_ptr needs the full type
// to delete it.
TARegistrySettings::~TARegistrySettings() = default;

std::uint32_t TARegistrySettings::rootKey() const {
    return Registry->rootKey();
}

// True says that the section's key was opened; a failure to delete the value is swallowed and does
// not change the result.
bool TARegistrySettings::DeleteKey(const QString& section, const QString& key) {
    KeyScope scope(*Registry, sectionKey(section), false);
    if (!scope.open())
        return false;
    try {
        Registry->deleteValue(key);
    } catch (...) {
    }
    return true;
}

// Works by the key's path and needs no KeyScope, since the key itself goes and not a value in it.
bool TARegistrySettings::DeleteSection(const QString& section) {
    Registry->deleteKey(sectionKey(section));
    return true;
}

bool TARegistrySettings::ReadBool(const QString& section, const QString& key, bool def) {
    KeyScope scope(*Registry, sectionKey(section), false);
    // The order matters: valueExists is asked only once the key is open.
    if (!scope.open() || !Registry->valueExists(key))
        return def;
    try {
        // Any number but 0 is true, so 2 reads as true although WriteBool stores only 1 or 0.
        return Registry->readInteger(key) != 0;
    } catch (...) {
        return def;
    }
}

int TARegistrySettings::ReadInteger(const QString& section, const QString& key, int def) {
    KeyScope scope(*Registry, sectionKey(section), false);
    if (!scope.open() || !Registry->valueExists(key))
        return def;
    try {
        return Registry->readInteger(key);
    } catch (...) {
        return def;
    }
}

bool TARegistrySettings::ReadSection(const QString& section, QStringList& lines) {
    KeyScope scope(*Registry, sectionKey(section), false);
    if (!scope.open())
        return false;
    // Cleared only after the key is open, so a missing section leaves the caller's list as it was.
    // Each value then becomes one line: Width with the text 120 gives "Width=120".
    lines.clear();
    for (const QString& name : Registry->valueNames()) {
        try {
            lines.append(name + QLatin1Char('=') + Registry->readString(name));
        } catch (...) {
            return false; // a value that is not text; the lines so far stay
        }
    }
    return true;
}

int TARegistrySettings::ReadString(const QString& section, const QString& key, QString& value,
                                   const QString& def) {
    // Set first, so a missing key, a missing value and a failed read all leave the default. The
    // result is 0 in each case, so a caller cannot tell a stored text from the default by it.
    value = def;
    KeyScope scope(*Registry, sectionKey(section), false);
    if (scope.open() && Registry->valueExists(key)) {
        try {
            value = Registry->readString(key);
        } catch (...) {
        }
    }
    return 0;
}

bool TARegistrySettings::WriteBool(const QString& section, const QString& key, bool value) {
    // Opens no scope of its own; WriteInteger does, and a second one around it would break the
    // one-key rule.
    return WriteInteger(section, key, value ? 1 : 0);
}

bool TARegistrySettings::WriteInteger(const QString& section, const QString& key, int value) {
    // Creating is allowed here, so the first write makes the section. Reads pass false, so looking
    // up a setting leaves no empty key behind.
    KeyScope scope(*Registry, sectionKey(section), true);
    if (!scope.open())
        return false;
    try {
        Registry->writeInteger(key, value);
        return true;
    } catch (...) {
        return false;
    }
}

bool TARegistrySettings::WriteString(const QString& section, const QString& key,
                                     const QString& value) {
    // Opened with creation as in WriteInteger; false means that the key could not be opened or the
    // store threw while writing.
    KeyScope scope(*Registry, sectionKey(section), true);
    if (!scope.open())
        return false;
    try {
        Registry->writeString(key, value);
        return true;
    } catch (...) {
        return false;
    }
}
