#include "CadImport.h"

#include "AEventObj.h"
#include "AGridUtils.h"
#include "ASystem.h"
#include "AUIConstants.h"
#include "AUIWaitCursor.h"
#include "AUtils.h"
#include "CadApp.h"
#include "CadData.h"
#include "CadLog.h"
#include "CadMainWin.h"
#include "CadView.h"
#include "GBranch.h"
#include "GScene.h"
#include "NetworkTables.h"
#include "SchemeEditor.h"
#include "VentRun.h"
#include "WorkbookImport.h"
#include "ZorvanApp.h"
#include "fDrawWin.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QProgressDialog>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

TGCollFigure* doc() {
    return Scene ? Scene->Document.get() : nullptr;
}

std::function<void(QProgressDialog&)>& progressHook() {
    static std::function<void(QProgressDialog&)> hook;
    return hook;
}

// The progress of a scheme import that takes more than a moment, with the
// button that stops it.
class TImportProgressWindow {
public:
    explicit TImportProgressWindow(const QString& fileName)
        : m_dialog(QStringLiteral("Импорт схемы из \"%1\"").arg(QFileInfo(fileName).fileName()),
                   QStringLiteral("Остановить"), 0, 1, DrawWin) {
        m_dialog.setObjectName(QStringLiteral("ImportProgress"));
        m_dialog.setWindowTitle(GetTitle());
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(500);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        m_dialog.setValue(0);
    }
    bool Step(int done, int total) {
        m_dialog.setMaximum(total);
        m_dialog.setValue(done);
        QApplication::processEvents();
        if (progressHook())
            progressHook()(m_dialog);
        return !m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
};

// A fresh copy of a grid; without its data rows for a whole new scheme.
void freshCopy(const TAStringGrid& from, TAStringGrid& to, bool headerOnly) {
    CopyGridContents(from, to);
    if (headerOnly)
        SetGridHeaderRows(to, kHeaderRows);
}

// Seams and working types named in the branch rows from `firstRow` on join
// the document's tables, and each of their branch figures takes their
// indexes.
void attachSeamsAndTypes(TGCollFigure& d, const TAStringGrid& data, int firstRow) {
    QHash<int32_t, TGBranch*> byNumber;
    for (int i = d.Count() - 1; i >= 0; --i)
        if (TGBranch* b = d.BranchAt(i))
            byNumber.insert(b->Number, b);
    for (int r = std::max(firstRow, data.FixedRows()); r < data.RowCount(); ++r) {
        int number = 0;
        if (!TryTextToInt(data.Cells(dcNumber, r), number))
            continue; // an empty sheet row names nothing
        const QString seam = data.Cells(dcSeam, r);
        int seamIndex = d.Plast.IndexOfName(seam);
        if (seamIndex < 0)
            seamIndex = d.Plast.Add(seam);
        const QString type = data.Cells(dcWorkingKind, r);
        int typeIndex = d.TipV.IndexOfName(type);
        if (typeIndex < 0)
            typeIndex = d.TipV.Add(type);
        if (TGBranch* b = byNumber.value(number, nullptr)) {
            b->SeamIndex = seamIndex;
            b->WorkingTypeIndex = typeIndex;
        }
    }
}

// The scheme's nodes lead the import's node entries, in its order, at
// their places on the plan (the import read them, maybe from a projection);
// a new node the workbook puts on the place of a node of the scheme is
// moved along X until it stands alone, so that it is not taken for that
// node.
// Checks an imported scheme against its tables as an opening does, shows
// what the tables keep on the drawing and lets the modules take the new data.
void checkImportedScheme(TGCollFigure* d) {
    TRunEnvironment env;
    env.Document = d;
    env.Log = SchemeLogCallback;
    env.ClearLog = ClearLog;
    SchemeChecked = CheckSchemeAgainstData(env, 0);
    ShowResultsOnSchemeSafe();
    EventRun(CompileExtDataEvent, 0);
}

void placeNodesForAdding(const TGCollFigure& d, QVector<TImportedNode>& entries) {
    QSet<QPair<int32_t, int32_t>> taken;
    const int own = std::min(int(d.Nodes.Count()), int(entries.size()));
    for (int i = 0; i < own; ++i) {
        const TGCustomNode& n = d.Nodes.Items[i];
        entries[i].X = n.X;
        entries[i].Y = n.Y;
        taken.insert({n.X, n.Y});
    }
    for (int i = own; i < entries.size(); ++i) {
        TImportedNode& e = entries[i];
        while (taken.contains({e.X, e.Y}) && e.X < std::numeric_limits<int32_t>::max())
            ++e.X;
        taken.insert({e.X, e.Y});
    }
}

} // namespace

bool BuildSchemeFromImport(const TAStringGrid& nodeGrid, bool adding) {
    TGCollFigure* d = doc();
    if (!d)
        return false;
    int32_t kind = 0;
    const int built =
        d->BuildFromImport(CurrentLayer(), nodeGrid, kind,
                           adding ? TImportBuild::AddToScheme : TImportBuild::WholeScheme);
    if (built < 0)
        ShowMsgBoxSafe(QStringLiteral("Ошибка загрузки документа"), GetTitle(), MB::ICONERROR);
    // Branches added to a drawn scheme take its view as it is.
    if (!adding) {
        if (DrawWin)
            DrawWin->SetChecked(QStringLiteral("MOrientBr"), false);
        d->ShowBranchDirections = 0;
        ShowSchemeView(kind);
    }
    FitViewportToPaintBox();
    return built >= 0;
}

namespace {

// The branches of the import arrays drawn into the open scheme, which keeps
// everything it has: its figures and nodes where they are, its view and
// display switches; the view is fitted so that the new ones show. The branch rows from dataRow on are the ones
// the import added; a spatial view shown before comes back.
bool addImportedBranches(const QString& fileName, int dataRow, bool spatial) {
    TNetworkTables& t = NetworkTables();
    TGCollFigure* d = doc();
    const int figuresBefore = d ? d->Count() : 0;
    const int nodesBefore = d ? d->Nodes.Count() : 0;
    const bool built = BuildSchemeFromImport(t.TablDavl, true);
    if (d && built) {
        attachSeamsAndTypes(*d, t.TablData, dataRow);
        checkImportedScheme(d);
    }
    SchemeEditor().ClearSelection();
    SchemeLogCallback(QStringLiteral("Из книги \"%1\" на схему добавлено ветвей: %2, узлов: %3.")
                          .arg(QDir::toNativeSeparators(fileName))
                          .arg(d ? d->Count() - figuresBefore : 0)
                          .arg(d ? d->Nodes.Count() - nodesBefore : 0),
                      kLogKindInfo, 0);
    // What was added is shown at once, with the rest of the scheme.
    if (!(spatial && DrawWin && DrawWin->ShowSpatial()))
        ZoomToFit();
    RedrawScheme();
    return true;
}

} // namespace

bool ImportWorkbookDocument(const QString& fileName, bool resetLists) {
    TNetworkTables& t = NetworkTables();
    TAStringGrid data, nodes, fans;
    freshCopy(t.TablData, data, resetLists);
    freshCopy(t.TablDavl, nodes, resetLists);
    freshCopy(t.TablVen, fans, resetLists);
    int32_t coordKind = CalcSettings.Scheme3D;
    TImportArrays arrays;
    QString detail;
    int code = 0;
    // The columns the workbook lacks are told once it is read.
    QString notes;
    {
        TUIWaitCursor wait;
        TImportProgressWindow progress(fileName);
        code = ImportSchemeWorkbook(
            fileName, resetLists, data, nodes, fans, coordKind, arrays, doc(),
            [&notes](const QString& m) { notes = m; }, &detail,
            [&progress](int done, int total) { return progress.Step(done, total); });
    }
    if (code == kImportStopped) {
        // Stopped by the user: nothing changed, said in the log only.
        SchemeLogCallback(SchemeImportFailureMessage(code, fileName, detail), kLogKindInfo, 0);
        return false;
    }
    if (code < 0) {
        // One log line for every cell or column the box names.
        for (const QString& line : detail.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            SchemeLogCallback(line, kLogKindError, 0);
        ShowMsgSafe(SchemeImportFailureMessage(code, fileName, detail));
        return false;
    }
    const bool adding = !resetLists;
    const int dataRowsBefore = t.TablData.RowCount();
    const int nodeRowsBefore = t.TablDavl.RowCount();
    if (adding && arrays.Branches.size() <= 1 && data.RowCount() == dataRowsBefore &&
        nodes.RowCount() == nodeRowsBefore) {
        // Everything the workbook holds the scheme has: nothing changes.
        notes += (notes.isEmpty() ? QString() : QStringLiteral("\n")) +
                 QStringLiteral("Новых ветвей и узлов в книге нет: схема не изменена.");
        ShowMsgSafe(notes);
        return false;
    }
    if (!notes.isEmpty())
        ShowMsgSafe(notes);

    // The read succeeded: only now does the open scheme give way, or take
    // the branches added. Those are drawn on the plan; a spatial view shown
    // comes back over them, turned as it was.
    const bool wasSpatial = adding && SpatialViewOn();
    SchemeChecked = false;
    if (resetLists) {
        NewScheme();
        if (TGCollFigure* d = doc()) {
            d->Plast.Reset();
            d->TipV.Clear();
        }
    } else {
        LeaveSpatialView(false);
        if (const TGCollFigure* d = doc())
            placeNodesForAdding(*d, arrays.Nodes);
    }
    CopyGridContents(data, t.TablData);
    CopyGridContents(fans, t.TablVen);
    // The screen columns served the layout; the grid keeps its own columns.
    nodes.SetColCount(kNodeColCount);
    CopyGridContents(nodes, t.TablDavl);
    // The scheme keeps the kind of coordinates it was drawn from: a
    // workbook's only tells where its new nodes go.
    if (!adding)
        CalcSettings.Scheme3D = coordKind;
    ImportedBranches = std::move(arrays.Branches);
    ImportedNodes = std::move(arrays.Nodes);
    ImportedPolyRecs = std::move(arrays.Polylines);

    if (adding)
        return addImportedBranches(fileName, dataRowsBefore, wasSpatial);
    if (!BuildSchemeFromImport(t.TablDavl)) {
        ZoomToFit();
        return true;
    }
    TGCollFigure* d = doc();
    TGRect extent;
    GetSchemeExtent(extent);
    if (extent.Left == extent.Right && extent.Top == extent.Bottom)
        return false;
    const double w = std::abs(double(extent.Right) - extent.Left) + 20.0;
    const double h = std::abs(double(extent.Top) - extent.Bottom) + 20.0;
    if (d && d->ViewportWidth > 0 && d->ViewportHeight > 0)
        SetSchemeScale(std::min(d->ViewportWidth / w, d->ViewportHeight / h));
    FitViewportToPaintBox();

    checkImportedScheme(d);
    if (CalcSettings.Scheme3D == 1 && DrawWin)
        DrawWin->ShowSpatial();
    if (d)
        attachSeamsAndTypes(*d, t.TablData, 0);
    // The build selects each branch it makes; the user chose none, and the
    // last one would stand in the colours of a selection, its mark on it,
    // until the first click.
    SchemeEditor().ClearSelection();
    ZoomToFit();
    if (resetLists && d) {
        // The whole mine is a new drawing: its labels and signs are sized
        // for the view that shows it whole, which then takes them in.
        d->FitSizesToView();
        ZoomToFit();
    }
    // The drawing built is kept in no file yet: closing it or putting
    // another document in its place asks to save it.
    if (resetLists)
        SchemeModified.SetForSaving();
    return true;
}

void SetSchemeImportProgressHook(std::function<void(QProgressDialog&)> hook) {
    progressHook() = std::move(hook);
}

void RunSchemeImport(int kind) {
    // The whole scheme replaces the open one: asked about first, as Открыть
    // does.
    const bool whole = kind == 1;
    if (whole && !QueryReplaceDocument())
        return;
    // Whatever filter the user turns to, adding reads a workbook: another
    // kind of file would replace the open scheme unasked.
    if (!OpenDocumentDialog(2, whole, !whole))
        return;
    // Branches added to the open scheme change its drawing and its tables
    // (the opening cleared the marks): closing asks to save them. The rest
    // of its data (the surface nodes typed among them) stays.
    if (whole)
        SurfaceNodeText.clear();
    else
        SchemeModified = DataGridModified = TablesModified = true;
}

void ImportActualFlowsCommand() {
    int index = 1;
    const QString name =
        DocumentDialogs().Open(QFileInfo(CurrentDocumentFile).absolutePath(), QString(),
                               QStringLiteral("Файлы Excel|*.xls;*.xlsx"), index);
    if (name.isEmpty())
        return;
    const QString ext = QFileInfo(name.trimmed()).suffix().toLower();
    if (ext != QLatin1String("xls") && ext != QLatin1String("xlsx"))
        return;
    TGCollFigure* d = doc();
    if (!d)
        return;
    int changed = 0;
    {
        TUIWaitCursor wait;
        changed = ImportActualFlowsWorkbook(name, *d, [](const QString& m) { ShowMsgSafe(m); });
    }
    // The measured flows are the scheme's own: closing or replacing the
    // scheme asks to save them, and the scheme shows them at once. They are
    // drawn beside the computed ones, never computed with.
    if (changed > 0) {
        SchemeModified.SetForSaving();
        RedrawScheme();
    }
}
