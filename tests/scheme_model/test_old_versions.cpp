// Records of older format versions, written here by hand from the layouts,
// and what the reader makes of them.

#include "ACodePage.h"
#include "GSchemeFile.h"
#include "SchemeFixtureBuilder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class Bytes {
public:
    Bytes& i32(int32_t v) { return raw(&v, 4); }
    Bytes& u8(uint8_t v) { return raw(&v, 1); }
    Bytes& f64(double v) { return raw(&v, 8); }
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

Bytes Header(int v) {
    Bytes b;
    b.raw("W415", 4).i32(v).zeros(kFileHeaderSize - 8);
    return b;
}

// Common figure record of version v.
void Common(Bytes& b, int v, uint8_t kind) {
    if (v >= 22) {
        b.u8(kind).u8(2).u8(0).u8(0).i32(5).text(QStringLiteral("img")).i32(5);
        for (uint8_t f : {1, 0, 1, 0, 1})
            b.u8(f);
        b.i32(v >= 23 ? 1 : -1).i32(42).text(QStringLiteral("cap")).i32(220).zeros(220);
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
        b.i32(0).i32(0x222).i32(0).u8(bsCross).zeros(3); // brush
        b.i32(0).i32(0x333).i32(4).u8(psDot).zeros(3);   // pen
        b.text(QStringLiteral("cap"));
    }
    if (v >= 21)
        b.u8(1).u8(1);
}

Bytes StraightBranch(int v) {
    Bytes b;
    Common(b, v, 1);
    b.i32(9).text(QStringLiteral("Штрек")).i32(5).i32(6).i32(0).i32(0);
    if (v >= 4)
        b.u8(1); // UseLayerWidth
    if (v >= 5)
        b.u8(0); // ArrowFollowsBranch
    b.u8(1).u8(1).i32(6);
    for (int m = 0; m < 6; ++m) {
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
    b.i32(0).i32(0).i32(10).i32(0);
    if (v >= 24)
        b.i32(0).i32(0).i32(1).i32(2);
    return b;
}

Bytes TextRecord(int v) {
    Bytes b;
    Common(b, v, 0);
    const TGFontRec f = TGFontRec::Make(QStringLiteral("Arial"), 10);
    b.text(QStringLiteral("abc")).i32(1).i32(2).i32(1).i32(9).i32(30).i32(2).raw(&f, 52);
    if (v <= 18)
        b.i32(30);
    else
        b.f64(30.5);
    return b;
}

Bytes PictureRecord(int v) {
    Bytes b;
    Common(b, v, 2);
    b.text(QStringLiteral("door")).text(QStringLiteral("Дверь 1")).i32(0).i32(40).i32(20).i32(0);
    if (v >= 12)
        b.i32(90).i32(3).i32(50).i32(0).i32(4).i32(1).u8(1).u8(1);
    return b;
}

Bytes SignRecord(int v) {
    Bytes b;
    Common(b, v, 3);
    b.i32(0);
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

Bytes NodeList(int v) {
    Bytes b;
    b.i32(2);
    for (int n : {1, 2}) {
        b.i32(n).i32(n == 1 ? 0 : 10).i32(0).i32(3).i32(-4).u8(0);
        if (v >= 2)
            b.u8(1).i32(1);
        if (v >= 24)
            b.i32(0);
    }
    return b;
}

QByteArray OldFile(int v) {
    Bytes f = Header(v);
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
    f.i32(-1);
    return f.data;
}

} // namespace

class OldVersion : public ::testing::TestWithParam<int> {};

TEST_P(OldVersion, ReadsAsItsLayoutSays) {
    const int v = GetParam();
    TGCollFigure doc;
    QImage door(4, 4, QImage::Format_RGB888);
    doc.Pictures.Add(QStringLiteral("door"), door);
    const TSchemeReadResult r = ReadSchemeBytes(doc, OldFile(v), 0);
    ASSERT_TRUE(r.Ok) << r.Detail.toStdString();
    ASSERT_EQ(doc.Count(), 4);
    EXPECT_EQ(r.Messages.contains(
                  QStringLiteral("Данные подготовлены в устаревшей версии программы. Обратитесь к "
                                 "разработчикам программы.")),
              v < 22);

    // Nodes.
    ASSERT_EQ(doc.Nodes.Count(), 2);
    EXPECT_EQ(doc.Nodes.Items[1].X, 10);
    EXPECT_EQ(doc.Nodes.Items[1].LabelDY, -4);
    EXPECT_EQ(doc.Nodes.Items[1].Leader, v >= 2 ? 1 : 0);
    EXPECT_EQ(doc.Nodes.Items[1].NodeKind, v >= 2 ? 1 : 0);

    // Common record.
    const auto* b = static_cast<const TGBranchLine*>(doc.GetFigure(0));
    EXPECT_EQ(b->ImageName, v >= 17 ? QStringLiteral("img") : QString());
    EXPECT_EQ(b->ViewVisible[1], v >= 18 ? 0 : 1);
    EXPECT_EQ(b->Caption, v >= 20 ? QStringLiteral("cap") : QString());
    EXPECT_EQ(b->LayerIndex, v >= 23 ? 1 : 0); // -1 in older records reads as 0 below 22
    EXPECT_EQ(b->Comment, v == 27 ? QStringLiteral("комментарий") : QString());
    if (v < 22) {
        // The style as read went into all five views (the branch's own brush
        // colour is reset afterwards for records below version 24).
        for (int view = 0; view < 5; ++view)
            EXPECT_EQ(AColor(b->ViewStyles[view].Brush.Color), v >= 20 ? 0x222 : 0x111);
        EXPECT_EQ(AColor(b->BrushBlock.Color), 0);
        EXPECT_EQ(b->OwnWidth, 7);
    }
    if (v >= 20 && v < 22) {
        EXPECT_EQ(AColor(b->PenBlock.Color), 0x333);
    }

    // Branch part.
    EXPECT_EQ(b->Number, 9);
    EXPECT_EQ(b->Name, QStringLiteral("Штрек"));
    EXPECT_EQ(b->UseLayerWidth, v >= 17 ? 1 : 0);
    EXPECT_EQ(b->ArrowFollowsBranch, v >= 10 ? 0 : 1);
    EXPECT_EQ(b->UseLayerStyle, (v >= 8 && v < 21) ? 0 : 1);
    EXPECT_DOUBLE_EQ(b->ActualFlow, 12.345);
    EXPECT_EQ(b->PlaPosition, 9);
    EXPECT_EQ(b->Mark6.MarkVisible, 1);
    EXPECT_DOUBLE_EQ(b->FlowMark.MarkAngle, v >= 10 ? 0.7 : 0.0);
    EXPECT_EQ(b->ArrowMark.Color, 0); // 65280 is no arrow colour
    EXPECT_EQ(b->Symbols[3].Used, v >= 15 ? 1 : 0);
    EXPECT_EQ(b->Mark4.OwnPosition, v >= 16 ? 1 : 0);
    EXPECT_EQ(b->WorkingTypeIndex, v >= 24 ? 2 : -1);
    EXPECT_EQ(b->OwnNameLabel, v >= 24 ? 1 : 0);
    EXPECT_DOUBLE_EQ(b->LabelAngle, v >= 24 ? 0.9 : -1.0);
    EXPECT_EQ(b->DataBox.Anchor, (v >= 13 ? TGPoint{7, 8} : TGPoint{}));
    EXPECT_EQ(b->StartNode, 1);
    EXPECT_EQ(b->EndNode, 2);

    // Text, picture, sign.
    const auto* t = static_cast<const TGText*>(doc.GetFigure(1));
    EXPECT_DOUBLE_EQ(t->Angle, v <= 18 ? 30.0 : 30.5);
    EXPECT_EQ(t->TextHeight, 35);
    const auto* p = static_cast<const TGPicture*>(doc.GetFigure(2));
    EXPECT_EQ(p->Caption, QStringLiteral("Дверь 1"));
    EXPECT_EQ(p->LibraryIndex, 0);
    EXPECT_EQ(p->PictureAngle, v >= 12 ? 90 : 0);
    EXPECT_EQ(p->UseOwnSize, v >= 12 ? 1 : 0);
    const auto* s = static_cast<const TGUO*>(doc.GetFigure(3));
    EXPECT_EQ(s->LibraryIndex, 0);
    EXPECT_DOUBLE_EQ(s->Angle, 45.0);
    EXPECT_EQ(s->FirstPoint, (TGPoint{100, 100}));
    EXPECT_EQ(s->Number, v >= 12 ? 6 : 0);
    EXPECT_EQ(s->CaptionPlace, v >= 12 ? 3 : 0);

    // Document after the read.
    EXPECT_EQ(doc.Junctions, v >= 21 ? 1 : 0);
    if (v < 21) {
        EXPECT_EQ(r.SchemeKind, 2);
        EXPECT_EQ(int(doc.SchemeViews[2].LineType), 3);
        EXPECT_EQ(int32_t(doc.SchemeViews[2].Width), 20);
        EXPECT_EQ(int(doc.SchemeViews[2].Layers[0]), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Thresholds, OldVersion,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                           19, 20, 21, 22, 23, 24, 26, 27, 28));

TEST(OldVersionNodes, PayloadLengthsByVersion) {
    TGCollNode nodes;
    for (int i = 0; i < 3; ++i)
        nodes.FindOrAddNode(i * 10, 0, 0, i + 1, 0);
    EXPECT_EQ(nodes.DataSize(23), 82);
    EXPECT_EQ(nodes.DataSize(24), 94);
    QByteArray out;
    TGStreamWriter w(out);
    EXPECT_EQ(nodes.WriteNodeBlock(1, w), 4 + 3 * 21);
}
