#pragma once
// What the face calculation tests share: a fixture with a decimal comma, an
// empty protocol, basin 5 and the module's messages collected, and readable
// failures for texts.

#include "AUtils.h"
#include "VentOzData.h"
#include "VentOzLog.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// A log that keeps its lines as the face window shows them.
struct OzTestLog : IOzLog {
    QStringList lines;
    void AddToLog(const QString& t) override { lines << t; }
    int AddError(const QString& t, int) override {
        lines << QStringLiteral("Error: ") + t;
        return 0;
    }
    int AddWarning(const QString& t, int) override {
        lines << QStringLiteral("Warning: ") + t;
        return 0;
    }
};

class OzCalcTest : public ::testing::Test {
protected:
    void SetUp() override {
        Utils_SetDecimalSeparator(QLatin1Char(','));
        OzData().OzProtocol.clear();
        OzData().OzConfig = TOzConfig{};
        OzData().OzConfig.Basin = 5;
        SetOzMessageProc([this](const QString& t) { messages << t; });
    }
    void TearDown() override {
        Utils_SetDecimalSeparator(QChar());
        OzData().OzProtocol.clear();
        OzData().OzConfig = TOzConfig{};
        SetOzMessageProc(nullptr);
    }
    // The protocol, one entry a line.
    QStringList protocol() const {
        QStringList l = OzData().OzProtocol.split(QStringLiteral("\r\n"));
        l.removeLast();
        return l;
    }
    // The protocol written since the last call.
    QStringList take() {
        const QStringList l = protocol();
        OzData().OzProtocol.clear();
        return l;
    }
    bool hasLine(const QString& text) const { return protocol().contains(text); }
    int count(const QString& head) const {
        int n = 0;
        for (const QString& l : protocol())
            n += l.startsWith(head);
        return n;
    }
    bool hasLineStarting(const QString& head) const { return count(head) > 0; }

    QStringList messages;
};

// The module's faces set aside for the test; the suite calculated, air in
// m³/min, a heading with an association and a mine.
class OzFaceCalcTest : public OzCalcTest {
protected:
    void SetUp() override {
        OzCalcTest::SetUp();
        saved.swap(OzData().OzCoalfaces);
        OzData().OzCoalfaces.clear();
        OzData().OzConfig.SuiteFlag = 1;
        SetOzUnits(OzData().OzConfig, 1);
        OzData().OzConfig.Association = "Объединение";
        OzData().OzConfig.Mine = "Шахта";
    }
    void TearDown() override {
        OzData().OzCoalfaces.swap(saved);
        OzCalcTest::TearDown();
    }
    std::vector<TOzCoalface> saved;
};

// A longwall on seam 1 of a one-seam suite of the module's data set, basin 5,
// scheme 2В, no isolated removal.
inline TOzCoalface& AddOzTestLongwall() {
    const int i = OzData().AddOzFace(1, "Лава", 700);
    TOzCoalface& f = OzData().OzCoalfaces[size_t(i)];
    TIDz& d = f.ID;
    d.SeamNo = 1;
    d.LayerNo = 1;
    d.ShearerScheme = 2;
    d.Loz = 200;
    d.Lst = 1000;
    d.Vconv = 2;
    d.VconvGate = 2;
    d.RoofRocks = 2;
    d.RockHardness = 4;
    d.Kextr = 98;
    d.ArTech = 1000;
    d.CoalLoss = 2;
    d.People = 10;
    d.Co = 0.05;
    d.Sfresh = 10;
    f.Mech.Name = "ПримерКМ-3";
    f.Mech.Mmin = 1.4;
    f.Mech.Mmax = 2.8;
    f.Mech.Smin = 4;
    f.Mech.Smax = 6;
    f.SchemeCode = {QChar(1), QChar(u'В'), QChar(0), QChar(u'в'), QChar(u'п'), QChar(0)};
    const int k = AddOzPlast(f.Suite);
    TOzPlastID& p = f.Suite.Plast[size_t(k)].ID;
    p.Number = 1;
    p.Name = "k1";
    p.Hi = 100;
    p.Mp = 2;
    p.Mb1 = 2;
    p.X = 15;
    p.Xg = 15 / 0.85;
    p.Vg = 25;
    p.W = 5;
    p.Az = 10;
    p.Gama = 1.3;
    p.Dip = 10;
    AppendSeamOrder(f.Suite, 1);
    return f;
}
