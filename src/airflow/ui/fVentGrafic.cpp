/*
 * Renders a fan curve into an image that a dialog shows in a label, and offers the ways into that
 * dialog. Each way first packs its numbers or texts into a TFanGraphData, which DrawGraph keeps so
 * that the picture can be rendered again whenever the window changes size. Single fans and grid
 * rows share one modeless window through the global GraficForm, while the group and list calls run
 * a separate modal window on the stack. The modeless window can be bound to a grid and a fan
 * number, and a later refresh uses that binding to find the fan's row again.
 */
#include "fVentGrafic.h"

#include "AFormGeometryWidget.h"
#include "AStringGrid.h"
#include "ASystem.h"
#include "AUIConstants.h"
#include "AUtils.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

TGraficForm* GraficForm = nullptr;

TGraficForm::TGraficForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("GraficForm"));
    setWindowTitle(QStringLiteral("График работы вентилятора"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // With the size hint ignored, the pixmap set by redraw does not dictate the size of the label,
    // so the window can still be made smaller than the last picture.
    Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    Image1->setMinimumSize(120, 120);
    // QLabel has no double-click signal, so eventFilter catches the event for it.
    Image1->installEventFilter(this);
    layout->addWidget(Image1, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(6, 4, 6, 4);
    BitBtn1 = new QPushButton(QStringLiteral("В буфер"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(QStringLiteral("Следующая"), Panel1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    row->addWidget(BitBtn1);
    row->addWidget(BitBtn2);
    row->addStretch(1);
    layout->addWidget(Panel1);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    // Comes last because it hides BitBtn2, which must exist by then.
    InitGraph();
}

TGraficForm::~TGraficForm() {
    // Modal windows run this destructor too; the comparison keeps them from clearing the pointer
    // to the modeless one.
    if (GraficForm == this)
        GraficForm = nullptr;
}

void TGraficForm::InitGraph() {
    // The curves with their labelled points and the scale need room.
    setGeometry(10, 10, 640, 560);
    BitBtn2->hide();
    m_next = 0;
}

TFanGraphResult TGraficForm::redraw() {
    // At least 1 x 1, because a QImage with a zero side is null and cannot be painted on.
    const QSize size = Image1->size().expandedTo(QSize(1, 1));
    m_picture = QImage(size, QImage::Format_RGB32);
    m_picture.fill(Qt::white);
    TFanGraphResult r = TFanGraphResult::Nothing;
    if (m_hasGraph) {
        // The painter lives in this block, so it has finished with the image before the image is
        // turned into a pixmap below.
        QPainter p(&m_picture);
        r = DrawFanCharacteristic(p, size, m_graph);
    }
    Image1->setPixmap(QPixmap::fromImage(m_picture));
    return r;
}

TFanGraphResult TGraficForm::DrawGraph(const TFanGraphData& graph) {
    m_graph = graph;
    m_hasGraph = true;
    // Laid out first, so that the picture fills the window it will have.
    if (layout())
        layout()->activate();
    const TFanGraphResult r = redraw();
    // The message belongs here and not in redraw, which also runs on each resize and show and
    // would repeat it.
    if (r == TFanGraphResult::BadCoefA && graph.Heading)
        ShowMsg(QStringLiteral("Неверный коэффициент А"));
    return r;
}

void TGraficForm::ClearGraph() {
    m_hasGraph = false;
    m_graph = {};
    redraw();
}

void TGraficForm::SetGraphList(const TVentGrafics& list) {
    // Draws nothing by itself: a BitBtn2Click has to follow to show the first graph.
    m_list = list;
    m_next = 0;
}

void TGraficForm::BitBtn1Click() {
    QGuiApplication::clipboard()->setImage(m_picture);
    ShowMsg(QStringLiteral("График помещен в буфер обмена"));
}

void TGraficForm::BitBtn2Click() {
    // With three graphs the index runs 0, 1, 2 and stops at 3, where further clicks leave the last
    // graph on screen. With an empty list, as when SetGraphList was not called, a double click
    // does nothing.
    if (m_next < 0 || m_next >= m_list.size())
        return;
    DrawGraph(FanGraphFromVentGrafic(m_list[m_next]));
    ++m_next;
}

void TGraficForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Insert && (event->modifiers() & Qt::ControlModifier)) {
        BitBtn1Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TGraficForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    redraw();
}

void TGraficForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    redraw();
}

bool TGraficForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image1 && event->type() == QEvent::MouseButtonDblClick) {
        BitBtn2Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TGraficForm::saveGeometry() {
    // Closing can pass through both closeEvent and done, as QDialog's own close handling calls
    // reject; the flag lets the place be written once.
    if (Settings && !m_saved) {
        SaveFormGeometry(this, Settings);
        m_saved = true;
    }
}

void TGraficForm::closeEvent(QCloseEvent* event) {
    saveGeometry();
    QDialog::closeEvent(event);
}

void TGraficForm::done(int r) {
    saveGeometry();
    QDialog::done(r);
}

// ---------------------------------------------------------------- callers

namespace {

// Unreadable text becomes 0. For coefficient A that is not below 0, so drawInto leaves the picture
// blank.
double number(const QString& text) {
    return TextToFloatDef(text, 0.0);
}

// Modal heading-style window over the owner; the place restored from and
// saved to the settings.
void runModal(QWidget* owner, TAbstractSettings* settings,
              const std::function<void(TGraficForm&)>& fill) {
    TGraficForm form(owner);
    form.Settings = settings;
    // Restored after the constructor has set the default place and before fill draws, so the saved
    // place wins.
    if (settings)
        LoadFormGeometry(&form, settings);
    form.BitBtn2->show();
    fill(form);
    form.exec();
}

} // namespace

namespace {

// The numbers come in the order Hw, Qw, C, B, A. All are doubles, so a swapped pair compiles
// without complaint.
TFanGraphData fanGraphData(const QString& fanType, const QString& caption,
                           const QVector<QPoint>& points, int heading, int unitsFactor, double Hw,
                           double Qw, double C, double B, double A) {
    TFanGraphData g;
    g.FanType = fanType;
    g.Caption = caption;
    g.Points = points;
    g.Heading = heading != 0;
    g.A = A;
    g.B = B;
    g.C = C;
    g.Qw = Qw;
    g.Hw = Hw;
    if (unitsFactor != 0) {
        // The grid's flow is in the user's units; a row without a computed
        // flow has no working point.
        g.Grid = true;
        g.Hw = std::fabs(Hw);
        // A flow of -1800 with factor 60 gives 30. With factor 0 this block is skipped and both
        // values keep their sign and units.
        g.Qw = std::fabs(Qw / unitsFactor);
    }
    return g;
}

// The graph into the window; a non-negative A leaves it blank (with the
// message when asked).
void drawInto(TGraficForm& form, const TFanGraphData& g, bool say) {
    // Written as a negation so that NaN is turned away along with zero and positive values.
    // Clearing first keeps the previous fan's curve from staying under the new request.
    if (!(g.A < 0)) {
        form.ClearGraph();
        if (say)
            ShowMsg(QStringLiteral("Коэффициент А должен быть меньше 0"));
    } else {
        form.DrawGraph(g);
    }
}

TFanGraphData rowGraphData(const TAStringGrid& fans, int row, int unitsFactor, bool pointEarlier) {
    // Columns are read from 7 down to 3 to match the parameter order: pressure, flow, C, B, A.
    // Heading is 0, so DrawGraph's own message about A does not apply to grid rows.
    TFanGraphData g = fanGraphData(
        fans.Cells(1, row), QStringLiteral("Угол лопаток ") + fans.Cells(2, row), {}, 0,
        unitsFactor, number(fans.Cells(7, row)), number(fans.Cells(6, row)),
        number(fans.Cells(5, row)), number(fans.Cells(4, row)), number(fans.Cells(3, row)));
    g.WorkingPointEarlier = pointEarlier;
    return g;
}

// The graph in the single non-modal window, made on first use, shown and
// focused; the window belongs to no grid until its caller says so.
void showInSingleWindow(const TFanGraphData& graph, TAbstractSettings* settings) {
    if (!GraficForm) {
        // Owned by the window it was called from, so that it is usable over
        // a modal library window and goes away with its owner.
        GraficForm = new TGraficForm(QApplication::activeWindow());
        GraficForm->setWindowFlag(Qt::Window, true);
        // Closing deletes the window, the destructor then resets GraficForm, and the next call
        // builds a new one.
        GraficForm->setAttribute(Qt::WA_DeleteOnClose);
        if (settings)
            LoadFormGeometry(GraficForm, settings);
    }
    TGraficForm* form = GraficForm;
    form->Settings = settings;
    // Drops the binding left by an earlier grid row; otherwise a refresh of that grid would draw
    // over the fan shown now.
    form->SetGridFan(nullptr, 0);
    drawInto(*form, graph, true);
    form->show();
    form->raise();
    form->activateWindow();
    form->setFocus();
}

} // namespace

void ShowFanCurveGraph(const QString& fanType, const QString& caption,
                       const QVector<QPoint>& points, int heading, int unitsFactor,
                       TAbstractSettings* settings, double Hw, double Qw, double C, double B,
                       double A) {
    // A fan shown by its numbers belongs to no grid.
    showInSingleWindow(
        fanGraphData(fanType, caption, points, heading, unitsFactor, Hw, Qw, C, B, A), settings);
}

void ShowFanCurveGraphText(const QString& fanType, const QString& caption,
                           const QVector<QPoint>& points, int heading, int unitsFactor,
                           TAbstractSettings* settings, const QString& Hw, const QString& Qw,
                           const QString& C, const QString& B, const QString& A) {
    ShowFanCurveGraph(fanType, caption, points, heading, unitsFactor, settings, number(Hw),
                      number(Qw), number(C), number(B), number(A));
}

void ShowFanCurveGraphText(const QString& fanType, const QString& caption, int heading,
                           int unitsFactor, TAbstractSettings* settings, const QString& Hw,
                           const QString& Qw, const QString& C, const QString& B,
                           const QString& A) {
    ShowFanCurveGraphText(fanType, caption, {}, heading, unitsFactor, settings, Hw, Qw, C, B, A);
}

void ShowFanGraphGroup(QWidget* owner, TAbstractSettings* settings, const QString& A,
                       const QString& bladeAngle, const QString& scheme, const QString& fanType,
                       const QString& B, const QString& C) {
    runModal(owner, settings, [&](TGraficForm& form) {
        // A single fan has no list to step through.
        form.BitBtn2->setEnabled(false);
        TVentGrafic v;
        v.Fields[0] = A;
        v.Fields[1] = B;
        v.Fields[2] = C;
        v.Fields[5] = fanType;
        v.Fields[6] = scheme;
        v.Fields[7] = bladeAngle;
        form.DrawGraph(FanGraphFromVentGrafic(v));
    });
}

void ShowFanGraphList(QWidget* owner, TAbstractSettings* settings, const TVentGrafics& graphs) {
    runModal(owner, settings, [&](TGraficForm& form) {
        form.BitBtn2->setEnabled(true);
        // Must precede the click, which draws entry 0 and moves the index to 1. An empty list
        // leaves the window blank.
        form.SetGraphList(graphs);
        form.BitBtn2Click();
    });
}

void ShowFanGraphW(const QString& fanType, const QString& caption, const QString& A,
                   const QString& B, const QString& C, const QString& flow,
                   const QString& depression, TAbstractSettings* settings, int unitsFactor) {
    // Depression goes before flow here, and the coefficients are passed in reverse, the opposite
    // of this function's own parameters.
    ShowFanCurveGraphText(fanType, caption, 0, unitsFactor, settings, depression, flow, C, B, A);
}

void ShowFanCurveForRow(const TAStringGrid& fans, int row, TAbstractSettings* settings,
                        int unitsFactor, bool pointEarlier) {
    if (row <= 0)
        return;
    showInSingleWindow(rowGraphData(fans, row, unitsFactor, pointEarlier), settings);
    // The binding has to follow showInSingleWindow, which clears it. An unreadable number gives 0,
    // which ShowsFanOf treats as no fan, so such a row is not followed.
    if (GraficForm)
        GraficForm->SetGridFan(&fans, TextToIntDef(fans.Cells(0, row).trimmed(), 0));
}

void RefreshFanCurveOfGrid(const TAStringGrid& fans, int unitsFactor, bool pointEarlier) {
    TGraficForm* form = GraficForm;
    // The visibility test matters because a closed window is deleted later, from the event loop,
    // and GraficForm still points to it until then.
    if (!form || !form->isVisible() || !form->ShowsFanOf(fans))
        return;
    int row = -1;
    // The fan is found by the number in column 0, not by its old row index, so it is still found
    // after rows are inserted, removed or reordered. If fan 7 moves from row 3 to row 2, row 2 is
    // drawn. With duplicate numbers the first row wins.
    for (int r = fans.FixedRows(); r < fans.RowCount() && row < 0; ++r)
        if (TextToIntDef(fans.Cells(0, r).trimmed(), 0) == form->GridFan())
            row = r;
    if (row < 0) {
        // The fan is gone from the grid: nothing of it is left to show.
        form->close();
        return;
    }
    // No message here: a refresh follows changes in the grid, so an A that is not negative just
    // blanks the picture.
    drawInto(*form, rowGraphData(fans, row, unitsFactor, pointEarlier), false);
}
