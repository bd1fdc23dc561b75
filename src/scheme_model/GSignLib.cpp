/*
 * Turns lines of sign text into records of drawing primitives, keeps finished records in a library
 * and lays one out at a wanted size and angle. A record grows across calls: a 'B' line names it,
 * primitive lines append to it, and an 'E' line marks it finished, so that it can be stored and
 * the working record cleared. Files append their signs while scheme text replaces by name; lookup
 * returns the first match, so load order decides which duplicate is used. Layout fills a separate
 * record, which leaves the library in design units.
 */
#include "GSignLib.h"

#include "ACodePage.h"

#include <QDir>
#include <QFile>

#include <cmath>

namespace {

int32_t FieldInt(const QString& s) {
    // Empty, non-numeric and out-of-range text all read as 0, so a bad number does not reject its
    // line.
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// The fields of a record line: what follows the first ';', each closed by ';'.
// A trailing part without its ';' is no field.
QStringList RecordFields(const QString& line) {
    const int p = line.indexOf(u';');
    if (p < 0)
        return {};
    // For "L;1;2;3" the split gives 1, 2, 3 and the unclosed 3 is dropped; for "L;1;2;" the
    // dropped part is the empty one after the final ';', leaving 1 and 2.
    QStringList parts = line.mid(p + 1).split(u';');
    parts.removeLast();
    return parts;
}

} // namespace

bool SignPaletteColor(int code, AColor& out) {
    // Slot 0 is a filler so that codes index the table directly. Red is the low byte, so code 2,
    // 0xFF0000, is blue and code 5, 0x0000FF, is red.
    static const AColor palette[10] = {0,        0x000000, 0xFF0000, 0x808080, 0x008000,
                                       0x0000FF, 0xFFFFFF, 0x00FFFF, 0x008080, 0xFFFF00};
    if (code < 1 || code > 9)
        return false;
    out = palette[code];
    return true;
}

void InitSignRecord(TGCustomUO& sign) {
    sign = TGCustomUO();
}

bool ParseSignLine(TGCustomUO& sign, const QString& line, bool& ended) {
    ended = false;
    if (line.isEmpty())
        return false;
    const char16_t kind = line.at(0).toUpper().unicode();
    const QStringList f = RecordFields(line);
    auto field = [&](int i) { return i < f.size() ? f[i] : QString(); };
    auto present = [&](int i) { return i < f.size(); };

    switch (kind) {
    case u'#':
        return true;
    case u'B':
        sign.Name = field(0);
        sign.Count = 0;
        return true;
    case u'E':
        ended = true;
        return true;
    case u'L':
    case u'R':
    case u'T':
    case u'C':
    case u'A':
    case u'S':
        break;
    default:
        return false;
    }

    if (sign.Count >= kSignMaxPrimitives)
        return true; // accepted and ignored
    if (kind == u'S' && field(2).isEmpty())
        return true; // no character to draw: the primitive is skipped

    const int i = sign.Count;
    int32_t* par = sign.Params[i];
    // The record may have been restarted by a 'B' line, so parameters of an earlier primitive are
    // cleared before the optional fields fill only some of them.
    for (int k = 0; k < 5; ++k)
        par[k] = 0;
    TGPoint* pt = sign.Points[i];
    // Optional fields from position first on, into params from slot 'to'; the
    // first optional one is a width (empty reads 1) when widthFirst is set.
    auto optional = [&](int first, int to, int n, bool widthFirst) {
        for (int k = 0; k < n; ++k) {
            // A missing field ends the run and leaves the remaining slots 0, while a present but
            // empty width reads 1. "L;0;0;10;0;;5;" gives parameters 1, 5, 0; "L;0;0;10;0;" gives
            // 0, 0, 0.
            if (!present(first + k))
                break;
            const QString v = field(first + k).trimmed();
            par[to + k] = (v.isEmpty() && widthFirst && k == 0) ? 1 : FieldInt(v);
        }
    };
    switch (kind) {
    case u'L':
        sign.Kinds[i] = u'l';
        pt[1] = {FieldInt(field(0)), FieldInt(field(1))};
        pt[2] = {FieldInt(field(2)), FieldInt(field(3))};
        optional(4, 0, 3, true);
        break;
    case u'R': {
        sign.Kinds[i] = u'r';
        const int32_t x1 = FieldInt(field(0)), y1 = FieldInt(field(1));
        const int32_t x2 = FieldInt(field(2)), y2 = FieldInt(field(3));
        // Two opposite corners become all four, in order around the outline, because a turned
        // rectangle can no longer be described by two.
        pt[1] = {x1, y1};
        pt[2] = {x2, y1};
        pt[3] = {x2, y2};
        pt[4] = {x1, y2};
        optional(4, 0, 4, true);
        break;
    }
    case u'T':
        sign.Kinds[i] = u't';
        pt[1] = {FieldInt(field(0)), FieldInt(field(1))};
        pt[2] = {FieldInt(field(2)), FieldInt(field(3))};
        pt[3] = {FieldInt(field(4)), FieldInt(field(5))};
        optional(6, 0, 4, true);
        break;
    case u'C':
        sign.Kinds[i] = u'c';
        pt[3] = {FieldInt(field(0)), FieldInt(field(1))};
        par[0] = FieldInt(field(2));
        optional(3, 1, 4, true);
        break;
    case u'A': {
        sign.Kinds[i] = u'a';
        const int32_t x1 = FieldInt(field(0)), y1 = FieldInt(field(1));
        const int32_t x2 = FieldInt(field(2)), y2 = FieldInt(field(3));
        // The corners are stored with their Y values exchanged: 0;0;10;20 gives points (0,20) and
        // (10,0).
        pt[1] = {x1, y2};
        pt[2] = {x2, y1};
        pt[3] = {FieldInt(field(4)), FieldInt(field(5))};
        pt[4] = {FieldInt(field(6)), FieldInt(field(7))};
        optional(8, 0, 4, true);
        break;
    }
    case u'S':
        sign.Kinds[i] = u's';
        pt[3] = {FieldInt(field(0)), FieldInt(field(1))};
        sign.Chars[i] = field(2).at(0).unicode();
        par[0] = FieldInt(field(3));
        optional(4, 1, 1, false);
        break;
    }
    ++sign.Count;
    return true;
}

int TGCollUO::Add(const TGCustomUO& sign) {
    Items.append(sign);
    return Count() - 1;
}

int TGCollUO::IndexOfName(const QString& name) const {
    for (int i = 0; i < Count(); ++i)
        if (Items[i].Name == name)
            return i;
    return -1;
}

bool TGCollUO::GetSign(int index, TGCustomUO& out) const {
    if (index < 0 || index >= Count())
        return false;
    out = Items[index];
    return true;
}

bool TGCollUO::ParseLine(TGCustomUO& sign, const QString& line, bool& ended) {
    const bool ok = ParseSignLine(sign, line, ended);
    if (ended) {
        Add(sign);
        InitSignRecord(sign);
    }
    return ok;
}

void TGCollUO::LoadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) && !f.open(QIODevice::ReadOnly))
        return;
    const QByteArray all = f.readAll();
    TGCustomUO sign;
    bool ended = false;
    for (const QByteArray& raw : all.split('\n')) {
        const QString line = CodePage1251::decode(raw).trimmed();
        if (line.isEmpty())
            continue;
        ParseLine(sign, line, ended);
    }
}

void TGCollUO::LoadFolder(const QString& folder) {
    QDir dir(folder);
    if (!dir.exists())
        return;
    // Sorting by name fixes the load order, and so which of several signs with the same name is
    // found first.
    const QStringList names = dir.entryList({QStringLiteral("*.uo")},
                                            QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names)
        LoadFile(dir.filePath(name));
}

void TGCollUO::LoadFromText(const QString& text) {
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == u'\r')
        ++start;
    if (text.size() - start <= 2)
        return;
    TGCustomUO sign;
    QString line;
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Lines end at '\r' and '\n' is skipped, so characters after the last '\r' are not parsed.
        if (c == u'\n')
            continue;
        if (c != u'\r') {
            line.append(c);
            continue;
        }
        if (!line.isEmpty()) {
            bool ended = false;
            ParseSignLine(sign, line, ended);
            if (ended) {
                // Replacing in place keeps the indexes of the other signs unchanged.
                const int at = IndexOfName(sign.Name);
                if (at >= 0)
                    Items[at] = sign;
                else
                    Add(sign);
                InitSignRecord(sign);
            }
        }
        line.clear();
    }
}

void TGCollUO::LayoutSign(int index, double size, double angle, double labelScale,
                          TGCustomUO& out) const {
    // Clearing first makes a bad index yield an empty sign. For the same reason out must not be an
    // entry of Items, or the source would be wiped.
    out = TGCustomUO();
    if (index < 0 || index >= Count())
        return;
    const TGCustomUO& src = Items[index];
    // The design frame is 40 units, so size 80 with labelScale 1 doubles every length. The angle
    // is in radians.
    const double k = size / 40.0 * labelScale;
    const double c = std::cos(angle), s = std::sin(angle);
    out.Name = src.Name;
    out.Count = src.Count;
    const int n = qBound(0, src.Count, 10);
    for (int i = 0; i < n; ++i) {
        out.Kinds[i] = src.Kinds[i];
        out.Chars[i] = src.Chars[i];
        for (int p = 0; p < 5; ++p)
            out.Params[i][p] = src.Params[i][p];
        TGPoint rotated[5];
        for (int p = 0; p < 5; ++p)
            rotated[p] = src.Points[i][p];
        auto rot = [&](int p) {
            const TGPoint q = src.Points[i][p];
            rotated[p] = {RoundEven(q.X * c - q.Y * s), RoundEven(q.X * s + q.Y * c)};
        };
        switch (src.Kinds[i]) {
        // Points 1 and 2 of an arc are scaled but not turned, so the box they span stays parallel
        // to the axes.
        case u'a':
            rot(3), rot(4);
            break;
        case u'c':
        case u's':
            rot(3);
            out.Params[i][0] = RoundEven(src.Params[i][0] * k);
            break;
        case u'l':
            rot(1), rot(2);
            break;
        case u'r':
            rot(1), rot(2), rot(3), rot(4);
            break;
        case u't':
            rot(1), rot(2), rot(3);
            break;
        default:
            break;
        }
        // Values are rounded after the turn and again after scaling, which differs from rounding
        // once: (11,0) at 45 degrees turns to X 8, and a factor of 4 makes it 32, not 31.
        for (int p = 1; p <= 4; ++p)
            out.Points[i][p] = {RoundEven(rotated[p].X * k), RoundEven(rotated[p].Y * k)};
    }
}

int TGCollUO::LayoutSignByName(const QString& name, double size, double angle, double labelScale,
                               TGCustomUO& out) const {
    const int i = IndexOfName(name);
    // Unlike a bad index in LayoutSign, an unknown name leaves out untouched; the caller has to
    // check for -1.
    if (i >= 0)
        LayoutSign(i, size, angle, labelScale, out);
    return i;
}
