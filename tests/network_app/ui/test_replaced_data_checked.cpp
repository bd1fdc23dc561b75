// Data a data file brings into an open scheme are the data a run computes
// only when they fit the drawing: the run after "Импорт из файла .dan"
// compares the drawing with them as a run after Открыть does, and the
// question before the import names what of the drawing the file lacks.
#include "ReportWindowFixture.h"

#include "ACodePage.h"
#include "CadLog.h"
#include "CadMainWin.h"
#include "SchemeConsistency.h"
#include "TablesText.h"
#include "VentRun.h"

namespace {

// The tables text with one field of a branch's record replaced.
QString withBranchField(const QString& text, int32_t branch, int field, const QString& value) {
    QStringList lines = text.split(QStringLiteral("\r\n"));
    const QString head = QStringLiteral("D;%1;").arg(branch);
    for (QString& line : lines) {
        if (!line.startsWith(head))
            continue;
        QStringList fields = line.split(QLatin1Char(';'));
        fields[field] = value;
        line = fields.join(QLatin1Char(';'));
    }
    return lines.join(QStringLiteral("\r\n"));
}

class ReplacedDataCheckedTest : public ReportWindowTest {
protected:
    QString Header() const { return DrawWin->PanelSost->text(); }
    QString Dan() const { return dir.filePath(QStringLiteral("данные.dan")); }
    // "Импорт из файла .dan" of the text, answered Да.
    void ImportData(const QString& text, QString* question = nullptr) {
        ASSERT_TRUE(WriteFileBytes(Dan(), CodePage1251::encode(text)));
        openAnswer = Dan();
        SchemeModified = DataGridModified = TablesModified = false;
        BoxCalls().clear();
        BoxAnswers().push_back(ID::YES);
        ASSERT_TRUE(OpenDataFileDialog());
        BoxAnswers().clear();
        ASSERT_FALSE(BoxCalls().empty());
        if (question)
            *question = BoxCalls()[0].Text;
    }
};

// The example run, then a data file imported and "Нормальное" again: its
// own data are computed; data of another layout are refused with the
// branches named, as a run after Открыть refuses them, and the import's
// question named them before.
TEST_F(ReplacedDataCheckedTest, ARunAfterAnImportComparesTheDrawingWithTheData) {
    const QString run = QStringLiteral("Нормальное воздухораспределение");
    const struct {
        const char* name;
        std::function<QString(const QString&)> change;
        QStringList asked;  // lines of the question naming the branches
        QStringList logged; // the run's refusals; none: the run is made
    } cases[] = {
        {"the scheme's own data", [](const QString& t) { return t; }, {}, {}},
        {"another day: branch 9 gone, 901 added",
         [](const QString& t) { return withBranchField(t, 9, 1, QStringLiteral("901")); },
         {QStringLiteral("Ветвей 901 файла данных нет на схеме"),
          QStringLiteral("Ветвей 9 схемы нет в файле данных")},
         {QStringLiteral("Ветви 9 нет в расчетных данных"),
          QStringLiteral("Ветви 901 нет на схеме")}},
        {"another layout: branch 12 ends elsewhere",
         [](const QString& t) { return withBranchField(t, 12, 3, QStringLiteral("999")); },
         {QStringLiteral("Ветви 12 соединяют в файле данных не те узлы, что на схеме")},
         {QStringLiteral("Ветвь 12 не соответствует расчетным данным")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        Trigger("Zad_ER");
        ASSERT_EQ(Header(), run);
        QString question;
        ImportData(c.change(WriteNetworkTablesText(false)), &question);
        for (const QString& line : c.asked)
            EXPECT_TRUE(question.contains(line)) << question.toStdString();
        EXPECT_EQ(question.contains(QStringLiteral("другой схемы")), !c.asked.isEmpty())
            << question.toStdString();

        ClearLog();
        Trigger("Zad_ER");
        const QStringList log = LogLines();
        if (c.logged.isEmpty()) {
            EXPECT_EQ(Header(), run) << log.join('\n').toStdString();
            continue;
        }
        EXPECT_TRUE(Header().startsWith(kRunNotMadeText)) << Header().toStdString();
        for (const QString& line : c.logged)
            EXPECT_EQ(log.filter(line).size(), 1) << log.join('\n').toStdString();
        // The same data opened with the drawing from a file are refused alike.
        ASSERT_TRUE(SaveSchemeToName(dir.filePath(QStringLiteral("схема.grh"))));
        NewScheme();
        ASSERT_TRUE(OpenDocumentByName(dir.filePath(QStringLiteral("схема.grh"))));
        ClearLog();
        Trigger("Zad_ER");
        EXPECT_TRUE(Header().startsWith(kRunNotMadeText)) << Header().toStdString();
        for (const QString& line : c.logged)
            EXPECT_EQ(LogLines().filter(line).size(), 1) << LogLines().join('\n').toStdString();
    }
}

// Values of a data file that typing refuses in their cells are taken as the
// file has them and named, in the question before the import and in the
// log; the example's own data name none.
TEST_F(ReplacedDataCheckedTest, AnImportNamesTheValuesTypingRefuses) {
    const QString named = QStringLiteral("Сеть, ветвь 9: Поле \"Длина м\": значение 150000 "
                                         "недопустимо. Введите число от 0 до 100000.");
    for (const bool outside : {false, true}) {
        SCOPED_TRACE(outside);
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        const QString text = WriteNetworkTablesText(false);
        QString question;
        ClearLog();
        ImportData(outside ? withBranchField(text, 9, 1 + dcLength, QStringLiteral("150000"))
                           : text,
                   &question);
        EXPECT_EQ(question.contains(QStringLiteral("не принимаются при вводе")), outside)
            << question.toStdString();
        EXPECT_EQ(question.contains(named), outside) << question.toStdString();
        EXPECT_EQ(LogLines().filter(named).size(), outside ? 1 : 0)
            << LogLines().join('\n').toStdString();
        const int row = FindBranchRow(9);
        ASSERT_GE(row, 0);
        EXPECT_EQ(NetworkTables().TablData.Cells(dcLength, row) == QStringLiteral("150000"),
                  outside);
    }
}

// A table pasted or edited into another layout after a run that compared
// it: the next run compares again.
TEST_F(ReplacedDataCheckedTest, ARunAfterATableChangedComparesAgain) {
    Trigger("Zad_ER");
    ASSERT_EQ(Header(), QStringLiteral("Нормальное воздухораспределение"));
    TAStringGrid& data = NetworkTables().TablData;
    const int row = FindBranchRow(12);
    ASSERT_GE(row, 0);
    data.SetCells(dcNumber, row, QStringLiteral("912"));
    ClearLog();
    Trigger("Zad_ER");
    EXPECT_TRUE(Header().startsWith(kRunNotMadeText)) << Header().toStdString();
    EXPECT_EQ(LogLines().filter(QStringLiteral("Ветви 912 нет на схеме")).size(), 1)
        << LogLines().join('\n').toStdString();
    data.SetCells(dcNumber, row, QStringLiteral("12"));
    Trigger("Zad_ER");
    EXPECT_EQ(Header(), QStringLiteral("Нормальное воздухораспределение"));
}

} // namespace
