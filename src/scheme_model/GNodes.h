#pragma once
// The nodes of the ventilation network: one collection owned by the scheme
// document; every branch ends at two of them.
//
// Stored per node (block 1007): Number, X, Y, LabelDX, LabelDY, ShowLabel,
// Leader and NodeKind (version 2 on), Key (version 24 on). In memory only:
// the saved and screen positions, the spatial coordinates RealX..RealW (they
// come from the network tables), PressureText, NodeVisible, the label's screen
// size, the branch lists and UseCount (rebuilt from the branches), NoJunction
// and JunctionLine. The branch lists grow as needed instead of holding a
// fixed 101 entries.

#include "GStream.h"
#include "GTypes.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

class TGCollFigure;
class TGCanvas;
struct TGFontRec;

struct TGCustomNode {
    int32_t Number = 0;
    int32_t X = 0, Y = 0;
    int32_t SavedX = 0, SavedY = 0;
    int32_t ScreenX = 0, ScreenY = 0;
    int32_t Key = 0;
    double RealX = 0, RealY = 0, RealZ = 0, RealW = 0;
    int32_t LabelDX = 0, LabelDY = 0;
    int32_t LabelScreenX = 0, LabelScreenY = 0;
    int32_t LabelWidth = 0, LabelHeight = 0;
    uint8_t NodeVisible = 0;
    int32_t UseCount = 0;
    uint8_t ShowLabel = 0;
    TGRect ScreenRect;
    int32_t NodeKind = 0; // 0 ordinary, 1 surface node
    uint8_t Leader = 0;
    QString PressureText;
    QVector<int32_t> Incoming;        // numbers of the branches ending here
    QVector<int32_t> Outgoing;        // numbers of the branches starting here
    QVector<int32_t> TouchingFigures; // figure indexes of the branches at the node
    uint8_t NoJunction = 0;
    TGPoint JunctionLine[2]; // screen pixels
};

// Names of the node kinds ("" outside the table).
QString NodeKindName(int kind);

class TGCollNode;

// The node indexes of every number in list order, for a pass that looks up
// or renumbers many nodes: First gives what IndexOf gives, without a scan of
// the list. Kept true by RenumberNode when it is given the index.
class TNodeNumberIndex {
public:
    explicit TNodeNumberIndex(const TGCollNode& nodes);
    int First(int32_t number) const;
    void Renumbered(int index, int32_t oldNumber, int32_t newNumber);

private:
    QHash<int32_t, QVector<int>> m_indexes;
};

class TGCollNode {
public:
    explicit TGCollNode(TGCollFigure* doc = nullptr) : Doc(doc) {}

    int Count() const { return int(Items.size()); }
    void Clear() { Items.clear(); }
    int IndexOf(int32_t number) const;
    // The index of the first node of each number (what IndexOf gives), for a
    // pass over many numbers.
    QHash<int32_t, int> FirstIndexesByNumber() const;
    int IndexOfNumber(int32_t number) const { return IndexOf(number); }
    bool IsValid(int index) const { return index >= 0 && index < Count(); }
    bool GetNode(int index, TGCustomNode& out) const;
    TGPoint GetNodePosition(int32_t number) const;
    // RealX, RealY, RealZ, RealW, or zeros.
    void GetNodeCoords(int32_t number, double out[4]) const;
    int IndexAtPoint(int32_t x, int32_t y) const;
    int FindOrAddNode(int32_t x, int32_t y, int32_t key, int32_t number, int32_t kind);
    // The node that FindOrAddNode would take at (x, y) with the key, or -1.
    int FindNode(int32_t x, int32_t y, int32_t key) const;
    int32_t NextFreeNumber();
    bool ReleaseNodeAt(int index);
    bool ReleaseNode(int32_t number);
    void RemoveUnused();
    void ClearTouchingFigures();
    void AddTouchingFigure(int index, int32_t figureIndex);
    void ClearBranchLists();
    void AddIncoming(int32_t nodeNumber, int32_t branchNumber);
    void AddOutgoing(int32_t nodeNumber, int32_t branchNumber);
    int MoveNodeTo(int index, TGPoint p);
    void SetNodePosition(int index, int32_t x, int32_t y);
    void SetLabelFromPoint(int index, int32_t x, int32_t y);
    void SetShowNumber(int index, uint8_t v);
    void SetNodeKind(int index, int32_t v);
    void SetLeader(int index, uint8_t v);
    void SetRealX(int index, double v);
    void SetRealY(int index, double v);
    void SetRealZ(int index, double v);
    void SetRealW(int index, double v);
    int SetNodeData(int32_t number, const QString& pressure, double x, double y, double z);
    void SetNodeDataAt(int index, const QString& pressure, double x, double y, double z);
    bool SetNodeCoords(int32_t number, double x, double y, double z);
    void SetNodeCoordsAt(int index, double x, double y, double z);
    void MakeNumbersPositive();
    // 2 same number, 0 the new number exists, -1 refused by the user, 1 done.
    // With an index of the numbers, looks them up there and keeps it true.
    int RenumberNode(int32_t oldNumber, int32_t newNumber, TNodeNumberIndex* numbers = nullptr);
    void SavePositions();
    void RestorePositions();
    void ProjectAll(double angleZ, double angleX);
    void ProjectNode(int index, double tilt, double turn);
    void ProjectNodeTilted(int index, double degrees, double angleXDegrees);
    int NodeAt(TGPoint p, TGPoint& pos, int32_t tolerance) const;

    // Node circles of radius r pixels (green, blue for a surface node), the
    // highlight ring of selected nodes and, with junctions, the caps and
    // junction lines of double lines.
    void DrawNodes(TGCanvas& c, int radius, bool junctions);
    // Node numbers and pressures at the labels' positions.
    void DrawNodeLabels(TGCanvas& c, const TGFontRec& font, bool numbersShown, bool pressuresShown,
                        bool positiveOnly);
    // The screen point of the node's label: its offset keeps the same
    // pixels beside the node in the plan and in the spatial view.
    TGPoint LabelScreenPoint(const TGCustomNode& n) const;
    int NodeLabelAt(TGPoint screen, TGPoint& anchor) const;
    // No label box until the labels are drawn again.
    void ForgetLabelBoxes();

    // Payload of block 1007 (for version 1 the list without a block header).
    static int NodeRecordSize(int version);
    int DataSize(int version) const { return 4 + Count() * NodeRecordSize(version); }
    void ReadNodeBlock(int version, TGStreamReader& s);
    // Writes the payload only; returns the bytes written.
    int WriteNodeBlock(int version, TGStreamWriter& s) const;

    // While a scheme is read or built in bulk, FindOrAddNode looks nodes up
    // by position through an index instead of a scan. Nothing but
    // FindOrAddNode and ReadNodeBlock may change Items in between.
    void BeginBulk();
    void EndBulk();
    // Gives each node whose number an earlier node already carries a free
    // number (NextFreeNumber); returns the indexes of the renumbered nodes
    // with their old numbers.
    QVector<QPair<int, int32_t>> RenumberDuplicates();

    QVector<TGCustomNode> Items;
    TGCollFigure* Doc = nullptr;
    int32_t NextNegative = -1;
    uint8_t AlwaysOne = 1;
    int32_t MaxAbsNumber = 1;

private:
    static quint64 PosKey(int32_t x, int32_t y) {
        return (quint64(uint32_t(x)) << 32) | uint32_t(y);
    }
    void RebuildIndex();
    bool m_bulk = false;
    QHash<quint64, QVector<int>> m_byPos;
    // In bulk: the absolute node numbers in use and the smallest candidate
    // for a free one, so that numbering a scheme without a node block stays
    // linear. Rebuilt when Items changed behind FindOrAddNode's back.
    QSet<qint64> m_usedAbs;
    qsizetype m_usedCount = -1;
    qint64 m_freeCursor = 1;
};
