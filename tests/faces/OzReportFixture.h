/*
 * Gives report tests a finished coalface without running a calculation: inputs, results and a
 * three-seam suite are plain assigned values, so the results need not follow from the inputs.
 * OzReportFace returns a new face by value, which a test may change without touching another's.
 * OzReportTest sets the comma as decimal separator for the length of a test, so text with the
 * expected commas has to be built inside a test of that fixture.
 */
#pragma once
// A face with invented values for the report tests, and a decimal comma.

#include "AUtils.h"
#include "VentOzData.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

// gtest finds this through the argument's type, so it stays in the global namespace beside
// QString. OzTestSupport.h defines the same function, hence one source file can include only one
// of the two headers.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Positions 1, 3 and 6 hold small numbers as character codes, not digits: 1 is stored as QChar(1),
// not as '1'.
inline TOzSchemeCode OzScheme(int pos1, QChar pos2, int pos3, QChar pos4, QChar pos5, int pos6) {
    return {QChar(ushort(pos1)), pos2, QChar(ushort(pos3)), pos4, pos5, QChar(ushort(pos6))};
}

// Seam 3 of a suite of three, mined in its first layer.
inline TOzCoalface OzReportFace() {
    TOzCoalface f;
    InitOzCoalface(f);
    TIDz& d = f.ID;
    d.Number = 7;
    d.Name = QStringLiteral("Лава 7-12");
    d.SeamNo = 3;
    d.LayerNo = 1;
    d.Direction = QStringLiteral("ПР");
    d.SeriesCount = 1;
    d.SeriesNo = 0;
    d.ArTech = 1250.4;
    d.Kdpl = 0.25;
    d.Kdvp = 0.3;
    d.System = 0;
    d.Winning = 0;
    d.ShearerScheme = 2;
    d.ShearerHours = 18.5;
    d.People = 14;
    d.Explosive = 0;
    d.CoalLoss = 8.2;
    d.Loz = 220;
    d.Lst = 1500;
    d.QmaxGiven = 1800;
    d.RoofControl = 0;
    d.SeamThickness = 2.1;
    d.Dip = 12;
    d.Gama = 1.35;
    d.Vdaf = 38.5;
    d.Moisture = 6;
    d.Ash = 12.4;
    d.RoofRocks = 2;
    d.RockHardness = 4.5;
    d.GatePlace = 0;
    d.Sfresh = 12.5;
    d.Vmin = 0.25;
    d.C = 1;
    d.Co = 0.05;
    d.C2 = 0.5;
    d.Qdev = 150;
    d.QleakSection = 120;
    d.Tn = 90;
    d.Tost = 100;
    d.Tpr = 20;
    d.Kpsh = 1.2;
    d.Kuv = 1;
    d.Rweb = 0.8;
    d.DustFlag = QStringLiteral("0");
    f.SchemeCode = OzScheme(1, QChar(u'М'), 0, QChar(u'В'), QChar(u'Т'), 0);
    f.Mech.Name = QStringLiteral("КМ-138");
    f.AnalogName = QStringLiteral("Лава 5-бис");
    f.AnalogDate = QStringLiteral("12.03.25");
    f.AnalogAr = 900;
    f.AnalogQoutFace = 4.5;
    f.AnalogQinFace = 0.4;
    f.AnalogQinFresh = 0.15;
    TOzRes& r = f.Res;
    r.X = 14.46;
    r.Xdaf = 17.2;
    r.Xo = 3.2;
    r.Xog = 3.9;
    r.Bzd = 15.3;
    r.A2 = 0.123;
    r.ArGas = 1400.6;
    r.QozCH4 = 120;
    r.QozBlast = 0;
    r.QozPeople = 84;
    r.QozDust = 3.5;
    r.QozVmin = 7.25;
    r.Qoz = 612.4;
    r.Qdop = 180;
    r.Quch = 950;
    r.QozMax = 1500;
    r.Koz = 1.2;
    r.SozMin = 5.5;
    r.SozMax = 6.1;
    r.Ioz = 4.1;
    r.Iuch = 6.3;
    f.Suite.Count = 3;
    for (int i = 0; i < 3; ++i) {
        // The index runs from 0 and the seam number from 1, so Plast[1] below is seam 2.
        TOzPlast& p = f.Suite.Plast[size_t(i)];
        p.ID.Number = i + 1;
        p.ID.Name = QStringLiteral("Пласт %1").arg(i + 1);
        p.ID.Mp = 2.1;
        p.ID.Mb1 = 1.9;
        p.Xost = 2.5 + i;
    }
    // Seam 1 is not worked, seam 2 in two layers, seam 3 in one.
    f.Suite.Plast[1].LayerCount = 2;
    f.Suite.Plast[1].XdafLayer = {18.25, 16.5, 0};
    f.Suite.Plast[1].XLayer = {15.1, 13.75, 0};
    f.Suite.Plast[1].SatRelease = {1.234, 0.5, 0};
    f.Suite.Plast[2].LayerCount = 1;
    // Same figures as Res.Xdaf and Res.X above, because the face lies in layer 1 of this seam.
    f.Suite.Plast[2].XdafLayer = {17.2, 0, 0};
    f.Suite.Plast[2].XLayer = {14.46, 0, 0};
    f.Suite.Plast[2].SatRelease = {0, 0, 0};
    return f;
}

class OzReportTest : public ::testing::Test {
protected:
    void SetUp() override { Utils_SetDecimalSeparator(QLatin1Char(',')); }
    void TearDown() override { Utils_SetDecimalSeparator(QChar()); }
};
