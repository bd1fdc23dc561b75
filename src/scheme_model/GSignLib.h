#pragma once
// Legend signs: the sign text language (*.uo files and the legend text of a
// scheme file), its parser and the sign library.

#include "GTypes.h"

#include <QString>
#include <QVector>

constexpr int kSignMaxPrimitives = 9;

// One sign: at most nine primitives in a 40-unit design frame.
struct TGCustomUO {
    QString Name;
    int32_t Count = 0;
    char16_t Kinds[10];           // 'a' arc, 'c' circle, 'l' line, 'r' rect, 's' char, 't' triangle
    int32_t Params[10][5] = {};   // numeric parameters of each primitive
    int32_t ScreenSizes[10] = {}; // drawing only
    TGPoint Points[10][5] = {};   // points 1..4 used
    TGPoint ScreenPoints[10][5] = {};
    char16_t Chars[10];

    TGCustomUO() { InitSignRecordFill(); }

private:
    void InitSignRecordFill() {
        for (int i = 0; i < 10; ++i)
            Kinds[i] = Chars[i] = u' ';
    }
};

// Colour of a sign palette code 1..9 (red in the low byte); false otherwise.
bool SignPaletteColor(int code, AColor& out);

void InitSignRecord(TGCustomUO& sign);
// One line of sign text; false for an empty line or an unknown record letter.
bool ParseSignLine(TGCustomUO& sign, const QString& line, bool& ended);

class TGCollUO {
public:
    int Add(const TGCustomUO& sign);
    void Clear() { Items.clear(); }
    int IndexOfName(const QString& name) const;
    int Count() const { return int(Items.size()); }
    bool GetSign(int index, TGCustomUO& out) const;
    bool ParseLine(TGCustomUO& sign, const QString& line, bool& ended);
    void LoadFile(const QString& path);
    void LoadFolder(const QString& folder);
    // The legend text of a scheme file: each finished sign replaces the first
    // one of its name or is appended.
    void LoadFromText(const QString& text);
    void LayoutSign(int index, double size, double angle, double labelScale, TGCustomUO& out) const;
    int LayoutSignByName(const QString& name, double size, double angle, double labelScale,
                         TGCustomUO& out) const;

    QVector<TGCustomUO> Items;
};
