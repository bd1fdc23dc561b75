#include "SchemeWindowFixture.h"

#include "AGridUtils.h"
#include "AUtils.h"
#include "CadImport.h"
#include "CadLog.h"
#include "CadView.h"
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
