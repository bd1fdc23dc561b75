#include "GColorNames.h"

namespace {
struct TNamedColor {
    const char* Name;
    AColor Color;
};

constexpr TNamedColor kNamedColors[] = {
    {"clBlack", 0x000000},  {"clMaroon", 0x000080},  {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000},   {"clPurple", 0x800080},  {"clTeal", 0x808000},  {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},     {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},  {"clWhite", 0xFFFFFF},
};
} // namespace

QString ColorToText(AColor color) {
    for (const TNamedColor& c : kNamedColors)
        if (c.Color == color)
            return QString::fromLatin1(c.Name);
    return QStringLiteral("$%1").arg(uint32_t(color), 8, 16, QLatin1Char('0')).toUpper();
}

bool TextToColor(const QString& text, AColor& color) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    for (const TNamedColor& c : kNamedColors)
        if (t.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0) {
            color = c.Color;
            return true;
        }
    bool ok = false;
    if (t.startsWith(u'$')) {
        const uint v = t.mid(1).toUInt(&ok, 16);
        if (ok && t.size() > 1)
            color = AColor(v);
        return ok && t.size() > 1;
    }
    const int v = t.toInt(&ok, 10);
    if (ok)
        color = v;
    return ok;
}
