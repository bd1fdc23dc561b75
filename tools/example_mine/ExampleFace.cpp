// The example longwall face of the example mine: "Лава 1-В" on the seam k5
// of a suite of three seams, with isolated methane removal through a
// pipeline and a gas-suction unit. Every value is invented for the example.

#include "ExampleMine.h"

#include "AStringGrid.h"
#include "VentOzData.h"

namespace {

void addSeam(TOzSvita& suite, int number, const char* name, double depth, double thickness,
             double gasContent, double volatiles, double ash) {
    TOzPlastID& p = suite.Plast[size_t(AddOzPlast(suite))].ID;
    p.Number = number;
    p.Name = QString::fromUtf8(name);
    p.Hi = depth;
    p.Mp = thickness;
    p.Mb1 = thickness;
    p.Xg = gasContent; // m3/t of the dry ash-free mass
    p.Vg = volatiles;
    p.W = 6;
    p.Az = ash;
    p.Gama = 1.32;
    p.Dip = 7;
}

} // namespace

void BuildExampleFaceDataSet(TOzDataSet& data) {
    data.New();
    TOzConfig& c = data.OzConfig;
    c.Association = QStringLiteral("ПО «Примеруголь» (пример)");
    c.Mine = QStringLiteral("Шахта «Примерная»");
    c.Town = QStringLiteral("Примерск");
    c.ChiefEngineer = QStringLiteral("Иванов И.И.");
    c.SectionChief = QStringLiteral("Петров П.П.");
    c.RegNo = QStringLiteral("ПР-ОЗ-1");
    c.CalcDate = QStringLiteral("15.12.26");
    c.Basin = 5;
    c.SuiteFlag = 1;
    c.Method = 0;
    SetOzUnits(c, 1); // air in m3/min

    data.OzCoalfaces.clear();
    TOzCoalface& f = data.OzCoalfaces[size_t(data.AddOzFace(kExampleFaceBranch,
                                                             QStringLiteral("Лава 1-В (пример)"),
                                                             510))];
    TIDz& d = f.ID;
    d.SeamNo = 2;
    d.LayerNo = 1;
    d.ShearerScheme = 2;
    d.Direction = QStringLiteral("ПР");
    d.Loz = 240;   // the face branch's length
    d.Lst = 1300;  // panel length
    d.ArTech = 900;
    d.ShearerHours = 14;
    d.Rweb = 0.8;
    d.Vconv = 1.1;
    d.VconvGate = 2;
    d.Vptk = 1.1;
    d.Lptk = 100;
    d.RoofRocks = 2;
    d.RockHardness = 4;
    d.Kextr = 95;
    d.CoalLoss = 6;
    d.People = 12;
    d.Co = 0.05;
    d.C = 1;
    d.C2 = 1;
    d.Sfresh = 11.6; // the conveyor drift's cross-section
    d.Vmin = 0.25;
    d.Kpsh = 0.1;
    d.Qdev = 20;
    d.QleakSection = 30;
    // Isolated removal of the goaf's methane through a pipeline by a
    // gas-suction unit on the surface.
    d.Sdev = 10;
    d.Vdev = 10;
    d.Ldren = 800;
    d.Sdren = 8;
    d.Dtr = 0.8;
    d.Ltr = 1100;
    d.Lzv = 6;
    d.Kstpr = 0.001;
    d.Npov = 4;
    d.Ctr = 3.5;
    d.Csmk = 2;
    d.Lvp = 300;
    d.Lvp0 = 20;
    d.Hjunction = 10;
    d.Fan.FanType = QStringLiteral("ВГУ-пример");
    d.Fan.Qmin = 0.5;
    d.Fan.Qmax = 20;
    d.Fan.A = -10;
    d.Fan.B = 0;
    d.Fan.C = 2000;
    f.Mech.Name = QStringLiteral("ПримерКМ-3");
    f.Mech.Mmin = 1.4;
    f.Mech.Mmax = 2.8;
    f.Mech.Smin = 3.1;
    f.Mech.Smax = 6.2;
    f.Mech.Rmax = 0.07;
    f.Mech.Rmin = 0.04;
    // Scheme 2-К-Н-в-п, methane taken off by a pipeline.
    f.SchemeCode = {QChar(1), QChar(u'К'), QChar(0), QChar(u'в'), QChar(u'п'), QChar(2)};

    // The suite: k4 above the worked seam, k5 itself, k6 below.
    addSeam(f.Suite, 1, "k4", 470, 0.8, 13.5, 30, 12);
    addSeam(f.Suite, 2, "k5", 510, 1.9, 16.5, 28, 10);
    addSeam(f.Suite, 3, "k6", 565, 1.1, 17.0, 27, 14);

    // The seam-order grid: k5 is mined first.
    data.OrderGrid().SetCells(0, 0, QStringLiteral("2"));
}
