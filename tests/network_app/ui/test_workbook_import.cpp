#include "SchemeWindowFixture.h"

#include "AGridUtils.h"
#include "AUtils.h"
#include "CadImport.h"
#include "CadLog.h"
#include "CadMainWin.h"
#include "CadView.h"
#include "ExampleTablesWorkbook.h"
#include "FrimselWorkbook.h"
#include "GBranch.h"
#include "NetworkTables.h"
#include "VentRun.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProgressDialog>
#include <QScrollBar>

#include <array>
#include <cmath>

namespace {

class WorkbookImportWindowTest : public SchemeWindowTest {
protected:
    void SetUp() override {
        SchemeWindowTest::SetUp();
        Utils_SetDecimalSeparator(QLatin1Char('.'));
        DrawWin->resize(1000, 700);
        DrawWin->show();
        // The window is laid out before the user imports anything.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        BoxCalls().clear();
    }
    void TearDown() override {
        Utils_SetDecimalSeparator(QChar());
        SchemeWindowTest::TearDown();
    }
    QString Workbook(const QList<TFixtureSheet>& sheets, const QString& name = "сеть.xlsx") {
        const QString path = TempPath(name);
        EXPECT_TRUE(WriteXlsxFixture(path, sheets));
        return path;
    }
    // An .xls that the reading helper calls damaged.
    QString DamagedXls(const QString& name) {
        const QString path = TempPath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(4096, '\0'));
        return path;
    }
    int BranchCount() {
        int n = 0;
        for (int i = 0; i < Doc().Count(); ++i)
            n += Doc().BranchAt(i) ? 1 : 0;
        return n;
    }
    // Runs a menu item whose file dialog answers with the file.
    void RunItem(const QString& item, const QString& file, int filterIndex = 2) {
        openAnswer = file;
        openIndex = filterIndex;
        QAction* a = DrawWin->Item(item);
        ASSERT_NE(a, nullptr) << item.toStdString();
        a->trigger();
    }
};


// Where the figures of a scheme stand: one text per figure, its two points
// and, for a polyline, its vertices.
QStringList FiguresOf(const TGCollFigure& d) {
    QStringList out;
    for (const auto& f : d.Figures) {
        if (!f) {
            out << QStringLiteral("-");
            continue;
        }
        QString line = QStringLiteral("%1 (%2, %3) (%4, %5)")
                           .arg(f->TypeId)
                           .arg(f->FirstPoint.X)
                           .arg(f->FirstPoint.Y)
                           .arg(f->SecondPoint.X)
                           .arg(f->SecondPoint.Y);
        if (const auto* poly = dynamic_cast<const TGBranchPolyline*>(f.get()))
            for (const TGPoint& v : poly->Vertices)
                line += QStringLiteral(" (%1, %2)").arg(v.X).arg(v.Y);
        out << line;
    }
    return out;
}

// Where the nodes of a scheme stand: number and place.
QStringList NodesOf(const TGCollFigure& d) {
    QStringList out;
    for (const TGCustomNode& n : d.Nodes.Items)
        out << QStringLiteral("узел %1 (%2, %3)").arg(n.Number).arg(n.X).arg(n.Y);
    return out;
}

// The view of the scheme and what names it: the plan or the spatial view,
// the kind shown, the display switches of the document, of its view record
// and of the Вид menu, the files and the window's title.
QStringList ViewStateOf(const TGCollFigure& d) {
    QStringList out;
    out << QStringLiteral("пространственный вид %1").arg(d.SpatialViewActive)
        << QStringLiteral("вид схемы %1").arg(d.SchemeKind)
        << QStringLiteral("реальные координаты %1").arg(CalcSettings.Scheme3D);
    const uint8_t switches[] = {d.ShowNames,      d.ShowNodeNumbers,      d.ShowBranchNumbers,
                                d.ShowBranchDirections, d.ShowFlows,      d.ShowPlaPositions,
                                d.ShowPressures,  d.ShowAirDirections,    d.ShowCalcData};
    QString doc = QStringLiteral("документ");
    for (uint8_t v : switches)
        doc += QLatin1Char(' ') + QString::number(v);
    out << doc;
    const TGViewRec& v = d.SchemeViews[qBound(0, int(d.SchemeKind), kSchemeViewCount - 1)];
    out << QStringLiteral("запись вида %1 %2 %3 %4 %5 %6 %7 %8 %9")
               .arg(v.ShowBranchNumbers)
               .arg(v.ShowNodeNumbers)
               .arg(v.ShowNames)
               .arg(v.ShowFlows)
               .arg(v.ShowAirDirections)
               .arg(v.ShowPressures)
               .arg(v.ShowCalcData)
               .arg(v.ShowPlaPositions)
               .arg(v.Width);
    for (const char* item :
         {"MNumBr", "MNumNd", "MNameBr", "MOrientBr", "MArrowQ", "MDAVL", "MPrData", "miQData"})
        out << QStringLiteral("%1 %2").arg(QLatin1String(item)).arg(
            DrawWin->Checked(QString::fromLatin1(item)));
    out << QStringLiteral("кнопка 3D %1").arg(DrawWin->Item(QStringLiteral("btnSx3D"))->isEnabled())
        << QStringLiteral("файл схемы ") + CurrentSchemeFile
        << QStringLiteral("документ ") + CurrentDocumentFile
        << QStringLiteral("вид документа %1").arg(DocumentKind)
        << QStringLiteral("окно ") + DrawWin->windowTitle();
    return out;
}

// Every row of a grid.
QStringList RowsOf(const TAStringGrid& g) {
    QStringList out;
    for (int r = 0; r < g.RowCount(); ++r)
        out << g.Rows(r).join(QLatin1Char(';'));
    return out;
}

// The first `count` texts of a list, one a line, as a failure shows them.
std::string FirstOf(const QStringList& list, qsizetype count) {
    return list.mid(0, count).join(QLatin1Char('\n')).toStdString();
}
// All of them.
std::string Lines(const QStringList& list) {
    return list.join(QLatin1Char('\n')).toStdString();
}

// A row of the node grid, found by its number.
int NodeRow(int32_t number) {
    return FindGridRowByInt(NetworkTables().TablDavl, ncNumber, number);
}

} // namespace

TEST_F(WorkbookImportWindowTest, FileMenuItems) {
    struct Case {
        const char* name;
        const char* caption;
        bool enabled;
    };
    const Case cases[] = {{"Imp_Frimsel", "Импорт схемы Frimsel", true},
                          {"Imp_FrimselAll", "Вся схема", true},
                          {"Imp_FrimselAdd", "Добавить новые ветви", true},
                          {"File_FR", "Импорт факт. расходов", true},
                          {"File_FR_Dastrom", "Из БД Dastrom", false},
                          {"File_FR_tf", "Из файла Excel", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAction* a = DrawWin->Item(QString::fromLatin1(c.name));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(a->isEnabled(), c.enabled);
    }
}

TEST_F(WorkbookImportWindowTest, WholeSchemeIsImportedAndDrawn) {
    ASSERT_TRUE(LoadDocument(ExampleMine(), 1, true));
    const QString file = Workbook(GridNetworkWorkbook(4, 5, 20));
    RunItem(QStringLiteral("Imp_FrimselAll"), file);
    EXPECT_EQ(BranchCount(), 20);
    EXPECT_EQ(Doc().Nodes.Count(), 20);
    TNetworkTables& t = NetworkTables();
    EXPECT_EQ(t.TablData.RowCount(), kHeaderRows + 20);
    EXPECT_EQ(t.TablDavl.RowCount(), kHeaderRows + 20);
    EXPECT_EQ(t.TablDavl.ColCount(), kNodeColCount);
    EXPECT_EQ(t.TablData.Cells(dcType, 2), "В");
    EXPECT_EQ(t.TablVen.Cells(vcA, 2), "-0.50000");
    EXPECT_EQ(CalcSettings.Scheme3D, 2);
    EXPECT_EQ(DocumentKind, 2);
    EXPECT_EQ(CurrentDocumentFile, QFileInfo(file).absoluteFilePath());
    EXPECT_EQ(CurrentSchemeFile, TempPath("сеть.grh"));
    EXPECT_TRUE(SchemeChecked);
    EXPECT_TRUE(ImportedBranches.isEmpty());
    EXPECT_FALSE(DrawWin->Checked(QStringLiteral("MOrientBr")));
    // The branches' seam and working type joined the document's tables.
    const int seam = Doc().Plast.IndexOfName(QStringLiteral("Пласт k5"));
    const int type = Doc().TipV.IndexOfName(QStringLiteral("Откаточный штрек"));
    ASSERT_GE(seam, 0);
    ASSERT_GE(type, 0);
    const TGBranch* b = Doc().BranchAt(Doc().IndexOfBranchNumber(7));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->SeamIndex, seam);
    EXPECT_EQ(b->WorkingTypeIndex, type);
    // Nodes lie where the screen columns put them: node 2 is 5 x 200 right of node 1.
    const TGPoint p1 = Doc().Nodes.GetNodePosition(1);
    const TGPoint p2 = Doc().Nodes.GetNodePosition(2);
    EXPECT_EQ(p2.X - p1.X, 1000);
    EXPECT_EQ(p2.Y, p1.Y);

    // The whole scheme is in the picture: the nodes of its four corners.
    QApplication::processEvents();
    for (int node : {1, 5, 16, 20}) {
        const TGPoint p = Doc().WorldPointToScreen(Doc().Nodes.GetNodePosition(node));
        EXPECT_TRUE(DrawWin->PaintBox1->rect().contains(p.X, p.Y)) << node;
    }
    const QImage img = DrawWin->PaintBox1->grab().toImage();
    int ink = 0;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            ink += img.pixelColor(x, y).lightness() < 128;
    EXPECT_GT(ink, 500);
    const QString shots = qEnvironmentVariable("VZ_GRAB_DIR");
    if (!shots.isEmpty())
        DrawWin->grab().save(QDir(shots).filePath(QStringLiteral("frimsel_import.png")));
}

TEST_F(WorkbookImportWindowTest, RealCoordinatesOpenTheSpatialView) {
    RunItem(QStringLiteral("Imp_FrimselAll"), Workbook(GridNetworkWorkbook(3, 3, 8, false)));
    EXPECT_EQ(BranchCount(), 8);
    EXPECT_EQ(CalcSettings.Scheme3D, 1);
    EXPECT_TRUE(SpatialViewOn());
    // Leaving the view asks whether to keep the turned scheme.
    BoxAnswers().push_back(ID::NO);
    DrawWin->ShowPlan();
    EXPECT_FALSE(SpatialViewOn());
}

TEST_F(WorkbookImportWindowTest, FailedImportLeavesTheOpenSchemeAndItsTables) {
    ASSERT_TRUE(LoadDocument(ExampleMine(), 1, true));
    BoxCalls().clear();
    const int branches = BranchCount();
    TNetworkTables& t = NetworkTables();
    const QStringList firstRow = t.TablData.Rows(2);
    const int rows = t.TablData.RowCount();
    const QString scheme = CurrentSchemeFile;

    QList<TFixtureSheet> book = GridNetworkWorkbook(3, 3, 6);
    book[1].Cells.removeIf([](const TFixtureCell& c) { return c.Row == 4 && c.Col == 1; });
    book[1].Set(4, 1, "ветвь ");
    const QString file = Workbook(book, "плохая.xlsx");
    RunItem(QStringLiteral("Imp_FrimselAll"), file);

    // One box names the column the import could not do without.
    EXPECT_EQ(BoxTexts(), QStringList({"Произошла ошибка при импорте данных из \"" + file +
                                       "\":\nВ листе \"Ветви\" нет столбца \"Ветвь \"."}));
    EXPECT_EQ(BranchCount(), branches);
    EXPECT_EQ(t.TablData.RowCount(), rows);
    EXPECT_EQ(t.TablData.Rows(2), firstRow);
    EXPECT_EQ(CurrentSchemeFile, scheme);
    EXPECT_EQ(DocumentKind, 1);

    BoxCalls().clear();
    RunItem(QStringLiteral("Imp_FrimselAll"), DamagedXls("повреждена.xls"));
    EXPECT_EQ(BoxTexts(), QStringList({"Неправильный файл. Книга Excel повреждена"}));
    EXPECT_EQ(BranchCount(), branches);
}

// A workbook of empty sheets: one box names them both, and the open scheme
// stays as it was.
TEST_F(WorkbookImportWindowTest, EmptySheetsGiveOneBoxNamingThem) {
    ASSERT_TRUE(LoadDocument(ExampleMine(), 1, true));
    BoxCalls().clear();
    const int branches = BranchCount();
    const QString file = Workbook(
        {TFixtureSheet{QStringLiteral("Узлы"), {}}, TFixtureSheet{QStringLiteral("Ветви"), {}}},
        "пустая.xlsx");
    RunItem(QStringLiteral("Imp_FrimselAll"), file);
    EXPECT_EQ(BoxTexts(), QStringList({"Произошла ошибка при импорте данных из \"" + file +
                                       "\":\nЛист \"Узлы\" пуст.\nЛист \"Ветви\" пуст."}));
    EXPECT_EQ(BranchCount(), branches);
    EXPECT_EQ(DocumentKind, 1);
}

// A long import shows its progress; stopped there, it leaves the open scheme
// and its tables as they were, with a line in the log and no box.
TEST_F(WorkbookImportWindowTest, AStoppedImportLeavesTheOpenScheme) {
    ASSERT_TRUE(LoadDocument(ExampleMine(), 1, true));
    BoxCalls().clear();
    const int branches = BranchCount();
    TNetworkTables& t = NetworkTables();
    const QStringList firstRow = t.TablData.Rows(2);
    const QString scheme = CurrentSchemeFile;
    const QString file = Workbook(GridNetworkWorkbook(30, 30, 1500), "большая.xlsx");
    int shown = 0;
    SetSchemeImportProgressHook([&](QProgressDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "ImportProgress");
        if (++shown == 2)
            dialog.cancel();
    });
    RunItem(QStringLiteral("Imp_FrimselAll"), file);
    SetSchemeImportProgressHook({});
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(BoxTexts().isEmpty());
    EXPECT_EQ(BranchCount(), branches);
    EXPECT_EQ(t.TablData.Rows(2), firstRow);
    EXPECT_EQ(CurrentSchemeFile, scheme);
    EXPECT_EQ(DocumentKind, 1);
    EXPECT_TRUE(LogLines().join('\n').contains("остановлен; открытая схема не изменена"))
        << LogLines().join('\n').toStdString();
}

TEST_F(WorkbookImportWindowTest, AddModeAppendsOnlyNewBranches) {
    RunItem(QStringLiteral("Imp_FrimselAll"), Workbook(GridNetworkWorkbook(3, 3, 6), "a.xlsx"));
    ASSERT_EQ(BranchCount(), 6);
    const int fanRows = NetworkTables().TablVen.RowCount();
    // The same network with more branches: the six known ones are skipped.
    RunItem(QStringLiteral("Imp_FrimselAdd"), Workbook(GridNetworkWorkbook(3, 3, 9), "b.xlsx"));
    EXPECT_EQ(BranchCount(), 9);
    TNetworkTables& t = NetworkTables();
    EXPECT_EQ(t.TablData.RowCount(), kHeaderRows + 9);
    EXPECT_EQ(t.TablData.Cells(dcNumber, kHeaderRows + 8), "9");
    // The fan of branch 1 is known, so no fan row was added or overwritten.
    EXPECT_EQ(t.TablVen.RowCount(), fanRows);
    EXPECT_EQ(t.TablVen.Cells(vcNumber, 2), "1");
    // The new branches join the nodes the scheme has.
    EXPECT_EQ(Doc().Nodes.Count(), 9);
}

namespace {

// Two branches the scheme lacks, added to a workbook of its own tables: one
// between two nodes it has (the start of its first branch, the end of its
// last), one from the first of them to a new node 9001, 30 m east and 40 m
// north of it.
struct TTwoNewBranches {
    int32_t A = 0, B = 0;
    double X = 0, Y = 0, Z = 0; // the new node's real coordinates
};

TTwoNewBranches AddTwoNewBranches(QList<TFixtureSheet>& book, const TNetworkTables& t) {
    TTwoNewBranches n;
    n.A = t.TablData.Cells(dcStartNode, kHeaderRows).toInt();
    n.B = t.TablData.Cells(dcEndNode, t.TablData.RowCount() - 1).toInt();
    const int a = NodeRow(n.A);
    EXPECT_GE(a, 0);
    n.X = TextToFloatDef(t.TablDavl.Cells(ncX, a), 0) + 30;
    n.Y = TextToFloatDef(t.TablDavl.Cells(ncY, a), 0) + 40;
    n.Z = TextToFloatDef(t.TablDavl.Cells(ncZ, a), 0);
    const int nodeRow = 5 + t.TablDavl.RowCount() - kHeaderRows;
    book[0]
        .Set(nodeRow, 1, 9001.0)
        .Set(nodeRow, 2, n.X)
        .Set(nodeRow, 3, n.Y)
        .Set(nodeRow, 4, n.Z)
        .Set(nodeRow, 7, "Нет")
        .Set(nodeRow, 8, "Нет");
    const int row = 5 + t.TablData.RowCount() - kHeaderRows;
    book[1]
        .Set(row, 1, 901.0)
        .Set(row, 2, double(n.A))
        .Set(row, 3, double(n.B))
        .Set(row, 4, "Сбойка")
        .Set(row, 8, 0.02)
        .Set(row, 9, 0.02);
    book[1]
        .Set(row + 1, 1, 902.0)
        .Set(row + 1, 2, double(n.A))
        .Set(row + 1, 3, 9001.0)
        .Set(row + 1, 4, "Гезенк")
        .Set(row + 1, 8, 0.03)
        .Set(row + 1, 9, 0.03);
    return n;
}

const QString kNothingAdded =
    QStringLiteral("Новых ветвей и узлов в книге нет: схема не изменена.");

} // namespace

// "Добавить новые ветви" with a workbook of the scheme's own tables (real
// coordinates only, without the screen columns): what the scheme has is
// skipped, and the open scheme changes only by what the workbook adds. Every
// figure and node stays where it is drawn, the scheme keeps its view (the
// plan or the spatial view), its display switches, its file and the
// window's title; a new branch is drawn where the workbook places its nodes.
TEST_F(WorkbookImportWindowTest, AddingBranchesKeepsTheDrawingItsViewAndItsFile) {
    struct TCase {
        const char* name;
        bool newBranches;
        bool spatial;
    };
    const TCase cases[] = {
        {"every branch on the scheme", false, false},
        {"two new branches", true, false},
        {"every branch on the scheme, spatial view", false, true},
        {"two new branches, spatial view", true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(LoadDocument(ExampleMine(), 1, true));
        ProcessEvents();
        TNetworkTables& t = NetworkTables();
        ASSERT_EQ(BranchCount(), 55);
        ASSERT_EQ(Doc().Nodes.GetNodePosition(1), (TGPoint{-2500, 8160}));
        const QStringList planFigures = FiguresOf(Doc());
        const QStringList planNodes = NodesOf(Doc());
        if (c.spatial) {
            ASSERT_TRUE(DrawWin->ShowSpatial());
        }
        const QString scheme = CurrentSchemeFile;
        const QStringList figures = FiguresOf(Doc());
        const QStringList nodes = NodesOf(Doc());
        const QStringList view = ViewStateOf(Doc());
        const QStringList data = RowsOf(t.TablData), nodeRows = RowsOf(t.TablDavl),
                          fans = RowsOf(t.TablVen);
        const bool modified = DocumentModifiedAny();

        QList<TFixtureSheet> book = ExampleTablesWorkbook(t);
        TTwoNewBranches added;
        if (c.newBranches)
            added = AddTwoNewBranches(book, t);
        BoxCalls().clear();
        RunItem(QStringLiteral("Imp_FrimselAdd"), Workbook(book, "своя.xlsx"));
        ProcessEvents();

        // One box: the columns the workbook lacks and the branches the
        // scheme has; no question about the view.
        const QStringList boxes = BoxTexts();
        ASSERT_EQ(boxes.size(), 1) << boxes.join("\n|").toStdString();
        EXPECT_TRUE(boxes[0].contains("Отсутствует столбец X граф.")) << boxes[0].toStdString();
        EXPECT_TRUE(boxes[0].contains("уже есть на схеме")) << boxes[0].toStdString();
        EXPECT_EQ(boxes[0].endsWith(kNothingAdded), !c.newBranches) << boxes[0].toStdString();

        const int newFigures = c.newBranches ? 2 : 0;
        EXPECT_EQ(FiguresOf(Doc()).size(), figures.size() + newFigures);
        EXPECT_EQ(FirstOf(FiguresOf(Doc()), figures.size()), Lines(figures));
        EXPECT_EQ(NodesOf(Doc()).size(), nodes.size() + (c.newBranches ? 1 : 0));
        EXPECT_EQ(FirstOf(NodesOf(Doc()), nodes.size()), Lines(nodes));
        EXPECT_EQ(Lines(ViewStateOf(Doc())), Lines(view));
        EXPECT_EQ(CurrentSchemeFile.toStdString(), scheme.toStdString());
        EXPECT_EQ(FirstOf(RowsOf(t.TablData), data.size()), Lines(data));
        EXPECT_EQ(FirstOf(RowsOf(t.TablDavl), nodeRows.size()), Lines(nodeRows));
        EXPECT_EQ(Lines(RowsOf(t.TablVen)), Lines(fans));
        if (!c.newBranches) {
            EXPECT_EQ(Lines(RowsOf(t.TablData)), Lines(data));
            EXPECT_EQ(Lines(RowsOf(t.TablDavl)), Lines(nodeRows));
            EXPECT_EQ(DocumentModifiedAny(), modified);
            continue;
        }
        EXPECT_TRUE(DocumentModifiedAny());
        // The two branches and the new node in the tables.
        ASSERT_EQ(t.TablData.RowCount(), data.size() + 2);
        EXPECT_EQ(t.TablData.Cells(dcNumber, data.size()).toStdString(), "901");
        EXPECT_EQ(t.TablData.Cells(dcNumber, data.size() + 1).toStdString(), "902");
        ASSERT_EQ(t.TablDavl.RowCount(), nodeRows.size() + 1);
        EXPECT_EQ(t.TablDavl.Cells(ncNumber, nodeRows.size()).toStdString(), "9001");

        // On the plan: the figures that were drawn where they were, the new
        // branches between their nodes, the new node where the workbook puts
        // it (its X turned, as for a whole workbook of real coordinates).
        if (c.spatial) {
            ASSERT_TRUE(DrawWin->ShowPlan());
            EXPECT_EQ(FirstOf(FiguresOf(Doc()), planFigures.size()), Lines(planFigures));
            EXPECT_EQ(FirstOf(NodesOf(Doc()), planNodes.size()), Lines(planNodes));
        }
        const TGPoint pa = Doc().Nodes.GetNodePosition(added.A);
        const TGPoint pb = Doc().Nodes.GetNodePosition(added.B);
        const TGPoint pn = Doc().Nodes.GetNodePosition(9001);
        EXPECT_EQ(pn, (TGPoint{-RoundEven(added.X), RoundEven(added.Y)}));
        struct TNew {
            int32_t number, start, end;
            TGPoint from, to;
        };
        for (const TNew& e : {TNew{901, added.A, added.B, pa, pb},
                              TNew{902, added.A, 9001, pa, pn}}) {
            SCOPED_TRACE(e.number);
            const TGBranch* b = Doc().BranchAt(Doc().IndexOfBranchNumber(e.number));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->StartNode, e.start);
            EXPECT_EQ(b->EndNode, e.end);
            EXPECT_EQ(b->FirstPoint, e.from);
            EXPECT_EQ(b->SecondPoint, e.to);
        }
        // The new node has its real coordinates, for the spatial view.
        double real[4];
        Doc().Nodes.GetNodeCoords(9001, real);
        EXPECT_EQ(real[0], added.X);
        EXPECT_EQ(real[1], added.Y);
        const QString shots = qEnvironmentVariable("VZ_GRAB_DIR");
        if (!shots.isEmpty() && !c.spatial) {
            ZoomToFit();
            ProcessEvents();
            DrawWin->grab().save(QDir(shots).filePath(QStringLiteral("frimsel_add.png")));
        }
    }
}

// A workbook the import refuses, in either mode, leaves the open scheme as
// it was: its drawing, its view, its tables and its file, also after
// branches were added to it and in the spatial view. Adding reads a
// workbook whatever filter of the dialog the user turned to: a scheme file
// chosen there is refused, never opened in place of the scheme unasked.
TEST_F(WorkbookImportWindowTest, ARefusedImportLeavesTheDrawingItsViewAndItsTables) {
    struct TCase {
        const char* item;
        bool spatial;
        bool schemeFile; // a scheme file chosen at the dialog's first filter
    };
    const TCase cases[] = {{"Imp_FrimselAll", false, false},
                           {"Imp_FrimselAdd", false, false},
                           {"Imp_FrimselAll", true, false},
                           {"Imp_FrimselAdd", true, false},
                           {"Imp_FrimselAdd", false, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.item) + (c.spatial ? ", spatial view" : "") +
                     (c.schemeFile ? ", a scheme file" : ""));
        ASSERT_TRUE(LoadDocument(ExampleMine(), 1, true));
        TNetworkTables& t = NetworkTables();
        QList<TFixtureSheet> book = ExampleTablesWorkbook(t);
        AddTwoNewBranches(book, t);
        RunItem(QStringLiteral("Imp_FrimselAdd"), Workbook(book, "новые.xlsx"));
        ASSERT_EQ(BranchCount(), 57);
        if (c.spatial) {
            ASSERT_TRUE(DrawWin->ShowSpatial());
        }
        const QStringList figures = FiguresOf(Doc()), nodes = NodesOf(Doc()),
                          view = ViewStateOf(Doc()), data = RowsOf(t.TablData),
                          nodeRows = RowsOf(t.TablDavl), fans = RowsOf(t.TablVen);

        // The branch-number heading misspelt: the import cannot read a row.
        QList<TFixtureSheet> bad = ExampleTablesWorkbook(t);
        bad[1].Put(4, 1, QStringLiteral("ветвь "));
        QString file = Workbook(bad, "плохая.xlsx");
        if (c.schemeFile) {
            file = TempPath(QStringLiteral("другая.grh"));
            QFile::remove(file);
            ASSERT_TRUE(QFile::copy(ExampleMine(), file));
        }
        BoxCalls().clear();
        // "Вся схема" asks first about the branches added, which are kept
        // in no file yet: not saved.
        BoxAnswers().push_back(ID::NO);
        RunItem(QString::fromLatin1(c.item), file, c.schemeFile ? 1 : 2);
        BoxAnswers().clear();
        ASSERT_FALSE(BoxTexts().isEmpty());
        if (c.schemeFile)
            EXPECT_TRUE(BoxTexts().last().startsWith(QStringLiteral("Неправильный файл")))
                << BoxTexts().last().toStdString();
        else
            EXPECT_EQ(BoxTexts().last().toStdString(),
                      ("Произошла ошибка при импорте данных из \"" + file +
                       "\":\nВ листе \"Ветви\" нет столбца \"Ветвь \".")
                          .toStdString());
        EXPECT_FALSE(BoxTexts().join('\n').contains(QStringLiteral("ориентацию")));
        EXPECT_EQ(Lines(FiguresOf(Doc())), Lines(figures));
        EXPECT_EQ(Lines(NodesOf(Doc())), Lines(nodes));
        EXPECT_EQ(Lines(ViewStateOf(Doc())), Lines(view));
        EXPECT_EQ(Lines(RowsOf(t.TablData)), Lines(data));
        EXPECT_EQ(Lines(RowsOf(t.TablDavl)), Lines(nodeRows));
        EXPECT_EQ(Lines(RowsOf(t.TablVen)), Lines(fans));
        if (c.spatial) {
            ASSERT_TRUE(DrawWin->ShowPlan());
        }
    }
}

// The same workbook brought in whole into Файл → Новый builds the mine as
// it always has: 55 branches laid out from the real coordinates (X turned)
// and shown in the spatial view, whose flows Нормальное computes.
TEST_F(WorkbookImportWindowTest, TheExamplesTablesImportWholeIntoANewScheme) {
    ASSERT_TRUE(LoadDocument(ExampleMine(), 1, true));
    // The drawing's surface nodes are marked so in the workbook.
    QSet<int32_t> surface;
    for (const TGCustomNode& n : Doc().Nodes.Items)
        if (n.NodeKind == 1)
            surface.insert(n.Number);
    ASSERT_FALSE(surface.isEmpty());
    // A run writes each airway's resistance worked out from its length,
    // section and coefficient into the table, as a survey gives it.
    DrawWin->Item(QStringLiteral("Zad_ER"))->trigger();
    ProcessEvents();
    QList<TFixtureSheet> book = ExampleTablesWorkbook(NetworkTables(), surface);
    // A survey gives every airway a resistance: the branches of a fixed flow
    // (their type has no column in the workbook) take one as well.
    QSet<int> given, rows;
    for (const TFixtureCell& cell : book[1].Cells) {
        if (cell.Row < 5)
            continue;
        rows.insert(cell.Row);
        if (cell.Col == 8 || cell.Col == 10)
            given.insert(cell.Row);
    }
    for (int row : rows - given)
        book[1].Put(row, 8, 0.05).Put(row, 9, 0.05);
    const QString file = Workbook(book, "пример.xlsx");
    DrawWin->Item(QStringLiteral("New1"))->trigger();
    ProcessEvents();
    ASSERT_EQ(BranchCount(), 0);
    BoxCalls().clear();
    RunItem(QStringLiteral("Imp_FrimselAll"), file);
    EXPECT_EQ(BranchCount(), 55);
    EXPECT_EQ(Doc().Nodes.Count(), 44);
    EXPECT_EQ(CalcSettings.Scheme3D, 1);
    EXPECT_TRUE(SpatialViewOn());
    EXPECT_EQ(CurrentSchemeFile.toStdString(), TempPath("пример.grh").toStdString());
    // Back to the plan, given back as it was built.
    BoxCalls().clear();
    BoxAnswers().push_back(ID::YES);
    ASSERT_TRUE(DrawWin->ShowPlan());
    EXPECT_EQ(BoxCalls().size(), 1u);
    EXPECT_EQ(Doc().Nodes.GetNodePosition(1), (TGPoint{-15050, 23600}));

    DrawWin->lbLogger->clear();
    DrawWin->Item(QStringLiteral("Zad_ER"))->trigger();
    ProcessEvents();
    for (const QString& line : LogLines())
        EXPECT_FALSE(line.startsWith(QStringLiteral("E:"))) << line.toStdString();
    const TAStringGrid& data = NetworkTables().TablData;
    ASSERT_EQ(data.RowCount(), kHeaderRows + 55);
    for (int r = kHeaderRows; r < data.RowCount(); ++r)
        EXPECT_FALSE(data.Cells(dcFlowNormal, r).isEmpty()) << data.Cells(dcNumber, r).toStdString();

    // Файл → Новый from the spatial view: the scheme goes, so nothing asks
    // whether to keep its turn, and the window shows the plan's controls.
    ASSERT_TRUE(DrawWin->ShowSpatial());
    BoxCalls().clear();
    BoxAnswers().push_back(ID::NO); // "Сохранить данные?"
    DrawWin->Item(QStringLiteral("New1"))->trigger();
    ProcessEvents();
    BoxAnswers().clear();
    EXPECT_EQ(Lines(BoxTexts()), "Сохранить данные?");
    EXPECT_FALSE(SpatialViewOn());
    EXPECT_TRUE(DrawWin->Item(QStringLiteral("btnSx3D"))->isEnabled());
    EXPECT_FALSE(DrawWin->Item(QStringLiteral("btnSx2D"))->isEnabled());
    EXPECT_FALSE(DrawWin->ScrollBar3dX->isVisible());
}

TEST_F(WorkbookImportWindowTest, MeasuredFlowsFromTheFileMenu) {
    RunItem(QStringLiteral("Imp_FrimselAll"), Workbook(GridNetworkWorkbook(3, 3, 6), "a.xlsx"));
    TFixtureSheet s{QStringLiteral("Лист1"), {}};
    s.Set(1, 1, "Факт").Set(2, 1, 3.0).Set(2, 2, 35.0).Set(3, 1, 5.0).Set(3, 2, 12.5);
    RunItem(QStringLiteral("File_FR_tf"), Workbook({s}, "факт.xlsx"), 1);
    EXPECT_EQ(Doc().BranchAt(Doc().IndexOfBranchNumber(3))->FlowMark.Value, 35);
    // 12,5 m3/s is kept whole, as hundredths of m3/s, read as 12,5.
    const TGBranchMarkRec& five = Doc().BranchAt(Doc().IndexOfBranchNumber(5))->FlowMark;
    EXPECT_EQ(MeasuredFlowText(five, CalcSettings.UnitsFactor), QStringLiteral("12.5"));
    EXPECT_TRUE(BoxTexts().isEmpty());

    // Вид → "Факт. расход воздуха": every flow imported is drawn, on the
    // branches of an imported scheme as on any other; off, none.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        QAction* item = DrawWin->Item(QStringLiteral("miQData"));
        ASSERT_NE(item, nullptr);
        if (item->isChecked() != on)
            item->trigger();
        ASSERT_EQ(Doc().ShowFlows != 0, on);
        for (int n : {3, 5})
            Doc().BranchAt(Doc().IndexOfBranchNumber(n))->FlowMark.TextSize[0] = 0;
        DrawWin->PaintBox1->grab();
        for (int n : {3, 5})
            EXPECT_EQ(Doc().BranchAt(Doc().IndexOfBranchNumber(n))->FlowMark.TextSize[0] > 0, on)
                << n;
    }

    // Another extension is not read.
    const QString other = TempPath("факт.txt");
    QFile::copy(TempPath("факт.xlsx"), other);
    s.Cells.clear();
    RunItem(QStringLiteral("File_FR_tf"), other, 1);
    EXPECT_EQ(Doc().BranchAt(Doc().IndexOfBranchNumber(3))->FlowMark.Value, 35);

    RunItem(QStringLiteral("File_FR_tf"), DamagedXls("повреждена.xls"), 1);
    EXPECT_EQ(BoxTexts(), QStringList({"Неправильный файл. Книга Excel повреждена"}));

    // A flow that is no number is named in the box; its branch keeps its flow.
    BoxCalls().clear();
    TFixtureSheet bad{QStringLiteral("Лист1"), {}};
    bad.Set(1, 1, "Факт").Set(2, 1, 3.0).Set(2, 2, "abc");
    RunItem(QStringLiteral("File_FR_tf"), Workbook({bad}, "abc.xlsx"), 1);
    EXPECT_EQ(BoxTexts(), QStringList({"Фактические расходы не приняты из ячеек:\nЛист "
                                       "\"Лист1\", строка 2, столбец B. Поле \"Фактический "
                                       "расход\": \"abc\" не является числом. Введите число."}));
    EXPECT_EQ(Doc().BranchAt(Doc().IndexOfBranchNumber(3))->FlowMark.Value, 35);
}

namespace {

// The measured flows are an edit of the scheme: File/New and closing ask to
// save them, and a scheme saved with them shows them again when reopened.
TEST_F(WorkbookImportWindowTest, MeasuredFlowsAreAnEditThatIsAskedForAndSaved) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    const QString saved = TempPath(QStringLiteral("с расходами.grh"));
    saveAnswer = saved;
    ASSERT_TRUE(SaveSchemeAsCommand());
    ASSERT_FALSE(DocumentModifiedAny());
    TFixtureSheet s{QStringLiteral("Лист1"), {}};
    s.Set(1, 1, "Факт").Set(2, 1, 12.0).Set(2, 2, 35.0).Set(3, 1, 7.0).Set(3, 2, 20.0);
    const QString book = Workbook({s}, "факт.xlsx");

    // File/New: the question comes, and Cancel keeps the flows.
    RunItem(QStringLiteral("File_FR_tf"), book, 1);
    ASSERT_EQ(Doc().BranchAt(Doc().IndexOfBranchNumber(12))->FlowMark.Value, 35);
    EXPECT_TRUE(DocumentModifiedAny());
    BoxCalls().clear();
    BoxAnswers().push_back(ID::CANCEL);
    EXPECT_FALSE(NewSchemeCommand());
    EXPECT_EQ(BoxTexts(), QStringList({QStringLiteral("Сохранить данные?")}));
    EXPECT_EQ(Doc().BranchAt(Doc().IndexOfBranchNumber(12))->FlowMark.Value, 35);

    // Closing: Yes saves them into the scheme file.
    BoxCalls().clear();
    BoxAnswers().push_back(ID::YES);
    EXPECT_TRUE(DrawWin->close());
    EXPECT_EQ(BoxTexts(), QStringList({QStringLiteral("Сохранить данные?")}));
    DrawWin->show();

    // Reopened, the scheme has them again and closes without a question.
    NewScheme();
    ASSERT_TRUE(OpenDocumentByName(saved));
    EXPECT_EQ(Doc().BranchAt(Doc().IndexOfBranchNumber(12))->FlowMark.Value, 35);
    EXPECT_EQ(Doc().BranchAt(Doc().IndexOfBranchNumber(7))->FlowMark.Value, 20);
    EXPECT_FALSE(DocumentModifiedAny());

    // A workbook that names no branch of the scheme changes nothing to save.
    TFixtureSheet none{QStringLiteral("Лист1"), {}};
    none.Set(1, 1, "Факт").Set(2, 1, 9999.0).Set(2, 2, 5.0);
    RunItem(QStringLiteral("File_FR_tf"), Workbook({none}, "чужой.xlsx"), 1);
    EXPECT_FALSE(DocumentModifiedAny());
}

} // namespace

// Regulators given to three decimals (a total resistance of the airway's
// own and the regulator's) come into the page "Сеть" as given, and
// Нормальное runs with them: the flows differ from those of the same
// regulators rounded to two decimals.
TEST_F(WorkbookImportWindowTest, RegulatorsAreImportedAndRunAsGiven) {
    QList<TFixtureSheet> book = GridNetworkWorkbook(3, 3, 12);
    // Branches 2 and 9 (sheet rows 6 and 13) leave node 2, which the fan
    // of branch 1 feeds; the airways' own resistance is 0.01.
    book[1].Put(6, 9, 0.035);
    book[1].Put(13, 9, 0.041);
    RunItem(QStringLiteral("Imp_FrimselAll"), Workbook(book));
    TAStringGrid& data = NetworkTables().TablData;
    const int rows[2] = {FindGridRowByInt(data, dcNumber, 2), FindGridRowByInt(data, dcNumber, 9)};
    ASSERT_GE(rows[0], 0);
    ASSERT_GE(rows[1], 0);
    EXPECT_EQ(data.Cells(dcSetRegulator, rows[0]), "0.025");
    EXPECT_EQ(data.Cells(dcSetRegulator, rows[1]), "0.031");

    auto run = [&](const char* when) {
        SCOPED_TRACE(when);
        DrawWin->lbLogger->clear();
        QAction* a = DrawWin->Item(QStringLiteral("Zad_ER"));
        EXPECT_NE(a, nullptr);
        if (a)
            a->trigger();
        ProcessEvents();
        for (const QString& line : LogLines())
            EXPECT_FALSE(line.startsWith(QStringLiteral("E:"))) << line.toStdString();
        std::array<double, 2> q{};
        for (int k = 0; k < 2; ++k)
            q[size_t(k)] = TextToFloatDef(data.Cells(dcFlowNormal, rows[k]), 0.0);
        return q;
    };
    const std::array<double, 2> given = run("given");
    for (int k = 0; k < 2; ++k) {
        EXPECT_GT(std::abs(given[size_t(k)]), 1.0) << k;
        data.SetCells(dcSetRegulator, rows[k], QStringLiteral("0.03"));
    }
    DataGridModified = true;
    const std::array<double, 2> rounded = run("rounded");
    for (int k = 0; k < 2; ++k)
        EXPECT_GT(std::abs(given[size_t(k)] - rounded[size_t(k)]),
                  0.005 * std::abs(given[size_t(k)]))
            << k << ": " << given[size_t(k)] << " " << rounded[size_t(k)];
}
