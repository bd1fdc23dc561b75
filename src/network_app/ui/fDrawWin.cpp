/*
 * Runs the main window of the ventilation scheme: its menus, tool bars, side grids, log and status
 * bar, and the box that draws the scheme and takes the mouse. Menu and tool actions are found
 * again by object name, and their handlers change the document of the global Scene, mark the
 * scheme for saving where its saved bytes differ, and ask for a redraw. The paint box keeps the
 * drawn scheme as a picture, lays the rubber band over it, and passes mouse events to the scheme
 * editor. InitSchemeWindow has to run after the constructor: it makes the data window, fills its
 * hooks and sets the window as event filter of the application. On closing, texts being typed are
 * taken first, then the save questions are asked, and last the settings are stored.
 */
#include "fDrawWin.h"

#include "CadApp.h"
#include "CadCommand.h"
#include "CadData.h"
#include "CadDataCommands.h"
#include "CadEdit.h"
#include "CadFans.h"
#include "CadImport.h"
#include "CadLog.h"
#include "CadMainWin.h"
#include "CadProps.h"
#include "CadReports.h"
#include "CadRoutes.h"
#include "CadSettings.h"
#include "CadView.h"
#include "GCanvas.h"
#include "GScene.h"
#include "NetworkTables.h"
#include "SchemeCommands.h"
#include "SchemeConsistency.h"
#include "SchemeEditor.h"
#include "VentOzApp1.h"
#include "VentRun.h"
#include "ZorvanApp.h"
#include "ZorvanGoaf.h"
#include "ZorvanTasks.h"
#include "fAddBookmarks.h"
#include "fData.h"
#include "fListPla.h"
#include "fNavigator.h"
#include "fOtchetRE.h"
#include "fPrint.h"
#include "fVentOkno.h"

#include "AFormGeometryWidget.h"
#include "AModule.h"
#include "ASystem.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cstring>

// Set by the constructor and cleared by the destructor before the scene goes. Code reached from
// events or hooks tests it for null, since such a call may come before or after the window's life.
TDrawWin* DrawWin = nullptr;

namespace {

// The heading window: slot 1 of the "VentPv" table, called through a holder
// of our own; nothing when the module is not part of the program.
void showHeadingWindow() {
    // The registry fills the record by module name; a missing module or a record without a table
    // ends the call quietly, so the PV button then does nothing.
    AModuleRecord rec;
    if (!ModuleRegistry_Get(QStringLiteral("VentPv"), rec) || !rec.rec.Procs)
        return;
    using TProc = int32_t (*)(void);
    // The copy takes the first sixteen pointers of the table, so a table registered under this
    // name has to hold at least that many entries.
    TProc holder[16];
    std::memcpy(holder, rec.rec.Procs, sizeof holder);
    // Slots count from 0, so this is the second pointer of the table; an empty slot is passed
    // over.
    if (holder[1])
        holder[1]();
}

// The heading window's question about its data not yet saved: slot 0 of
// the "VentPv" table; true (go on) when the module is not part of the
// program or the user answered Да or Нет.
bool askHeadingWindowSave() {
    // The answer decides whether the program may close: closeEvent stops on false, so the cases
    // with nobody to ask have to answer true.
    AModuleRecord rec;
    if (!ModuleRegistry_Get(QStringLiteral("VentPv"), rec) || !rec.rec.Procs)
        return true;
    using TAsk = bool (*)(void);
    TAsk ask = nullptr;
    // Copies one pointer, the first of the table, into a variable of the function's type instead
    // of casting the table itself.
    std::memcpy(&ask, rec.rec.Procs, sizeof ask);
    // An empty slot counts as consent; otherwise the module's own answer is passed on unchanged.
    return !ask || ask();
}

} // namespace

namespace {

// Gives null both without a scene and with a scene that has no document, so one test by the caller
// covers both. The scene keeps ownership; callers fetch the pointer anew for each action and do
// not store it.
TGCollFigure* doc() {
    return Scene ? Scene->Document.get() : nullptr;
}

// A view switch of the document follows its menu check; one the scheme file
// keeps (the calculation data) marks the scheme for saving.
// viewFlag: the switch of the scheme kind's stored view that holds the same
// choice. The kind shown keeps it: the settings page shows it, and
// accepting the settings, showing the kind again or opening the saved scheme
// does not undo it.
void toggleDocFlag(const char* item, uint8_t TGCollFigure::*flag,
                   uint8_t TGViewRec::*viewFlag = nullptr) {
    // Works in three steps: remember the saved form, copy the item's check into the document and
    // the kind's stored view, then compare and redraw. The check is read here, not flipped,
    // because a checkable item has already changed its own check when its handler runs.
    TGCollFigure* d = doc();
    if (!DrawWin || !d)
        return;
    // Has to be taken before the switch is written. Taken later, the earlier state would be gone
    // and there would be no difference left to mark the scheme by.
    const QByteArray saved = SchemeSaveBytes();
    d->*flag = DrawWin->Checked(QString::fromLatin1(item)) ? 1 : 0;
    // The range test protects the index into SchemeViews. Items called without a viewFlag, such as
    // the grid and the branch directions, change the document alone.
    if (viewFlag && Scene && Scene->SchemeType >= 0 && Scene->SchemeType < kSchemeViewCount)
        d->SchemeViews[Scene->SchemeType].*viewFlag = d->*flag;
    // Marks by comparing saved bytes rather than by the click, so a switch that is not part of the
    // saved form leaves the scheme unmarked.
    MarkSchemeIfSavedChanged(saved);
    RedrawScheme();
}

// The face data of an extraction-face branch travel as .NGI text in the
// branch's comment; the face module edits them modally.
void cmdEditFaceBranch() {
    // Passes the comment text from the selected branch to the face editor and back. It ends early
    // when nothing is selected, when the figure is not a branch, when the comment cannot be read
    // or when the editor is not accepted; in each case the branch keeps its text.
    const int index = GetSelectedFigureIndex();
    if (index < 0 || !IsBranchFigure(index))
        return;
    QString text;
    if (!GetBranchComment(index, text))
        return;
    // A second copy goes to the editor so that the text as it was remains for the comparison
    // below.
    QString edited = text;
    if (!VentOzApp1_EditModal(GetBranchNumberOfFigure(index), edited))
        return;
    // The text is written back even when it is equal, but the scheme is marked only for a
    // different text, so opening the editor and accepting it unchanged raises no question about
    // saving.
    SetBranchComment(index, edited);
    // The face's own data, kept with the branch: the network's analyses do
    // not read them.
    if (edited != text)
        SchemeModified.SetForSaving();
}

void cmdNew() {
    NewSchemeCommand();
}
void cmdOpen() {
    OpenDocumentCommand();
}
void cmdSave() {
    // A text still open in a cell of the left panel is taken first, so that the file holds it.
    // When the text is refused nothing is saved and the user can correct it.
    if (TakeGridEditInProgress())
        SaveSchemeCommand();
}
void cmdSaveAs() {
    // Same order as a plain save: without it the new file would miss the value still being typed.
    if (TakeGridEditInProgress())
        SaveSchemeAsCommand();
}
void cmdPrint() {
    ShowPrintDialog(ImgFolder, AnalysisViewMode);
}
void cmdBranchNumbers() {
    // The string is the object name given to the item in buildMenus and has to match it. With a
    // name that no action bears, Checked answers false and the switch would be set to 0 on every
    // click.
    toggleDocFlag("MNumBr", &TGCollFigure::ShowBranchNumbers, &TGViewRec::ShowBranchNumbers);
}
void cmdNodeNumbers() {
    toggleDocFlag("MNumNd", &TGCollFigure::ShowNodeNumbers, &TGViewRec::ShowNodeNumbers);
}
void cmdNames() {
    toggleDocFlag("MNameBr", &TGCollFigure::ShowNames, &TGViewRec::ShowNames);
}
void cmdDirections() {
    // No view switch is passed, so this choice goes to the document and not into the stored view
    // of the scheme kind.
    toggleDocFlag("MOrientBr", &TGCollFigure::ShowBranchDirections);
}
void cmdAirDirections() {
    toggleDocFlag("MArrowQ", &TGCollFigure::ShowAirDirections, &TGViewRec::ShowAirDirections);
}
void cmdPressures() {
    toggleDocFlag("MDAVL", &TGCollFigure::ShowPressures, &TGViewRec::ShowPressures);
}
void cmdCalcData() {
    toggleDocFlag("MPrData", &TGCollFigure::ShowCalcData, &TGViewRec::ShowCalcData);
}
void cmdFlows() {
    toggleDocFlag("miQData", &TGCollFigure::ShowFlows, &TGViewRec::ShowFlows);
}
void cmdNormalRun() {
    // The run has to see a value still being typed, so the open cell is taken first; a refused
    // value cancels the run.
    if (TakeGridEditInProgress())
        RunNormalAirDistributionCommand();
}
void cmdGrid() {
    // As with the branch directions, no stored view switch belongs to the grid, so showing it is a
    // choice of the document and not of the scheme kind.
    toggleDocFlag("miGrid", &TGCollFigure::ShowGrid);
}
// Whether the branch grid still holds a normal run's flows. A summary ends
// on the normal run; a single device failure or fire leaves its own flows
// and empties the normal column.
bool gridsHoldNormalFlows() {
    // One filled cell in the normal flow column is enough. The search starts below the header
    // rows, whose captions would otherwise count as values, and a cell of blanks counts as empty.
    const TAStringGrid& g = NetworkTables().TablData;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r)
        if (!g.Cells(dcFlowNormal, r).trimmed().isEmpty())
            return true;
    // Also reached when the grid has no data rows at all, so an empty table is treated as holding
    // no normal run.
    return false;
}

void cmdNormalView() {
    // The normal view ends an analysis's emergency state when the grids hold
    // the normal run: the scheme, its header and the reports show it again.
    // After a single analysis they hold only its flows, which stay shown
    // under its header; the view then only hides the marks.
    if (CalcSettings.Mode == 'A' && gridsHoldNormalFlows()) {
        // The mode is changed before the distribution is shown. A second click then finds the mode
        // no longer 'A' and takes the lower path, which hides the marks.
        CalcSettings.Mode = 'N';
        ShowNormalDistribution();
        return;
    }
    // Reached in the normal mode, and in mode 'A' when the normal column is empty. Without a
    // document there are no marks to hide, but the result view is still set back.
    if (TGCollFigure* d = doc())
        d->HideMarks();
    // View 0 is the one chosen with the normal distribution; changing the scheme kind and showing
    // all objects return to it too.
    SetResultView(0);
    RedrawScheme();
}
void cmdNegativeFlows() {
    // The document walks its branches and asks the callback about each number; the callback
    // answers from the branch grid, so the marks follow the table and not the values drawn on the
    // scheme.
    if (TGCollFigure* d = doc())
        d->MarkNegativeFlowBranches([](int32_t number) {
            // A branch of the scheme may have no row in the table. The row is tested before it is
            // used as an index, and such a branch counts as not negative.
            const int row = FindBranchRow(number);
            // The test is strict: a flow of -3.5 marks the branch, a flow of 0 does not.
            return row >= 0 && CellFloat(NetworkTables().TablData, dcFlowNormal, row) < 0;
        });
    SetResultView(3);
    RedrawScheme();
}
void cmdCheckScheme() {
    // The check gets the document, the log and the way to clear the log through this record, so
    // its messages land in the same log as those of the runs.
    TRunEnvironment env;
    env.Document = doc();
    env.Log = SchemeLogCallback;
    env.ClearLog = ClearLog;
    // The result is kept in the global SchemeChecked and not just shown, so it has to be set anew
    // whenever the check is run from here.
    SchemeChecked = CheckSchemeAgainstData(env, 1);
    RedrawScheme();
}

} // namespace

// ---- paint box ---------------------------------------------------------------------

TSchemePaintBox::TSchemePaintBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PaintBox1"));
    // Tells Qt not to clear the background before a paint. In return paintEvent has to cover the
    // whole box, which it does with either the white fill or the full-size picture; a gap would
    // show old pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(100, 100);
    // The rubber bands and the coordinates follow the mouse without a button.
    setMouseTracking(true);
}

// Redraws the rubber band without drawing the scheme again, which matters while the mouse drags it
// over a large scheme. It sets a flag that paintEvent reads and paints at once.
void TSchemePaintBox::UpdateOverlay() {
    // A hidden box paints nothing now; its next paint draws everything.
    if (!isVisible())
        return;
    m_overlayOnly = true;
    // repaint paints before it returns, so the flag is still set during that paint. With update
    // the paint would come later, after the flag is cleared, and the whole scheme would be drawn
    // each time.
    repaint();
    m_overlayOnly = false;
}

namespace {

// The band in the colour opposite to the background, as the inverting pen
// of the editor would show it.
void paintRubberBand(QPainter& painter, const TRubberBand& band) {
    if (band.Kind == TRubberBand::None)
        return;
    // Each colour channel is turned round: a white background gives black ink, and a background of
    // 0, 0, 64 gives 255, 255, 191.
    const QColor back = ToQColor(BackColor);
    const QColor ink(255 - back.red(), 255 - back.green(), 255 - back.blue());
    const QPoint a(band.A.X, band.A.Y), b(band.B.X, band.B.Y);
    // Smoothing would blur lines one pixel wide and mix their colour with the scheme below.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    switch (band.Kind) {
    case TRubberBand::Line:
        painter.setPen(QPen(ink, 1));
        painter.drawLine(a, b);
        break;
    case TRubberBand::Rect:
        painter.setPen(QPen(ink, 1, Qt::DotLine));
        // B may lie to the left of A or above it when the user drags that way; the normalised
        // rectangle has a positive width and height in either case.
        painter.drawRect(QRect(a, b).normalized());
        break;
    case TRubberBand::Chord:
    // Both kinds draw the segment from A to B and a circle of the given radius round B. ArcBand
    // adds the lines from A to Mid and from Mid to B, which closes a triangle with the segment.
    case TRubberBand::ArcBand:
        painter.setPen(QPen(ink, 1));
        painter.drawLine(a, b);
        painter.drawEllipse(b, band.Radius, band.Radius);
        if (band.Kind == TRubberBand::ArcBand) {
            const QPoint m(band.Mid.X, band.Mid.Y);
            painter.drawLine(a, m);
            painter.drawLine(m, b);
        }
        break;
    default:
        break;
    }
}

// Turns Qt's modifiers and buttons into the editor's own state record, shared by presses and moves
// so that the editor sees both in the same form.
TShiftState shiftOf(const QMouseEvent* event, bool doubleClick) {
    TShiftState s;
    const Qt::KeyboardModifiers m = event->modifiers();
    s.Shift = m & Qt::ShiftModifier;
    s.Alt = m & Qt::AltModifier;
    s.Ctrl = m & Qt::ControlModifier;
    // Asks for the buttons held down, not the one that caused the event. A move event has no
    // causing button, so this is how the editor can tell a drag from a plain move.
    const Qt::MouseButtons b = event->buttons();
    s.Left = b & Qt::LeftButton;
    s.Right = b & Qt::RightButton;
    s.Middle = b & Qt::MiddleButton;
    // Passed in by the caller, because the modifiers and the held buttons do not show whether a
    // press was the second of a double click.
    s.Double = doubleClick;
    return s;
}

} // namespace

// Paints in two layers: the scheme into the kept picture when needed, then that picture and the
// rubber band onto the box. Drawing the band straight onto the box keeps it out of the picture, so
// a moved band leaves no trace.
void TSchemePaintBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    TGCollFigure* d = doc();
    if (!d) {
        // Without a document the kept picture is not touched, and the white fill covers the box
        // because Qt does not clear it.
        painter.fillRect(rect(), Qt::white);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // The kept picture is used again only for an overlay paint and only while its size fits. The
    // first paint, a resized box or a screen with another pixel ratio gives a different size, so
    // the picture is then drawn anew even for an overlay paint.
    if (!m_overlayOnly || m_picture.size() != size() * ratio) {
        // The picture is made in device pixels: a box of 800 by 600 at a ratio of 1.5 gets 1200 by
        // 900.
        m_picture = QPixmap(size() * ratio);
        // With the ratio set, the painter goes on using the coordinates of the box, so the drawing
        // and the mouse positions share one scale. Left out, the picture would be drawn too small
        // on such a screen.
        m_picture.setDevicePixelRatio(ratio);
        QPainter picturePainter(&m_picture);
        TGCanvas canvas(&picturePainter);
        // The grid is left out when its lines would come too close together. A step of 10 at scale
        // 0.2 gives 2 and no grid; at scale 0.3 it gives 3 and the grid is drawn.
        const bool grid = d->ShowGrid && RoundEven(d->GridStep * d->Scale) > 2;
        // The node that "Найти узел" centred keeps its mark.
        const bool marker = d->CenteredNode != 0 && d->Nodes.IndexOf(d->CenteredNode) >= 0;
        // Number 0 means that no node is centred, and a node that is no longer in the list gets no
        // mark. The position is looked up only after both tests, otherwise an empty point is
        // passed.
        const TGPoint node = marker ? d->Nodes.GetNodePosition(d->CenteredNode) : TGPoint{};
        PaintSchemeView(&canvas, 1, BackColor, width(), height(), AnalysisViewMode, grid, false,
                        marker, font(), TGPoint{}, node);
        // Told only when the scheme itself was drawn again; an overlay paint that uses the kept
        // picture does not come here.
        SchemeEditor().PictureRepainted();
        // The overview shows what the window shows: every edit and move of
        // the view.
        NavigatorFollowScheme();
    }
    // Cleared within the paint as well, so that another paint arriving before UpdateOverlay
    // returns draws the scheme in full.
    m_overlayOnly = false;
    // The picture covers the whole box, since its size was matched to it above; the band has to
    // come after, or the picture would hide it.
    painter.drawPixmap(0, 0, m_picture);
    paintRubberBand(painter, SchemeEditor().Band);
}

// Translates the button, lets the editor act, and for a left press then offers the branch to the
// route being built. Other buttons of the mouse, such as the side ones, are left alone.
void TSchemePaintBox::mousePressEvent(QMouseEvent* event) {
    TSchemeButton button;
    switch (event->button()) {
    case Qt::LeftButton:
        button = TSchemeButton::Left;
        break;
    case Qt::RightButton:
        button = TSchemeButton::Right;
        break;
    case Qt::MiddleButton:
        button = TSchemeButton::Middle;
        break;
    default:
        return;
    }
    const QPoint p = event->position().toPoint();
    // Qt sends the second press of a double click as an event of its own type, and both types are
    // handled here, so the type is what tells the editor which one it got.
    const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
    // An exception must not leave a Qt event handler, because Qt does not carry it through its
    // event loop. It ends here as a line in the log, and the program goes on.
    try {
        SchemeEditor().MouseDown(button, shiftOf(event, doubleClick), p.x(), p.y());
        // Comes after the editor so that the press has already had its effect on the scheme. If
        // the editor throws, this step is skipped.
        if (button == TSchemeButton::Left)
            TakeClickedRouteBranch();
    } catch (...) {
        AddLogLine(QStringLiteral("Произошла ошибка при редактировании схемы"));
    }
}

void TSchemePaintBox::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a press like the first.
    mousePressEvent(event);
}

void TSchemePaintBox::mouseMoveEvent(QMouseEvent* event) {
    // The status panels belong to the window, so a box that is not the window's own paint box
    // writes nothing there.
    if (!DrawWin || DrawWin->PaintBox1 != this)
        return;
    const QPoint p = event->position().toPoint();
    QString panel0;
    // The two texts start differently: the first panel is emptied unless the editor writes to it,
    // while the third one starts from its present text and keeps it when the editor leaves it
    // alone.
    QString panel2 = DrawWin->StatusPanels[2]->text();
    try {
        SchemeEditor().MouseMove(shiftOf(event, false), p.x(), p.y(), panel0, panel2);
    } catch (...) {
        AddLogLine(QStringLiteral("Произошла ошибка при редактировании схемы"));
    }
    // Stands after the catch, so the panels are set even when the editor threw, with whatever the
    // texts held by then.
    DrawWin->StatusPanels[0]->setText(panel0);
    DrawWin->StatusPanels[2]->setText(panel2);
}

void TSchemePaintBox::mouseReleaseEvent(QMouseEvent*) {
    try {
        // The editor is told of any release without the button or the place; it works from the
        // last press and move it was given.
        SchemeEditor().MouseUp();
    } catch (...) {
        AddLogLine(QStringLiteral("Произошла ошибка при редактировании схемы"));
    }
}

// Gives the view the new size and, as long as the user has not changed the view, fits the scheme
// into it again. The scale and centre of the last fit are remembered to tell the two cases apart.
void TSchemePaintBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!DrawWin || DrawWin->PaintBox1 != this)
        return;
    // Done before the tests below, so the view takes the new size even when the scale and centre
    // are to stay as the user left them.
    FitViewportToPaintBox();
    // The document opened at start-up was fitted before the window had its
    // size. The box may pass through several sizes while the window is laid
    // out (without a window manager it does), so each new size fits the
    // scheme again as long as nobody has zoomed or scrolled since.
    TGCollFigure* d = doc();
    // A hidden box does not count as fitted: the first resize while it is visible still fits the
    // scheme.
    if (!d || !isVisible())
        return;
    // The exact comparison is meant: the remembered values are plain copies of what the last fit
    // produced. After a fit at scale 0.5 round (100, 80), a resize that finds the same three
    // values fits again; a zoom to 0.6 or a scroll makes one of them differ, and the view then
    // stays.
    const bool untouched = d->Scale == m_fitScale && d->ViewCenter.X == m_fitCentreX &&
                           d->ViewCenter.Y == m_fitCentreY;
    if (m_fitted && !untouched)
        return;
    // Until the first fit the remembered values mean nothing, which is why the test above looks at
    // this flag too.
    m_fitted = true;
    ZoomToFit();
    // Read after the fit, because the fit is what sets them. Read before it, they would differ at
    // the next resize and the scheme would stop following the window.
    m_fitScale = d->Scale;
    m_fitCentreX = d->ViewCenter.X, m_fitCentreY = d->ViewCenter.Y;
}

void TSchemePaintBox::wheelEvent(QWheelEvent* event) {
    // Qt reports 120 units for one notch of a usual wheel. A delta of 240 gives 2 steps and -120
    // gives -1, while 60 is cut to 0 and changes nothing.
    const int steps = event->angleDelta().y() / 120;
    if (!doc() || steps == 0) {
        // An event that is not used is handed on to the parent widget, as Qt does with ignored
        // wheel events.
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    // The zoom is applied notch by notch at the pointer's position, so a fast turn that arrives as
    // one event ends at the same scale as the same notches sent one after another.
    for (int i = 0; i < std::abs(steps); ++i) {
        if (steps > 0)
            ZoomInAtPoint(at.x(), at.y());
        else
            ZoomOutAtPoint(at.x(), at.y());
    }
    event->accept();
}

// ---- the window ------------------------------------------------------------------

namespace {

QScrollBar* makeBar(Qt::Orientation o, const char* name, int min, int max, int pos,
                    QWidget* parent) {
    auto* bar = new QScrollBar(o, parent);
    bar->setObjectName(QString::fromLatin1(name));
    // The range has to come before the value, because a slider cuts its value to the range it has.
    // A new bar runs from 0 to 99, so a starting value of 180 set first would become 99.
    bar->setRange(min, max);
    bar->setValue(pos);
    bar->setPageStep(10);
    return bar;
}

// The scroll bar's action as the scroll code of the scheme view.
int scrollCode(int action) {
    // Turns the four step and page actions into codes 0 to 3, lower numbers of each pair going
    // back. Anything else gives -1, which the caller skips.
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return 0;
    case QAbstractSlider::SliderSingleStepAdd:
        return 1;
    case QAbstractSlider::SliderPageStepSub:
        return 2;
    case QAbstractSlider::SliderPageStepAdd:
        return 3;
    default:
        return -1;
    }
}

} // namespace

// Builds the window from the inside out: panes and bars, then the status bar, the menus and the
// tool bars. The work that needs the editor, the settings or the data window is left to
// InitSchemeWindow.
TDrawWin::TDrawWin(QWidget* parent) : QMainWindow(parent) {
    // Set before any child is made, so that code reached while the window is being built already
    // finds it.
    DrawWin = this;
    setObjectName(QStringLiteral("DrawWin"));
    setWindowTitle(GetTitle());
    resize(1139, 653);

    // Left: the property and data grids; centre: the scheme with its bars;
    // bottom: the log. The left pane folds away to nothing.
    spLeft = new QSplitter(Qt::Horizontal, this);
    spLeft->setObjectName(QStringLiteral("spLeft"));
    spLeft->setChildrenCollapsible(true);
    spLeft->setHandleWidth(6);

    PageBook = new QTabWidget(spLeft);
    PageBook->setObjectName(QStringLiteral("PageBook"));
    QFont arial = PageBook->font();
    arial.setFamily(QStringLiteral("Arial"));
    PageBook->setFont(arial);
    // Made without a parent on purpose: adding it as a tab makes the tab widget its owner. The
    // other tab pages below are handled the same way.
    auto* pageProp = new QWidget;
    pageProp->setObjectName(QStringLiteral("PageProp"));
    auto* propLayout = new QVBoxLayout(pageProp);
    propLayout->setContentsMargins(0, 0, 0, 0);
    PropGrid = new QTableWidget(0, 3, pageProp);
    PropGrid->setObjectName(QStringLiteral("PropGrid"));
    PropGrid->horizontalHeader()->hide();
    PropGrid->verticalHeader()->hide();
    PropGrid->setColumnWidth(0, 100);
    PropGrid->setColumnWidth(1, 80);
    PropGrid->setColumnWidth(2, 20);
    propLayout->addWidget(PropGrid);
    PageBook->addTab(pageProp, QStringLiteral("Свойства"));
    auto* pageDan = new QWidget;
    pageDan->setObjectName(QStringLiteral("PageDan"));
    auto* danLayout = new QVBoxLayout(pageDan);
    danLayout->setContentsMargins(0, 0, 0, 0);
    DataGrid = new QTableWidget(0, 2, pageDan);
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    DataGrid->horizontalHeader()->hide();
    DataGrid->verticalHeader()->hide();
    DataGrid->verticalHeader()->setDefaultSectionSize(20);
    DataGrid->setColumnWidth(0, 120);
    DataGrid->horizontalHeader()->setStretchLastSection(true);
    // The user cannot open a cell here by keys or clicks of the table's own accord; the property
    // grid does not get this setting.
    DataGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    danLayout->addWidget(DataGrid);
    PageBook->addTab(pageDan, QStringLiteral("Расчет"));
    // Opens on the calculation page; ShowPropertyPanel turns to page 0 when the properties are
    // wanted.
    PageBook->setCurrentIndex(1);

    spBottom = new QSplitter(Qt::Vertical, spLeft);
    spBottom->setObjectName(QStringLiteral("spBottom"));
    auto* pnlMain = new QWidget(spBottom);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    auto* mainLayout = new QVBoxLayout(pnlMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(2);
    auto* pnlState = new QHBoxLayout;
    PanelSost = new QLabel(pnlMain);
    PanelSost->setObjectName(QStringLiteral("PanelSost"));
    QFont bold = PanelSost->font();
    bold.setBold(true);
    PanelSost->setFont(bold);
    pnlNameStat = new QLabel(pnlMain);
    pnlNameStat->setObjectName(QStringLiteral("pnlNameStat"));
    // A long header (a run not made and its reason, a long branch name)
    // wraps within its own room rather than widening the scheme's pane,
    // which would squeeze the left panel and hide the branch's values.
    for (QLabel* label : {PanelSost, pnlNameStat}) {
        label->setWordWrap(true);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    pnlState->addWidget(PanelSost, 1);
    pnlState->addWidget(pnlNameStat, 1);
    mainLayout->addLayout(pnlState);
    auto* grid = new QGridLayout;
    grid->setSpacing(0);
    // The starting positions, 180 for Z and 90 for X, are the angles ShowSpatial hands over when
    // the spatial view is first entered.
    ScrollBar3dZ = makeBar(Qt::Horizontal, "ScrollBar3dZ", -180, 180, 180, pnlMain);
    ScrollBar3dX = makeBar(Qt::Vertical, "ScrollBar3dX", -180, 180, 90, pnlMain);
    ScrollBar1 = makeBar(Qt::Horizontal, "ScrollBar1", 0, 100, 50, pnlMain);
    ScrollBar2 = makeBar(Qt::Vertical, "ScrollBar2", 0, 100, 50, pnlMain);
    // The angle bars have a use only in the spatial view; UpdateSpatialControls shows and hides
    // them together.
    ScrollBar3dZ->hide();
    ScrollBar3dX->hide();
    PaintBox1 = new TSchemePaintBox(pnlMain);
    grid->addWidget(ScrollBar3dZ, 0, 1);
    grid->addWidget(ScrollBar3dX, 1, 0);
    grid->addWidget(PaintBox1, 1, 1);
    grid->addWidget(ScrollBar2, 1, 2);
    grid->addWidget(ScrollBar1, 2, 1);
    mainLayout->addLayout(grid, 1);
    for (QScrollBar* bar : {ScrollBar1, ScrollBar2}) {
        const bool horizontal = bar == ScrollBar1;
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar, horizontal](int action) {
            const int code = scrollCode(action);
            // Dragging the thumb is also reported as an action, with code -1 here. It is served by
            // the connection to sliderMoved below, so a drag does not scroll the scheme twice.
            if (code < 0)
                return;
            ScrollSchemeByBar(code, horizontal);
            // The step has moved the view; the thumb shows where it now is.
            bar->setSliderPosition(SchemeBarState(horizontal).Value);
            SyncScrollBars();
        });
        // sliderMoved comes only from the user's dragging. When the program sets the bar to match
        // the view, nothing is scrolled back.
        connect(bar, &QAbstractSlider::sliderMoved, this,
                [horizontal](int value) { ScrollSchemeToBarValue(horizontal, value); });
    }
    // These signals also come when the program sets the value; onAngleBar does nothing outside the
    // spatial view, so such a change is harmless there.
    connect(ScrollBar3dX, &QAbstractSlider::valueChanged, this,
            [this](int v) { onAngleBar(true, v); });
    connect(ScrollBar3dZ, &QAbstractSlider::valueChanged, this,
            [this](int v) { onAngleBar(false, v); });

    PageControlBottom = new QTabWidget(spBottom);
    PageControlBottom->setObjectName(QStringLiteral("PageControlBottom"));
    PageControlBottom->setTabPosition(QTabWidget::South);
    lbLogger = new QListWidget;
    lbLogger->setObjectName(QStringLiteral("lbLogger"));
    connect(lbLogger, &QListWidget::itemDoubleClicked, this, [] { FollowSelectedLogLine(); });
    PageControlBottom->addTab(lbLogger, QStringLiteral("Лог"));
    memProtocol = new QPlainTextEdit;
    memProtocol->setObjectName(QStringLiteral("memProtocol"));
    memProtocol->setReadOnly(true);
    PageControlBottom->addTab(memProtocol, QStringLiteral("Протокол"));
    spBottom->addWidget(pnlMain);
    spBottom->addWidget(PageControlBottom);
    // Extra height goes to the scheme, and the log keeps the height it has.
    spBottom->setStretchFactor(0, 1);
    spBottom->setStretchFactor(1, 0);
    spBottom->setCollapsible(0, false);
    // The parts add up to the starting height of the window: 540 + 113 = 653.
    spBottom->setSizes({540, 113});

    // The order fixes the indexes: the left pages are 0 and the scheme with its log is 1. The
    // calls below and ShowPropertyPanel go by these numbers.
    spLeft->addWidget(PageBook);
    spLeft->addWidget(spBottom);
    // Overrides the general permission given above, so only the left pane can be folded away and
    // the scheme stays in view.
    spLeft->setCollapsible(1, false);
    spLeft->setStretchFactor(0, 0);
    spLeft->setStretchFactor(1, 1);
    // The parts add up to the starting width: 217 + 922 = 1139. The same 217 is used when
    // ShowPropertyPanel unfolds the pane.
    spLeft->setSizes({217, 922});
    connect(spLeft, &QSplitter::splitterMoved, this, [] {
        RefreshPropertyGrid();
        // The view has to take the new width of the box before the scheme is drawn with it.
        FitViewportToPaintBox();
        RedrawScheme();
    });
    setCentralWidget(spLeft);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    static const int kWidths[4] = {150, 200, 350, 50};
    for (int i = 0; i < 4; ++i) {
        StatusPanels[i] = new QLabel(StatusBar1);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanels[i]->setMinimumWidth(kWidths[i]);
        if (i == 0)
            StatusPanels[i]->setFrameShape(QFrame::Panel);
        // The last panel takes the width left over; the others get no share of it and keep at
        // least their minimum width.
        StatusBar1->addWidget(StatusPanels[i], i == 3 ? 1 : 0);
    }
    setStatusBar(StatusBar1);

    buildMenus();
    buildToolBar();
    // Needs the routes menu that buildMenus stored in m_ways, so it cannot move above that call.
    InstallRouteCommands(this, m_ways);
    UpdateCaptions();
}

TDrawWin::~TDrawWin() {
    // The filter sees the events of the whole program. It is taken off first, so that no event is
    // sent through a window that is being taken apart.
    qApp->removeEventFilter(this);
    // The list belongs to the data window, a child of this one that Qt deletes after this body.
    // Log lines written from here on must not go to it.
    SetSecondLogList(nullptr);
    // A change of the data while the scene is being freed would otherwise call for result texts to
    // be shown in a window that is going away.
    DataChangedHook = nullptr;
    // The scene and its document live as long as the window.
    DrawWin = nullptr;
    // Comes after DrawWin is null, so whatever the end of the scene sets off finds no window to
    // write to.
    DestroyScene();
}

QMenu* TDrawWin::addTopMenu(const QString& name, const QString& caption) {
    QMenu* menu = menuBar()->addMenu(caption);
    // The menu and the action that opens it get different names: for "miFile" the menu is
    // "miFileMenu" and the action keeps "miFile", so Item finds the action by the plain name.
    menu->setObjectName(name + QStringLiteral("Menu"));
    menu->menuAction()->setObjectName(name);
    return menu;
}

// The handler is a plain function pointer, so functions and lambdas without captures fit. Items
// whose handler needs the window are added with null and connected by the caller; a null item left
// like that does nothing when chosen.
QAction* TDrawWin::addItem(QMenu* menu, const QString& name, const QString& caption, bool checkable,
                           void (*handler)()) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    a->setCheckable(checkable);
    if (handler)
        ConnectCommand(a, this, handler);
    return a;
}

// Builds the menu bar in the order in which the menus appear. The object names are keys for
// Checked, SetChecked and the view switches above, so a changed name here has to be changed there
// as well.
void TDrawWin::buildMenus() {
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(bar);
    auto sep = [](QMenu* menu, const char* name) {
        menu->addSeparator()->setObjectName(QString::fromLatin1(name));
    };

    QMenu* file = addTopMenu(QStringLiteral("miFile"), QStringLiteral("&Файл"));
    addItem(file, QStringLiteral("New1"), QStringLiteral("&Новый"), false, cmdNew);
    addItem(file, QStringLiteral("Open1"), QStringLiteral("&Открыть..."), false, cmdOpen);
    addItem(file, QStringLiteral("Save1"), QStringLiteral("&Сохранить"), false, cmdSave);
    addItem(file, QStringLiteral("SaveAsMenuItem"), QStringLiteral("Сохранить &как..."), false,
            cmdSaveAs);
    sep(file, "N2");
    addItem(file, QStringLiteral("MEditUO"), QStringLiteral("Редактор условных обозначений"), false,
            ShowLegendEditor);
    sep(file, "N9");
    QMenu* frimsel = file->addMenu(QStringLiteral("Импорт схемы Frimsel"));
    frimsel->menuAction()->setObjectName(QStringLiteral("Imp_Frimsel"));
    addItem(frimsel, QStringLiteral("Imp_FrimselAll"), QStringLiteral("Вся схема"), false,
            [] { RunSchemeImport(1); });
    addItem(frimsel, QStringLiteral("Imp_FrimselAdd"), QStringLiteral("Добавить новые ветви"),
            false, [] { RunSchemeImport(0); });
    QMenu* flows = file->addMenu(QStringLiteral("Импорт факт. расходов"));
    flows->menuAction()->setObjectName(QStringLiteral("File_FR"));
    addItem(flows, QStringLiteral("File_FR_Dastrom"), QStringLiteral("Из БД Dastrom"), false,
            nullptr)
        ->setEnabled(false);
    addItem(flows, QStringLiteral("File_FR_tf"), QStringLiteral("Из файла Excel"), false,
            ImportActualFlowsCommand);
    addItem(file, QStringLiteral("miImportDan"), QStringLiteral("Импорт из файла .dan"), false,
            [] { CadApp_OpenDataFile(); });
    sep(file, "N1");
    addItem(file, QStringLiteral("Print1"), QStringLiteral("&Печать..."), false, cmdPrint);
    addItem(file, QStringLiteral("PrintSetup1"), QStringLiteral("Установки принтера..."), false,
            [] { RunPrinterSetup(); });

    QMenu* view = addTopMenu(QStringLiteral("miView"), QStringLiteral("Вид"));
    addItem(view, QStringLiteral("miGrid"), QStringLiteral("Сетка"), true, cmdGrid);
    QMenu* numbers = view->addMenu(QStringLiteral("Номера"));
    numbers->menuAction()->setObjectName(QStringLiteral("VNumber"));
    addItem(numbers, QStringLiteral("MNumNd"), QStringLiteral("Узлов"), true, cmdNodeNumbers)
        ->setChecked(true);
    addItem(numbers, QStringLiteral("MNumBr"), QStringLiteral("Ветвей"), true, cmdBranchNumbers)
        ->setChecked(true);
    addItem(view, QStringLiteral("MNameBr"), QStringLiteral("Наименования"), true, cmdNames)
        ->setChecked(true);
    addItem(view, QStringLiteral("MOrientBr"), QStringLiteral("Направления ветвей"), true,
            cmdDirections)
        ->setEnabled(false);
    // Left empty here; UpdateTypeMenu fills it from the document. The seams menu below is filled
    // in the same way by UpdateSeamMenu.
    m_types = view->addMenu(QStringLiteral("Типы ветвей"));
    m_types->setObjectName(QStringLiteral("mTipVMenu"));
    m_types->menuAction()->setObjectName(QStringLiteral("mTipV"));
    m_seams = view->addMenu(QStringLiteral("Пласты"));
    m_seams->setObjectName(QStringLiteral("mPlMenu"));
    m_seams->menuAction()->setObjectName(QStringLiteral("mPl"));
    sep(view, "N3");
    addItem(view, QStringLiteral("MArrowQ"), QStringLiteral("Направление движения воздуха"), true,
            cmdAirDirections);
    addItem(view, QStringLiteral("miQData"), QStringLiteral("Факт. расход воздуха"), true,
            cmdFlows);
    addItem(view, QStringLiteral("MDAVL"), QStringLiteral("Давление в узлах"), true, cmdPressures);
    addItem(view, QStringLiteral("MPrData"), QStringLiteral("Расчетные данные"), true, cmdCalcData);
    sep(view, "N5");
    // The position in this list is the number of the scheme kind, for example 2 for "MsxPLA".
    // SetSchemeKind holds the same list and goes by the same positions, so the two have to be kept
    // in one order.
    static const char* const kKinds[5] = {"MsxRasch", "MsxVent", "MsxPLA", "MsxPPog", "MsxN4"};
    static const char* const kKindCaptions[5] = {"Расчетная схема", "Схема вентиляции",
                                                 "План ликвидации аварии", "Противопожарная схема",
                                                 "Схема ..."};
    for (int k = 0; k < 5; ++k) {
        QAction* a = addItem(view, QString::fromLatin1(kKinds[k]),
                             QString::fromUtf8(kKindCaptions[k]), true, nullptr);
        // The kind is captured by value; each item keeps its own number after the loop has ended.
        ConnectCommand(a, this, [this, k] { SetSchemeKind(k); });
    }
    QAction* all = addItem(view, QStringLiteral("MsxAll"), QStringLiteral("Показать все объекты"),
                           true, nullptr);
    // At the start all objects count as shown. InitSchemeWindow reads this check to choose the
    // text of the status line.
    all->setChecked(true);
    ConnectCommand(all, this, [this] { ShowAllObjects(); });
    sep(view, "N4");
    addItem(view, QStringLiteral("miNormVozd"), QStringLiteral("Нормальное распределение"), true,
            cmdNormalView)
        ->setChecked(true);
    addItem(view, QStringLiteral("miOpVetvi"), QStringLiteral("Опрокинутые ветви"), true,
            [] { ShowReversedBranches(); });
    addItem(view, QStringLiteral("miFireVetvi"), QStringLiteral("Распространение пожара"), true,
            [] { ShowFireSpread(); });
    addItem(view, QStringLiteral("miOtrVetvi"), QStringLiteral("Ветви с отрицательным расходом"),
            true, cmdNegativeFlows);
    addItem(view, QStringLiteral("miViewRreg"), QStringLiteral("Ветви с заданным R"), true,
            [] { ShowSetResistanceBranches(); });

    QMenu* run = addTopMenu(QStringLiteral("miRun"), QStringLiteral("Задачи"));
    addItem(run, QStringLiteral("Zad_ER"), QStringLiteral("Нормальное воздухораспределение"), false,
            cmdNormalRun);
    addItem(run, QStringLiteral("N36"), QStringLiteral("Опт.распределение"), false,
            [] { RunOptimalDistribution(); });
    addItem(run, QStringLiteral("N37"), QStringLiteral("Идеальн.распределение"), false,
            [] { RunIdealDistribution(); });
    addItem(run, QStringLiteral("Zad_OtkazVU"), QStringLiteral("Отказ вентиляционного устройства"),
            false, [] { RunDeviceFailure(); });
    addItem(run, QStringLiteral("Zad_ObUst"),
            QStringLiteral("Сводный расчет устойчивости для вент.устр."), false,
            [] { RunDeviceStabilitySummary(); });
    sep(run, "N8");
    addItem(run, QStringLiteral("Zad_TD"), QStringLiteral("Расчет тепловой депрессии выработки"),
            false, [] { RunThermalDepressionOfBranch(); });
    addItem(run, QStringLiteral("Zad_Pojar"), QStringLiteral("Пожар в выработке"), false,
            [] { RunFireInSelectedBranch(); });
    addItem(run, QStringLiteral("Zad_PogUst"),
            QStringLiteral("Сводный расчет устойчивости при пожарах"), false,
            [] { RunFireStabilitySummary(); });
    sep(run, "N11");
    addItem(run, QStringLiteral("Zad_ET"), QStringLiteral("Расчет естественной тяги"), false,
            [] { RunNaturalDraftCalculation(); });
    addItem(run, QStringLiteral("Zad_ROkno"), QStringLiteral("Расчет сопротивления окна"), false,
            RunWindowResistance);
    addItem(run, QStringLiteral("Zad_svish"), QStringLiteral("Стрелки: свежая - исходящая"), false,
            [] { ColourArrowsCommand(); });
    InstallGoafMenu(run);
    addItem(run, QStringLiteral("N13"), QStringLiteral("Расчет времени распр. газов"), false,
            [] { RunGasSpreadTime(); });
    // Stays empty until InstallRouteCommands fills it, once the constructor has built the tool
    // bars too.
    m_ways = addTopMenu(QStringLiteral("miWays"), QStringLiteral("Маршруты"));
    // Menus stand in the bar in the order they are added, so this call is placed between the
    // routes and the service menu.
    InstallReportsMenu(bar);
    QMenu* tools = addTopMenu(QStringLiteral("miTools"), QStringLiteral("Сервис"));
    addItem(tools, QStringLiteral("MGenDan"), QStringLiteral("Генерация расчетных данных"), false,
            [] { GenerateDataCommand(); });
    addItem(tools, QStringLiteral("miEQ"), QStringLiteral("Проверка соответствия схемы и расчета"),
            false, cmdCheckScheme);
    addItem(tools, QStringLiteral("N38"), QStringLiteral("Проверка и исправление схемы"), false,
            CheckAndRepairSchemeCommand);
    addItem(tools, QStringLiteral("Serv_UdTupik"), QStringLiteral("Удаление тупиков"), false,
            [] { RemoveDeadEndsCommand(); });
    addItem(tools, QStringLiteral("miDeleteParasiteBranchs"),
            QStringLiteral("Удалить ветви с отрицательными номерами"), false,
            [] { DeleteNegativeBranchesCommand(); });
    addItem(tools, QStringLiteral("miVentOZ"), QStringLiteral("Расчитать очистной забой"), false,
            cmdEditFaceBranch)
        ->setEnabled(false);
    addItem(tools, QStringLiteral("N12"), QStringLiteral("Калькулятор"), false,
            [] { RunCalculator(); });
    sep(tools, "miToolsDelimer4");
    addItem(tools, QStringLiteral("OptionsMenuItem"), QStringLiteral("Настройки..."), false,
            [] { CadApp_ShowSettings(); });
    AddSelectionServiceItems(tools);
    // The position search follows the two find commands.
    QAction* pla = addItem(tools, QStringLiteral("NPlaSearch"), QStringLiteral("Найти позицию ПЛА"),
                           false, SearchPlaPositionCommand);
    // The item was added at the end of the menu; inserting an action that the menu already has
    // moves it. It goes before the separator with this name, and without such a separator it stays
    // at the end.
    for (QAction* a : tools->actions())
        if (a->objectName() == QStringLiteral("miToolsDelimer2")) {
            tools->insertAction(a, pla);
            // One place is enough, and the loop runs over a copy of the list, so moving the item
            // does not disturb it.
            break;
        }
    QMenu* marks = addTopMenu(QStringLiteral("miBookmarks"), QStringLiteral("Избранное"));
    // Kept for RebuildFavouritesMenu, which adds the paths behind the fixed entries made here.
    m_favourites = marks;
    addItem(marks, QStringLiteral("MAddBook"), QStringLiteral("Добавить в избранное  ..."), false,
            nullptr);
    ConnectCommand(Item(QStringLiteral("MAddBook")), this, [this] {
        // A copy of the open document's name goes into the question as the proposal, and the user
        // may change it without touching the document's own name.
        QString path = CurrentDocumentFile;
        // Cancel and a text of blanks both add nothing; the path is trimmed so that the same file
        // with stray blanks is not listed as another one.
        if (AskFavouriteName(path) && !path.trimmed().isEmpty())
            AddFavourite(path.trimmed());
    });
    addItem(marks, QStringLiteral("MDelBook"), QStringLiteral("Удалить из избранного ..."), false,
            nullptr);
    ConnectCommand(Item(QStringLiteral("MDelBook")), this,
                   [this] { RemoveFavourite(CurrentDocumentFile); });
    // This separator is the third and last fixed entry. RebuildFavouritesMenu deletes everything
    // from index 3 on, so an entry added before or after it here changes that number.
    sep(marks, "N6");
    // The libraries of fans and devices come with their own windows.
    QMenu* directories = addTopMenu(QStringLiteral("miDirectories"), QStringLiteral("Справочники"));
    addItem(directories, QStringLiteral("miSpravVen"), QStringLiteral("Вентиляторы"), false,
            BrowseFanLibraryCommand);
    addItem(directories, QStringLiteral("miSpravVU"), QStringLiteral("База вент. устройств"), false,
            [] { OpenVentDeviceLibrary(); });
    QMenu* help = addTopMenu(QStringLiteral("miHelp"), QStringLiteral("?"));
    addItem(help, QStringLiteral("MContHelp"), QStringLiteral("Справка по программе"), false,
            ShowProgramHelp);
}

namespace {

// Small pictures of the drawing tools, drawn here.
QIcon drawnToolIcon(int tool) {
    QPixmap pm(24, 24);
    // A new pixmap has undefined contents, so it has to be filled before drawing or stray pixels
    // would show round the picture.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 40, 120), 2));
    switch (tool) {
    case stSelect:
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygon({QPoint(6, 3), QPoint(6, 19), QPoint(10, 15), QPoint(13, 21),
                                QPoint(15, 20), QPoint(12, 14), QPoint(17, 14)}));
        break;
    case stShaper:
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(12, 3, 12, 21);
        p.drawLine(3, 12, 21, 12);
        p.drawPolyline(QPolygon({QPoint(9, 6), QPoint(12, 3), QPoint(15, 6)}));
        p.drawPolyline(QPolygon({QPoint(9, 18), QPoint(12, 21), QPoint(15, 18)}));
        p.drawPolyline(QPolygon({QPoint(6, 9), QPoint(3, 12), QPoint(6, 15)}));
        p.drawPolyline(QPolygon({QPoint(18, 9), QPoint(21, 12), QPoint(18, 15)}));
        break;
    case stBranchLine:
        p.drawLine(4, 19, 20, 5);
        p.setBrush(Qt::darkGreen);
        p.drawEllipse(QPoint(4, 19), 2, 2);
        p.drawEllipse(QPoint(20, 5), 2, 2);
        break;
    case stBranchPolyline:
        p.drawPolyline(QPolygon({QPoint(3, 20), QPoint(9, 8), QPoint(15, 16), QPoint(21, 4)}));
        p.setBrush(Qt::darkGreen);
        p.drawEllipse(QPoint(3, 20), 2, 2);
        p.drawEllipse(QPoint(21, 4), 2, 2);
        break;
    case stLine:
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(4, 20, 20, 4);
        break;
    case stArc:
        p.setPen(QPen(Qt::black, 2));
        // Qt counts these angles in sixteenths of a degree: the arc starts at 30 degrees and spans
        // 120, so it ends at 150 and forms an arch.
        p.drawArc(QRect(4, 6, 16, 24), 30 * 16, 120 * 16);
        break;
    case stEllipse:
        p.setPen(QPen(Qt::black, 2));
        p.drawEllipse(QRect(4, 4, 16, 16));
        break;
    case stRectangle:
        p.setPen(QPen(Qt::black, 2));
        p.drawRect(QRect(4, 6, 16, 12));
        break;
    case stPolygon:
        p.setPen(QPen(Qt::black, 2));
        p.drawPolygon(QPolygon({QPoint(4, 18), QPoint(8, 5), QPoint(20, 8), QPoint(17, 20)}));
        break;
    case stText: {
        QFont f(QStringLiteral("Liberation Serif"));
        // A size in pixels keeps the letter within the 24 pixel picture whatever the screen's
        // resolution; a size in points would not.
        f.setPixelSize(18);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    case stGroupChoose:
    // The two group tools share the dotted frame and the line. The yellow square drawn for the
    // second one is what tells them apart.
    case stGroupProps:
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(QRect(3, 3, 18, 18));
        p.setPen(QPen(QColor(20, 40, 120), 2));
        p.drawLine(7, 16, 17, 8);
        if (tool == stGroupProps) {
            p.setBrush(Qt::yellow);
            p.drawRect(QRect(13, 13, 8, 8));
        }
        break;
    case stReorder:
        p.setBrush(Qt::lightGray);
        p.drawRect(QRect(3, 3, 12, 12));
        p.setBrush(QColor(80, 140, 220));
        p.drawRect(QRect(9, 9, 12, 12));
        break;
    case stPrintRect:
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.drawRect(QRect(3, 3, 18, 18));
        p.setPen(QPen(Qt::black, 2));
        p.drawRect(QRect(7, 9, 10, 7));
        break;
    // A code without a picture of its own gives a fully transparent icon, so a new tool needs a
    // case here to be visible.
    default:
        break;
    }
    return QIcon(pm);
}

} // namespace

// Makes the buttons through two helpers: one for plain commands and one for tools that stay
// pressed. The order of the calls is the order on the bar, and the second bar with the layer and
// sheet lists is added at the end.
void TDrawWin::buildToolBar() {
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(24, 24));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto add = [&](const QString& name, QStyle::StandardPixmap icon, const QString& caption,
                   const QString& hint, void (*handler)()) {
        QAction* a = ToolBar1->addAction(style()->standardIcon(icon), caption);
        a->setObjectName(name);
        a->setToolTip(hint);
        // As in the menus, null leaves the button for the caller to connect or to disable.
        if (handler)
            ConnectCommand(a, this, handler);
        return a;
    };
    // A tool button stays pressed while its tool is on; the click chooses
    // the tool (and presses the button again through SetToolMode).
    auto tool = [&](const char* name, const QIcon& icon, const QString& hint, int code) {
        QAction* a = ToolBar1->addAction(icon, hint);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(hint);
        a->setCheckable(true);
        // The code is captured by value, so one helper serves all tools; the drawing itself starts
        // when the editor next gets a mouse press in that mode.
        connect(a, &QAction::triggered, this, [code] { SetToolMode(code); });
        return a;
    };
    add(QStringLiteral("btnNew"), QStyle::SP_FileIcon, QStringLiteral("Новая"),
        QStringLiteral("Новая схема"), cmdNew);
    add(QStringLiteral("btnOpen"), QStyle::SP_DialogOpenButton, QStringLiteral("Открыть"),
        QStringLiteral("Открыть"), cmdOpen);
    add(QStringLiteral("btnSave"), QStyle::SP_DialogSaveButton, QStringLiteral("Сохранить"),
        QStringLiteral("Сохранить"), cmdSave);
    ToolBar1->addSeparator();
    tool("btnSelect", drawnToolIcon(stSelect), QStringLiteral("Выделить объект"), stSelect);
    tool("btnShaper", drawnToolIcon(stShaper), QStringLiteral("Переместить объект"), stShaper);
    tool("btnMove", drawnToolIcon(stGroupChoose), QStringLiteral("Групповое перемещение объектов"),
         stGroupChoose);
    tool("btnPropGroup", drawnToolIcon(stGroupProps), QStringLiteral("Групповое изменение свойств"),
         stGroupProps);
    tool("btnDrawMove", style()->standardIcon(QStyle::SP_TitleBarNormalButton),
         QStringLiteral("Перемещение схемы"), stPan);
    tool("btnForwardPlan", drawnToolIcon(stReorder), QStringLiteral("На передний план"), stReorder);
    tool("btnBranchLine", drawnToolIcon(stBranchLine), QStringLiteral("Ветвь линия"), stBranchLine);
    tool("btnBranchPolyline", drawnToolIcon(stBranchPolyline), QStringLiteral("Ветвь полилиния"),
         stBranchPolyline);
    tool("btnLine", drawnToolIcon(stLine), QStringLiteral("Линия"), stLine);
    tool("btnArc", drawnToolIcon(stArc), QStringLiteral("Дуга"), stArc);
    tool("btnElipse", drawnToolIcon(stEllipse), QStringLiteral("Круг"), stEllipse);
    tool("btnRectangle", drawnToolIcon(stRectangle), QStringLiteral("Прямоугольник"), stRectangle);
    tool("btnPolygon", drawnToolIcon(stPolygon), QStringLiteral("Полигон"), stPolygon);
    tool("btnText", drawnToolIcon(stText), QStringLiteral("Текст"), stText);
    QAction* pic =
        add(QStringLiteral("btnPic"), QStyle::SP_DirIcon, QStringLiteral("Условные обозначение"),
            QStringLiteral("Условные обозначение"), PicButtonClick);
    pic->setCheckable(true);
    ToolBar1->addSeparator();
    tool("btnZoomOut", QIcon(QPixmap(QStringLiteral(":/cursors/zoom_out.png"))),
         QStringLiteral("Уменьшить масштаб"), stZoomOut);
    add(QStringLiteral("btnViewAll"), QStyle::SP_TitleBarMaxButton, QStringLiteral("Вся схема"),
        QStringLiteral("Показать всю схему"), [] { ZoomToFit(); });
    tool("btnZoomIn", QIcon(QPixmap(QStringLiteral(":/cursors/zoom_in.png"))),
         QStringLiteral("Увеличить масштаб"), stZoomIn);
    ToolBar1->addSeparator();
    tool("btnZoomRect", QIcon(QPixmap(QStringLiteral(":/cursors/zoom_rect.png"))),
         QStringLiteral("Увеличить заданную область"), stZoomRect);
    QAction* prop = add(QStringLiteral("btnProp"), QStyle::SP_FileDialogInfoView,
                        QStringLiteral("Свойства"), QStringLiteral("Свойства объекта"), nullptr);
    prop->setCheckable(true);
    prop->setVisible(false);
    ToolBar1->addSeparator();
    add(QStringLiteral("btnPrint"), QStyle::SP_FileDialogContentsView, QStringLiteral("Печать"),
        QStringLiteral("Печать документа"), cmdPrint);
    tool("btnPrintRect", drawnToolIcon(stPrintRect), QStringLiteral("Печать части документа"),
         stPrintRect);
    ToolBar1->addSeparator();
    add(QStringLiteral("btnExtCalc"), QStyle::SP_MediaPlay, QStringLiteral("Расчет"),
        QStringLiteral("Расчет распределения воздуха"), cmdNormalRun);
    add(QStringLiteral("btnPla"), QStyle::SP_FileDialogInfoView, QStringLiteral("ПЛА"),
        QStringLiteral("Просмотр позиции ПЛА"), ShowPlaDocumentsCommand);
    QAction* data = add(QStringLiteral("btnData"), QStyle::SP_FileDialogDetailedView,
                        QStringLiteral("Данные"), QStringLiteral("Окно расчетных данных"), nullptr);
    ConnectCommand(data, this, [this] { ShowDataWindow(); });
    QAction* fanGraph =
        add(QStringLiteral("btnVenGraf"), QStyle::SP_FileIcon, QStringLiteral("График"),
            QStringLiteral("График вентилятора"), ShowSelectedFanGraph);
    // Replaces the standard icon that the helper needs as an argument.
    fanGraph->setIcon(FanGraphIcon());
    ToolBar1->addSeparator();
    add(QStringLiteral("btnPrev"), QStyle::SP_MediaSeekBackward, QStringLiteral("Предыдущий"),
        QStringLiteral("Предыдущий объект"), [] { SchemeEditor().SelectPreviousFigure(); });
    add(QStringLiteral("btnDelete"), QStyle::SP_TrashIcon, QStringLiteral("Удалить"),
        QStringLiteral("Удаление ветви"), DeleteButtonClick);
    add(QStringLiteral("btnNext"), QStyle::SP_MediaSeekForward, QStringLiteral("Следующий"),
        QStringLiteral("Следующий объект"), [] { SchemeEditor().SelectNextFigure(); });
    ToolBar1->addSeparator();
    add(QStringLiteral("btnAddExt"), QStyle::SP_FileDialogNewFolder, QStringLiteral("В расчет"),
        QStringLiteral("Добавить новую ветвь в таблицу расчета"), AddBranchToCalculationClick);
    add(QStringLiteral("btnFromExt"), QStyle::SP_FileDialogBack, QStringLiteral("Наименования"),
        QStringLiteral("Копировать наименования из таблицы"), CopyNameFromTableClick);
    ToolBar1->addSeparator();
    add(QStringLiteral("btnZamSt"), QStyle::SP_FileDialogListView, QStringLiteral("Замеры"),
        QStringLiteral("Замеры"), nullptr)
        ->setEnabled(false);
    add(QStringLiteral("btnAddBase"), QStyle::SP_DriveHDIcon, QStringLiteral("В базу"),
        QStringLiteral("Добавить в базу"), nullptr)
        ->setEnabled(false);
    ToolBar1->addSeparator();
    add(QStringLiteral("btnImage"), QStyle::SP_DesktopIcon, QStringLiteral("Картинка"),
        QStringLiteral("Вывод картинки выделенного объекта"), ShowFigurePhoto);
    QAction* clip =
        add(QStringLiteral("btnClipboard"), QStyle::SP_FileLinkIcon, QStringLiteral("В буфер"),
            QStringLiteral("Копировать схему в буфер"), nullptr);
    ConnectCommand(clip, this,
                   [this] { QGuiApplication::clipboard()->setPixmap(PaintBox1->grab()); });
    QAction* plan = add(QStringLiteral("btnSx2D"), QStyle::SP_ArrowBack, QStringLiteral("2D"),
                        QStringLiteral("2D cхема"), nullptr);
    // The window opens in the plan, so the way back to it starts disabled. UpdateSpatialControls
    // then keeps one of the two buttons enabled.
    plan->setEnabled(false);
    ConnectCommand(plan, this, [this] { ShowPlan(); });
    QAction* space = add(QStringLiteral("btnSx3D"), QStyle::SP_ArrowForward, QStringLiteral("3D"),
                         QStringLiteral("3D схема"), nullptr);
    ConnectCommand(space, this, [this] { ShowSpatial(); });
    add(QStringLiteral("btnNavigator"), QStyle::SP_DesktopIcon, QStringLiteral("Обзор"),
        QStringLiteral("Обзор"), [] { ShowNavigator(); });
    // No hint until a fire has been computed; the fire sets it. Without a
    // caption, so that no text stands in for the missing hint.
    QAction* fire = add(QStringLiteral("btnFire"), QStyle::SP_MessageBoxWarning, QString(),
                        QString(), RepeatFireCalculation);
    fire->setIcon(FireButtonIcon());
    // The module buttons sit at the right end of the tool bar.
    auto* spacer = new QWidget(ToolBar1);
    // An empty widget that takes all spare width pushes whatever is added after it to the right
    // end.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolBar1->addWidget(spacer);
    QAction* oz = ToolBar1->addAction(QStringLiteral("OZ"));
    oz->setObjectName(QStringLiteral("btnPerspectivaOz"));
    oz->setToolTip(QStringLiteral("Вентиляция очистных забоев"));
    ConnectCommand(oz, this, [] { VentOzApp1_Show(); });
    QAction* pv = ToolBar1->addAction(QStringLiteral("PV"));
    pv->setObjectName(QStringLiteral("btnPerspectivaPv"));
    pv->setToolTip(QStringLiteral("Вентиляция подготовительных забоев"));
    ConnectCommand(pv, this, [] { showHeadingWindow(); });
    // Gives the button widgets names made from their actions, such as "btnNewButton" for "btnNew".
    // The loop has to stay behind the last addition to this bar, or later buttons would get no
    // name.
    for (QAction* a : ToolBar1->actions())
        if (QWidget* w = ToolBar1->widgetForAction(a))
            w->setObjectName(a->objectName() + QStringLiteral("Button"));

    ToolBarWay = addToolBar(QStringLiteral("ToolBarWay"));
    ToolBarWay->setObjectName(QStringLiteral("ToolBarWay"));
    ToolBarWay->setMovable(false);
    Label1 = new QLabel(QStringLiteral(" Схема "), ToolBarWay);
    Label1->setObjectName(QStringLiteral("Label1"));
    ToolBarWay->addWidget(Label1);
    ToolBarWay->addWidget(new QLabel(QStringLiteral(" Слой: "), ToolBarWay));
    cbLayer = new QComboBox(ToolBarWay);
    cbLayer->setObjectName(QStringLiteral("cbLayer"));
    cbLayer->setMinimumWidth(160);
    ToolBarWay->addWidget(cbLayer);
    ComboBox2 = new QComboBox(ToolBarWay);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItem(QStringLiteral("Формат"));
    // Counts down from 4 to 0 with two entries for each size, so ten formats follow the heading,
    // from "А4 -книга" to "А0 -альбом".
    for (int n = 4; n >= 0; --n)
        ComboBox2->addItems(
            {QStringLiteral("А%1 -книга").arg(n), QStringLiteral("А%1 -альбом").arg(n)});
    ToolBarWay->addWidget(ComboBox2);
    // activated comes from a choice by the user and not from a change by the program. The text of
    // the entry is what is passed on, so the spelling of the entries above is part of the
    // agreement with FitSchemeToSheet.
    connect(ComboBox2, &QComboBox::activated, this,
            [this] { FitSchemeToSheet(ComboBox2->currentText()); });
}

// Searches the whole tree of objects below the window, including the data window it owns, so
// action names have to be unique there. An unknown name gives null; Checked and SetChecked allow
// for it, while UpdateSpatialControls uses the result directly.
QAction* TDrawWin::Item(const QString& name) const {
    return findChild<QAction*>(name);
}

bool TDrawWin::Checked(const QString& name) const {
    const QAction* a = Item(name);
    // An unknown name reads as not checked, so a misspelt name shows up as a switch that stays
    // off.
    return a && a->isChecked();
}

void TDrawWin::SetChecked(const QString& name, bool on) {
    // An unknown name is passed over without a word.
    if (QAction* a = Item(name))
        a->setChecked(on);
}

// Gives both windows a title from the program's title and the document's name. With an open file
// the main one reads as the title, " - " and the name; without one the dash is left out too.
void TDrawWin::UpdateCaptions() {
    const QString title = GetTitle();
    const QString name = CurrentDocumentFile;
    setWindowTitle(name.isEmpty() ? title : title + QStringLiteral(" - ") + name);
    // The constructor calls this before the data window exists, so InitSchemeWindow calls it again
    // afterwards to give that window its title.
    if (RVForm)
        RVForm->setWindowTitle(title + QStringLiteral(".Расчетные данные") +
                               (name.isEmpty() ? QString() : QStringLiteral(" - ") + name));
}

void TDrawWin::closeEvent(QCloseEvent* event) {
    // What is typed into the grids first, then the scheme, then every report
    // window with edits, the legend editor and the heading window; a refused
    // text or a Cancel in any question keeps the program open.
    if (!TakeGridEditInProgress() || !QueryCloseScheme() || !CloseReportWindows() ||
        !CloseLegendEditor() || !askHeadingWindowSave()) {
        // The questions are joined so that the first refusal ends them: after a Cancel for the
        // scheme the later windows are not asked. Nothing has been stored or taken off at this
        // point, so the program goes on as before.
        event->ignore();
        return;
    }
    // Set only once closing is certain. From here changeEvent no longer refreshes and eventFilter
    // no longer holds up clicks for an open cell, even if windows are activated while others
    // close.
    m_closing = true;
    qApp->removeEventFilter(this);
    // The settings are read off the windows while both still stand; after that the data window is
    // closed.
    SaveSchemeWindowSettings(SchemeRegistry);
    if (RVForm) {
        RVForm->SaveGridSettings(SchemeRegistry);
        RVForm->close();
    }
    event->accept();
}

void TDrawWin::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The same event comes when the window loses activity, so the state is asked as well. While
    // closing, a refresh would work on windows that are going away.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || m_closing)
        return;
    try {
        // Coming back from another window (a report, the data window) shows
        // what the grids hold now, with the flows the scheme showed.
        RefreshResultsOnScheme();
        TGCollFigure* d = doc();
        // Coming back from the node page of the data window shows its node,
        // when the user chose another one there than the scheme shows (a
        // node clicked on the scheme turns that page to itself).
        if (d && RVForm && RVForm->ActivePage() == rvpNodes && RVForm->CurrentNode() != 0) {
            const int32_t node = RVForm->CurrentNode();
            // SelectedNode is a position in the node list, while CurrentNode is a node's number.
            // The position is checked first and then turned into a number for the comparison.
            const bool shown =
                d->Nodes.IsValid(d->SelectedNode) && d->Nodes.Items[d->SelectedNode].Number == node;
            // Centring only when the node differs keeps the view where the user left it on each
            // plain return to the window.
            if (!shown)
                d->CenterOnNode(node, Checked(QStringLiteral("MsxAll")));
        }
        RedrawAndRefresh();
    } catch (...) {
        AddLogLine(QStringLiteral("Произошла ошибка при активации окна"));
    }
}

void TDrawWin::keyPressEvent(QKeyEvent* event) {
    QWidget* focus = QApplication::focusWidget();
    // True for the two tables and for anything inside them, such as an open cell editor. The keys
    // below then belong to the text or the cell and not to the scheme.
    const bool grids = focus && (focus == DataGrid || focus == PropGrid ||
                                 DataGrid->isAncestorOf(focus) || PropGrid->isAncestorOf(focus));
    switch (event->key()) {
    case Qt::Key_Escape:
        // Handled before the grids are considered, so Escape reaches the scheme command wherever
        // in the window the key was left unused.
        EscapeCommand();
        return;
    case Qt::Key_Delete:
        // Without this test, pressing Delete in a cell could delete the figure selected on the
        // scheme.
        if (!grids) {
            DeleteButtonClick();
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!grids) {
            // Qt numbers these keys one after another in the order Left, Up, Right, Down, so the
            // difference from Left runs from 0 to 3. Up gives 1 and the code 2, Right gives 2 and
            // the code 1.
            static const int kDir[4] = {0, 2, 1, 3}; // Left, Up, Right, Down
            ScrollSchemeView(kDir[event->key() - Qt::Key_Left], false);
            return;
        }
        break;
    default:
        break;
    }
    QMainWindow::keyPressEvent(event);
}

// Watches the events of the whole program for two purposes: to take an open cell text before the
// user's next action, and to turn the wheel into line steps in the data window. Returning true
// swallows the event, false lets it go on.
bool TDrawWin::eventFilter(QObject* watched, QEvent* event) {
    // A text typed into a cell of the left panel's grids is taken before
    // anything else the user does acts: a click anywhere in the program
    // outside the cell's editor (another cell, the other page, the scheme,
    // a tool button, a menu, another window), a shortcut, a menu's Enter.
    // Refused, it stops what the user did.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Shortcut:
    // Ordinary keys have to pass, since they may be the typing itself. A key press counts as an
    // action only when it is sent to a menu or the menu bar.
    case QEvent::KeyPress:
        // Mouse and keys count where they reach a widget (the window system's
        // window passes them on); a shortcut reaches its action.
        if (m_closing || (event->type() != QEvent::Shortcut && !watched->isWidgetType()) ||
            (event->type() == QEvent::KeyPress && !qobject_cast<QMenu*>(watched) &&
             !qobject_cast<QMenuBar*>(watched)))
            break;
        // The data window's cell is settled first. A click within the open editor itself is part
        // of the editing and is let through; a refused text stops the event here.
        if (RVForm && RVForm->EditInProgress() && !RVForm->IsCellEditor(watched) &&
            !RVForm->TakeEditInProgress())
            return true;
        // Nothing is open in the left panel, or the event goes to the open editor: in both cases
        // there is nothing to take.
        if (!GridEditInProgress() || IsGridCellEditor(watched))
            break;
        // On a refusal the open menus are closed, innermost first. The loop stops after eight, so
        // a popup that does not close cannot hold the program here.
        if (!TakeGridEditInProgress()) {
            // The menu the user went through closes with the refusal.
            for (int i = 0; i < 8 && QApplication::activePopupWidget(); ++i)
                QApplication::activePopupWidget()->close();
            return true;
        }
        // The text was accepted, so the event goes on and the click or command has its usual
        // effect.
        break;
    default:
        break;
    }
    // In the data window a wheel notch moves the grid one line, as the
    // arrow keys do.
    if (event->type() == QEvent::Wheel && RVForm) {
        // The filter also gets events of objects that are not widgets, such as the window system's
        // window; the cast gives null for them.
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->window() == RVForm) {
            const int dy = static_cast<QWheelEvent*>(event)->angleDelta().y();
            // A sideways turn has no vertical part and is left to the widget.
            if (dy == 0)
                return false;
            // The widget with the focus gets the step, as with the arrow keys. If the focus is
            // outside the data window, the widget under the pointer takes its place.
            QWidget* target = QApplication::focusWidget();
            if (!target || target->window() != RVForm)
                target = w;
            // The focus or the pointer may be on a part inside a grid, such as its viewport. The
            // search goes up to the nearest item view, and without one the target stays as it was.
            for (QWidget* p = target; p; p = p->parentWidget())
                if (qobject_cast<QAbstractItemView*>(p)) {
                    target = p;
                    break;
                }
            // One event makes one line whatever its size: 120 and 360 both give a single Up, and a
            // negative delta gives a single Down.
            QKeyEvent press(QEvent::KeyPress, dy > 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
            // Delivered before the call returns, so a local event object will do. It passes
            // through this filter again, where a key press not sent to a menu goes straight on.
            QApplication::sendEvent(target, &press);
            // The wheel event ends here, or the grid would scroll by itself on top of the step.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TDrawWin::onAngleBar(bool xAxis, int value) {
    // The bars also report changes made while the plan is shown; the angles must not move then.
    if (!SpatialViewOn())
        return;
    (xAxis ? AngleX : AngleZ) = value;
    setToolTip(
        (xAxis ? QStringLiteral("Угол вокруг оси X ") : QStringLiteral("Угол вокруг оси Z ")) +
        QString::number(value));
    // The angle is stored before this call because the call takes no arguments. The text it
    // returns goes into the last panel, which UpdateSpatialControls clears on the way back to the
    // plan.
    StatusPanels[3]->setText(RotateSpatialView());
}

bool TDrawWin::ShowSpatial() {
    // The vertical bar gives the angle about X and the horizontal one the angle about Z. On a
    // refusal the controls are left as they were, and the caller learns of it by false.
    if (!EnterSpatialView(ScrollBar3dX->value(), ScrollBar3dZ->value()))
        return false;
    UpdateSpatialControls();
    return true;
}

bool TDrawWin::ShowPlan() {
    // If the spatial view cannot be left, the angle bars stay on show, so the controls go on
    // matching the view.
    if (!LeaveSpatialView())
        return false;
    UpdateSpatialControls();
    return true;
}

void TDrawWin::UpdateSpatialControls() {
    const bool spatial = SpatialViewOn();
    // Asks whether the bar was shown within this window, which holds even while the window itself
    // is hidden. The hint and the panel are thus cleared only when the spatial view has just
    // ended, and the test has to stand before the bars are hidden below.
    if (!spatial && ScrollBar3dX->isVisibleTo(this)) {
        setToolTip(QString());
        StatusPanels[3]->clear();
    }
    Label1->setText(spatial ? QStringLiteral("План горных работ") : QStringLiteral(" Схема "));
    // The two buttons are enabled in turn, so the one for the view already shown cannot be
    // pressed.
    Item(QStringLiteral("btnSx2D"))->setEnabled(spatial);
    Item(QStringLiteral("btnSx3D"))->setEnabled(!spatial);
    ScrollBar3dX->setVisible(spatial);
    ScrollBar3dZ->setVisible(spatial);
}

// Switches the scheme to one of the five kinds: stores the number, applies the view, sets the menu
// checks, works out the visible figures and redraws. It is the counterpart of ShowAllObjects, and
// the two undo each other's checks.
void TDrawWin::SetSchemeKind(int kind) {
    static const char* const kKinds[5] = {"MsxRasch", "MsxVent", "MsxPLA", "MsxPPog", "MsxN4"};
    // Kinds run from 0 to 4; any other number, or no scene, leaves the window and the scheme as
    // they were.
    if (!Scene || kind < 0 || kind > 4)
        return;
    // The scheme file keeps the kind shown: another kind marks the scheme.
    const QByteArray saved = SchemeSaveBytes();
    Scene->SchemeType = kind;
    ShowSchemeView(kind);
    // Sets all five checks, so exactly one is on afterwards. This also restores the check of an
    // item that the click itself has just turned off because it was already chosen.
    for (int k = 0; k < 5; ++k)
        SetChecked(QString::fromLatin1(kKinds[k]), k == kind);
    SetChecked(QStringLiteral("MsxAll"), false);
    // The menu check and this variable hold the same choice for different readers, so they are
    // changed together here and in ShowAllObjects.
    ShowAllFigures = false;
    SetResultView(0);
    TGCollFigure* d = doc();
    if (d && kind == 2) {
        ShowSchemeView(kind);
        // For kind 2 the positions are switched on whatever the stored view says. It is written
        // after the view has been applied, so that applying the view does not undo it.
        d->ShowPlaPositions = 1;
    }
    if (d)
        d->UpdateVisibleList(false, kind);
    // Stands behind the last change to the document, so the comparison covers the kind, the view
    // and the positions together.
    MarkSchemeIfSavedChanged(saved);
    RefreshPropertyGrid();
    RedrawScheme();
    SetViewStatusText(QColor(Qt::black), SchemeKindName(kind));
}

// Shows the figures of every kind at once. The number of the kind in the scene is left alone, and
// no comparison of the saved form is made here.
void TDrawWin::ShowAllObjects() {
    static const char* const kKinds[5] = {"MsxRasch", "MsxVent", "MsxPLA", "MsxPPog", "MsxN4"};
    SetChecked(QStringLiteral("MsxAll"), true);
    ShowAllFigures = true;
    // None of the kinds is marked while all objects are shown, so the menu shows one of the two
    // states and not a mix.
    for (const char* k : kKinds)
        SetChecked(QString::fromLatin1(k), false);
    SetResultView(0);
    // A document exists only within a scene, so the scene may be used here without a test of its
    // own.
    if (TGCollFigure* d = doc())
        d->UpdateVisibleList(true, Scene->SchemeType);
    RedrawScheme();
    SetViewStatusText(QColor(Qt::black), QStringLiteral("Все объекты"));
}

namespace {

// The items of a rebuilt submenu; the window owns them.
void clearSubmenu(QMenu* menu) {
    if (!menu)
        return;
    // The items are made with the window as their parent, so clearing the menu takes them out but
    // does not free them. The list is copied first so that they can still be reached, and they are
    // freed later from the event loop, as one of them may be running its handler.
    const QList<QAction*> items = menu->actions();
    menu->clear();
    for (QAction* a : items)
        if (a->parent() != menu)
            a->deleteLater();
}

// Toggles the item tagged tag, then gives every entry its item's check.
template <typename SetFlag> void applySubmenuChecks(QMenu* menu, int tag, SetFlag setFlag) {
    if (!menu)
        return;
    const QList<QAction*> items = menu->actions();
    // Compares the tag and not the position in the menu: nameless entries are left out of the
    // menu, so the second item may well stand for table entry 3.
    for (QAction* a : items)
        if (a->data().toInt() == tag)
            a->setChecked(!a->isChecked());
    // All flags are written from the checks, not just the clicked one. With entries 0, 1 and 3
    // checked and a click on 1, the calls give 1, 0 and 1, so the table ends up matching the menu.
    for (QAction* a : items)
        setFlag(a->data().toInt(), a->isChecked() ? 1 : 0);
}

} // namespace

void TDrawWin::UpdateTypeMenu() {
    // Emptied before the tests below, so a scheme with nothing to choose from does not keep the
    // items of the previous one.
    clearSubmenu(m_types);
    const TGCollFigure* d = doc();
    // A single working type gives nothing to choose between.
    if (!m_types || !d || d->TipV.Count() <= 1)
        return;
    for (int i = 0; i < d->TipV.Count(); ++i) {
        // The nameless entry stands for "no type": nothing to switch.
        if (d->TipV.Items[i].Name.trimmed().isEmpty())
            continue;
        auto* a = new QAction(d->TipV.Items[i].Name, this);
        a->setCheckable(true);
        a->setChecked(d->TipV.Items[i].Visible != 0);
        // The index in the table serves as the tag that the click looks for. It holds only as long
        // as the table keeps its order, so the menu has to be built anew after the table changes.
        a->setData(i);
        // The click handler toggles the check itself.
        ConnectCommand(a, this, [this, a, i] {
            // The click has already flipped the check, and applySubmenuChecks will flip it again,
            // so it is first put back. A checked item goes off by the click, on here and off in
            // the handler: one change in all.
            a->setChecked(!a->isChecked());
            TypeItemClick(i);
        });
        m_types->addAction(a);
    }
}

void TDrawWin::UpdateSeamMenu() {
    clearSubmenu(m_seams);
    const TGCollFigure* d = doc();
    // One seam is enough to fill this menu, unlike the types, where the menu stays empty until
    // there are two.
    if (!m_seams || !d || d->Plast.Count() < 1)
        return;
    for (int i = 0; i < d->Plast.Count(); ++i) {
        if (d->Plast.Items[i].Name.trimmed().isEmpty())
            continue;
        auto* a = new QAction(d->Plast.Items[i].Name, this);
        a->setCheckable(true);
        // The check starts from the flag kept in the document; a click later writes it back
        // through SeamItemClick.
        a->setChecked(d->Plast.Items[i].Flag != 0);
        a->setData(i);
        // The click handler toggles the check itself.
        ConnectCommand(a, this, [this, a, i] {
            // Puts back the flip made by the click, so that the handler's own flip is the one that
            // counts, as with the types.
            a->setChecked(!a->isChecked());
            SeamItemClick(i);
        });
        m_seams->addAction(a);
    }
}

void TDrawWin::TypeItemClick(int tag) {
    TGCollFigure* d = doc();
    if (!d)
        return;
    // The scheme file keeps which working types and seams are shown.
    const QByteArray saved = SchemeSaveBytes();
    // The check is flipped and the flags written between taking the saved bytes and comparing
    // them; moving either step would lose the mark for saving.
    applySubmenuChecks(m_types, tag, [d](int i, uint8_t on) { d->TipV.SetFlag(i, on); });
    MarkSchemeIfSavedChanged(saved);
    RedrawScheme();
}

void TDrawWin::SeamItemClick(int tag) {
    TGCollFigure* d = doc();
    if (!d)
        return;
    const QByteArray saved = SchemeSaveBytes();
    applySubmenuChecks(m_seams, tag, [d](int i, uint8_t on) {
        // The flag is written straight into the array, so the tag is checked against the present
        // number of seams before it is used.
        if (i >= 0 && i < d->Plast.Count())
            d->Plast.Items[i].Flag = on;
    });
    MarkSchemeIfSavedChanged(saved);
    RedrawScheme();
}

void TDrawWin::ShowDataWindow() {
    if (!RVForm)
        return;
    // A minimised window comes back as it was before (maximised included).
    if (RVForm->isMinimized())
        RVForm->setWindowState(RVForm->windowState() & ~Qt::WindowMinimized);
    // Showing alone would leave an already open window behind the scheme, so it is also raised and
    // given the focus.
    RVForm->show();
    RVForm->raise();
    RVForm->activateWindow();
}

void TDrawWin::ShowDataPage(int page) {
    if (!RVForm)
        return;
    // The page is turned before the window appears, so the user does not see the former page
    // first.
    RVForm->SetActivePage(page);
    ShowDataWindow();
}

void TDrawWin::SyncScrollBars() {
    // The extent is a pass over every figure and its labels: once for both.
    TSchemeBarState states[2];
    SchemeBarStates(states[0], states[1]);
    for (QScrollBar* bar : {ScrollBar1, ScrollBar2}) {
        // A bar whose thumb the user is holding is left alone, since a new range or value would
        // pull the thumb from under the pointer.
        if (!bar || bar->isSliderDown())
            continue;
        const TSchemeBarState& st = states[bar == ScrollBar1 ? 0 : 1];
        // Holds back the bar's signals until the end of the loop step, so that matching the bar to
        // the view is not taken for a change by the user.
        const QSignalBlocker quiet(bar);
        // Range first, then the value, which would otherwise be cut to the former range.
        bar->setRange(0, st.Maximum);
        bar->setPageStep(st.Page);
        // A tenth of the page: a page of 100 gives 10, while a page of 5 would give 0 and is
        // raised to 1 so that the arrows still move the view.
        bar->setSingleStep(std::max(1, st.Page / 10));
        bar->setValue(st.Value);
    }
}

void TDrawWin::ShowPropertyPanel() {
    PageBook->setCurrentIndex(0);
    // A size of 0 means the user has folded the pane away. It gets its starting width back from
    // the scheme's share: 0 and 1139 become 217 and 922, with at least 100 asked for the scheme. A
    // pane that is open keeps its width.
    const QList<int> sizes = spLeft->sizes();
    if (sizes.size() == 2 && sizes[0] == 0)
        spLeft->setSizes({217, std::max(100, sizes[1] - 217)});
}

void TDrawWin::RebuildFavouritesMenu() {
    if (!m_favourites)
        return;
    // The first three entries, add, remove and the separator, are fixed. What follows from index 3
    // on are paths from an earlier build and is replaced.
    const QList<QAction*> items = m_favourites->actions();
    for (int i = 3; i < items.size(); ++i) {
        m_favourites->removeAction(items[i]);
        // Freed later from the event loop, because the rebuild may have been started by a command
        // of this very menu.
        items[i]->deleteLater();
    }
    for (const QString& path : Favourites) {
        QAction* a = m_favourites->addAction(path);
        // The path is captured by value, so the item keeps opening its file even when the list is
        // changed afterwards.
        ConnectCommand(a, this, [this, path] { OpenFavourite(path); });
    }
}

void TDrawWin::OpenFavourite(const QString& path) {
    OpenFavouriteCommand(path);
}

void TDrawWin::AddFavourite(const QString& path) {
    // An empty path or one already in the list changes nothing and writes nothing; the comparison
    // is by the exact text.
    if (path.isEmpty() || Favourites.contains(path))
        return;
    Favourites << path;
    RebuildFavouritesMenu();
    // Kept at once, so that a crash or a killed session does not lose it.
    SaveFavourites(SchemeRegistry);
}

void TDrawWin::RemoveFavourite(const QString& path) {
    const int i = int(Favourites.indexOf(path));
    // A document that is not among the favourites gives -1, and neither the menu nor the settings
    // are touched.
    if (i < 0)
        return;
    Favourites.removeAt(i);
    RebuildFavouritesMenu();
    // Stored at once, like an addition, so a removed path does not come back after a session that
    // ended badly.
    SaveFavourites(SchemeRegistry);
}

// ---- start-up ----------------------------------------------------------------------

void InitSchemeWindow() {
    // Finishes the start-up once the window exists: the editor and its hooks, the texts and menus
    // that depend on the document, the data window with its hooks, and last the places of both
    // windows. Without a window there is nothing to do.
    if (!DrawWin)
        return;
    try {
        // Comes first because the hooks, the tool mode and the visible figures set below all work
        // on the editor and the scheme.
        InitSchemeEditor();
        // The header and the goaf's figure say when the data changed since
        // their results.
        ForgetResultTexts();
        // From now on a change of the data refreshes the result texts; the destructor takes the
        // hook away again.
        DataChangedHook = RefreshResultTexts;
        InstallSchemeEditorHooks();
        InstallPropertyGrids();
        // Goes through the same call as a click on the tool, so the select button is pressed from
        // the start.
        SetToolMode(stSelect);
        UpdateVisibleFigures();
        if (Scene) {
            SetViewStatusText(QColor(Qt::black), DrawWin->Checked(QStringLiteral("MsxAll"))
                                                     ? QStringLiteral("Все объекты")
                                                     : SchemeKindName(Scene->SchemeType));
        }
        // The document is in place by now; the constructor left both submenus empty.
        DrawWin->UpdateTypeMenu();
        DrawWin->UpdateSeamMenu();
        ReadCalcSettings(SchemeRegistry);
        // The data window is a window of its own that the scheme window owns.
        auto* rv = new TRVForm(DrawWin);
        // The pages with their grids have to exist before the stored widths and fonts can be
        // applied to them by the next call.
        rv->BuildRuntimePages();
        rv->LoadGridSettings(SchemeRegistry);
        // Log lines go to the data window's list as well, until the destructor of the scheme
        // window ends this.
        SetSecondLogList(rv->lbLogger);
        // With this hook the button in the data window starts the same run as the menu and the
        // tool bar, instead of the window's own run.
        rv->Hooks.RunAirDistribution = [] { return RunNormalAirDistributionCommand(); };
        rv->Hooks.RefreshPropertyGrid = [] { RefreshPropertyGrid(); };
        rv->Hooks.RedrawScheme = [] { RedrawScheme(); };
        InstallFanHooks(*rv);
        InstallDataCommandHooks(*rv);
        // Asks for the check at the moment of the call and not once at the start, so the data
        // window follows later changes. With the window gone the answer is false.
        rv->Hooks.ShowAllFigures = [] {
            return DrawWin && DrawWin->Checked(QStringLiteral("MsxAll"));
        };
        rv->Hooks.ShowSchemeWindow = [] {
            if (!DrawWin)
                return;
            DrawWin->show();
            DrawWin->raise();
            DrawWin->activateWindow();
        };
        // Put on the application and not on one widget, since a click anywhere in the program has
        // to settle an open cell first. closeEvent and the destructor take it off.
        qApp->installEventFilter(DrawWin);
        // Repeats the call of the constructor, now that the data window is there to get its title.
        DrawWin->UpdateCaptions();
        // Maximised; where nothing maximises windows it still fills the screen.
        DrawWin->setGeometry(ScreenWorkArea(DrawWin));
        DrawWin->showMaximized();
        // Beside the scheme, unless the settings gave it a place of its own:
        // half a large screen, more of a small one, so that its pages have
        // room. The place is the program's for this screen: a save keeps it
        // only once the user moved or sized the window.
        if (!rv->GeometryLoaded || rv->pos() == QPoint(0, 0)) {
            const QRect screen = ScreenWorkArea(DrawWin);
            // The smallest of three limits. A screen 1920 wide gives 960 for half and is held to
            // 900; one of 1366 gives 683, raised to 760; one of 600 leaves 584, so the window
            // still fits.
            const int w = std::min(
                {900, std::max(screen.width() / 2, 760), std::max(200, screen.width() - 16)});
            // A screen 1080 high leaves 920 and gives the full 660; one of 768 leaves 608. The
            // room kept back covers the 120 above the window and a margin of 40 below.
            const int h = std::min(660, std::max(200, screen.height() - 160));
            // Set against the right edge with a gap of 8, which leaves the left part of the scheme
            // in view.
            rv->setGeometry(screen.right() - w - 8, screen.top() + 120, w, h);
            MarkPlacedForScreen(rv);
        }
        // Shown once the scheme window has been laid out, so that it lies
        // above it.
        QTimer::singleShot(0, rv, [rv] {
            rv->show();
            rv->raise();
        });
        // Starts in the normal view, in step with the item that buildMenus checks.
        SetResultView(0);
    } catch (...) {
        // An exception in any step ends the start-up here with a message. The steps before it stay
        // in effect, and the ones after it are not made up later.
        ShowMsgSafe(QStringLiteral("Произошла ошибка при инициализации окна."));
    }
}
