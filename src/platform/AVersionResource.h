#pragma once
// Stand-in for the program's version resource: a compiled-in string table
// (block "041904E3", Russian, code page 1251) made from the project version.

#include <QString>
#include <cstdint>

namespace VersionResource {

// The string block the program's information is read from.
inline constexpr const char* kStringBlock = "041904E3";

// True when the running program carries a version resource. Tests can turn it
// off to see the built-in program information stand.
bool exists();
void setEnabled(bool enabled);

// The resource string of a key under "\StringFileInfo\041904E3\", or an empty
// text when the key is missing. At most 255 characters, as the resource API
// gives them.
QString queryString(const QString& key);

// Fixed file and product version, packed one number a byte, high byte first.
std::uint32_t fileVersion();
std::uint32_t productVersion();

} // namespace VersionResource
