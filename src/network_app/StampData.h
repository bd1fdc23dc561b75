#pragma once
// Title-block data of a printed scheme: the record and its four lists of text
// lines. They travel in the network tables text (records E, X, Y, Z, Q).

#include <QString>
#include <QStringList>

#include <cstdint>

constexpr int kStampTextCount = 16;
constexpr int kStampListCapacity = 8;

struct TStampDataRec {
    QString Designation;
    QString Stage;
    QString Sheet;
    QString Sheets;
    QString Surname1, Surname2, Surname3, Surname4, Surname5, Surname6;
    QString Role1, Role2, Role3, Role4, Role5, Role6;
    int32_t DesignationFontSize = 0;
    int32_t Reserved1 = 0;
    int32_t Reserved2 = 0;
    int32_t ListXFontSize = 0;
    int32_t ListYFontSize = 0;
    int32_t ListZFontSize = 0;
    int32_t ListQFontSize = 0;

    // The 16 texts in record order (0 Designation .. 15 Role6).
    QString& Text(int i);
    const QString& Text(int i) const;
    void Clear() { *this = TStampDataRec(); }
};

// A title-block list: at most 8 lines; further lines are refused.
class TStampList {
public:
    bool Add(const QString& line);
    void Clear() { m_items.clear(); }
    int Count() const { return int(m_items.size()); }
    const QStringList& Items() const { return m_items; }
    QString Item(int i) const { return m_items.value(i); }

private:
    QStringList m_items;
};

struct TStampLists {
    TStampList X; // object and project
    TStampList Y; // document title
    TStampList Z; // drawing name
    TStampList Q; // organisation
    void Clear() { X.Clear(), Y.Clear(), Z.Clear(), Q.Clear(); }
};

// The program's title block.
extern TStampDataRec StampData;
extern TStampLists StampLists;
