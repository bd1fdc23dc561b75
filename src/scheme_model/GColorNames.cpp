/*
 * Converts colours to the text of the property grid and back, with one table serving both
 * directions. Writing looks for an exact table match and otherwise spells out the three
 * components. Reading tries the names, then the RGB form, then "$" hex and last a decimal number,
 * and sets the colour only on success.
 */
#include "GColorNames.h"

#include <QRegularExpression>

namespace {
struct TNamedColor {
    const char* Name;    // as the grid shows it
    const char* OldName; // as earlier versions showed it; still read
    AColor Color;
};

constexpr TNamedColor kNamedColors[] = {
    {"Черный", "clBlack", 0x000000},        {"Темно-красный", "clMaroon", 0x000080},
    {"Зеленый", "clGreen", 0x008000},       {"Оливковый", "clOlive", 0x008080},
    {"Темно-синий", "clNavy", 0x800000},    {"Фиолетовый", "clPurple", 0x800080},
    {"Сине-зеленый", "clTeal", 0x808000},   {"Серый", "clGray", 0x808080},
    {"Серебристый", "clSilver", 0xC0C0C0},  {"Красный", "clRed", 0x0000FF},
    {"Ярко-зеленый", "clLime", 0x00FF00},   {"Желтый", "clYellow", 0x00FFFF},
    {"Синий", "clBlue", 0xFF0000},          {"Пурпурный", "clFuchsia", 0xFF00FF},
    {"Голубой", "clAqua", 0xFFFF00},        {"Белый", "clWhite", 0xFFFFFF},
};

// Names compare without regard to case, blanks or the letter "ё".
QString nameKey(const QString& text) {
    // Lower case comes first, so that a capital "Ё" is replaced too. Hyphens stay: "Тёмно -
    // Красный" matches, "Темно красный" does not.
    QString t = text.toLower();
    t.replace(QChar(0x0451), QChar(0x0435));
    t.remove(QLatin1Char(' '));
    return t;
}
} // namespace

QString ColorToText(AColor color) {
    for (const TNamedColor& c : kNamedColors)
        if (c.Color == color)
            return QString::fromUtf8(c.Name);
    const uint32_t v = uint32_t(color);
    // Red is the low byte: 0x804020 gives "RGB(32, 64, 128)". A top byte is not written.
    return QStringLiteral("RGB(%1, %2, %3)").arg(v & 0xFF).arg((v >> 8) & 0xFF).arg((v >> 16) & 0xFF);
}

bool TextToColor(const QString& text, AColor& color) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    const QString key = nameKey(t);
    for (const TNamedColor& c : kNamedColors)
        if (key == nameKey(QString::fromUtf8(c.Name)) || key == nameKey(QString::fromUtf8(c.OldName))) {
            color = c.Color;
            return true;
        }
    static const QRegularExpression rgb(
        QStringLiteral("^rgb\\s*\\(\\s*(\\d{1,3})\\s*[,;]\\s*(\\d{1,3})\\s*[,;]\\s*(\\d{1,3})\\s*\\)$"),
        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = rgb.match(t); m.hasMatch()) {
        const int r = m.captured(1).toInt(), g = m.captured(2).toInt(), b = m.captured(3).toInt();
        // The pattern admits up to 999, so the range is checked here.
        if (r > 255 || g > 255 || b > 255)
            return false;
        color = AColor(r | (g << 8) | (b << 16));
        return true;
    }
    bool ok = false;
    if (t.startsWith(u'$')) {
        // "$FF" is red; a lone "$" fails.
        const uint v = t.mid(1).toUInt(&ok, 16);
        if (ok && t.size() > 1)
            color = AColor(v);
        return ok && t.size() > 1;
    }
    // Signed, so "-1" is accepted.
    const int v = t.toInt(&ok, 10);
    if (ok)
        color = v;
    return ok;
}
