// Entries the example mine's computations cannot take, made as a user makes
// them: a branch row without its nodes, in a data file or typed into the
// data window, and mistyped temperatures and pressures on the page "Общие".
// Each is refused with a message that names it, and the mine's flows stay
// those of its valid data.
#include "SchemeWindowFixture.h"
#include "SeparatorParams.h"
#include "TestSupport.h"

#include "ACodePage.h"
#include "AUIGrid.h"
#include "AUtils.h"
#include "CadLog.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "TablesText.h"
#include "VentNaturalDraft.h"
#include "VentRun.h"
#include "ZorvanApp.h"
#include "ZorvanTasks.h"
#include "fData.h"

#include <QApplication>
#include <QFile>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

#include <cctype>

namespace {

QString cell(int col, int32_t branch) {
    const int row = FindBranchRow(branch);
    return row > 0 ? NetworkTables().TablData.Cells(col, row) : QStringLiteral("(no row)");
}

// The flow the last run wrote into the branch's row; -1 when there is none.
double flow(int32_t branch) {
    return TextToFloatDef(cell(dcFlowNormal, branch), -1.0);
}

// Types the text over the edit's content and ends with Enter, as a user does.
void typeInto(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    SendKey(e, Qt::Key_Backspace);
    for (const QChar ch : text)
        SendKey(e, 0, QString(ch));
    SendKey(e, Qt::Key_Return, QStringLiteral("\r"));
    ProcessEvents();
}

bool logHas(const QString& line) {
    return LogLines().contains(line);
}

class RefusedEntriesTest : public ExampleOnScreenTest {
protected:
    void SetUp() override {
        ExampleOnScreenTest::SetUp();
        ASSERT_NE(RVForm, nullptr);
        // The report saved: a cancelled save dialog keeps no draught.
        AskNaturalDraftFileName = [this] {
            ++reportAsked;
            return TempPath(QStringLiteral("тяга.txt"));
        };
    }
    void TearDown() override {
        AskNaturalDraftFileName = nullptr;
        ExampleOnScreenTest::TearDown();
    }
    int reportAsked = 0;
};

// The example as shipped: branch 1 carries 66,98 m3/s.
constexpr double kShaftFlow = 66.98;

// ---- a branch row without its nodes

TEST_F(RefusedEntriesTest, ADataFileRowWithoutNodesIsReportedAndNotSolved) {
    const QString dan = TempPath(QStringLiteral("mine.dan"));
    ASSERT_TRUE(WriteFileBytes(dan, CodePage1251::encode(WriteNetworkTablesText() +
                                                   QStringLiteral("D;77;1\r\n"))));
    ASSERT_TRUE(OpenDocumentByName(dan));
    ASSERT_EQ(DocumentKind, 3);
    ASSERT_GT(FindBranchRow(77), 0);
    const double before = flow(9);
    ClearLog();
    RunNormalAirDistributionCommand();

    EXPECT_TRUE(logHas(QStringLiteral("E: B;77: Ошибка: ветвь 77 не указан начальный узел")))
        << LogLines().join('\n').toStdString();
    // Not solved: the stray row has no flow, and branch 9 (6 -> 7) did not
    // lose its air to it.
    EXPECT_TRUE(cell(dcFlowNormal, 77).isEmpty()) << cell(dcFlowNormal, 77).toStdString();
    EXPECT_NE(flow(9), 0.0);
    EXPECT_TRUE(flow(9) == before || flow(9) == -1.0) << flow(9);
    EXPECT_NE(flow(1), 69.92);

    // The same file without the stray row computes the example.
    QString text = WriteNetworkTablesText();
    const int stray = text.indexOf(QStringLiteral("D;77;"));
    ASSERT_GT(stray, 0);
    text.remove(stray, text.indexOf(QLatin1Char('\n'), stray) - stray + 1);
    ASSERT_TRUE(WriteFileBytes(dan, CodePage1251::encode(text)));
    ASSERT_TRUE(OpenDocumentByName(dan));
    ClearLog();
    RunNormalAirDistributionCommand();
    EXPECT_NEAR(flow(1), kShaftFlow, 0.005);
    for (const QString& line : LogLines())
        EXPECT_FALSE(line.startsWith(QStringLiteral("E: "))) << line.toStdString();
}

constexpr const char* kNodesDiffer =
    "W: B;9: Ветвь 9 не соответствует расчетным данным (номера узлов на схеме и данных не "
    "совпадают)";

struct TNodeCellCase {
    const char* Name;
    int Col;
    const char* Text;
    const char* Line; // the check's log line
    // The message of the cell that refuses the text as typed; such a row
    // reaches the run only from a data file. Empty: the cell takes it.
    const char* Refused = "";
};

class TypedNodeCells : public RefusedEntriesTest,
                       public ::testing::WithParamInterface<TNodeCellCase> {};

// Typed after a run: a branch's nodes changed in the data are no longer the
// drawing's, so the run compares the scheme with the data again, as after
// Открыть, and stops naming the branch before the solver sees the row.
TEST_P(TypedNodeCells, StopTheRunWithTheBranchNamed) {
    const TNodeCellCase& c = GetParam();
    Trigger("Zad_ER");
    ASSERT_NEAR(flow(1), kShaftFlow, 0.005);
    RVForm->show();
    RVForm->SetActivePage(rvpNetwork);
    ProcessEvents();
    BoxCalls().clear();
    TypeIntoGridCell(RVForm->TablData, c.Col, FindBranchRow(9), QString::fromUtf8(c.Text));
    if (*c.Refused) {
        EXPECT_EQ(BoxTexts(), QStringList{QString::fromUtf8(c.Refused)})
            << BoxTexts().join(QLatin1Char('\n')).toStdString();
        EXPECT_NE(cell(c.Col, 9), QString::fromUtf8(c.Text));
        NetworkTables().TablData.SetCells(c.Col, FindBranchRow(9), QString::fromUtf8(c.Text));
    }
    ASSERT_EQ(cell(c.Col, 9), QString::fromUtf8(c.Text));
    ClearLog();
    RVForm->btnCalc->click();
    ProcessEvents();
    EXPECT_TRUE(logHas(QString::fromUtf8(c.Line))) << LogLines().join('\n').toStdString();
    EXPECT_NE(flow(9), 0.0);
    EXPECT_NE(flow(1), 69.92);
    vztest::SaveShot(RVForm->grab(), QStringLiteral("refused_node_%1.png").arg(c.Name));
}

INSTANTIATE_TEST_SUITE_P(
    Cells, TypedNodeCells,
    ::testing::Values(
        TNodeCellCase{"EmptyStart", dcStartNode, "", kNodesDiffer},
        TNodeCellCase{"EmptyEnd", dcEndNode, "", kNodesDiffer},
        TNodeCellCase{"ZeroEnd", dcEndNode, "0", kNodesDiffer,
                      "Поле \"Кон. узел\": значение 0 недопустимо. Введите целое число больше 0."},
        TNodeCellCase{"StartIsTheEnd", dcStartNode, "7",
                      "W: B;9: Ветвь 9 начинается и заканчивается в одном узле (7): укажите другой "
                      "начальный или конечный узел"}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- the header's temperatures and pressures

struct THeaderCase {
    const char* Edit; // the edit's object name
    const char* Text;
    bool Accepted;
};

QString& headerValue(const QString& edit) {
    if (edit == QLatin1String("Tnar"))
        return OutsideTemperature;
    if (edit == QLatin1String("Tsh"))
        return MineTemperature;
    if (edit == QLatin1String("Pnar"))
        return OutsidePressure;
    return MinePressure;
}

THeaderNumber headerField(const QString& edit) {
    if (edit == QLatin1String("Tnar"))
        return THeaderNumber::OutsideTemperature;
    if (edit == QLatin1String("Tsh"))
        return THeaderNumber::MineTemperature;
    if (edit == QLatin1String("Pnar"))
        return THeaderNumber::OutsidePressure;
    return THeaderNumber::MinePressure;
}

std::vector<THeaderCase> headerCases() {
    std::vector<THeaderCase> out;
    for (const char* t : {"Tnar", "Tsh"}) {
        for (const THeaderCase& c :
             {THeaderCase{t, "", true}, THeaderCase{t, "abc", false}, THeaderCase{t, "-20", true},
              THeaderCase{t, "-300", false}, THeaderCase{t, "1e300", false},
              THeaderCase{t, "12,5", true}, THeaderCase{t, "12.5", true}})
            out.push_back(c);
    }
    for (const char* p : {"Pnar", "Psh"}) {
        for (const THeaderCase& c :
             {THeaderCase{p, "", true}, THeaderCase{p, "7x0", false},
              THeaderCase{p, "-748", false}, THeaderCase{p, "1e300", false},
              THeaderCase{p, "748,5", true}, THeaderCase{p, "748.5", true}})
            out.push_back(c);
    }
    return out;
}

class TypedHeaderNumbers : public RefusedEntriesTest,
                           public ::testing::WithParamInterface<THeaderCase> {};

// A refused entry keeps the value before, in the edit and in the scheme's
// header, and the message names the field; an empty field is taken and
// left for the calculation to ask for.
TEST_P(TypedHeaderNumbers, AreTakenOrRefusedAsTheUserLeavesTheEdit) {
    const THeaderCase& c = GetParam();
    const QString name = QString::fromLatin1(c.Edit);
    RVForm->show();
    RVForm->SetActivePage(0);
    ProcessEvents();
    auto* edit = RVForm->findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr);
    const QString old = headerValue(name);
    ASSERT_FALSE(old.isEmpty());
    const QString text = QString::fromUtf8(c.Text);
    typeInto(edit, text);
    ProcessEvents();

    const QString kept = c.Accepted ? text : old;
    EXPECT_EQ(edit->text(), kept);
    EXPECT_EQ(headerValue(name), kept);
    if (c.Accepted) {
        EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    } else {
        // The message names the field as its label on the page reads.
        auto* form = qobject_cast<QFormLayout*>(edit->parentWidget()->layout());
        ASSERT_NE(form, nullptr);
        auto* label = qobject_cast<QLabel*>(form->labelForField(edit));
        ASSERT_NE(label, nullptr);
        double value = 0;
        const QString message = HeaderNumberError(headerField(name), text, false, value);
        EXPECT_TRUE(message.startsWith(QStringLiteral("Поле \"") + label->text() + "\""))
            << message.toStdString();
        EXPECT_EQ(BoxTexts(), QStringList{message});
        vztest::SaveShot(RVForm->grab(), QStringLiteral("refused_header_%1.png")
                                             .arg(QString::fromStdString(
                                                 ::testing::UnitTest::GetInstance()
                                                     ->current_test_info()
                                                     ->name())
                                                      .section(QLatin1Char('/'), -1)));
    }
    // Enter again on what the edit shows asks nothing more.
    BoxCalls().clear();
    SendKey(edit, Qt::Key_Return, QStringLiteral("\r"));
    ProcessEvents();
    EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Entries, TypedHeaderNumbers, ::testing::ValuesIn(headerCases()),
                         [](const auto& info) {
                             std::string text;
                             for (const char ch : std::string(info.param.Text))
                                 text += std::isalnum(static_cast<unsigned char>(ch)) ? ch
                                         : ch == '-'                                   ? 'm'
                                         : ch == ','                                   ? 'c'
                                                                                       : 'p';
                             return std::string(info.param.Edit) + "_" +
                                    (text.empty() ? std::string("empty") : text);
                         });

// The issue as met: an empty surface pressure, then the natural draught and
// the normal run. The draught is refused with the field's name, writes
// nothing, and the mine keeps its flows.
TEST_F(RefusedEntriesTest, AnEmptyPressureStopsTheNaturalDraughtAndKeepsTheFlows) {
    const QString draught1 = cell(dcNaturalDraught, 1), draught2 = cell(dcNaturalDraught, 2);
    RVForm->show();
    RVForm->SetActivePage(0);
    ProcessEvents();
    typeInto(RVForm->Pnar, QString());
    ASSERT_TRUE(OutsidePressure.isEmpty());
    ASSERT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    vztest::SaveShot(RVForm->grab(), QStringLiteral("refused_header_empty_pressure.png"));

    Trigger("Zad_ET");
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral(
                              "Страница \"Общие\" окна данных. Поле \"Барометрическое давл.на "
                              "поверхн\" не заполнено. Введите число. Расчет естественной тяги "
                              "не выполнен.")});
    EXPECT_EQ(reportAsked, 0);
    EXPECT_EQ(cell(dcNaturalDraught, 1), draught1);
    EXPECT_EQ(cell(dcNaturalDraught, 2), draught2);

    BoxCalls().clear();
    Trigger("Zad_ER");
    EXPECT_NEAR(flow(1), kShaftFlow, 0.005);

    // With the pressure back the draught is computed again.
    typeInto(RVForm->Pnar, QStringLiteral("748"));
    Trigger("Zad_ET");
    EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    EXPECT_EQ(reportAsked, 1);
    EXPECT_NEAR(TextToFloatDef(cell(dcNaturalDraught, 1), 0.0), 1.25, 1e-9);
}

// A data file carries the header as written; a mistyped value there is told
// at the calculation, before the network is looked at, not read as 0.
TEST_F(RefusedEntriesTest, ADataFilesBadHeaderIsToldAtTheCalculation) {
    const QString draught1 = cell(dcNaturalDraught, 1);
    OutsideTemperature = QStringLiteral("abc");
    const QString dan = TempPath(QStringLiteral("mine.dan"));
    ASSERT_TRUE(WriteFileBytes(dan, CodePage1251::encode(WriteNetworkTablesText())));
    ASSERT_TRUE(OpenDocumentByName(dan));
    ASSERT_EQ(RVForm->Tnar->text(), QStringLiteral("abc"));
    BoxCalls().clear();
    Trigger("Zad_ET");
    EXPECT_EQ(BoxTexts(),
              QStringList{QStringLiteral("Страница \"Общие\" окна данных. Поле \"Температура "
                                         "наружного воздуха\": \"abc\" не является числом. "
                                         "Введите число. Расчет естественной тяги не выполнен.")})
        << LogLines().join('\n').toStdString();
    EXPECT_EQ(reportAsked, 0);
    EXPECT_EQ(cell(dcNaturalDraught, 1), draught1);
}

} // namespace
