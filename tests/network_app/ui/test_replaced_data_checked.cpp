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

#include <optional>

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

// The tables text with the node's record given another number, or left out
// (no number).
QString withNodeRecord(const QString& text, int32_t node, const std::optional<QString>& number) {
    QStringList lines = text.split(QStringLiteral("\r\n"));
    const QString head = QStringLiteral("N;%1;").arg(node);
    for (int i = lines.size() - 1; i >= 0; --i) {
        if (!lines[i].startsWith(head))
            continue;
        if (!number)
            lines.removeAt(i);
        else
            lines[i] = QStringLiteral("N;") + *number + lines[i].mid(head.size() - 1);
    }
    return lines.join(QStringLiteral("\r\n"));
}

// The node's marks X, Y, Z, Z0.
QStringList nodeMarks(int32_t node) {
    const TAStringGrid& g = NetworkTables().TablDavl;
    const int row = FindNodeRow(node);
    QStringList m;
    for (int c = ncX; c <= ncZ0 && row >= g.FixedRows(); ++c)
        m << g.Cells(c, row);
    return m;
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

// A data file whose node rows do not fit the drawing: node 1's row numbered
// as node 2, numbered 0, or left out. The question names node 1 (and node
// 2's two rows), the import keeps node 1's record and says so in the log;
// the run refuses node 2's two rows by name, or runs with node 1's marks.
TEST_F(ReplacedDataCheckedTest, AnImportKeepsTheRecordOfANodeItsFileLacks) {
    const struct {
        const char* Name;
        std::optional<QString> Number;
        QStringList Asked;
        QString Refused; // the run's refusal; empty: the run is made
    } cases[] = {
        {"numbered as node 2",
         QStringLiteral("2"),
         {QStringLiteral("Узлов 1 схемы нет в таблице узлов файла данных"),
          QStringLiteral("Узлы 2 записаны в таблице узлов файла данных больше одного раза")},
         QStringLiteral("E: N;2: Узел 2 записан в таблице узлов 2 раза")},
        {"numbered 0",
         QStringLiteral("0"),
         {QStringLiteral("Узлов 1 схемы нет в таблице узлов файла данных"),
          QStringLiteral("Строк таблицы узлов файла данных без номера узла или с номером 0: 1")},
         {}},
        {"left out",
         std::nullopt,
         {QStringLiteral("Узлов 1 схемы нет в таблице узлов файла данных")},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        Trigger("Zad_ER");
        const QString text = WriteNetworkTablesText(false);
        // The file's own rows as its import reads them (Z, X, Y), so that
        // node 1's record before and after can be told apart.
        ImportData(text);
        const QStringList record = nodeMarks(1);
        ASSERT_EQ(record.size(), 4);
        QString question;
        ClearLog();
        ImportData(withNodeRecord(text, 1, c.Number), &question);
        for (const QString& line : c.Asked)
            EXPECT_TRUE(question.contains(line)) << question.toStdString();
        const QStringList log = LogLines();
        EXPECT_EQ(log.filter(QStringLiteral("Узел 1: его строки нет в таблице узлов файла данных; "
                                            "оставлена прежняя запись узла"))
                      .size(),
                  1)
            << log.join('\n').toStdString();
        EXPECT_EQ(nodeMarks(1), record);

        ClearLog();
        Trigger("Zad_ER");
        if (c.Refused.isEmpty()) {
            EXPECT_EQ(Header(), QStringLiteral("Нормальное воздухораспределение"))
                << LogLines().join('\n').toStdString();
        } else {
            EXPECT_TRUE(Header().startsWith(kRunNotMadeText)) << Header().toStdString();
            EXPECT_EQ(LogLines().filter(c.Refused).size(), 1)
                << LogLines().join('\n').toStdString();
        }
        EXPECT_EQ(nodeMarks(1), record);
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
