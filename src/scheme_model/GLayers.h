#pragma once
// The layers on which figures lie, the coal seams and the types of mine
// workings, each stored as one block of the scheme file, and the data box
// that every branch owns.
//
// The three tables belong to the scheme document (one per document), so that
// a scheme read into a fresh document never touches the open one's tables.

#include "GStream.h"
#include "GTypes.h"

#include <QString>
#include <QVector>

struct TGLayerRec {
    int32_t Index = 0;
    QString Name;
    uint8_t LineType = 0; // 0 single, 1 double, 2 double with fill (+1 = TVentLineType)
    AColor Color = 0;
    int32_t Width = 0;
    int32_t PenWidth = 0;
    friend bool operator==(const TGLayerRec&, const TGLayerRec&) = default;
};

class TGLayers {
public:
    TGLayers();
    int Add();
    void Delete(int index);
    int Count() const { return int(Items.size()); }
    bool IsValid(int index) const { return index >= 0 && index < Count(); }
    int DataSize() const;
    void ReadFromStream(TGStreamReader& s);
    void WriteToStream(TGStreamWriter& s) const;

    QVector<TGLayerRec> Items;
};

struct TGPlastRec {
    QString Name;
    AColor Color = 0;
    uint8_t Value[8] = {}; // stored and read back whole
    uint8_t Flag = 1;
    friend bool operator==(const TGPlastRec&, const TGPlastRec&) = default;
};

class TGPlast {
public:
    TGPlast() { Reset(); }
    void Reset();
    int Add(const QString& name);
    void Delete(int index);
    int Count() const { return int(Items.size()); }
    int IndexOfName(const QString& name) const;
    int DataSize() const;
    void ReadFromStream(TGStreamReader& s);
    void WriteToStream(TGStreamWriter& s) const;

    QVector<TGPlastRec> Items;
};

// Names of the air-balance categories of a working type.
extern const char* const BalanceNames[9];

struct RTipVyr {
    QString Name;
    int32_t LineType = 0; // TVentLineType; 0 = the document's default
    int32_t Balance = 0;
    AColor Color = 0;
    uint8_t Visible = 1;
    friend bool operator==(const RTipVyr&, const RTipVyr&) = default;
};

class TGTipV {
public:
    TGTipV();
    int Add(const QString& name);
    int AddItem(const QString& name, int32_t lineType, int32_t balance, AColor color,
                uint8_t visible);
    void Clear() { Items.clear(); }
    int Count() const { return int(Items.size()); }
    void Delete(int index);
    int IndexOfName(const QString& name) const;
    // False (and out untouched) for an index outside the table.
    bool Get(int index, RTipVyr& out) const;
    void SetItem(int index, const QString& name, int32_t lineType, AColor color, int32_t balance);
    void SetFlag(int index, uint8_t visible);
    // The entry's line type, or the default when it has none or the index is bad.
    uint8_t GetLineType(int index, uint8_t defaultLineType) const;
    int DataSize() const;
    void ReadFromStream(TGStreamReader& s);
    void WriteToStream(TGStreamWriter& s) const;

    QVector<RTipVyr> Items;
};

// The box of calculation data beside a branch. Only Anchor, Placed and Visible
// are stored (in the branch record); the texts and Bounds are refilled by the
// drawing.
struct TGCollProperty {
    uint8_t Visible = 1;
    QString Texts[5];
    TGRect Bounds;
    TGPoint Anchor;
    uint8_t Placed = 0;
};
