#pragma once
// Stand-in for the per-user registry: a key tree of our own, one file per root
// key, under $XDG_CONFIG_HOME/Vezodozadiz/registry/ (the generic config folder,
// so the program and every tool of it share one tree whatever the application
// name). Keys are kept with their full paths ("Software\Vezodozadiz\1.8\Common")
// relative to the root; key and value names compare case-insensitively and
// keep the case they were created with. Values are typed: REG_SZ text or
// REG_DWORD 32-bit integer. Every change is saved at once, atomically (WriteFileAtomically);
// every open reads the file again, so two stores of one process see each
// other's writes.
//
// Roots: the predefined Windows HKEY numbers. HKEY_CURRENT_USER is the one the
// program uses; the other predefined roots get separate trees (files) of
// their own; any other number is refused (nothing opens, writes fail).

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>

namespace RegistryRoot {
inline constexpr std::uint32_t ClassesRoot = 0x80000000u;
inline constexpr std::uint32_t CurrentUser = 0x80000001u;
inline constexpr std::uint32_t LocalMachine = 0x80000002u;
inline constexpr std::uint32_t Users = 0x80000003u;
inline constexpr std::uint32_t CurrentConfig = 0x80000005u;
} // namespace RegistryRoot

// A failed registry read or write (missing value, wrong type, unsaved file).
class ERegistryError : public std::runtime_error {
public:
    explicit ERegistryError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

class ARegistryStore {
public:
    enum class ValueType { None = 0, String = 1, DWord = 4 }; // REG_NONE, REG_SZ, REG_DWORD

    explicit ARegistryStore(std::uint32_t rootKey = RegistryRoot::CurrentUser);

    std::uint32_t rootKey() const { return m_root; }
    bool rootSupported() const;
    // The file that holds the tree of a root ("" for an unsupported root).
    static QString storageFile(std::uint32_t rootKey);

    bool keyExists(const QString& path) const;
    // Makes the key current; with canCreate the key and its missing parents
    // are created. False when it does not exist (or cannot be created).
    bool openKey(const QString& path, bool canCreate);
    void closeKey();
    bool hasCurrentKey() const { return m_open; }
    QString currentPath() const { return m_path; }
    // Removes the key with all its subkeys; false when there was no such key.
    bool deleteKey(const QString& path);

    // Operations on the current key.
    bool valueExists(const QString& name) const;
    ValueType valueType(const QString& name) const;
    QStringList valueNames() const; // in the order of creation
    // Throw ERegistryError when the value is missing or of another type.
    QString readString(const QString& name) const;
    std::int32_t readInteger(const QString& name) const;
    // Throw ERegistryError when no key is open or the file cannot be saved.
    void writeString(const QString& name, const QString& value);
    void writeInteger(const QString& name, std::int32_t value);
    // False when the value was not there.
    bool deleteValue(const QString& name);

    struct Value {
        QString name;
        ValueType type = ValueType::None;
        QString text;
        std::int32_t number = 0;
    };
    struct Key {
        QString path;
        QList<Value> values;
    };

private:
    const Key* findCurrent() const;
    template <class Change> void modify(Change&& change);

    std::uint32_t m_root;
    bool m_open = false;
    QString m_path;
    QList<Key> m_snapshot; // the tree as read when the key was opened
};
