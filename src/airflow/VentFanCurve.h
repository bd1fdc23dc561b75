#pragma once
// The aerodynamic characteristic of a fan, H = A·Q² + B·Q + C (Q in m³/s, H in
// mm of water column): the fit through measured points, the scale of its
// graph and the drawing of the graph onto any painter, so that the graph
// window, a printout or a test image all draw the same picture.

#include "FanRecords.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QVector>

class QPainter;

// y = A·x² + B·x + C through three points; with x3 or y3 zero through the
// first two with B = 0. False (nothing written) when x1 = x2 or y1 = y2, and
// when the fit would divide by zero: a third point repeating an abscissa of
// the first two, or x2 = -x1 without a third point.
bool FitParabola(double& A, double& B, double& C, double x1, double y1, double x2, double y2,
                 double x3, double y3);
// FitParabola into the fan's A, B, C from its points (Q1, H1), (Q2, H2),
// (Q3, H3); false and the record unchanged when the points give no curve.
bool FitPumpCurve(TVentilator& fan);

// The scale step of an axis whose largest value is x, so that ten steps
// cover it: up to 100 a tenth rounded up by a half (ties to even), 15 up to
// 150, 20 up to 200, above that whole tens. 0 for x <= 0.
int NiceStep(double x);

// What one graph shows.
struct TFanGraphData {
    QString FanType;
    QString Caption; // second part of the caption line, may be empty
    double A = 0.0;
    double B = 0.0;
    double C = 0.0;
    QVector<QPoint> Points; // measured points (Q, H), whole numbers
    double Qw = 0.0;        // working point; none when Qw is 0
    double Hw = 0.0;
    // The working point is of a run made before the data changed: drawn in
    // grey, with a note above the plot, never as the current one.
    bool WorkingPointEarlier = false;
    bool Grid = false; // horizontal lines across the plot (a units factor was given)
    // Heading style: the working point with a regulator, the required point,
    // the point without regulator and the duct characteristic.
    bool Heading = false;
    double Qr = 0.0;
    double Hr = 0.0;
    double Qn = 0.0;
    double Hn = 0.0;
    QString DuctLength;
    double K = 0.0;  // duct leakage coefficient
    double Rd = 0.0; // duct resistance
    QString TopText;
};

// The colours of a working point of earlier data and of its note.
inline constexpr unsigned kEarlierWorkingPointColour = 0xFF8C8CA0;
inline constexpr unsigned kEarlierWorkingPointNoteColour = 0xFFA00000;
// The note above the plot over a working point of earlier data.
inline const QString kEarlierWorkingPointNote =
    QStringLiteral("Рабочая точка получена до изменения данных");

enum class TFanGraphResult {
    Drawn,      // axes, scale and curve
    AxesOnly,   // the curve has no positive flow or pressure range to scale
    BadCoefA,   // A is not negative: the picture stays blank
    Nothing     // C < 0: the picture stays blank
};

// Paints the graph over the whole rectangle (0, 0, size): white background,
// axes with ten scale steps each, the caption under the plot, the curve in
// red, the working point in green (blue in heading style), the measured
// points in blue. The font is Arial.
TFanGraphResult DrawFanCharacteristic(QPainter& painter, const QSize& size,
                                      const TFanGraphData& graph);

// The heading-style graph of one element of a heading calculation's list:
// its 16 texts converted (0 where not a number), the caption line built from
// the connection scheme and the blade angle.
TFanGraphData FanGraphFromVentGrafic(const TVentGrafic& g);
