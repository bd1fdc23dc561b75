// Records of older format versions, written here by hand from the layouts,
// and what the reader makes of them.

#include "SchemeFileBytes.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace schemebytes;

// Reads a hand-built record of each listed format version into a document and checks its fields
// against the version from which they are expected. The test parameter is the version: OldFile
// turns it into bytes, ReadSchemeBytes fills the document, and the conditions on v choose between
// the recorded value and the one expected of older layouts. A separate test pins the length of the
// node block for three versions.
class OldVersion : public ::testing::TestWithParam<int> {};

TEST_P(OldVersion, ReadsAsItsLayoutSays) {
    const int v = GetParam();
    TGCollFigure doc;
    // The library's only picture, present before the read, so index 0 is the one the picture and
    // the sign must end up with.
    QImage door(4, 4, QImage::Format_RGB888);
    doc.Pictures.Add(QStringLiteral("door"), door);
    const TSchemeReadResult r = ReadSchemeBytes(doc, OldFile(v), 0);
    ASSERT_TRUE(r.Ok) << r.Detail.toStdString();
    // The casts below are unchecked: they rely on four figures in the order branch, text, picture,
    // sign.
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
    // An equality, not a threshold: versions 26 and 28 both expect an empty comment.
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
    // A window rather than a threshold: 6 gives 1, 8 to 20 give 0, and 21 gives 1 again.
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
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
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
    // Below 21 the view settings are expected in the entry of SchemeViews whose index equals the
    // reported kind, 2.
    if (v < 21) {
        EXPECT_EQ(r.SchemeKind, 2);
        EXPECT_EQ(int(doc.SchemeViews[2].LineType), 3);
        EXPECT_EQ(int32_t(doc.SchemeViews[2].Width), 20);
        EXPECT_EQ(int(doc.SchemeViews[2].Layers[0]), 1);
    }
}

// A boundary is tested only if the versions on both sides of it are listed, so a new condition on
// v may need new values here.
INSTANTIATE_TEST_SUITE_P(Thresholds, OldVersion,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                           19, 20, 21, 22, 23, 24, 26, 27, 28));

TEST(OldVersionNodes, PayloadLengthsByVersion) {
    TGCollNode nodes;
    // Positions 0, 10, 20 and numbers 1, 2, 3 all differ, so each call adds a node.
    for (int i = 0; i < 3; ++i)
        nodes.FindOrAddNode(i * 10, 0, 0, i + 1, 0);
    // 82 is 4 + 3 * 26 and 94 is 4 + 3 * 30: version 24 takes four more bytes per node.
    EXPECT_EQ(nodes.DataSize(23), 82);
    EXPECT_EQ(nodes.DataSize(24), 94);
    QByteArray out;
    TGStreamWriter w(out);
    EXPECT_EQ(nodes.WriteNodeBlock(1, w), 4 + 3 * 21);
}
