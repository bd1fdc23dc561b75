#include "AFontFaces.h"

#include <QFont>
#include <QStringList>

#include <array>

namespace {

enum class TFaceKind { Sans, Serif, Mono };

struct TNamedFace {
    const char* Name;
    TFaceKind Kind;
};

// The faces the program's windows, reports and drawings name.
constexpr std::array<TNamedFace, 12> kNamedFaces{{
    {"MS Sans Serif", TFaceKind::Sans},
    {"Microsoft Sans Serif", TFaceKind::Sans},
    {"Arial", TFaceKind::Sans},
    {"Arial Cyr", TFaceKind::Sans},
    {"Tahoma", TFaceKind::Sans},
    {"Verdana", TFaceKind::Sans},
    {"MS Shell Dlg", TFaceKind::Sans},
    {"MS Shell Dlg 2", TFaceKind::Sans},
    {"Times New Roman", TFaceKind::Serif},
    {"Times New Roman Cyr", TFaceKind::Serif},
    {"Courier New", TFaceKind::Mono},
    {"Courier New Cyr", TFaceKind::Mono},
}};

// Metric-compatible faces first, then faces with Cyrillic that Debian
// installs by default.
QStringList standIns(TFaceKind kind) {
    // The order matters: InstalledFontFamily takes just the first entry, while Qt receives both.
    switch (kind) {
    case TFaceKind::Serif:
        return {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")};
    case TFaceKind::Mono:
        return {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")};
    case TFaceKind::Sans:
        // Leaves the switch so that the sans list also serves as the fallback after it.
        break;
    }
    return {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
}

} // namespace

// Compares the whole name without regard to case: " arial " gives "Liberation Sans", but "Arial
// Black" matches no entry and comes back unchanged.
QString InstalledFontFamily(const QString& faceName) {
    const QString f = faceName.trimmed();
    if (f.isEmpty())
        return standIns(TFaceKind::Sans).constFirst();
    for (const TNamedFace& face : kNamedFaces)
        if (f.compare(QLatin1String(face.Name), Qt::CaseInsensitive) == 0)
            return standIns(face.Kind).constFirst();
    return f;
}

void InstallFontSubstitutes() {
    for (const TNamedFace& face : kNamedFaces)
        QFont::insertSubstitutions(QString::fromLatin1(face.Name), standIns(face.Kind));
}
