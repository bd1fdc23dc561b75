/*
 * Implements the branches of the network scheme as figures: a common base, a straight line and a
 * polyline built on the line. SetGeometry, or a record read from a stream, sets the ends, ties
 * them to nodes of the document's node list and derives bounds, angle and trigonometric values
 * from them. Saving, loading and sizing run from the base outwards, each level calling its parent
 * first and then handling its own part. The sizes must therefore agree with the writes for each
 * version, and a load stopped in the branch part tells the later levels to read nothing more.
 */
#include "GBranch.h"

#include "GCollFigure.h"
#include "GGeometry.h"
#include "GNodes.h"

#include <algorithm>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;

// A rectangle divided by the factor, rounded to nearest.
void ScaleRect(TGRect& r, double f) {
    // The factor divides, so 2 halves the rectangle and 0.5 doubles it.
    r.Left = RoundEven(r.Left / f);
    r.Top = RoundEven(r.Top / f);
    r.Right = RoundEven(r.Right / f);
    r.Bottom = RoundEven(r.Bottom / f);
}

// Top is the larger Y in these rectangles and Bottom the smaller, so Top takes the maximum.
void GrowRect(TGRect& r, TGPoint p) {
    r.Left = std::min(r.Left, p.X);
    r.Right = std::max(r.Right, p.X);
    r.Bottom = std::min(r.Bottom, p.Y);
    r.Top = std::max(r.Top, p.Y);
}
} // namespace

// ---------------------------------------------------------------- TGBranch

TGBranch::TGBranch(TGCollFigure* doc, int layerIndex) : TGCustomFigure(doc, layerIndex) {
    MarkCount = 6;
    PenBlock.Width = DocDefaultPenWidth();
    OwnWidth = DocDefaultWidth();
    Mark7 = TGBranchMarkRec{0, {}, {}, {0, 0}, 0, 0, 0, 0.0, 0};
    Mark8 = Mark7;
    // A figure without a document has no node list; the code that works on nodes has to allow for
    // null.
    Nodes = doc ? &doc->Nodes : nullptr;
}

TGBranchMarkRec& TGBranch::MarkInFileOrder(int i) {
    // The order is that of the mark records in the file: index 0 carries the flow and index 2 the
    // PlaPosition value beside the mark. Moving an entry would give stored values to another mark.
    // The index is not checked and must lie in 0 to 7.
    TGBranchMarkRec* order[8] = {&FlowMark,  &Mark2, &PlaMark, &Mark4,
                                 &ArrowMark, &Mark6, &Mark7,   &Mark8};
    return *order[i];
}

const TGBranchMarkRec& TGBranch::MarkInFileOrder(int i) const {
    return const_cast<TGBranch*>(this)->MarkInFileOrder(i);
}

// Entries 0 and 1 are the cosine and sine of Angle; 2 and 3 the cosines, 4 and 5 the sines of the
// two perpendiculars, a quarter turn more and a quarter turn less. Nothing updates them by itself,
// so a change of Angle has to be followed by this call.
void TGBranch::ComputeTrig() {
    const long double a = Angle;
    Trig[0] = std::cos(a);
    Trig[1] = std::sin(a);
    Trig[2] = std::cos(a + kPi / 2);
    Trig[3] = std::cos(a - kPi / 2);
    Trig[4] = std::sin(a + kPi / 2);
    Trig[5] = std::sin(a - kPi / 2);
}

AColor TGBranch::GetMainColor() const {
    return UseLayerStyle ? 0 : PenBlock.Color;
}

uint8_t TGBranch::GetLineTypeOfBranch() const {
    // The branch's own line type wins. Otherwise the document is asked by the working type, with
    // its default passed along; without a document the answer is 1.
    if (LineType != cLineTypeDef)
        return LineType;
    const uint8_t def = Doc ? Doc->EffectiveDefaultLineType() : uint8_t(1);
    return Doc ? Doc->TipV.GetLineType(WorkingTypeIndex, def) : def;
}

void TGBranch::ScaleBy(double f) {
    // Written as a negation so that a NaN factor is refused together with zero and negative ones.
    if (!(f > 0))
        return;
    ArrowFollowsBranch = 1;
    LabelAngle = -1.0;
    for (int i = 0; i < 8; ++i)
        MarkInFileOrder(i).OwnPosition = 0;
    ScalePointBy(FirstPoint, f);
    ScalePointBy(SecondPoint, f);
    // The nodes are set to the scaled ends, not divided themselves: a node shared by three
    // branches would otherwise be scaled three times.
    if (Nodes) {
        if (Nodes->IsValid(StartNodeIndex))
            Nodes->SetNodePosition(StartNodeIndex, FirstPoint.X, FirstPoint.Y);
        if (Nodes->IsValid(EndNodeIndex))
            Nodes->SetNodePosition(EndNodeIndex, SecondPoint.X, SecondPoint.Y);
    }
    ScaleRect(Bounds, f);
    for (int i = 0; i < 8; ++i)
        ScalePointBy(MarkInFileOrder(i).Position, f);
    // The labels and the data box the user placed keep their place beside
    // the branch: scaled with it, they stand where they stood beside it.
    ScalePointBy(NameLabelOffset, f);
    ScalePointBy(NumberLabelOffset, f);
    ScalePointBy(DataBox.Anchor, f);
}

// The largest reach among the points that ScaleBy divides. A coordinate added to the scaling
// belongs here too.
int64_t TGBranch::ScaledReach() const {
    int64_t r =
        std::max({ReachOf(FirstPoint), ReachOf(SecondPoint), ReachOf(Bounds),
                  ReachOf(NameLabelOffset), ReachOf(NumberLabelOffset), ReachOf(DataBox.Anchor)});
    for (int i = 0; i < 8; ++i)
        r = std::max(r, ReachOf(MarkInFileOrder(i).Position));
    return r;
}

// Mode 2 leaves the nodes alone, mode 1 leaves name, number, colour and label settings alone, and
// mode 0 sets both groups. Bounds, keys and ends are set in each mode.
void TGBranch::SetGeometry(int32_t x1, int32_t y1, int32_t k1, int32_t x2, int32_t y2, int32_t k2,
                           int mode, AColor color, int32_t n1, int32_t n2, int32_t number,
                           int32_t kind1, int32_t kind2, const QString& name) {
    FirstPoint = {x1, y1};
    SecondPoint = {x2, y2};
    Bounds = NormalRect(FirstPoint, SecondPoint);
    StartKey = k1;
    EndKey = k2;
    if (mode != 2 && Nodes) {
        StartNodeIndex = Nodes->FindOrAddNode(x1, y1, k1, n1, kind1);
        StartNode = Nodes->Items[StartNodeIndex].Number;
        EndNodeIndex = Nodes->FindOrAddNode(x2, y2, k2, n2, kind2);
        EndNode = Nodes->Items[EndNodeIndex].Number;
    }
    if (mode != 1) {
        // Only a null name keeps the present one; an empty text that is not null clears it. For
        // the number, -1 means keep.
        if (!name.isNull())
            Name = name;
        if (number != -1)
            Number = number;
    }
    // Angle is still the earlier one here. TGBranchLine sets the new angle after this method and
    // computes the values again.
    ComputeTrig();
    if (mode != 1) {
        BrushBlock.Color = color;
        OwnNameLabel = 0;
        OwnNumberLabel = 0;
        LabelAngle = -1.0;
    }
}

void TGBranch::SetDirection(uint8_t d) {
    // Without this test a repeated call with the same direction would swap the ends back.
    if (d == Direction)
        return;
    std::swap(StartNode, EndNode);
    std::swap(StartNodeIndex, EndNodeIndex);
    Direction = d;
}

double TGBranch::GetAngleAtNode(int32_t) const {
    return 0.0;
}

// Tells which end the node is: 1 the start, 2 the end, 0 neither. Nothing moves here; TGBranchLine
// uses the answer to choose the end it moves.
int TGBranch::MoveNodeEnd(int32_t nodeNumber, TGPoint) {
    if (nodeNumber == StartNode)
        return 1;
    if (nodeNumber == EndNode)
        return 2;
    return 0;
}

void TGBranch::ResetEndPoints(double, double) {
    // The positions are looked up by node number, not by index. Without a node list both ends go
    // to the origin.
    FirstPoint = Nodes ? Nodes->GetNodePosition(StartNode) : TGPoint{};
    SecondPoint = Nodes ? Nodes->GetNodePosition(EndNode) : TGPoint{};
}

bool TGBranch::IsVisible(const TGRect& view, bool showAll, int schemeView) {
    const bool v = TGCustomFigure::IsVisible(view, showAll, schemeView);
    // Asking changes the nodes as well: both ends take over the branch's answer. If either index
    // is invalid, neither node is touched.
    if (Nodes && Nodes->IsValid(StartNodeIndex) && Nodes->IsValid(EndNodeIndex)) {
        Nodes->Items[StartNodeIndex].NodeVisible = v;
        Nodes->Items[EndNodeIndex].NodeVisible = v;
    }
    return v;
}

// The 16 bytes are the value, the extra number and two coordinates. From version 10 on a mark
// takes 16 + 1 + 4 + 1 + 1 + 8 = 31 bytes. The loader also uses this size to check the count of
// marks.
int TGBranch::MarkRecordSize(int v) {
    int n = 16;
    if (v >= 2)
        n += 1;
    if (v >= 3)
        n += 4;
    if (v >= 6)
        n += 1;
    if (v >= 8)
        n += 1;
    if (v >= 10)
        n += 8;
    return n;
}

// Each addend stands for a write in WriteBranchPart, and the two must change together. Version 1
// takes 24 bytes and the name, then 6 for the two flags and the count, then 6 marks of 16: 126
// bytes plus the name.
int TGBranch::BranchPartSize(int v) const {
    if (v < 1)
        return 0;
    int n = 4 + 4 + TextByteLength(Name) + 16;
    if (v >= 4)
        n += 1;
    if (v >= 5)
        n += 1;
    n += 2 + 4 + 6 * MarkRecordSize(v);
    if (v >= 3)
        n += 4;
    if (v >= 8)
        n += 8;
    if (v >= 11)
        n += 8;
    if (v >= 13)
        n += 10;
    if (v >= 14)
        n += 1;
    if (v >= 15)
        n += 6;
    if (v >= 16)
        n += 6;
    if (v >= 24)
        n += 8;
    return n;
}

int TGBranch::GetDataSize(int version) const {
    return TGCustomFigure::GetDataSize(version) + BranchPartSize(version);
}

void TGBranch::WriteBranchPart(TGStreamWriter& s, int v) {
    if (v < 1)
        return;
    if (Angle == 0.0)
        Angle = 0.001; // an angle of 0 marks an old record without one
    s.WriteInt32(Number);
    s.WriteText(Name);
    // A zero offset is the file's sign for a label without a place of its own; the loader sets the
    // own-label flags from exactly this.
    const TGPoint name = OwnNameLabel ? NameLabelOffset : TGPoint{};
    const TGPoint num = OwnNumberLabel ? NumberLabelOffset : TGPoint{};
    s.WriteCoord(name.X), s.WriteCoord(name.Y);
    s.WriteCoord(num.X), s.WriteCoord(num.Y);
    if (v >= 4)
        s.WriteByte(UseLayerWidth);
    if (v >= 5)
        s.WriteByte(ArrowFollowsBranch);
    s.WriteByte(ShowName);
    s.WriteByte(ShowNumberLabel);
    // The count is the fixed six that the loop writes and BranchPartSize reckons with, whatever
    // MarkCount holds.
    s.WriteInt32(6);
    for (int i = 0; i < 6; ++i) {
        const TGBranchMarkRec& m = MarkInFileOrder(i);
        s.WriteInt32(m.Value);
        // The second number of a mark depends on its index. The first mark carries the flow in
        // thousandths, so 12.345 is stored as 12345; the third carries PlaPosition; the others
        // carry zero.
        s.WriteInt32(i == 0 ? RoundEven(ActualFlow * 1000.0) : i == 2 ? PlaPosition : 0);
        s.WriteCoord(m.Position.X), s.WriteCoord(m.Position.Y);
        if (v >= 2)
            s.WriteByte(m.MarkVisible);
        if (v >= 3)
            s.WriteInt32(m.Color);
        if (v >= 6)
            s.WriteByte(m.Flag);
        // This flag belongs to the whole branch but is repeated in each mark record.
        if (v >= 8)
            s.WriteByte(UseLayerStyle);
        if (v >= 10)
            s.WriteDouble(m.MarkAngle);
    }
    if (v >= 3)
        s.WriteInt32(0);
    if (v >= 8)
        s.WriteDouble(Angle);
    if (v >= 11)
        s.WriteDouble(LabelAngle);
    if (v >= 13) {
        s.WriteCoord(DataBox.Anchor.X), s.WriteCoord(DataBox.Anchor.Y);
        s.WriteByte(DataBox.Placed);
        s.WriteByte(DataBox.Visible);
    }
    if (v >= 14)
        s.WriteByte(PlaMark.OwnPosition);
    if (v >= 15)
        for (int i = 1; i <= 6; ++i)
            s.WriteByte(Symbols[i].Used);
    if (v >= 16)
        for (int i = 0; i < 6; ++i)
            s.WriteByte(MarkInFileOrder(i).OwnPosition);
    if (v >= 24) {
        s.WriteInt32(WorkingTypeIndex);
        s.WriteInt32(SeamIndex);
    }
}

int TGBranch::SaveToStream(TGStreamWriter& s, int version) {
    const qsizetype start = s.Position();
    // The parts are written in the order in which LoadFromStream reads them. The result is the
    // number of bytes this call added, base part included.
    TGCustomFigure::SaveToStream(s, version);
    WriteBranchPart(s, version);
    return int(s.Position() - start);
}

void TGBranch::LoadFromStream(TGStreamReader& s, int v) {
    // Cleared before each load, since a figure read a second time would otherwise keep the stop of
    // the earlier record.
    m_recordStopped = false;
    TGCustomFigure::LoadFromStream(s, v);
    LoadBranchPart(s, v);
    // An old record (before per-view styles) gave every view the style as the
    // common record had it; the branch part then inverts the width and style
    // flags, and the views are to carry what the branch now draws with, or
    // the next save and read would flip them back.
    if (v < 22)
        for (TGFigureStyleRec& view : ViewStyles) {
            view.UseLayerWidth = UseLayerWidth;
            view.UseLayerStyle = UseLayerStyle;
        }
}

void TGBranch::LoadBranchPart(TGStreamReader& s, int v) {
    if (v < 1)
        return;
    Number = s.ReadInt32();
    Name = s.ReadText();
    // Braced initialisers are evaluated from left to right, so X is read before Y. Function
    // arguments would not promise that order.
    NameLabelOffset = {s.ReadCoord(), s.ReadCoord()};
    NumberLabelOffset = {s.ReadCoord(), s.ReadCoord()};
    OwnNameLabel = NameLabelOffset != TGPoint{};
    OwnNumberLabel = NumberLabelOffset != TGPoint{};
    if (v >= 4)
        UseLayerWidth = s.ReadByte();
    // Up to version 16 the flag had the opposite sense, so a stored 1 becomes 0. Below version 4
    // there is no byte, and the value held on entry is inverted.
    if (v < 17)
        UseLayerWidth = !UseLayerWidth;
    if (v >= 5)
        ArrowFollowsBranch = s.ReadByte();
    // Versions 5 to 9 do store a byte, which is read above to keep the stream in step and then
    // overruled here.
    if (v < 10)
        ArrowFollowsBranch = 1;
    ShowName = s.ReadByte();
    ShowNumberLabel = s.ReadByte();
    MarkCount = s.ReadInt32();
    if (MarkCount > 20 || MarkCount < 0) {
        // An impossible count leaves the position of the following fields unknown. Reading ends
        // here, and the flag makes the derived classes skip their parts.
        m_recordStopped = true;
        return;
    }
    s.CheckCount(MarkCount, MarkRecordSize(v), "меток");
    for (int i = 0; i < MarkCount; ++i) {
        TGBranchMarkRec scratch;
        // Marks beyond the eight held are read into a scratch record, so that the stream stays in
        // step: of ten marks, the last two are dropped.
        TGBranchMarkRec& m = i < 8 ? MarkInFileOrder(i) : scratch;
        m.Value = s.ReadInt32();
        const int32_t extra = s.ReadInt32();
        if (i == 0)
            ActualFlow = extra / 1000.0;
        else if (i == 2)
            PlaPosition = extra;
        m.Position = {s.ReadCoord(), s.ReadCoord()};
        if (v >= 2)
            m.MarkVisible = s.ReadByte();
        if (v >= 3)
            m.Color = s.ReadInt32();
        if (v >= 6)
            m.Flag = s.ReadByte();
        if (v >= 8) {
            // Each mark repeats the branch's flag and the last one read stands. Versions 8 to 20
            // store the opposite sense. A record with no marks leaves the flag as it was.
            UseLayerStyle = s.ReadByte();
            if (v < 21)
                UseLayerStyle = !UseLayerStyle;
        }
        m.MarkAngle = v >= 10 ? s.ReadDouble() : 0.0;
    }
    if (ArrowMark.Color != 255 && ArrowMark.Color != 16711680)
        ArrowMark.Color = 0;
    // The filler number that WriteBranchPart writes as zero; its value is ignored, but it must be
    // consumed.
    if (v >= 3)
        s.ReadInt32();
    if (v >= 8)
        Angle = s.ReadDouble();
    // Older records have no label angle of their own and take the branch's, which is why Angle is
    // read first.
    if (v >= 11)
        LabelAngle = s.ReadDouble();
    else
        LabelAngle = Angle;
    if (v >= 13) {
        DataBox.Anchor = {s.ReadCoord(), s.ReadCoord()};
        DataBox.Placed = s.ReadByte();
        DataBox.Visible = s.ReadByte();
    }
    if (v >= 14)
        PlaMark.OwnPosition = s.ReadByte();
    if (v >= 15) {
        for (int i = 1; i <= 6; ++i)
            Symbols[i].Used = s.ReadByte();
    } else {
        for (int i = 1; i <= 6; ++i)
            Symbols[i].Used = 0;
    }
    // There is one byte for each mark in the record, so the loop needs the count as read, and it
    // may be other than six.
    if (v >= 16)
        for (int i = 0; i < MarkCount; ++i) {
            const uint8_t b = s.ReadByte();
            if (i < 8)
                MarkInFileOrder(i).OwnPosition = b;
        }
    if (v >= 24) {
        WorkingTypeIndex = s.ReadInt32();
        SeamIndex = s.ReadInt32();
    }
    // For lines and polylines these two values are provisional: ApplyLinePart computes all six
    // again from Angle.
    Trig[0] = std::cos(LabelAngle);
    Trig[1] = std::sin(LabelAngle);
    // Set back only now that the stored count is no longer needed.
    MarkCount = 6;
}

// Sets Angle from the two points given, but puts the arrow beside the middle between the branch's
// own ends, so those must be set first.
void TGBranch::PlaceArrowFromDirection(TGPoint from, TGPoint to) {
    Angle = DirectionAngle(from, to);
    ComputeTrig();
    const double D = Doc ? Doc->DataOffsetPx : 30;
    const TGPoint mid{(FirstPoint.X + SecondPoint.X) / 2, (FirstPoint.Y + SecondPoint.Y) / 2};
    // The absolute values keep the arrow on the side of smaller X and larger Y, whichever way the
    // branch runs. With D = 30 and the middle at (100, 50), an angle of 0 gives (100, 80) and an
    // angle of a quarter turn gives (70, 50).
    ArrowMark.Position = {mid.X - std::abs(RoundEven(D * std::cos(Angle + kPi / 2))),
                          mid.Y + std::abs(RoundEven(D * std::sin(Angle + kPi / 2)))};
    ArrowMark.MarkAngle = Angle;
}

// ------------------------------------------------------------ TGBranchLine

TGBranchLine::TGBranchLine(TGCollFigure* doc, int layerIndex) : TGBranch(doc, layerIndex) {
    TypeId = idBranchLine;
    Kind = 1;
    LineType = cLineTypeDef;
    const int t = DocDefaultLineType();
    ApplyLineTypeTable(*this, t, DocDefaultColor(), DocDefaultPenWidth());
    // For type 4 the width is set after the table has been applied, so the document's default
    // stands whatever the table gave.
    if (t == 4)
        PenBlock.Width = DocDefaultPenWidth();
}

void TGBranchLine::SetGeometry(int32_t x1, int32_t y1, int32_t k1, int32_t x2, int32_t y2,
                               int32_t k2, int mode, AColor color, int32_t n1, int32_t n2,
                               int32_t number, int32_t kind1, int32_t kind2, const QString& name) {
    TGBranch::SetGeometry(x1, y1, k1, x2, y2, k2, mode, color, n1, n2, number, kind1, kind2, name);
    // The vector points from the second end to the first, against the sense of Angle: ends (0, 0)
    // and (30, 40) give (-30, -40).
    Vector[0] = x1 - x2;
    Vector[1] = y1 - y2;
    // Coinciding ends also come here and get a quarter turn, not 0. Below, the subtraction is done
    // in double, so far-apart coordinates cannot overflow.
    if (x1 == x2)
        Angle = y1 > y2 ? -kPi / 2 : kPi / 2;
    else
        Angle = std::atan2(double(y2) - y1, double(x2) - x1);
    ComputeTrig();
}

void TGBranchLine::SetDirection(uint8_t d) {
    if (d == Direction)
        return;
    TGBranch::SetDirection(d);
    // The base has swapped the nodes already; points and keys follow, so that each end stays with
    // its node.
    std::swap(FirstPoint, SecondPoint);
    std::swap(StartKey, EndKey);
    // Half a turn changes the sign of every sine and cosine, so negating the six values turns them
    // round. Angle itself stays.
    for (long double& t : Trig)
        t = -t;
}

double TGBranchLine::GetAngleAtNode(int32_t nodeNumber) const {
    // Angle keeps the drawn direction; a reversed branch leaves its start the
    // other way.
    double a = Direction ? Angle : Angle + kPi;
    // Brings the angle back to at most half a turn before the end is chosen. An Angle of -kPi / 2
    // with Direction set gives 3/2 kPi at the start node and kPi / 2 at the end; a node that is
    // not the start counts as the end.
    if (a > kPi)
        a -= 2 * kPi;
    if (nodeNumber == StartNode)
        return a < 0 ? a + 2 * kPi : a;
    return a + kPi;
}

int TGBranchLine::MoveNodeEnd(int32_t nodeNumber, TGPoint p) {
    const int r = TGBranch::MoveNodeEnd(nodeNumber, p);
    // Mode 2 because the nodes are the caller's matter here; only the line is to follow. That mode
    // sets the colour, so the present one is passed back in, and -1 keeps the number. Label angle
    // and own label places are reset.
    if (r == 1)
        SetGeometry(p.X, p.Y, StartKey, SecondPoint.X, SecondPoint.Y, EndKey, 2, BrushBlock.Color,
                    -1, -1, -1, -1, -1);
    else if (r == 2)
        SetGeometry(FirstPoint.X, FirstPoint.Y, StartKey, p.X, p.Y, EndKey, 2, BrushBlock.Color, -1,
                    -1, -1, -1, -1);
    return r;
}

void TGBranchLine::ResetEndPoints(double a1, double a2) {
    TGBranch::ResetEndPoints(a1, a2);
    SetGeometry(FirstPoint.X, FirstPoint.Y, StartKey, SecondPoint.X, SecondPoint.Y, EndKey, 2,
                BrushBlock.Color, -1, -1, -1, -1, -1);
}

// The answer is true for each point; what the caller has to judge is the distance left in
// HitDistance.
bool TGBranchLine::HitTest(TGPoint p) {
    HitDistance = DistanceToLine(p, FirstPoint, SecondPoint);
    return true;
}

int TGBranchLine::GetDataSize(int v) const {
    int n = TGBranch::GetDataSize(v);
    // Four coordinates of 4 bytes; version 24 adds two keys and two node numbers, as WriteLinePart
    // writes them.
    if (v >= 1)
        n += 16;
    if (v >= 24)
        n += 16;
    return n;
}

void TGBranchLine::WriteLinePart(TGStreamWriter& s, int v) const {
    if (v < 1)
        return;
    s.WriteCoord(FirstPoint.X), s.WriteCoord(FirstPoint.Y);
    s.WriteCoord(SecondPoint.X), s.WriteCoord(SecondPoint.Y);
    if (v >= 24) {
        s.WriteInt32(StartKey), s.WriteInt32(EndKey);
        s.WriteInt32(StartNode), s.WriteInt32(EndNode);
    }
}

int TGBranchLine::SaveToStream(TGStreamWriter& s, int version) {
    const qsizetype start = s.Position();
    TGBranch::SaveToStream(s, version);
    WriteLinePart(s, version);
    return int(s.Position() - start);
}

void TGBranchLine::ReadLinePart(TGStreamReader& s, int v) {
    if (v < 1)
        return;
    const TGPoint p1{s.ReadCoord(), s.ReadCoord()};
    const TGPoint p2{s.ReadCoord(), s.ReadCoord()};
    int32_t k1 = 0, k2 = 0;
    if (v >= 24) {
        k1 = s.ReadInt32();
        k2 = s.ReadInt32();
        // When there is a node list, SetGeometry replaces these numbers with those of the nodes it
        // finds or adds at the ends.
        StartNode = s.ReadInt32();
        EndNode = s.ReadInt32();
    }
    // Both modes tie the ends to nodes. Mode 1 keeps the label settings just read from the record,
    // while mode 0, for records before version 24, resets them and the brush colour; the keys are
    // then zero.
    ApplyLinePart(p1, p2, k1, k2, v >= 24 ? 1 : 0);
}

void TGBranchLine::ApplyLinePart(TGPoint p1, TGPoint p2, int32_t k1, int32_t k2, int mode) {
    FirstPoint = p1;
    SecondPoint = p2;
    // A zero angle marks a record without one. A polyline waits with this until its vertices are
    // read, since its direction comes from the last segment.
    if (TypeId == idBranchLine && Angle == 0.0)
        PlaceArrowFromDirection(p1, p2);
    const double stored = Angle;
    SetGeometry(p1.X, p1.Y, k1, p2.X, p2.Y, k2, mode, 0, -1, -1, -1, -1, -1);
    if (TypeId == idBranchPolyline) {
        // A polyline's angle is its last segment's, not the chord's: keep it.
        Angle = stored;
        ComputeTrig();
    }
}

void TGBranchLine::LoadFromStream(TGStreamReader& s, int v) {
    TGBranch::LoadFromStream(s, v);
    if (!m_recordStopped && v >= 1)
        ReadLinePart(s, v);
    else
        // No points in the record (stopped, or a version-0 record): the branch
        // keeps its own and is set up as the next read of it, saved in full,
        // will set it up.
        ApplyLinePart(FirstPoint, SecondPoint, StartKey, EndKey, 1);
}

// -------------------------------------------------------- TGBranchPolyline

TGBranchPolyline::TGBranchPolyline(TGCollFigure* doc, int layerIndex)
    : TGBranchLine(doc, layerIndex) {
    TypeId = idBranchPolyline;
    Vertices.reserve(10);
}

// With n vertices there are n + 1 segments, numbered 0 to n. For two vertices, segment 0 runs from
// the first point to vertex 0, segment 1 between the vertices, and segment 2 from vertex 1 to the
// second point.
TGPoint TGBranchPolyline::SegmentStart(int k) const {
    return k == 0 ? FirstPoint : Vertices.value(k - 1);
}

TGPoint TGBranchPolyline::SegmentEnd(int k) const {
    return k < Vertices.size() ? Vertices[k] : SecondPoint;
}

// Rebuilds the bounds and one angle for each segment from the ends and vertices. GetAngleAtNode
// reads these angles, so changed points show there only after this call.
void TGBranchPolyline::UpdateBounds() {
    Bounds = NormalRect(FirstPoint, SecondPoint);
    for (const TGPoint& p : Vertices)
        GrowRect(Bounds, p);
    const int n = int(Vertices.size());
    SegmentAngles.resize(n + 1);
    for (int k = 0; k <= n; ++k) {
        const TGPoint a = SegmentStart(k), b = SegmentEnd(k);
        SegmentAngles[k] = a.X == b.X ? (a.Y > b.Y ? -kPi / 2 : kPi / 2)
                                      : std::atan2(double(b.Y) - a.Y, double(b.X) - a.X);
    }
}

// Returns true when the polyline now ends on a node with another number. The node list must exist
// and EndNodeIndex be valid, which AddVertex checks before the call.
bool TGBranchPolyline::MoveEndTo(TGPoint q) {
    const int32_t old = EndNode;
    bool released = false;
    if (Nodes->Items[EndNodeIndex].UseCount < 2) {
        // The end node is the polyline's own: it follows the end, and gives
        // way to a node that stands there already.
        const int at = Nodes->MoveNodeTo(EndNodeIndex, q);
        // Another index means that a node stood at q already: the polyline takes it over, counts
        // its use and gives up the old node.
        if (at >= 0 && at != EndNodeIndex) {
            EndNode = Nodes->Items[at].Number;
            ++Nodes->Items[at].UseCount;
            released = Nodes->ReleaseNode(old);
        }
    } else {
        // The end had reached a node of other branches: the polyline bends
        // there, and the node stays theirs and where it is.
        --Nodes->Items[EndNodeIndex].UseCount;
        EndNodeIndex = Nodes->FindOrAddNode(q.X, q.Y, EndKey, -1, -1);
        EndNode = Nodes->Items[EndNodeIndex].Number;
    }
    if (EndNode == old)
        return false;
    // Releasing a node can shift the others in the list, so the document's branches need their
    // indexes resolved again. Numbers do not shift, hence the lookups by number below.
    if (released && Doc)
        Doc->ResolveBranchNodeIndexes();
    StartNodeIndex = Nodes->IndexOf(StartNode);
    EndNodeIndex = Nodes->IndexOf(EndNode);
    return true;
}

// The first call draws p to q; later ones ignore p and turn the former end into a vertex. Calls
// ending at B, C and D after a start at A leave vertices B and C, the end D, and VertexCount going
// from -1 to 2.
void TGBranchPolyline::AddVertex(TGPoint p, TGPoint q, AColor color) {
    const bool first = VertexCount < 0;
    bool newEnd = false;
    if (first)
        FirstPoint = p;
    else
        Vertices.append(SecondPoint);
    ++VertexCount;
    SecondPoint = q;
    if (first) {
        SetGeometry(FirstPoint.X, FirstPoint.Y, StartKey, q.X, q.Y, EndKey, 0, color, -1, -1, -1,
                    -1, -1);
    } else if (Nodes && Nodes->IsValid(EndNodeIndex)) {
        newEnd = MoveEndTo(q);
    }
    GrowRect(Bounds, q);
    const TGPoint prev = Vertices.isEmpty() ? FirstPoint : Vertices.last();
    const double a = DirectionAngle(prev, q);
    Angle = a;
    ComputeTrig();
    FlowMark.MarkAngle = a;
    const double D = Doc ? Doc->DataOffsetPx : 30;
    // The point at 60 percent of the last segment, reckoned in 64 bits so that the products cannot
    // overflow: from 0 to 100 it is 60.
    const TGPoint at{int32_t((40LL * prev.X + 60LL * q.X) / 100),
                     int32_t((40LL * prev.Y + 60LL * q.Y) / 100)};
    const TGPoint pos{at.X - std::abs(RoundEven(D * std::cos(a + kPi / 2))),
                      at.Y + std::abs(RoundEven(D * std::sin(a + kPi / 2)))};
    // All eight marks are gathered at this one place, so each new segment carries them along.
    for (int i = 0; i < 8; ++i) {
        MarkInFileOrder(i).Position = pos;
        MarkInFileOrder(i).MarkAngle = FlowMark.MarkAngle;
    }
    UpdateBounds();
    // The branch's row names the node it ends on now.
    if (newEnd && Doc)
        Doc->NotifyBranchChanged(Number);
}

void TGBranchPolyline::ScaleBy(double f) {
    // Tested again because the base returns without a word, and the vertices would still be
    // divided by the refused factor.
    if (!(f > 0))
        return;
    TGBranch::ScaleBy(f);
    for (TGPoint& p : Vertices)
        ScalePointBy(p, f);
    for (TGPoint& p : SavedVertices)
        ScalePointBy(p, f);
}

int64_t TGBranchPolyline::ScaledReach() const {
    int64_t r = TGBranch::ScaledReach();
    for (const TGPoint& p : Vertices)
        r = std::max(r, ReachOf(p));
    for (const TGPoint& p : SavedVertices)
        r = std::max(r, ReachOf(p));
    return r;
}

void TGBranchPolyline::SetDirection(uint8_t d) {
    // Needed here as well: after the base call Direction equals d in either case, and a repeated
    // call would reverse the vertices alone.
    if (d == Direction)
        return;
    TGBranchLine::SetDirection(d);
    // Every vertex order is reversed with the ends, or the path would run wrong.
    std::reverse(Vertices.begin(), Vertices.end());
    UpdateBounds();
}

double TGBranchPolyline::GetAngleAtNode(int32_t nodeNumber) const {
    QVector<double> angles = SegmentAngles;
    if (angles.isEmpty())
        angles.append(Angle);
    if (nodeNumber == StartNode) {
        const double a = angles.first();
        return a < 0 ? a + 2 * kPi : a;
    }
    // The angle looks back from the end into the last segment: a segment running at 0 gives kPi.
    return angles.last() + kPi;
}

int TGBranchPolyline::MoveNodeEnd(int32_t nodeNumber, TGPoint p) {
    const int r = TGBranchLine::MoveNodeEnd(nodeNumber, p);
    if (r != 0)
        UpdateBounds();
    return r;
}

void TGBranchPolyline::ResetEndPoints(double a1, double a2) {
    TGBranchLine::ResetEndPoints(a1, a2);
    // The shape is kept aside before every vertex is drawn onto the first point; the number of
    // vertices stays the same.
    SavedVertices = Vertices;
    for (TGPoint& v : Vertices)
        v = FirstPoint;
}

bool TGBranchPolyline::HitTest(TGPoint p) {
    // Segment 0 exists even without vertices, so there is a distance to start the minimum from.
    double best = DistanceToLine(p, SegmentStart(0), SegmentEnd(0));
    for (int k = 1; k <= Vertices.size(); ++k)
        best = std::min(best, DistanceToLine(p, SegmentStart(k), SegmentEnd(k)));
    HitDistance = best;
    return true;
}

int TGBranchPolyline::GetDataSize(int v) const {
    int n = TGBranchLine::GetDataSize(v);
    // Three vertices take 4 + 8 * 4 = 36 bytes: the count, the points and the empty point record
    // after them. A polyline not yet begun stores only the count.
    if (v >= 1)
        n += 4 + (VertexCount >= 0 ? 8 * (int(Vertices.size()) + 1) : 0);
    return n;
}

int TGBranchPolyline::SaveToStream(TGStreamWriter& s, int v) {
    const qsizetype start = s.Position();
    TGBranchLine::SaveToStream(s, v);
    if (v >= 1) {
        const int32_t n = VertexCount < 0 ? -1 : int32_t(Vertices.size());
        s.WriteInt32(n);
        for (const TGPoint& p : Vertices)
            s.WriteCoord(p.X), s.WriteCoord(p.Y);
        if (n >= 0)
            s.WriteZeros(8); // the point record after the vertices carries nothing
    }
    return int(s.Position() - start);
}

void TGBranchPolyline::LoadFromStream(TGStreamReader& s, int v) {
    TGBranchLine::LoadFromStream(s, v);
    // No vertices can be read here, so those held stay, and the bounds are made to fit them and
    // the ends.
    if (m_recordStopped || v < 1) {
        UpdateBounds();
        return;
    }
    const int32_t n = s.ReadInt32();
    // -1 is a proper value, a polyline without points; anything lower is refused.
    if (n < -1)
        throw TGStreamError("неверное число вершин");
    Vertices.clear();
    if (n >= 0) {
        // One more than n for the empty record at the end, added in 64 bits so that the largest
        // count cannot overflow.
        s.CheckCount(int64_t(n) + 1, 8, "вершин");
        Vertices.reserve(n);
        for (int i = 0; i < n; ++i)
            Vertices.append(TGPoint{s.ReadCoord(), s.ReadCoord()});
        s.Skip(8);
    }
    VertexCount = n;
    // The step ApplyLinePart left out for polylines: the direction is taken from the last vertex,
    // or from the start when there is none, to the end.
    if (Angle == 0.0) {
        const TGPoint from = Vertices.isEmpty() && Nodes
                                 ? Nodes->GetNodePosition(StartNode)
                                 : (Vertices.isEmpty() ? FirstPoint : Vertices.last());
        const TGPoint to = Nodes ? Nodes->GetNodePosition(EndNode) : SecondPoint;
        PlaceArrowFromDirection(from, to);
    }
    UpdateBounds();
}
