/*
 * Fits a fan's head-flow curve h = A*q*q + B*q + C to measured points and paints such a curve with
 * axes, scales and working points. The fitting half stores coefficients in a fan record; the
 * drawing half takes ready coefficients in a TFanGraphData, which can be filled from a record of
 * text fields. Drawing goes in a fixed order: the coefficients are checked, the margins set the
 * plot frame, rounded axis steps give the value of one pixel, and only then can flows and heads be
 * turned into positions. The Heading flag selects between a fuller picture with duct curve and
 * extra points and a plain one.
 */
#include "VentFanCurve.h"

#include "AUtils.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

// A zero in either coordinate of the third point means it is not given, and the curve then has its
// top at zero flow. All refusals come before the first assignment, so on false A, B and C keep
// their old values.
bool FitParabola(double& A, double& B, double& C, double x1, double y1, double x2, double y2,
                 double x3, double y3) {
    if (x1 == x2 || y1 == y2)
        return false;
    if (x3 == 0 || y3 == 0) {
        const double d = x2 * x2 - x1 * x1;
        if (d == 0)
            return false; // x2 = -x1: no parabola without a linear term
        // With B = 0 two points are enough: (10, 300) and (20, 240) give d = 300, A = -60 / 300 =
        // -0.2 and C = (120000 - 24000) / 300 = 320.
        B = 0;
        A = (y2 - y1) / d;
        C = (y1 * x2 * x2 - y2 * x1 * x1) / d;
        return true;
    }
    // Two points at the same flow would make a divisor below zero.
    if (x3 == x1 || x3 == x2)
        return false;
    // Divided differences: k is the slope from point 1 to point 2, and A is how much the slope
    // changes per unit of flow. For (10, 300), (20, 240), (30, 120): k = -6, the slope from 1 to 3
    // is -9, so A = -3 / 10 = -0.3, B = -6 + 30 * 0.3 = 3 and C = 300.
    const double k = (y2 - y1) / (x2 - x1);
    A = ((y3 - y1) / (x3 - x1) - k) / (x3 - x2);
    B = k - (x2 + x1) * A;
    C = y1 - A * x1 * x1 - B * x1;
    return true;
}

// On false the fan keeps the coefficients it had, so the caller must look at the result before
// using them.
bool FitPumpCurve(TVentilator& fan) {
    return FitParabola(fan.A, fan.B, fan.C, fan.Q1, fan.H1, fan.Q2, fan.H2, fan.Q3, fan.H3);
}

// Gives a whole step such that ten of them reach at least x; 0 means that x gives no usable scale.
// Up to 100 the step is a tenth of x rounded up: 73 gives 7.8, so 8 and an axis to 80. A tie goes
// to the even number, so 80 gives 8 but 70 also gives 8. Above 200 steps are multiples of ten: 430
// gives 4.8, so 50 and an axis to 500.
int NiceStep(double x) {
    if (!(x > 0) || !std::isfinite(x))
        return 0;
    // nearbyint rounds halves to even in the default rounding mode.
    if (x <= 100)
        return int(std::nearbyint(x / 10 + 0.5));
    if (x <= 150)
        return 15;
    if (x <= 200)
        return 20;
    return int(std::nearbyint(x / 100 + 0.5)) * 10;
}

namespace {

// Pixel frame of the plot and the value of one pixel on each axis.
struct TPlot {
    int Left = 40;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    // L and M start at 0 and X and Y divide by them, so both must be set before any value is
    // converted.
    double L = 0; // flow per pixel
    double M = 0; // pressure per pixel
    int Bottom() const { return Top + Height; }
    double X(double q) const { return Left + q / L; }
    // Pixel rows count downwards, hence the subtraction from the bottom.
    double Y(double h) const { return Bottom() - h / M; }
};

// Two labels above and right of a point, then the point as a filled circle.
// A point near the top keeps its labels inside the picture.
void drawLabelledPoint(QPainter& p, const QPointF& at, int radius, const QColor& color,
                       const QString& first, const QString& second) {
    p.setPen(Qt::black);
    // The first baseline is 30 above the point and must be at least one ascent below the picture's
    // top. With the point at 35 and an ascent of 13 the shift is 8; both labels move by it and
    // keep their spacing.
    const double shift = std::max(0.0, p.fontMetrics().ascent() - (at.y() - 30));
    p.drawText(QPointF(at.x() + 5, at.y() - 30 + shift), first);
    p.drawText(QPointF(at.x() + 5, at.y() - 15 + shift), second);
    p.setPen(QPen(color, 1));
    p.setBrush(color);
    p.drawEllipse(at, radius, radius);
    p.setBrush(Qt::NoBrush);
}

// Uses only the pixel frame, so it can run before the scale is known.
void drawAxes(QPainter& p, const TPlot& plot) {
    p.setPen(QPen(Qt::black, 5));
    p.drawLine(plot.Left, plot.Top, plot.Left, plot.Bottom());
    p.drawLine(plot.Left, plot.Bottom(), plot.Left + plot.Width, plot.Bottom());
}

} // namespace

TFanGraphResult DrawFanCharacteristic(QPainter& p, const QSize& size, const TFanGraphData& g) {
    // Every return below needs its own restore, or the caller's painter would keep this pen, font
    // and hints.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    p.setPen(QPen(Qt::black, 1));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    p.setFont(font);

    const double A = g.A, B = g.B, C = g.C;
    // Written as a negation so that a NaN coefficient is refused too.
    if (!(A < 0)) {
        p.restore();
        return TFanGraphResult::BadCoefA;
    }
    if (C < 0) {
        p.restore();
        return TFanGraphResult::Nothing;
    }

    // With A < 0 and C >= 0 the discriminant is never negative.
    const double sd = std::sqrt(std::max(0.0, B * B - 4 * A * C));
    // A is negative, so dividing by 2 * A reverses the order of the roots; the larger is the flow
    // at which the head falls to zero. For A = -0.3, B = 3, C = 300 the roots are about -27 and
    // 37.
    const double qMax = std::max((-B - sd) / (2 * A), (sd - B) / (2 * A));
    // Head at the top of the parabola, 307.5 for the same numbers.
    const double hMax = (4 * A * C - B * B) / (4 * A);

    TPlot plot;
    const int top = g.Heading ? 50 : 30;
    const int bottom = g.Heading ? 60 : 40;
    plot.Top = top;
    plot.Width = size.width() - 100;
    plot.Height = size.height() - top - bottom;
    if (plot.Width <= 0 || plot.Height <= 0) {
        p.restore();
        return TFanGraphResult::AxesOnly;
    }
    drawAxes(p, plot);

    // Continuing the example, 37 gives a flow step of 4 and 307.5 a head step of 40, so the axes
    // end at 40 and 400.
    const int stepQ = NiceStep(qMax);
    const int stepH = NiceStep(hMax);
    if (stepQ <= 0 || stepH <= 0) {
        // No positive range to scale: a step of 0 would divide by zero.
        p.restore();
        return TFanGraphResult::AxesOnly;
    }
    const double spanQ = 10.0 * stepQ;
    const double spanH = 10.0 * stepH;
    plot.L = spanQ / plot.Width;
    plot.M = spanH / plot.Height;

    // Scale: ten steps on each axis.
    const QFontMetrics fm = p.fontMetrics();
    p.setPen(QPen(Qt::black, 2));
    for (int k = 1; k <= 10; ++k) {
        const int x = int(std::lround(plot.X(double(k) * stepQ)));
        p.setPen(QPen(Qt::lightGray, 1));
        p.drawLine(x, plot.Top, x, plot.Bottom());
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(x, plot.Bottom(), x, plot.Bottom() + 4);
        const QString label = QString::asprintf("%3d", k * stepQ);
        p.drawText(x - fm.horizontalAdvance(label) / 2, plot.Bottom() + 4 + fm.ascent(), label);
    }
    {
        const QString q = QStringLiteral("Q,м3/с");
        // Moved left when needed, so that the caption ends within the picture.
        const int x = int(std::lround(plot.X(spanQ))) + 4;
        p.drawText(std::min(x, size.width() - fm.horizontalAdvance(q)), plot.Bottom() - 4, q);
    }
    for (int k = 1; k <= 10; ++k) {
        const int y = int(std::lround(plot.Y(double(k) * stepH)));
        if (g.Grid) {
            p.setPen(QPen(Qt::lightGray, 1));
            p.drawLine(plot.Left, y, plot.Left + plot.Width, y);
            p.setPen(QPen(Qt::black, 2));
        }
        p.drawLine(plot.Left, y, plot.Left + 5, y);
        p.drawText(10, y + fm.ascent() / 2, QString::asprintf("%3d", k * stepH));
    }
    const QString pressureCaption = QStringLiteral("H,мм.вд.ст.");
    p.drawText(10, plot.Top - 11, pressureCaption);
    if (g.Heading && !g.TopText.isEmpty())
        p.drawText(10, plot.Top - 11 - fm.height(), g.TopText);

    // Caption under the plot.
    {
        QFont bold = font;
        bold.setBold(true);
        p.setFont(bold);
        QString line = QStringLiteral("Вентилятор ") + g.FanType.trimmed();
        if (!g.Caption.isEmpty())
            line += QStringLiteral(", ") + g.Caption;
        // Leaves room for the tick marks and the row of scale numbers above this line.
        const int y = plot.Bottom() + 4 + fm.height() + QFontMetrics(bold).ascent();
        p.drawText(plot.Left, y, line);
        if (g.Heading && !g.DuctLength.trimmed().isEmpty())
            p.drawText(plot.Left, y + QFontMetrics(bold).height(),
                       QStringLiteral("Длина трубопровода ") + g.DuctLength +
                           QStringLiteral("м"));
        p.setFont(font);
    }

    const auto fanH = [&](double q) { return A * q * q + B * q + C; };

    // The characteristic, one point per pixel column.
    {
        QPolygonF curve;
        const double topQ = -B / (2 * A);
        for (int i = 0;; ++i) {
            // Computed from i rather than summed, so no rounding error builds up across the plot.
            const double q = i * plot.L;
            const double h = fanH(q);
            if (!(q < spanQ))
                break;
            if (g.Heading) {
                if (!(h >= 0 && h < 700) || i > plot.Width)
                    break;
                // Skips rather than stops, because the falling branch lies to the right of the
                // skipped columns.
                if (q <= topQ || h > spanH)
                    continue; // only the falling branch, inside the plot
            } else if (!(h > 0)) {
                break;
            }
            curve << QPointF(plot.X(q), plot.Y(h));
        }
        p.setPen(QPen(Qt::red, 2));
        if (curve.size() > 1)
            p.drawPolyline(curve);
        else if (curve.size() == 1)
            p.drawPoint(curve.front());
    }

    // A zero flow means no working point, and then the duct curve and the other two heading points
    // are left out as well.
    if (g.Qw != 0) {
        const QPointF at(plot.X(g.Qw), plot.Y(g.Hw));
        if (g.Heading) {
            // The duct characteristic up to where it meets the fan's.
            if (g.K > 0 && g.Rd > 0) {
                // K scales the duct's resistance: K = 1 gives f = 1 and leaves Rd as it is, while
                // K = 0.5 gives f = 1.59 and about 2.53 times Rd, a steeper curve.
                const double f = 0.59 / g.K + 0.41;
                const double r = f * f * g.Rd;
                QPolygonF duct;
                for (int i = 0; i <= plot.Width; ++i) {
                    const double q = i * plot.L;
                    const double hd = r * q * q;
                    if (fanH(q) < hd || hd > spanH)
                        break;
                    duct << QPointF(plot.X(q), plot.Y(hd));
                }
                p.setPen(QPen(Qt::black, 2));
                if (duct.size() > 1)
                    p.drawPolyline(duct);
            }
            drawLabelledPoint(p, at, 5, Qt::blue,
                              QStringLiteral("Q=") + FloatToStrFixed(g.Qw, 1) +
                                  QStringLiteral(" (с регулятором)"),
                              QStringLiteral("H=") + FloatToStrFixed(g.Hw, 0));
            if (g.Qr != 0)
                drawLabelledPoint(p, QPointF(plot.X(g.Qr), plot.Y(g.Hr)), 5, Qt::blue,
                                  QStringLiteral("Q=") + FloatToStrFixed(g.Qr, 1) +
                                      QStringLiteral("(необходимое)"),
                                  QStringLiteral("H=") + FloatToStrFixed(g.Hr, 0));
            if (g.Qn != 0)
                drawLabelledPoint(p, QPointF(plot.X(g.Qn), plot.Y(g.Hn)), 5, Qt::blue,
                                  QStringLiteral("Q=") + FloatToStrFixed(g.Qn, 1) +
                                      QStringLiteral("(без регулятора)"),
                                  QStringLiteral("H=") + FloatToStrFixed(g.Hn, 2));
        } else if (g.WorkingPointEarlier) {
            // Of a run made before the data changed: not the point the curve
            // drawn gives, and the picture says so.
            drawLabelledPoint(p, at, 5, QColor::fromRgb(kEarlierWorkingPointColour),
                              QStringLiteral("Q=") + FloatToStrFixed(g.Qw, 1),
                              QStringLiteral("H=") + FloatToStrFixed(g.Hw, 0));
            // Right of the pressure axis's caption, shortened in a narrow
            // window rather than cut.
            const int left = 10 + fm.horizontalAdvance(pressureCaption) + 8;
            // The bottom edge lies one descent below the pressure caption's baseline, so
            // bottom-aligned text stands on the same line as the caption.
            const QRect room(left, 0, size.width() - left - 4, plot.Top - 11 + fm.descent());
            p.setPen(QColor::fromRgb(kEarlierWorkingPointNoteColour));
            p.drawText(room, Qt::AlignRight | Qt::AlignBottom,
                       fm.elidedText(kEarlierWorkingPointNote, Qt::ElideRight, room.width()));
        } else {
            drawLabelledPoint(p, at, 5, Qt::green, QStringLiteral("Q=") + FloatToStrFixed(g.Qw, 1),
                              QStringLiteral("H=") + FloatToStrFixed(g.Hw, 0));
        }
    }

    for (const QPoint& pt : g.Points)
        drawLabelledPoint(p, QPointF(plot.X(pt.x()), plot.Y(pt.y())), 3, Qt::blue,
                          QStringLiteral("Q=") + QString::number(pt.x()),
                          QStringLiteral("H=") + QString::number(pt.y()));

    p.restore();
    return TFanGraphResult::Drawn;
}

// Fields are taken by position, 0 to 15, so their order must match whatever fills the record.
TFanGraphData FanGraphFromVentGrafic(const TVentGrafic& v) {
    // The fallback is 0, which the drawing reads as absent for Qw, Qr, Qn, K and Rd, and refuses
    // for A.
    const auto num = [&](int i) { return TextToFloatDef(v.Fields[size_t(i)], 0.0); };
    TFanGraphData g;
    g.Heading = true;
    g.A = num(0);
    g.B = num(1);
    g.C = num(2);
    g.Qw = num(3);
    g.Hw = num(4);
    g.FanType = v.Fields[5];
    const QString scheme = v.Fields[6];
    const QString angle = v.Fields[7].trimmed();
    g.Caption = QStringLiteral("Схема соединения ") + scheme;
    if (!angle.isEmpty())
        g.Caption += QStringLiteral(", Угол лопаток ") + angle;
    g.Qr = num(8);
    g.Hr = num(9);
    g.DuctLength = v.Fields[10];
    g.K = num(11);
    g.Rd = num(12);
    g.Qn = num(13);
    g.Hn = num(14);
    g.TopText = v.Fields[15];
    return g;
}
