/*
 * Keeps the program's one title-block record and its lists, and numbers the record's separate text
 * fields so that code can loop over them in record order.
 */
#include "StampData.h"

TStampDataRec StampData;
TStampLists StampLists;

namespace {
// Deduces a const or plain record, so both Text overloads share one table. Index 15 and whatever
// is outside 0 to 14 land on Role6, so callers stay below kStampTextCount.
template <class R> auto& textAt(R& r, int i) {
    switch (i) {
    case 0:
        return r.Designation;
    case 1:
        return r.Stage;
    case 2:
        return r.Sheet;
    case 3:
        return r.Sheets;
    case 4:
        return r.Surname1;
    case 5:
        return r.Surname2;
    case 6:
        return r.Surname3;
    case 7:
        return r.Surname4;
    case 8:
        return r.Surname5;
    case 9:
        return r.Surname6;
    case 10:
        return r.Role1;
    case 11:
        return r.Role2;
    case 12:
        return r.Role3;
    case 13:
        return r.Role4;
    case 14:
        return r.Role5;
    default:
        return r.Role6;
    }
}
} // namespace

QString& TStampDataRec::Text(int i) {
    return textAt(*this, i);
}
const QString& TStampDataRec::Text(int i) const {
    return textAt(*this, i);
}

bool TStampList::Add(const QString& line) {
    if (m_items.size() >= kStampListCapacity)
        return false;
    m_items.append(line);
    return true;
}
