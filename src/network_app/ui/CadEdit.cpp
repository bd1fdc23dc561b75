/*
 * Joins the scheme editor to the scheme window in both directions. The hooks installed on
 * SchemeEditor() let it redraw, show messages, ask questions and read the view without knowing the
 * window. The button commands go the other way, taking the group or selected figure from the open
 * document and changing it directly or through the editor. A tool change is given to the editor,
 * whose ToolModeSet hook brings the pressed button and the cursor into line. DrawWin and Scene are
 * shared globals that may be null, so they are tested at the time of use, and the hooks have to be
 * installed before the editor can reach the window.
 */
#include "CadEdit.h"

#include "AEventObj.h"
#include "ASystem.h"
#include "AUIConstants.h"
#include "CadApp.h"
#include "CadData.h"
#include "CadLog.h"
#include "CadMainWin.h"
#include "CadRoutes.h"
#include "CadView.h"
#include "GBranch.h"
#include "GScene.h"
#include "PropertySheet.h"
#include "SchemeConsistency.h"
#include "SchemeEditor.h"
#include "VentRun.h"
#include "ZorvanApp.h"
#include "ZorvanGoaf.h"
#include "fData.h"
#include "fDrawWin.h"
#include "fEnterText.h"
#include "fPictureSelect.h"
#include "fPrint.h"

#include <QAction>
#include <QBitmap>
#include <QCursor>
#include <QPixmap>
#include <QTableWidget>
#include <QTabWidget>

#include <cmath>

namespace {

TGCollFigure* doc() {
    // The pointer is borrowed, as the scene's Document keeps ownership. It is null without a scene
    // or a document, so callers test it before use.
    return Scene ? Scene->Document.get() : nullptr;
}

// The tool buttons that SetToolMode releases before pressing its own.
const char* const kToolButtons[] = {
    "btnSelect",  "btnShaper", "btnMove",   "btnPropGroup", "btnDrawMove",
    "btnForwardPlan", "btnBranchLine", "btnBranchPolyline", "btnLine", "btnArc",
    "btnElipse",  "btnRectangle", "btnPolygon", "btnText", "btnPic",
    "btnZoomOut", "btnZoomIn", "btnZoomRect", "btnPrintRect"};

// Both pan modes share one button. A tool with no case here, such as stPicture, stGoafRect or
// stRoutePick, gives null and leaves every tool button released; PicButtonClick presses btnPic
// itself for that reason.
const char* buttonOfTool(int tool) {
    switch (tool) {
    case stSelect: return "btnSelect";
    case stShaper: return "btnShaper";
    case stGroupChoose: return "btnMove";
    case stGroupProps: return "btnPropGroup";
    case stPan:
    case stPanMiddle: return "btnDrawMove";
    case stReorder: return "btnForwardPlan";
    case stBranchLine: return "btnBranchLine";
    case stBranchPolyline: return "btnBranchPolyline";
    case stLine: return "btnLine";
    case stArc: return "btnArc";
    case stEllipse: return "btnElipse";
    case stRectangle: return "btnRectangle";
    case stPolygon: return "btnPolygon";
    case stText: return "btnText";
    case stZoomIn: return "btnZoomIn";
    case stZoomOut: return "btnZoomOut";
    case stZoomRect: return "btnZoomRect";
    case stPrintRect: return "btnPrintRect";
    default: return nullptr;
    }
}

// Results go onto the drawing first, then the event is raised, the same order as after a scheme
// import.
void refreshAfterBranchTables() {
    ShowResultsOnSchemeSafe();
    EventRun(CompileExtDataEvent, 0);
}

} // namespace

QCursor SchemeZoomCursor(int which) {
    static const char* const kFiles[3] = {":/cursors/zoom_in.png", ":/cursors/zoom_out.png",
                                          ":/cursors/zoom_rect.png"};
    // The number counts from 1, so 3 reads kFiles[2]. A number outside 1 to 3 would index past the
    // array and gets the arrow instead.
    if (which < 1 || which > 3)
        return QCursor(Qt::ArrowCursor);
    const QPixmap pixmap(QString::fromLatin1(kFiles[which - 1]));
    // A picture that can't be loaded still leaves a usable pointing cursor.
    if (pixmap.isNull())
        return QCursor(Qt::CrossCursor);
    // The hot spot is the lens's centre.
    return QCursor(pixmap, 12, 12);
}

// Changes the window and the document's group but not the editor's own tool, so callers go through
// SetToolMode.
void ApplyToolModeToWindow(int tool) {
    if (!DrawWin)
        return;
    for (const char* name : kToolButtons)
        DrawWin->SetChecked(QString::fromLatin1(name), false);
    // Pressed only after the whole list is released, so at most one tool button stays down.
    if (const char* name = buttonOfTool(tool))
        DrawWin->SetChecked(QString::fromLatin1(name), true);
    // Both group tools start from an empty group; the other tools leave the group as it is.
    if (tool == stGroupChoose || tool == stGroupProps)
        if (TGCollFigure* d = doc())
            d->Group.clear();
    QWidget* box = DrawWin->PaintBox1;
    switch (tool) {
    case stSelect:
        box->setCursor(Qt::ArrowCursor);
        break;
    case stShaper:
        box->setCursor(Qt::OpenHandCursor);
        break;
    case stGroupChoose:
    case stGroupProps:
    case stBranchLine:
    case stBranchPolyline:
    case stLine:
    case stArc:
    case stEllipse:
    case stRectangle:
    case stPolygon:
    case stPicture:
    case stGoafRect:
        box->setCursor(Qt::CrossCursor);
        break;
    case stPan:
    case stPanMiddle:
        box->setCursor(Qt::SizeAllCursor);
        break;
    case stReorder:
        box->setCursor(Qt::UpArrowCursor);
        break;
    case stText:
        box->setCursor(Qt::IBeamCursor);
        break;
    case stZoomIn:
        box->setCursor(SchemeZoomCursor(1));
        break;
    case stZoomOut:
        box->setCursor(SchemeZoomCursor(2));
        break;
    case stZoomRect:
    case stPrintRect:
        box->setCursor(SchemeZoomCursor(3));
        break;
    case stRoutePick:
        RedrawScheme();
        box->setCursor(Qt::PointingHandCursor);
        break;
    // A tool without a case keeps the cursor that was there before.
    default:
        break;
    }
}

void SetToolMode(int tool) {
    SchemeEditor().SetToolMode(tool);
}

// The lambdas capture nothing and look up the window, document and view settings on each call, so
// they follow a window or document that is replaced later.
void InstallSchemeEditorHooks() {
    TSchemeEditorHooks& h = SchemeEditor().Hooks;
    h.ToolModeSet = ApplyToolModeToWindow;
    h.SizeAllCursor = [] {
        if (DrawWin)
            DrawWin->PaintBox1->setCursor(Qt::SizeAllCursor);
    };
    h.RedrawScheme = [] { RedrawScheme(); };
    h.RedrawAndRefresh = [] { RedrawAndRefresh(); };
    h.RefreshSchemeAll = [] { RefreshSchemeAll(); };
    h.RefreshPropertyGrid = [] { RefreshPropertyGrid(); };
    h.UpdateVisibleFigures = [] { UpdateVisibleFigures(); };
    h.OverlayChanged = [] {
        if (DrawWin && DrawWin->PaintBox1)
            DrawWin->PaintBox1->UpdateOverlay();
    };
    h.ShowMessage = [](const QString& text) { ShowMsgSafe(text); };
    h.ShowError = [](const QString& text) {
        ShowMsgBoxSafe(text, GetTitle(), MB::OK | MB::ICONERROR);
    };
    // Any answer but Yes counts as a refusal.
    h.Confirm = [](const QString& question) {
        return ShowMsgBoxSafe(question, GetTitle(), MB::YESNO | MB::ICONWARNING) == ID::YES;
    };
    h.AskText = [](TGFontRec& font, QString& text) { return AskText(font, text); };
    h.PrintRect = [](const TGRect& rect) { ShowPrintRectDialog(rect, AnalysisViewMode); };
    h.ZoomInAt = [](int x, int y) { ZoomInAtPoint(x, y); };
    h.ZoomOutAt = [](int x, int y) { ZoomOutAtPoint(x, y); };
    h.ZoomToRect = [](const TGRect& rect) {
        if (TGCollFigure* d = doc())
            d->ZoomToRect(rect, ShowAllFigures);
    };
    h.GroupPropertiesChosen = [] {
        if (!DrawWin)
            return;
        // The panel is shown before the viewport is fitted, because showing it can change the size
        // of the paint box.
        DrawWin->SetChecked(QStringLiteral("btnProp"), true);
        DrawWin->ShowPropertyPanel();
        FitViewportToPaintBox();
    };
    h.GoafRectangle = [](TGPoint a, TGPoint b) { GoafRectangleDrawn(a, b); };
    h.RouteBranchClicked = ExcludeRouteBranch;
    // "Создать" of the goaf menu and the route windows take their tools here.
    SelectSchemeTool = SetToolMode;
    h.CurrentLayer = [] { return CurrentLayer(); };
    // Changed data make the last consistency check out of date.
    h.DataChanged = [] { SchemeChecked = false; };
    h.ShowBranchRow = [](int32_t number) { SelectBranchRow(number); };
    h.ShowFanPage = [] {
        if (RVForm)
            RVForm->SetActivePage(rvpFans);
    };
    h.SetDataGridCell = [](int col, int row, const QString& text) {
        if (!DrawWin || !DrawWin->DataGrid)
            return;
        // The hook takes column then row, while the Qt table wants row then column. A cell that
        // has no item is skipped, not created.
        if (QTableWidgetItem* item = DrawWin->DataGrid->item(row, col))
            item->setText(text);
    };
    h.BranchTablesChanged = refreshAfterBranchTables;
    h.ShowAll = [] { return ShowAllFigures; };
    // Turns a plan point into its place in the spatial view; on the plan the point comes back
    // unchanged.
    h.ShownCoordinates = [](TGPoint p) {
        if (!SpatialViewOn())
            return p;
        constexpr double kDeg = 3.14159265358979323846 / 180.0;
        // The rounded y goes into x, so it has to be computed first. With AngleX 30 and AngleZ 90,
        // the point (50, 200) gives y = 0.5 * 200 = 100, then x = 0 * 50 + 1 * 100 = 100.
        const int32_t y = RoundEven(std::sin(AngleX * kDeg) * p.Y);
        const int32_t x = RoundEven(std::cos(AngleZ * kDeg) * p.X + std::sin(AngleZ * kDeg) * y);
        return TGPoint{x, y};
    };
}

void DeleteButtonClick() {
    TGCollFigure* d = doc();
    if (!d)
        return;
    TSchemeEditor& e = SchemeEditor();
    if (!d->Group.isEmpty() &&
        ShowMsgBoxSafe(QStringLiteral("Удалить объекты?"), GetTitle(),
                       MB::YESNOCANCEL | MB::ICONWARNING) == ID::YES) {
        e.DeleteGroupFigures();
        // A group deletion that was confirmed ends the command, so the selected figure isn't asked
        // about as well.
        return;
    }
    // The question names what goes, since the selection may lie outside
    // the view.
    if (const TGCustomFigure* f = d->GetSelected();
        f && ShowMsgBoxSafe(QStringLiteral("Удалить объект?\n\n") + FigureDescription(*f),
                            GetTitle(), MB::YESNO | MB::ICONWARNING) == ID::YES)
        e.DeleteSelectedFigure();
}

// The tool is set before the dialog opens, and that releases the buttons, so btnPic is pressed
// only once a choice is made.
void PicButtonClick() {
    SetToolMode(stPicture);
    TGCollFigure* d = doc();
    int index = 0;
    QString name;
    uint8_t isPicture = 0;
    if (d && AskPictureOrSign(d, index, name, isPicture)) {
        if (DrawWin)
            DrawWin->SetChecked(QStringLiteral("btnPic"), true);
        // A negative index is stored as 0, so -1 becomes 0 and 4 stays 4.
        SchemeEditor().ChosenPicture = TChosenPicture{isPicture != 0, name, index < 0 ? 0 : index};
        return;
    }
    if (DrawWin)
        DrawWin->SetChecked(QStringLiteral("btnPic"), false);
    // After a cancelled choice the placing tool must not stay on with no new picture chosen.
    SetToolMode(stSelect);
}

void AddBranchToCalculationClick() {
    TGCollFigure* d = doc();
    // Does nothing without a document or when the selection yields no branch.
    if (TGBranch* b = d ? d->BranchAt(d->Selected) : nullptr)
        SetBranchInCalculation(*b, true);
}

void CopyNameFromTableClick() {
    TGCollFigure* d = doc();
    TGBranch* b = d ? d->BranchAt(d->Selected) : nullptr;
    if (!b || !DrawWin || !DrawWin->DataGrid)
        return;
    // When the grid has no item in this cell the branch keeps its name, and the scheme is redrawn
    // all the same.
    if (const QTableWidgetItem* item = DrawWin->DataGrid->item(15, 1))
        b->Name = item->text();
    RedrawScheme();
}

void EscapeCommand() {
    SchemeEditor().ClearSelection();
    SetToolMode(stSelect);
    // Comes last so that the picture shows the cleared selection.
    RedrawScheme();
}
