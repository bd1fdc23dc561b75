/*
 * Builds scheme files in memory as raw bytes, for format versions from 1 up. A byte buffer with
 * chained writers holds the output, and one function per record appends the fields that the asked
 * version has, in file order. The figure records begin with the common record and go on with their
 * own fields. OldFile joins them: header, node list, legend and figures, each block after its id
 * and length, then -1. No length is patched in later, so a payload must be complete before it is
 * wrapped.
 */
#pragma once
// Scheme files written byte by byte from the record layouts, for the tests of
// older versions and of files that no current writer produces.

#include "ACodePage.h"
#include "GSchemeFile.h"
#include "SchemeFixtureBuilder.h"

#include <QImage>

#include <cstring>
#include <initializer_list>

namespace schemebytes {

// Numbers are copied as they lie in memory, so the bytes follow the byte order of the machine.
class Bytes {
public:
    Bytes& i32(int32_t v) { return raw(&v, 4); }
    Bytes& u8(uint8_t v) { return raw(&v, 1); }
    Bytes& f64(double v) { return raw(&v, 8); }
    // The prefix counts encoded bytes, one per character in code page 1251: "Дверь" gives 5 and
    // then five bytes.
    Bytes& text(const QString& s) {
        const QByteArray b = CodePage1251::encode(s);
        i32(int32_t(b.size()));
        data.append(b);
        return *this;
    }
    Bytes& zeros(int n) {
        data.append(n, '\0');
        return *this;
    }
    Bytes& raw(const void* p, int n) {
        data.append(static_cast<const char*>(p), n);
        return *this;
    }
    Bytes& block(int32_t id, const Bytes& payload) {
        i32(id).i32(int32_t(payload.data.size()));
        data.append(payload.data);
        return *this;
    }
    QByteArray data;
};

inline Bytes Header(int v) {
    Bytes b;
    // The signature goes in without its terminating zero; with the version it makes the 8 bytes
    // taken off the padding.
    b.raw("W415", 4).i32(v).zeros(kFileHeaderSize - 8);
    return b;
}

// Common figure record of version v.
inline void Common(Bytes& b, int v, uint8_t kind) {
    // From version 22 on the record has a layout of its own; the older one below grows by steps.
    if (v >= 22) {
        b.u8(kind).u8(2).u8(0).u8(0).i32(5).text(QStringLiteral("img")).i32(5);
        for (uint8_t f : {1, 0, 1, 0, 1})
            b.u8(f);
        b.i32(v >= 23 ? 1 : -1).i32(42).text(QStringLiteral("cap")).i32(220).zeros(220);
        // An equality test: versions above 27 do not get this text.
        if (v == 27)
            b.text(QStringLiteral("комментарий"));
        return;
    }
    b.u8(kind).u8(2).u8(0).u8(0).i32(7).i32(0x111).i32(5);
    if (v >= 17)
        b.text(QStringLiteral("img"));
    if (v >= 18) {
        b.i32(5);
        for (uint8_t f : {1, 0, 1, 0, 1})
            b.u8(f);
    }
    if (v >= 20) {
        b.i32(-1).i32(42);
        // Brush and pen take 16 bytes each: three integers, a style byte and three zeros.
        b.i32(0).i32(0x222).i32(0).u8(bsCross).zeros(3); // brush
        b.i32(0).i32(0x333).i32(4).u8(psDot).zeros(3);   // pen
        b.text(QStringLiteral("cap"));
    }
    if (v >= 21)
        b.u8(1).u8(1);
}

inline Bytes StraightBranch(int v, TGPoint from = {0, 0}, TGPoint to = {10, 0}, int32_t fromKey = 0,
                            int32_t toKey = 0) {
    Bytes b;
    Common(b, v, 1);
    b.i32(9).text(QStringLiteral("Штрек")).i32(5).i32(6).i32(0).i32(0);
    if (v >= 4)
        b.u8(1); // UseLayerWidth
    if (v >= 5)
        b.u8(0); // ArrowFollowsBranch
    b.u8(1).u8(1).i32(6);
    for (int m = 0; m < 6; ++m) {
        // Numbers and positions differ from mark to mark, so marks read out of order show up: the
        // third holds 12, 9 and (2, -2).
        b.i32(10 + m).i32(m == 0 ? 12345 : m == 2 ? 9 : 0).i32(m).i32(-m);
        if (v >= 2)
            b.u8(1);
        if (v >= 3)
            b.i32(m == 4 ? 65280 : 255);
        if (v >= 6)
            b.u8(1);
        if (v >= 8)
            b.u8(1); // UseLayerStyle
        if (v >= 10)
            b.f64(0.7);
    }
    if (v >= 3)
        b.i32(0);
    if (v >= 8)
        b.f64(0.3);
    if (v >= 11)
        b.f64(0.9);
    if (v >= 13)
        b.i32(7).i32(8).u8(1).u8(0);
    if (v >= 14)
        b.u8(1);
    if (v >= 15)
        for (int i = 0; i < 6; ++i)
            b.u8(1);
    if (v >= 16)
        for (int i = 0; i < 6; ++i)
            b.u8(1);
    if (v >= 24)
        b.i32(2).i32(1);
    b.i32(from.X).i32(from.Y).i32(to.X).i32(to.Y);
    if (v >= 24)
        b.i32(fromKey).i32(toKey).i32(1).i32(2); // node numbers that the reader looks up again
    return b;
}

inline Bytes TextRecord(int v) {
    Bytes b;
    Common(b, v, 0);
    const TGFontRec f = TGFontRec::Make(QStringLiteral("Arial"), 10);
    b.text(QStringLiteral("abc")).i32(1).i32(2).i32(1).i32(9).i32(30).i32(2).raw(&f, 52);
    // Up to version 18 this field is an integer and cannot hold the half of 30.5.
    if (v <= 18)
        b.i32(30);
    else
        b.f64(30.5);
    return b;
}

inline Bytes PictureRecord(int v) {
    Bytes b;
    Common(b, v, 2);
    b.text(QStringLiteral("door")).text(QStringLiteral("Дверь 1")).i32(0).i32(40).i32(20).i32(0);
    if (v >= 12)
        b.i32(90).i32(3).i32(50).i32(0).i32(4).i32(1).u8(1).u8(1);
    return b;
}

inline Bytes SignRecord(int v) {
    Bytes b;
    Common(b, v, 3);
    b.i32(0);
    // Older sign records are no prefix of newer ones: below version 12 there are six more bytes in
    // the middle, from 12 on eighteen more at the end.
    if (v < 12)
        b.i32(0);
    b.i32(0).i32(45);
    if (v < 12)
        b.zeros(2);
    b.i32(100).i32(100).i32(90).i32(110).i32(110).i32(90).text(QStringLiteral("Знак"));
    b.text(QStringLiteral("Дверь"));
    if (v >= 12)
        b.i32(6).i32(70).i32(2).i32(3).u8(1).u8(1);
    return b;
}

inline Bytes NodeList(int v) {
    Bytes b;
    b.i32(2);
    for (int n : {1, 2}) {
        // Nodes 1 and 2 lie at (0, 0) and (10, 0), the default ends of StraightBranch.
        b.i32(n).i32(n == 1 ? 0 : 10).i32(0).i32(3).i32(-4).u8(0);
        if (v >= 2)
            b.u8(1).i32(1);
        if (v >= 24)
            b.i32(0);
    }
    return b;
}

// Key reaches the file from version 24 on; for older versions it is dropped.
struct TNodeAt {
    int32_t Number;
    TGPoint At;
    int32_t Key = 0;
};

// A node list of the given nodes in the layout of version v (2 and above).
inline Bytes NodeListOf(int v, std::initializer_list<TNodeAt> nodes) {
    Bytes b;
    b.i32(int32_t(nodes.size()));
    for (const TNodeAt& n : nodes) {
        b.i32(n.Number).i32(n.At.X).i32(n.At.Y).i32(3).i32(-4).u8(1).u8(0).i32(0);
        if (v >= 24)
            b.i32(n.Key);
    }
    return b;
}

inline QByteArray OldFile(int v) {
    Bytes f = Header(v);
    // Version 1 has the node list straight after the header, without id or length.
    if (v == 1)
        f.data.append(NodeList(v).data);
    else
        f.block(idNodes, NodeList(v));
    Bytes legend;
    legend.data = CodePage1251::encode(QStringLiteral("B;Дверь;\rL;0;0;40;0;\rE\r"));
    f.block(4022, legend);
    f.block(idBranchLine, StraightBranch(v));
    f.block(idText, TextRecord(v));
    f.block(idPicture, PictureRecord(v));
    f.block(idSign, SignRecord(v));
    // Stands where the next block's id would be and ends the file.
    f.i32(-1);
    return f.data;
}

} // namespace schemebytes
