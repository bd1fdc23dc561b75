// The branch figures of a scheme imported from a workbook: built from the
// import arrays that the workbook import filled, placed in space from the
// node grid.

#include "AStringGrid.h"
#include "AUtils.h"
#include "CadData.h"
#include "GBranch.h"
#include "GCollFigure.h"

#include <QHash>
#include <QSet>

#include <utility>

int TGCollFigure::BuildFromImport(int layer, const TAStringGrid& nodeGrid, int32_t& schemeKind,
                                  TImportBuild build) {
    const bool whole = build == TImportBuild::WholeScheme;
    if (whole) {
        DefaultWidth = 2;
        DefaultLineType = 1;
    }
    // The nodes the scheme has keep their records; the build's own come after.
    const int nodesBefore = Nodes.Count();

    // The first node record of a key counts.
    QHash<int32_t, int> nodeOfKey;
    nodeOfKey.reserve(ImportedNodes.size());
    for (int i = int(ImportedNodes.size()) - 1; i >= 0; --i)
        nodeOfKey.insert(ImportedNodes[i].Key, i);

    QSet<int32_t> groupsWithMarker;
    // Every branch made is selected and told to the window; one at a time the
    // window would show each in turn (its property grid, its table row) and
    // look each up among all the figures. It is told of the last one, which
    // each of those answers ends on, once the figures stand.
    struct THeld {
        TGCollFigure& D;
        decltype(OnSelect) Select = std::exchange(D.OnSelect, nullptr);
        decltype(OnBranchChanged) Branch = std::exchange(D.OnBranchChanged, nullptr);
        bool Held = true;
        void Restore() {
            if (!std::exchange(Held, false))
                return;
            D.OnSelect = std::move(Select);
            D.OnBranchChanged = std::move(Branch);
        }
        ~THeld() { Restore(); }
    } held{*this};
    int lastMade = -1;
    Nodes.BeginBulk();
    // The last record is a spare that the import always appends.
    for (int r = 0; r + 1 < ImportedBranches.size(); ++r) {
        const TBranchRuxel& rec = ImportedBranches[r];
        const int from = nodeOfKey.value(rec.StartKey, -1);
        const int to = nodeOfKey.value(rec.EndKey, -1);
        if (from < 0 || to < 0)
            continue;
        TGBranchLine* b = AddBranchFromRecord(layer, ImportedNodes[from], ImportedNodes[to],
                                              rec.Number, rec.Name);
        if (!b)
            continue;
        lastMade = Selected;
        // A foreign scheme comes without hand-placed labels, and without the
        // flow label, the arrow and the data box of this program; a branch
        // added to a drawn scheme shows them as a branch drawn there does.
        b->OwnNameLabel = 0;
        b->OwnNumberLabel = 0;
        if (whole) {
            b->FlowMark.MarkVisible = 0;
            b->ArrowMark.MarkVisible = 0;
            b->DataBox.Visible = 0;
        }
        b->PlaMark.Value = rec.Group == 0 ? -1 : rec.Group;
        b->PlaPosition = b->PlaMark.Value;
        b->PlaMark.Color = rec.Value;
        bool marker = false;
        if (rec.Group != 0 && !groupsWithMarker.contains(rec.Group)) {
            groupsWithMarker.insert(rec.Group);
            marker = true;
        }
        b->PlaMark.MarkVisible = marker ? 1 : 0;
        // The record's colour shows only through a style of the branch's own.
        const AColor color = rec.Flag != 0 ? clRed : clBlue;
        b->UseLayerStyle = 0;
        if (rec.Kind == 1 || rec.Kind == 14) {
            b->LineType = cLineType3;
            b->OwnWidth = 1;
            b->UseLayerWidth = 0;
            ApplyLineTypeTable(*b, cLineType3, color, 1);
        }
        b->SetLocalPenColor(color);
        b->SetLocalBrushColor(color);
    }
    Nodes.EndBulk();
    held.Restore();
    if (const TGBranch* last = BranchAt(lastMade)) {
        Select(lastMade);
        NotifyBranchChanged(last->Number);
    }

    const QHash<int32_t, int> nodeIndexes = Nodes.FirstIndexesByNumber();
    for (int row = nodeGrid.FixedRows(); row < nodeGrid.RowCount(); ++row) {
        int32_t number = 0;
        if (!TryTextToInt(nodeGrid.Cells(0, row), number))
            continue;
        // A number that is no node of the build is passed over: the nodes
        // the scheme had keep their coordinates.
        const int node = nodeIndexes.value(number, -1);
        if (node < nodesBefore)
            continue;
        Nodes.SetNodeCoordsAt(node, TextToFloatDef(nodeGrid.Cells(4, row), 0.0),
                              TextToFloatDef(nodeGrid.Cells(5, row), 0.0),
                              TextToFloatDef(nodeGrid.Cells(6, row), 0.0));
    }

    ImportedBranches.clear();
    ImportedNodes.clear();
    ImportedPolyRecs.clear();
    if (!whole) {
        schemeKind = SchemeKind;
        return 0;
    }
    schemeKind = 0;
    TGViewRec& v = SchemeViews[0];
    v.LineType = cLineType2;
    v.Color = clBlue;
    v.Width = 2;
    v.PenWidth = 1;
    v.ShowBranchNumbers = 0;
    v.ShowNodeNumbers = 1;
    v.ShowNames = 0;
    v.ShowFlows = 0;
    v.ShowAirDirections = 0;
    v.ShowPressures = 0;
    v.ShowCalcData = 0;
    v.ShowPlaPositions = 0;
    v.Layers[0] = 1;
    return 0;
}
