#pragma once
// Attribute map: for every name (case-insensitive) a type and the byte offset
// of its value inside the attribute sets laid out by this map.
//
// New definitions go into the first gap between existing values that is large
// enough, else behind the highest value; values are packed without alignment.
// A hole in front of the lowest offset is never reused.

#include "AttrType.h"
#include "NumberVectors.h"
#include "SPDic.h"
#include "StrLst.h"

#include <functional>

class TAttrMap : public TVectorObject {
public:
    TAttrMap();
    ~TAttrMap() override;
    const char* ClassName() const override { return "TAttrMap"; }

    // The new offset, or -1 when the name is already defined with this type.
    // Another type: "attribute '%s' already defined"; an empty name or an
    // unknown type code: "Error in parameters".
    int32_t SafeDefine(const QString& name, int type);
    // As SafeDefine, but an existing name always fails.
    int32_t Define(const QString& name, int type);
    bool Drop(const QString& name);
    // "attribute '%s' not defined" when undefined.
    int32_t Offset(const QString& name) const;
    // 0 when undefined.
    int AttrType(const QString& name) const;
    int32_t Count() const { return m_defs.Count(); }

    // Positional access in key order through the lazily built index.
    int32_t IndexOf(const QString& name) const;
    QString NameAt(int32_t i) const;
    int TypeAt(int32_t i) const;
    int32_t OffsetAt(int32_t i) const;
    // The end of the value that ends last (0 for an empty map).
    int32_t Extent() const;
    const Int32v::TNumberVector& Offsets() const;
    void BuildIndex() const;
    void ClearIndex() const;

    void Clear();
    // Definitions made again in the source's pre-order: offsets may differ.
    void Assign(const TAttrMap& source);

    // Count, then name, type code (byte) and offset of each definition in key
    // order, which a map read back has too, so that writing it again gives
    // the same bytes. Reading takes the definitions in any order and checks
    // every type code and offset; definitions whose values would share bytes
    // are refused ("attributes 'a' and 'b' overlap") and leave the map empty.
    void WriteToStream(TVStream& stream) const;
    void ReadFromStream(TVStream& stream);
    // "{", one "name: Type" line per definition in key order, "}".
    void WriteText(TVTextStream& text) const;
    void ReadText(TVTextStream& text);

    // Every definition in the dictionary's pre-order.
    void ForEachDefinition(const std::function<void(const QString&, int, int32_t)>& visit) const;

private:
    static void* pack(int type, int32_t offset);
    static void unpack(void* value, int& type, int32_t& offset);
    void put(const QString& name, int type, int32_t offset);
    void refuseOverlaps();

    mutable TStrPtrDic m_defs;
    mutable TStrLst m_names;
    mutable UInt8v::TNumberVector m_types{0, 0};
    UInt8v::TNumberVector m_scratchSizes{0, 0};
    mutable Int32v::TNumberVector m_offsets{0, 0};
    Int32v::TNumberVector m_scratchOffsets{0, 0};
};
