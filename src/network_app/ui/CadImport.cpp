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
#include <QFileInfo>
#include <QHash>
#include <QProgressDialog>

#include <cmath>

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

// Seams and working types named in the branch rows join the document's
// tables, and each branch figure takes their indexes.
void attachSeamsAndTypes(TGCollFigure& d, const TAStringGrid& data) {
    QHash<int32_t, TGBranch*> byNumber;
    for (int i = d.Count() - 1; i >= 0; --i)
        if (TGBranch* b = d.BranchAt(i))
            byNumber.insert(b->Number, b);
    for (int r = data.FixedRows(); r < data.RowCount(); ++r) {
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

} // namespace

bool BuildSchemeFromImport(const TAStringGrid& nodeGrid) {
    TGCollFigure* d = doc();
    if (!d)
        return false;
    int32_t kind = 0;
    const int built = d->BuildFromImport(CurrentLayer(), nodeGrid, kind);
    if (DrawWin)
        DrawWin->SetChecked(QStringLiteral("MOrientBr"), false);
    d->ShowBranchDirections = 0;
    if (built < 0)
        ShowMsgBoxSafe(QStringLiteral("Ошибка загрузки документа"), GetTitle(), MB::ICONERROR);
    ShowSchemeView(kind);
    FitViewportToPaintBox();
    return built >= 0;
}

bool ImportWorkbookDocument(const QString& fileName, bool resetLists) {
    SchemeChecked = false;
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
    if (!notes.isEmpty())
        ShowMsgSafe(notes);
    if (code < 0) {
        // One log line for every cell or column the box names.
        for (const QString& line : detail.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            SchemeLogCallback(line, kLogKindError, 0);
        ShowMsgSafe(SchemeImportFailureMessage(code, fileName, detail));
        return false;
    }

    // The read succeeded: only now does the open scheme give way.
    if (resetLists) {
        NewScheme();
        if (TGCollFigure* d = doc()) {
            d->Plast.Reset();
            d->TipV.Clear();
        }
    }
    CopyGridContents(data, t.TablData);
    CopyGridContents(fans, t.TablVen);
    // The screen columns served the layout; the grid keeps its own columns.
    nodes.SetColCount(kNodeColCount);
    CopyGridContents(nodes, t.TablDavl);
    CalcSettings.Scheme3D = coordKind;
    ImportedBranches = std::move(arrays.Branches);
    ImportedNodes = std::move(arrays.Nodes);
    ImportedPolyRecs = std::move(arrays.Polylines);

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

    TRunEnvironment env;
    env.Document = d;
    env.Log = SchemeLogCallback;
    env.ClearLog = ClearLog;
    SchemeChecked = CheckSchemeAgainstData(env, 0);
    ShowResultsOnSchemeSafe();
    EventRun(CompileExtDataEvent, 0);
    if (CalcSettings.Scheme3D == 1 && DrawWin)
        DrawWin->ShowSpatial();
    if (d)
        attachSeamsAndTypes(*d, t.TablData);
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
    if (!OpenDocumentDialog(2, whole))
        return;
    SurfaceNodeText.clear();
    // Branches added to the open scheme change its drawing and its tables
    // (the opening cleared the marks): closing asks to save them.
    if (!whole)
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
