/*
 * Keeps a registry-like key tree in one JSON file per root and gives typed access to the values of
 * one current key. The tree is a flat list of keys with full paths, so parents and subkeys are
 * told by comparing paths, not by walking nodes. openKey comes first: it reads the file into a
 * snapshot, which the value readers then use without touching the disk. Writers go through modify,
 * which reads the file again, changes that fresh tree, saves it and makes it the new snapshot.
 * Failed saves are thrown as ERegistryError; openKey and deleteKey turn them into false.
 */
#include "ARegistryStore.h"

#include "AAtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <utility>

namespace {

constexpr const char* kFormat = "Vezodozadiz registry 1";

// The name serves both as the file name of the tree and as the test for a supported root: an empty
// result makes openKey and deleteKey refuse.
QString rootName(std::uint32_t root) {
    switch (root) {
    case RegistryRoot::ClassesRoot:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case RegistryRoot::CurrentUser:
        return QStringLiteral("HKEY_CURRENT_USER");
    case RegistryRoot::LocalMachine:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    case RegistryRoot::Users:
        return QStringLiteral("HKEY_USERS");
    case RegistryRoot::CurrentConfig:
        return QStringLiteral("HKEY_CURRENT_CONFIG");
    default:
        return {};
    }
}

// "\Software\\X\" → "Software\X": empty parts are dropped.
QString normalisePath(const QString& path) {
    const QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('\\'));
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The backslash right after the parent's length keeps siblings apart: for the parent "Software",
// "software\X" has one at index 8 and matches, while "Software2" has a "2" there and does not.
bool isSubkeyOf(const QString& path, const QString& parent) {
    return path.size() > parent.size() && path.at(parent.size()) == QLatin1Char('\\') &&
           sameName(path.left(parent.size()), parent);
}

using Tree = QList<ARegistryStore::Key>;

int findKey(const Tree& tree, const QString& path) {
    for (int i = 0; i < tree.size(); ++i)
        if (sameName(tree[i].path, path))
            return i;
    return -1;
}

int findValue(const ARegistryStore::Key& key, const QString& name) {
    for (int i = 0; i < key.values.size(); ++i)
        if (sameName(key.values[i].name, name))
            return i;
    return -1;
}

// Reads the tree; a missing file is an empty tree. `readable` tells whether
// the file (when present) could be read and parsed.
Tree loadTree(const QString& file, bool* readable = nullptr) {
    // An unreadable file also gives an empty tree, so a caller that is going to save must pass
    // `readable`, or it would replace the file's content with nothing.
    Tree tree;
    if (readable)
        *readable = true;
    if (file.isEmpty() || !QFileInfo::exists(file))
        return tree;
    QFile f(file);
    QJsonParseError err{};
    QJsonDocument doc;
    if (f.open(QIODevice::ReadOnly))
        doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (!f.isOpen() || err.error != QJsonParseError::NoError || !doc.isObject()) {
        if (readable)
            *readable = false;
        return tree;
    }
    const QJsonArray keys = doc.object().value(QStringLiteral("keys")).toArray();
    for (const QJsonValue& kv : keys) {
        const QJsonObject ko = kv.toObject();
        ARegistryStore::Key key;
        key.path = normalisePath(ko.value(QStringLiteral("path")).toString());
        // The first of two keys with the same name wins, as does the first of two values below, so
        // lookups see no duplicates.
        if (key.path.isEmpty() || findKey(tree, key.path) >= 0)
            continue;
        for (const QJsonValue& vv : ko.value(QStringLiteral("values")).toArray()) {
            const QJsonObject vo = vv.toObject();
            ARegistryStore::Value v;
            v.name = vo.value(QStringLiteral("name")).toString();
            const QString type = vo.value(QStringLiteral("type")).toString();
            if (type == QLatin1String("REG_DWORD")) {
                v.type = ARegistryStore::ValueType::DWord;
                v.number = std::int32_t(vo.value(QStringLiteral("data")).toInteger());
            } else if (type == QLatin1String("REG_SZ")) {
                v.type = ARegistryStore::ValueType::String;
                v.text = vo.value(QStringLiteral("data")).toString();
            } else {
                // A value of another type is left out of the tree, and so out of the file at the
                // next save.
                continue;
            }
            if (findValue(key, v.name) < 0)
                key.values.append(v);
        }
        tree.append(key);
    }
    return tree;
}

void saveTree(const QString& file, std::uint32_t root, const Tree& tree) {
    QJsonArray keys;
    for (const ARegistryStore::Key& key : tree) {
        QJsonArray values;
        for (const ARegistryStore::Value& v : key.values) {
            QJsonObject vo;
            vo.insert(QStringLiteral("name"), v.name);
            if (v.type == ARegistryStore::ValueType::DWord) {
                vo.insert(QStringLiteral("type"), QStringLiteral("REG_DWORD"));
                vo.insert(QStringLiteral("data"), qint64(v.number));
            } else {
                vo.insert(QStringLiteral("type"), QStringLiteral("REG_SZ"));
                vo.insert(QStringLiteral("data"), v.text);
            }
            values.append(vo);
        }
        QJsonObject ko;
        ko.insert(QStringLiteral("path"), key.path);
        ko.insert(QStringLiteral("values"), values);
        keys.append(ko);
    }
    QJsonObject top;
    top.insert(QStringLiteral("format"), QLatin1String(kFormat));
    top.insert(QStringLiteral("root"), rootName(root));
    top.insert(QStringLiteral("keys"), keys);

    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder))
        throw ERegistryError(QStringLiteral("Cannot create the folder %1").arg(folder));
    QString reason;
    if (!WriteFileAtomically(file, QJsonDocument(top).toJson(QJsonDocument::Indented), &reason))
        throw ERegistryError(QStringLiteral("Не удалось записать файл %1: %2").arg(file, reason));
}

// Adds the key and its missing parents, as the registry has them.
void ensureKey(Tree& tree, const QString& path) {
    // For "Software\X\1" this looks for "Software", "Software\X" and "Software\X\1" in turn and
    // appends the ones not found. The path must be normalised: an empty part would add a key of
    // its own.
    const QStringList parts = path.split(QLatin1Char('\\'));
    QString sofar;
    for (const QString& part : parts) {
        sofar = sofar.isEmpty() ? part : sofar + QLatin1Char('\\') + part;
        if (findKey(tree, sofar) < 0)
            tree.append(ARegistryStore::Key{sofar, {}});
    }
}

} // namespace

ARegistryStore::ARegistryStore(std::uint32_t rootKey) : m_root(rootKey) {}

bool ARegistryStore::rootSupported() const {
    return !rootName(m_root).isEmpty();
}

QString ARegistryStore::storageFile(std::uint32_t rootKey) {
    const QString name = rootName(rootKey);
    if (name.isEmpty())
        return {};
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Vezodozadiz/registry/") + name + QStringLiteral(".json");
}

bool ARegistryStore::keyExists(const QString& path) const {
    const QString p = normalisePath(path);
    // The root itself has no entry in the tree; it counts as present for a supported root even
    // before there is a file.
    if (p.isEmpty())
        return rootSupported();
    return findKey(loadTree(storageFile(m_root)), p) >= 0;
}

bool ARegistryStore::openKey(const QString& path, bool canCreate) {
    // Closed first, so that a failed open leaves no key current rather than the one before.
    closeKey();
    if (!rootSupported())
        return false;
    const QString p = normalisePath(path);
    Tree tree = loadTree(storageFile(m_root));
    if (!p.isEmpty() && findKey(tree, p) < 0) {
        if (!canCreate)
            return false;
        try {
            // modify works on the open key and creates m_path with its parents itself, so the
            // state is set before the call and the change is empty. A failed save undoes it
            // through closeKey.
            m_open = true;
            m_path = p;
            modify([](Tree&) {});
        } catch (const ERegistryError&) {
            closeKey();
            return false;
        }
        return true;
    }
    m_open = true;
    m_path = p;
    m_snapshot = std::move(tree);
    return true;
}

void ARegistryStore::closeKey() {
    m_open = false;
    m_path.clear();
    m_snapshot.clear();
}

bool ARegistryStore::deleteKey(const QString& path) {
    const QString p = normalisePath(path);
    if (!rootSupported() || p.isEmpty())
        return false;
    const QString file = storageFile(m_root);
    bool readable = true;
    Tree tree = loadTree(file, &readable);
    // Saving after a failed read would replace the file with an empty tree.
    if (!readable)
        return false;
    const qsizetype before = tree.size();
    tree.removeIf([&](const Key& k) { return sameName(k.path, p) || isSubkeyOf(k.path, p); });
    if (tree.size() == before)
        return false;
    try {
        saveTree(file, m_root, tree);
    } catch (const ERegistryError&) {
        return false;
    }
    // Done after the save, so a failed deletion leaves the current key open. A current key above
    // the deleted one stays open too, since its own values did not change.
    if (m_open && (sameName(m_path, p) || isSubkeyOf(m_path, p)))
        closeKey();
    return true;
}

// The pointer goes into m_snapshot and is dead after the next openKey, closeKey or modify. It is
// null for an open root as well, so a root shows no values.
const ARegistryStore::Key* ARegistryStore::findCurrent() const {
    if (!m_open)
        return nullptr;
    const int i = findKey(m_snapshot, m_path);
    return i < 0 ? nullptr : &m_snapshot[i];
}

bool ARegistryStore::valueExists(const QString& name) const {
    return valueType(name) != ValueType::None;
}

ARegistryStore::ValueType ARegistryStore::valueType(const QString& name) const {
    const Key* key = findCurrent();
    if (!key)
        return ValueType::None;
    const int i = findValue(*key, name);
    return i < 0 ? ValueType::None : key->values[i].type;
}

QStringList ARegistryStore::valueNames() const {
    QStringList names;
    if (const Key* key = findCurrent())
        for (const Value& v : key->values)
            names.append(v.name);
    return names;
}

QString ARegistryStore::readString(const QString& name) const {
    const Key* key = findCurrent();
    const int i = key ? findValue(*key, name) : -1;
    if (i < 0)
        throw ERegistryError(QStringLiteral("No value %1").arg(name));
    if (key->values[i].type != ValueType::String)
        throw ERegistryError(QStringLiteral("Invalid data type for %1").arg(name));
    return key->values[i].text;
}

std::int32_t ARegistryStore::readInteger(const QString& name) const {
    const Key* key = findCurrent();
    const int i = key ? findValue(*key, name) : -1;
    if (i < 0)
        throw ERegistryError(QStringLiteral("No value %1").arg(name));
    if (key->values[i].type != ValueType::DWord)
        throw ERegistryError(QStringLiteral("Invalid data type for %1").arg(name));
    return key->values[i].number;
}

// Read the file again, apply the change to the current key (creating it when
// another store deleted it meanwhile), save, and keep the result as snapshot.
template <class Change> void ARegistryStore::modify(Change&& change) {
    if (!m_open)
        throw ERegistryError(QStringLiteral("Раздел реестра не открыт"));
    const QString file = storageFile(m_root);
    bool readable = true;
    Tree tree = loadTree(file, &readable);
    if (!readable) {
        // Keep the unreadable file aside rather than losing it silently.
        const QString bad = file + QStringLiteral(".bad");
        // The bytes are copied to a ".bad" file beside it, and the change then starts from an
        // empty tree. If the copy fails, the throw below comes before the save, so the damaged
        // file stays.
        QFile in(file);
        QString reason;
        if (!in.open(QIODevice::ReadOnly))
            reason = FileDeviceReason(in);
        else if (!WriteFileAtomically(bad, in.readAll(), &reason))
            in.close();
        if (!reason.isEmpty())
            throw ERegistryError(
                QStringLiteral("Не удалось сохранить копию поврежденного файла %1: %2")
                    .arg(file, reason));
    }
    if (!m_path.isEmpty())
        ensureKey(tree, m_path);
    change(tree);
    // The snapshot is replaced after the save: when change or saveTree throws, readers keep seeing
    // the last state that was loaded or saved.
    saveTree(file, m_root, tree);
    m_snapshot = std::move(tree);
}

namespace {
// Runs inside modify, after ensureKey, so a missing key means the root is open; the throw then
// leaves modify before the save. The pointer holds while no key is added to the tree.
ARegistryStore::Key* currentIn(Tree& tree, const QString& path) {
    const int i = findKey(tree, path);
    if (i < 0)
        throw ERegistryError(QStringLiteral("Values cannot be kept at the root"));
    return &tree[i];
}

void putValue(ARegistryStore::Key& key, const ARegistryStore::Value& v) {
    const int i = findValue(key, v.name);
    if (i < 0) {
        key.values.append(v);
    } else {
        // Writing "width" over an existing "Width" changes the value and type but keeps the name
        // "Width" and its place in valueNames.
        const QString keptName = key.values[i].name;
        key.values[i] = v;
        key.values[i].name = keptName;
    }
}
} // namespace

void ARegistryStore::writeString(const QString& name, const QString& value) {
    modify([&](Tree& tree) {
        Value v;
        v.name = name;
        v.type = ValueType::String;
        v.text = value;
        putValue(*currentIn(tree, m_path), v);
    });
}

void ARegistryStore::writeInteger(const QString& name, std::int32_t value) {
    modify([&](Tree& tree) {
        Value v;
        v.name = name;
        v.type = ValueType::DWord;
        v.number = value;
        putValue(*currentIn(tree, m_path), v);
    });
}

bool ARegistryStore::deleteValue(const QString& name) {
    // The snapshot answers first, so deleting an absent value costs no write and does not throw
    // when no key is open.
    if (!valueExists(name))
        return false;
    bool removed = false;
    modify([&](Tree& tree) {
        Key* key = currentIn(tree, m_path);
        const int i = findValue(*key, name);
        // Searched again in the fresh tree, where another store may have removed the value since
        // the snapshot; the result is then false although the file was saved.
        if (i >= 0) {
            key->values.removeAt(i);
            removed = true;
        }
    });
    return removed;
}
