#pragma once
// The fan graph window "График работы вентилятора": the characteristic of a
// fan with its scale, measured points and working point, copied to the
// clipboard on request. One fan at a time in the single non-modal window, or
// a list of heading graphs stepped through in a modal one.

#include "FanRecords.h"
#include "VentFanCurve.h"

#include <QDialog>
#include <cstdint>
#include <QImage>
#include <QPoint>
#include <QVector>

class QLabel;
class QPushButton;
class QFrame;
class TAStringGrid;
class TAbstractSettings;

class TGraficForm : public QDialog {
    Q_OBJECT
public:
    explicit TGraficForm(QWidget* parent = nullptr);
    ~TGraficForm() override;

    QLabel* Image1 = nullptr;
    QFrame* Panel1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "В буфер"
    QPushButton* BitBtn2 = nullptr; // "Следующая"

    // Place (10, 10), size 400 x 400, "Следующая" hidden, the list's next
    // index 0.
    void InitGraph();
    // Draws the graph (and redraws it at every size of the picture); the
    // result of the drawing. A heading-style graph with a non-negative A
    // says "Неверный коэффициент А".
    TFanGraphResult DrawGraph(const TFanGraphData& graph);
    // Empties the picture: nothing is drawn.
    void ClearGraph();
    const QImage& Picture() const { return m_picture; }
    // What the picture shows (the last graph drawn).
    const TFanGraphData& Graph() const { return m_graph; }

    // The list of heading graphs and the index of the next one to show.
    void SetGraphList(const TVentGrafics& list);
    int NextIndex() const { return m_next; }

    // Settings of the window's place; may be null.
    TAbstractSettings* Settings = nullptr;

    // The fan of a fan grid the picture shows (the grid and the fan's
    // number), so that it follows what the grid holds; none (null, 0) for a
    // fan of a library.
    void SetGridFan(const TAStringGrid* fans, int32_t number) {
        m_gridFans = fans;
        m_gridFan = number;
    }
    bool ShowsFanOf(const TAStringGrid& fans) const { return m_gridFans == &fans && m_gridFan > 0; }
    int32_t GridFan() const { return m_gridFan; }

    // "В буфер" and Ctrl+Insert: the picture onto the clipboard and the
    // message "График помещен в буфер обмена".
    void BitBtn1Click();
    // "Следующая" and a double click on the picture: the graph at the next
    // index of the list; nothing past its end.
    void BitBtn2Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFanGraphResult redraw();
    void saveGeometry();

    QImage m_picture;
    TFanGraphData m_graph;
    bool m_hasGraph = false;
    TVentGrafics m_list;
    int m_next = 0;
    bool m_saved = false;
    const TAStringGrid* m_gridFans = nullptr;
    int32_t m_gridFan = 0;
};

// The single non-modal graph window while it is open, else null.
extern TGraficForm* GraficForm;

// One fan in the single non-modal window, created on first use: the curve
// H = A·Q² + B·Q + C with the points and the working point (Qw, Hw; none when
// Qw is 0). With a units factor (1 or 60; 0 for none) the flow of the
// working point is divided by it, both values taken positive, and the
// pressure scale gets lines across the plot. A must be negative, else
// "Коэффициент А должен быть меньше 0" and the picture stays blank.
void ShowFanCurveGraph(const QString& fanType, const QString& caption,
                       const QVector<QPoint>& points, int heading, int unitsFactor,
                       TAbstractSettings* settings, double Hw, double Qw, double C, double B,
                       double A);
// The same with the numbers as texts (0 where not a number).
void ShowFanCurveGraphText(const QString& fanType, const QString& caption,
                           const QVector<QPoint>& points, int heading, int unitsFactor,
                           TAbstractSettings* settings, const QString& Hw, const QString& Qw,
                           const QString& C, const QString& B, const QString& A);
void ShowFanCurveGraphText(const QString& fanType, const QString& caption, int heading,
                           int unitsFactor, TAbstractSettings* settings, const QString& Hw,
                           const QString& Qw, const QString& C, const QString& B,
                           const QString& A);

// One fan of the heading library in heading style, modal, "Следующая"
// visible but disabled.
void ShowFanGraphGroup(QWidget* owner, TAbstractSettings* settings, const QString& A,
                       const QString& bladeAngle, const QString& scheme, const QString& fanType,
                       const QString& B, const QString& C);
// The graphs of the calculated headings, modal, the first shown at once,
// "Следующая" stepping through the rest.
void ShowFanGraphList(QWidget* owner, TAbstractSettings* settings, const TVentGrafics& graphs);

// A fan row of the network: type, caption, A, B, C, flow and depression as
// texts, without measured points.
void ShowFanGraphW(const QString& fanType, const QString& caption, const QString& A,
                   const QString& B, const QString& C, const QString& flow,
                   const QString& depression, TAbstractSettings* settings, int unitsFactor);
// The graph of a row of the fan grid (nothing for a row <= 0): the caption
// "Угол лопаток " + column 2, the type of column 1, A, B, C of columns 3 to
// 5, the working point of columns 6 and 7, marked as of a run made before
// the data changed when `pointEarlier`. The window then follows that fan
// (RefreshFanCurveOfGrid).
void ShowFanCurveForRow(const TAStringGrid& fans, int row, TAbstractSettings* settings,
                        int unitsFactor, bool pointEarlier = false);
// When the open window shows a fan of this grid: the picture drawn again
// from what its row holds now (another fan picked, a run's working point or
// none, that point marked as earlier when `pointEarlier`), without raising
// the window; the window closes when the grid no longer has the fan.
void RefreshFanCurveOfGrid(const TAStringGrid& fans, int unitsFactor, bool pointEarlier = false);
