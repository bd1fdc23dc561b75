// On the example mine as a user works it: what the user typed stays typed
// whatever analysis runs, the header names the run whose figures the scheme
// shows whatever view is chosen, and the pages and reports print the figures
// of that run under its name.
#include "ReportWindowFixture.h"
#include "TestSupport.h"

#include "AUtils.h"
#include "AWorkbookReader.h"
#include "CadLog.h"
#include "CadMainWin.h"
#include "OfficeReadback.h"
#include "TablesText.h"
#include "VentFire.h"
#include "fData.h"
#include "fOtchetRE.h"
#include "fReport.h"

#include <QPlainTextEdit>
#include <QRegularExpression>

using namespace docxfx;

namespace {

QString cell(int col, int32_t branch) {
    return NetworkTables().TablData.Cells(col, FindBranchRow(branch));
}

double number(const QString& text) {
    double v = 0;
    EXPECT_TRUE(TryTextToFloat(text.trimmed(), v)) << text.toStdString();
    return v;
}

// The pressure of a node on a page or in a text report laid out four
// pairs a line ("!   2 !   -9.42 !").
QString pressureOf(const QString& text, int node) {
    const QRegularExpression pair(QStringLiteral("!\\s*%1 !\\s*(-?[0-9]+[.,][0-9]+) !").arg(node));
    const auto m = pair.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

class ShownRunTest : public ReportWindowTest {
protected:
    void SetUp() override {
        ReportWindowTest::SetUp();
        LastFireBranch = -1;
        RVForm->show();
        ProcessEvents();
    }
    QString Header() const { return DrawWin->PanelSost->text(); }
    QColor HeaderColour() const {
        return DrawWin->PanelSost->palette().color(QPalette::WindowText);
    }
    // "Отказ вентиляционного устройства" in the branch, the setting's
    // resistance kept.
    void DeviceFailureIn(int32_t branch) {
        SelectBranch(branch);
        BoxAnswers().push_back(ID::NO);
        Trigger("Zad_OtkazVU");
        BoxAnswers().clear();
    }
    void SaveAndReopen() { SaveAndReopenAs(dir.filePath(QStringLiteral("шахта.grh"))); }
    // The paragraphs and the last table of the Word document an item
    // appended to.
    void WordOf(const char* item, QStringList& paragraphs, QList<QStringList>& table) {
        ASSERT_TRUE(Writes(item)) << BoxTexts().join('\n').toStdString();
        ASSERT_TRUE(opened.last().endsWith(QStringLiteral(".docx")));
        paragraphs.clear();
        table.clear();
        const DocInfo doc = readDocx(opened.last());
        const Block* last = nullptr;
        for (const Block& b : doc.Blocks) {
            if (b.IsTable)
                last = &b;
            else
                paragraphs << b.Text;
        }
        ASSERT_NE(last, nullptr);
        for (const QList<CellInfo>& r : last->Rows) {
            QStringList cells;
            for (const CellInfo& c : r)
                cells << c.Text.trimmed();
            table << cells;
        }
    }
    // The rows of the workbook an item wrote, numbers as texts.
    QList<QStringList> SheetOf(const char* item) {
        EXPECT_TRUE(Writes(item)) << BoxTexts().join('\n').toStdString();
        return LastSheetRows();
    }
};

// The flow of branch `branch` under the heading that holds `heading` in a
// table whose rows begin with the branch number; empty when there is none.
QString tableFlow(const QList<QStringList>& rows, const QString& heading, int32_t branch) {
    int col = -1;
    for (const QStringList& r : rows)
        for (int c = 0; c < r.size() && col < 0; ++c)
            if (r[c].contains(heading))
                col = c;
    if (col < 0)
        return QString();
    for (const QStringList& r : rows)
        if (!r.isEmpty() && r.first() == QString::number(branch))
            return r.value(col);
    return QString();
}

} // namespace

// ---- what the user typed

// A regulator typed into column 9 of an airway acts in every emergency
// after it, whatever ran between, and the file keeps it.
TEST_F(ShownRunTest, ATypedRegulatorActsInEveryLaterFireAndIsSaved) {
    const QChar sep = Utils_DecimalSeparator();
    const struct {
        int32_t branch;
        QString typed;
        double value;
        int32_t watched; // a branch whose emergency flow the regulator moves
    } cases[] = {
        {9, QStringLiteral("5"), 5, 1},
        {13, QStringLiteral("0") + sep + QStringLiteral("5"), 0.5, 29},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.branch);
        ASSERT_NE(QString(cell(dcType, c.branch)).remove(QLatin1Char(' ')), kTypeFixedFlow);
        Trigger("Zad_ER");
        // The emergency flow without the regulator.
        TypeIntoBranchRow(dcCalcRegulator, c.branch, QString());
        FireIn(29);
        const QString without = cell(dcFlowEmergency, c.watched);

        TypeIntoBranchRow(dcCalcRegulator, c.branch, c.typed);
        FireIn(29);
        const QString first = cell(dcFlowEmergency, c.watched);
        ASSERT_NE(first, without) << "the regulator acts";
        EXPECT_DOUBLE_EQ(number(cell(dcCalcRegulator, c.branch)), c.value);

        FireIn(29);
        EXPECT_EQ(cell(dcFlowEmergency, c.watched), first) << "the second fire";
        Trigger("Zad_ER");
        FireIn(29);
        EXPECT_EQ(cell(dcFlowEmergency, c.watched), first) << "after the normal run";

        Trigger("Zad_ER");
        SaveAndReopen();
        EXPECT_DOUBLE_EQ(number(cell(dcCalcRegulator, c.branch)), c.value) << "in the file";
        FireIn(29);
        EXPECT_EQ(cell(dcFlowEmergency, c.watched), first) << "after the file opened again";
        TypeIntoBranchRow(dcCalcRegulator, c.branch, QString());
    }
}

// ---- the header

// The header names the run whose figures the scheme shows whatever view,
// kind or result view is chosen after it.
TEST_F(ShownRunTest, TheHeaderNamesTheRunShownWhateverTheView) {
    const struct {
        const char* name;
        std::function<void()> run;
        QString header;
        QColor colour;
    } cases[] = {
        {"normal", [this] { Trigger("Zad_ER"); }, QStringLiteral("Нормальное воздухораспределение"),
         QColor(Qt::black)},
        {"optimal", [this] { Trigger("N36"); }, QStringLiteral("Опт.распределение"),
         QColor(Qt::black)},
        {"fire",
         [this] {
             Trigger("Zad_ER");
             FireIn(29);
         },
         QStringLiteral("Пожар в ветви 29 ") + cell(dcName, 29), QColor(Qt::red)},
        {"device failure", [this] { DeviceFailureIn(8); },
         QStringLiteral("Отказ вент. устройства в ветви 8 ") + cell(dcName, 8), QColor(Qt::red)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
        ASSERT_EQ(Header(), c.header);
        for (const char* view : {"MsxVent", "MsxAll", "MsxRasch", "MsxPLA", "miOtrVetvi"}) {
            Trigger(view);
            EXPECT_EQ(Header(), c.header) << view;
            EXPECT_EQ(HeaderColour(), c.colour) << view;
        }
    }
}

// A distribution's flows opened again from the file are named as the run
// named them.
TEST_F(ShownRunTest, AReopenedDistributionIsNamed) {
    for (const char* run : {"Zad_ER", "N36", "N37"}) {
        SCOPED_TRACE(run);
        Trigger(run);
        const QString header = Header();
        SaveAndReopen();
        EXPECT_EQ(Header(), header);
        Trigger("MsxVent");
        EXPECT_EQ(Header(), header);
    }
}

// ---- pages and reports

// After the fire summary the scheme shows the normal distribution, and so
// do the page "Давление", every pressure report and the consumer report.
TEST_F(ShownRunTest, AfterTheFireSummaryThePressuresAreTheNormalRuns) {
    Trigger("Zad_ER");
    static const QRegularExpression consumerRow(QStringLiteral("^!\\s*\\d+ !"));
    const QStringList normalConsumers = ModalReport("N19").split('\n').filter(consumerRow);
    ASSERT_FALSE(normalConsumers.isEmpty());
    const QString normalPage = RVForm->MemoDavl->toPlainText();
    const QString node2 = pressureOf(normalPage, 2);
    ASSERT_FALSE(node2.isEmpty()) << normalPage.toStdString();
    BoxAnswers().push_back(ID::YES);
    Trigger("Zad_PogUst");
    BoxAnswers().clear();
    ASSERT_EQ(Header(), QStringLiteral("Нормальное воздухораспределение"));

    EXPECT_EQ(RVForm->MemoDavl->toPlainText(), normalPage);
    const QString text = ReportOf("N20");
    EXPECT_FALSE(text.contains(QStringLiteral("Аварийный режим"))) << text.toStdString();
    EXPECT_EQ(pressureOf(text, 2), node2);
    EXPECT_TRUE(text.contains(QStringLiteral("Нормальное воздухораспределение")));
    EXPECT_EQ(ModalReport("N19").split('\n').filter(consumerRow).join('\n').toStdString(),
              normalConsumers.join('\n').toStdString());
    // The exports read the arrays, which the candidates were solved in.
    QStringList paragraphs;
    QList<QStringList> table;
    WordOf("N25", paragraphs, table);
    bool found = false;
    for (const QStringList& r : table)
        for (int i = 0; i + 1 < r.size(); i += 2)
            if (r[i] == QStringLiteral("2")) {
                EXPECT_DOUBLE_EQ(number(r[i + 1]), number(node2));
                found = true;
            }
    EXPECT_TRUE(found);
}

// During a fire the general tables in all three forms name the fire and
// print its flows, as the page "Сеть" shows them; during a device failure
// the same.
TEST_F(ShownRunTest, AnEmergencysGeneralTablesPrintItsFlowsUnderItsName) {
    const struct {
        const char* name;
        std::function<void()> run;
        QString title;
    } cases[] = {
        {"fire", [this] { FireIn(29); }, QStringLiteral("Пожар в ветви 29 ") + cell(dcName, 29)},
        {"device failure", [this] { DeviceFailureIn(8); },
         QStringLiteral("Отказ вент. устройства в ветви 8 ") + cell(dcName, 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Trigger("Zad_ER");
        c.run();
        ASSERT_EQ(Header(), c.title);
        const double page = number(cell(dcFlowEmergency, 1));

        const QString text = ReportOf("N17");
        EXPECT_TRUE(text.contains(c.title)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("ав.реж")));
        bool found = false;
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("!    1!"))) {
                EXPECT_TRUE(line.contains(ShownNumberText(cell(dcFlowEmergency, 1))))
                    << line.toStdString();
                found = true;
            }
        EXPECT_TRUE(found) << text.toStdString();

        QStringList paragraphs;
        QList<QStringList> table;
        WordOf("N22", paragraphs, table);
        EXPECT_TRUE(paragraphs.join(QLatin1Char('\n')).contains(c.title))
            << paragraphs.join(QLatin1Char('\n')).toStdString();
        EXPECT_DOUBLE_EQ(number(tableFlow(table, QStringLiteral("ав.реж"), 1)), page);

        const QList<QStringList> sheet = SheetOf("N29");
        bool named = false;
        for (const QStringList& r : sheet)
            named = named || r.join(QLatin1Char(' ')).contains(c.title);
        EXPECT_TRUE(named);
        EXPECT_DOUBLE_EQ(number(tableFlow(sheet, QStringLiteral("ав.реж"), 1)), page);
    }
}

// The regulated distributions are named in the text general table and the
// consumer report, the ideal one as ideal.
TEST_F(ShownRunTest, ARegulatedRunIsNamedInItsReports) {
    const struct {
        const char* item;
        QString name, heading, notHeading;
    } cases[] = {
        {"N36", QStringLiteral("Опт.распределение"), QStringLiteral("ОПТИМАЛЬНОЕ"),
         QStringLiteral("ИДЕАЛЬНОЕ")},
        {"N37", QStringLiteral("Идеальн.распределение"), QStringLiteral("ИДЕАЛЬНОЕ"),
         QStringLiteral("ОПТИМАЛЬНОЕ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        Trigger(c.item);
        ASSERT_EQ(Header(), c.name);
        EXPECT_TRUE(ReportOf("N17").contains(c.name));
        const QString consumers = ModalReport("N19");
        EXPECT_TRUE(consumers.contains(c.heading)) << consumers.toStdString();
        EXPECT_FALSE(consumers.contains(c.notHeading)) << consumers.toStdString();
    }
}
