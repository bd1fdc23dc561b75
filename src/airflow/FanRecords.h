#pragma once
// Records through which the fan library and the fan graphs reach the network,
// face and heading modules.

#include <QString>
#include <QVector>

#include <array>

// One fan of the fan library. The first and third texts are not filled by the
// library window; Q in m³/s, H in daPa, curve H = A·Q² + B·Q + C.
struct TVentilator {
    QString Text1;
    QString FanType;
    QString Text3;
    QString BladeAngle; // at most 4 characters
    double Qmin = 0.0;
    double Qmax = 0.0;
    double A = 0.0;
    double B = 0.0;
    double C = 0.0;
    double Q1 = 0.0;
    double Q2 = 0.0;
    double Q3 = 0.0;
    double H1 = 0.0;
    double H2 = 0.0;
    double H3 = 0.0;
};

// A fan row chosen for the fan grid of the data window: type, blade angle,
// A, B, C; the last two texts are not filled by the library.
struct TPumpRecStr {
    std::array<QString, 7> Fields;
};

// One fan graph as 16 texts: 0-2 A, B, C; 3-4 working point (flow,
// depression); 5 fan type; 6 first line of the connection scheme; 7 blade
// angle; 8-9 required flow and depression; 10 duct length; 11 duct leakage
// coefficient; 12 duct resistance; 13-14 working point before regulation;
// 15 heading name.
struct TVentGrafic {
    std::array<QString, 16> Fields;
};

using TVentGrafics = QVector<TVentGrafic>;
