/*
 * Answers for the program's version information from a string table built once, on first use. The
 * VZ_VERSION_ macros are the source of its numbers. queryString and exists follow one process-wide
 * switch, g_enabled, while the packed numbers are given whatever its state.
 */
#include "AVersionResource.h"

#include "AVersionResourceData.h"

#include <QHash>

namespace VersionResource {
namespace {

bool g_enabled = true;

std::uint32_t packed(int a, int b, int c, int d) {
    return (std::uint32_t(a & 0xFF) << 24) | (std::uint32_t(b & 0xFF) << 16) |
           (std::uint32_t(c & 0xFF) << 8) | std::uint32_t(d & 0xFF);
}

const QHash<QString, QString>& table() {
    static const QHash<QString, QString> strings = {
        {QStringLiteral("FileVersion"), QStringLiteral(VZ_VERSION_TEXT)},
        {QStringLiteral("InternalName"), QStringLiteral("Vezodozadiz")},
        {QStringLiteral("OriginalFilename"), QStringLiteral("Vezodozadiz.exe")},
        {QStringLiteral("ProductName"), QStringLiteral("\"Сольвиран\"")},
        {QStringLiteral("ProductVersion"),
         QStringLiteral("%1.%2").arg(VZ_VERSION_MAJOR).arg(VZ_VERSION_MINOR)},
        {QStringLiteral("CompanyName"), QStringLiteral("ЗАО \"Тирванос\"")},
        {QStringLiteral("FileDescription"), QString()},
        {QStringLiteral("LegalTrademarks"), QString()},
        {QStringLiteral("LegalCopyright"),
         QStringLiteral("© ЗАО \"Тирванос\". Все права защищены.")},
        {QStringLiteral("Comments"),
         QStringLiteral("Техническая поддержка: support@tirvanos.example")},
    };
    return strings;
}

} // namespace

bool exists() { return g_enabled; }
void setEnabled(bool enabled) { g_enabled = enabled; }

QString queryString(const QString& key) {
    if (!g_enabled)
        return {};
    // The lookup is case-sensitive, and a key not in the table gives an empty text.
    const QString text = table().value(key);
    return text.left(255);
}

std::uint32_t fileVersion() {
    return packed(VZ_VERSION_MAJOR, VZ_VERSION_MINOR, VZ_VERSION_PATCH, VZ_VERSION_TWEAK);
}

// Same number as fileVersion; the "ProductVersion" text carries the first two parts.
std::uint32_t productVersion() {
    return packed(VZ_VERSION_MAJOR, VZ_VERSION_MINOR, VZ_VERSION_PATCH, VZ_VERSION_TWEAK);
}

} // namespace VersionResource
