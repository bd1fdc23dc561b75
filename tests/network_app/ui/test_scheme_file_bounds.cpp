// The example mine drawn larger or smaller by «Уменьшение  (увеличение)
// координат» and saved: a factor that would put a figure beyond what the
// scheme file holds is refused with the factors this drawing takes, a save
// of a drawing beyond it is refused naming the figure and the old file stays
// byte for byte, and a factor within it keeps every figure, data block and
// flow through a save and an open.
#include "SchemeWindowFixture.h"

#include "AUtils.h"
#include "CadLog.h"
#include "CadMainWin.h"
#include "CadProps.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "GSchemeFile.h"
#include "NetworkTables.h"
#include "PropertySheet.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QRegularExpression>

#include <map>

namespace {

QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SchemeFileBoundsTest : public ExampleOnScreenTest {
protected:
    void SetUp() override {
        ExampleOnScreenTest::SetUp();
        PropertyPrompts().Input = [this](const QString&, const QString&, QString& text) {
            text = answer;
            return true;
        };
        // The whole scheme in view: the command scales what the view shows.
        ZoomToFit();
        UpdateVisibleFigures();
    }
    void TearDown() override {
        PropertyPrompts().Input = saved;
        ExampleOnScreenTest::TearDown();
    }
    void Scale(const char* factor) {
        answer = QString::fromUtf8(factor);
        Trigger("ChangeScale");
    }
    // The example saved under a name of the temporary folder.
    QString SavedExample() {
        const QString path = TempPath(QStringLiteral("Пример.grh"));
        saveAnswer = path;
        Trigger("SaveAsMenuItem");
        EXPECT_TRUE(QFile::exists(path));
        return path;
    }
    std::map<int32_t, double> Flows() {
        Trigger("Zad_ER");
        std::map<int32_t, double> out;
        const TAStringGrid& g = NetworkTables().TablData;
        for (int r = g.FixedRows(); r < g.RowCount(); ++r)
            if (CellInt(g, dcNumber, r) > 0)
                out[CellInt(g, dcNumber, r)] = CellFloat(g, dcFlowNormal, r);
        return out;
    }

    QString answer;
    std::function<bool(const QString&, const QString&, QString&)> saved = PropertyPrompts().Input;
};

// A factor that sends a figure in view beyond the bounds is refused, the
// message giving the least factor this drawing takes, and the drawing stays
// as it was, unmarked when it was unmarked; the same factor on a smaller
// drawing is taken.
TEST_F(SchemeFileBoundsTest, AFactorBeyondTheBoundsIsRefusedWithTheRangeThatFits) {
    struct Case {
        const char* first; // scaled by this first (null: the example as shipped)
        const char* factor;
        const char* least; // the least factor named; null: the factor is taken
    } cases[] = {
        {nullptr, "0,0001", "000125"},
        // Ten times larger: 0,001 is already too small.
        {"0,1", "0,001", "00125"},
        {"0,1", "0,0001", "00125"},
        {nullptr, "0,0002", nullptr},
        {"10", "0,00001", "0000125"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        ZoomToFit();
        UpdateVisibleFigures();
        if (c.first)
            Scale(c.first);
        BoxCalls().clear();
        const bool marked = SchemeModified;
        const QByteArray before = SchemeSaveBytes();
        ASSERT_FALSE(before.isEmpty());
        Scale(c.factor);
        if (!c.least) {
            EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
            EXPECT_NE(SchemeSaveBytes(), before);
            continue;
        }
        ASSERT_EQ(BoxCalls().size(), 1u);
        const QString text = BoxTexts().first();
        EXPECT_TRUE(text.contains(
            QRegularExpression(QStringLiteral("не меньше 0[.,]") + QString::fromUtf8(c.least))))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("268435456"))) << text.toStdString();
        EXPECT_EQ(SchemeSaveBytes(), before);
        EXPECT_EQ(bool(SchemeModified), marked);
    }
}

// A drawing beyond the bounds, however it got there (here: every figure in
// view scaled by its own scaling, as the command did before it checked), is
// not saved over the scheme: the save names the figure and says what to do,
// the old file stays byte for byte and opens, and the scheme stays marked.
TEST_F(SchemeFileBoundsTest, ASaveBeyondTheBoundsNamesTheFigureAndKeepsTheOldFile) {
    struct Case {
        const char* what;
        const char* named;
        std::function<void(TGCollFigure&)> push;
    } cases[] = {
        // The nodes are written first: the first beyond is a branch's end.
        {"scaled by 0,0001", "(узел|ветвь) \\d+",
         [](TGCollFigure& d) {
             for (int i : d.VisibleList)
                 d.GetFigure(i)->ScaleBy(0.0001);
         }},
        {"a node's number moved far off", "узел \\d+",
         [](TGCollFigure& d) { d.Nodes.Items[0].LabelDY = -300000000; }},
    };
    {
        // The document's own scaling, as the command calls it, refuses: the
        // drawing saved over the file is the one it holds.
        const QString path = SavedExample();
        const QByteArray old = FileBytes(path);
        EXPECT_FALSE(Doc().ScaleVisibleBy(0.0001));
        SchemeModified.SetForSaving();
        BoxCalls().clear();
        Trigger("Save1");
        EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
        EXPECT_EQ(FileBytes(path), old);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        ZoomToFit();
        UpdateVisibleFigures();
        const QString path = SavedExample();
        const QByteArray old = FileBytes(path);
        ASSERT_FALSE(old.isEmpty());
        c.push(Doc());
        SchemeModified.SetForSaving();
        BoxCalls().clear();
        Trigger("Save1");
        ASSERT_EQ(BoxCalls().size(), 1u);
        const QString text = BoxTexts().first();
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("^Схема не сохранена: ") +
                                                     QString::fromUtf8(c.named) +
                                                     QStringLiteral(" — координата -?\\d+"))))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("«Уменьшение  (увеличение) координат»")));
        EXPECT_EQ(FileBytes(path), old);
        EXPECT_TRUE(SchemeModified);
        TSchemeReadResult read;
        EXPECT_NE(LoadSchemeFile(path, Doc(), 0, {}, read), nullptr) << read.Detail.toStdString();
    }
}

// Factors within the bounds: the example scaled, saved and opened again has
// every figure where the scaling put it, its data blocks with it, and a run
// gives the flows it gave before.
TEST_F(SchemeFileBoundsTest, AFactorWithinTheBoundsKeepsEveryFigureThroughASave) {
    const std::map<int32_t, double> flows = Flows();
    ASSERT_FALSE(flows.empty());
    for (const double factor : {2.0, 0.5, 0.001}) {
        SCOPED_TRACE(factor);
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        ZoomToFit();
        UpdateVisibleFigures();
        struct Kept {
            int32_t type;
            TGPoint first, second, data;
        };
        std::vector<Kept> expected;
        auto scaled = [factor](TGPoint p) {
            return TGPoint{RoundEven(p.X / factor), RoundEven(p.Y / factor)};
        };
        for (auto& f : Doc().Figures) {
            Kept k{f->TypeId, {}, {}, {}};
            if (auto* b = dynamic_cast<TGBranch*>(f.get()))
                k = {f->TypeId, scaled(b->FirstPoint), scaled(b->SecondPoint),
                     scaled(b->DataBox.Anchor)};
            expected.push_back(k);
        }
        BoxCalls().clear();
        Scale(factor == 2.0 ? "2,0" : factor == 0.5 ? "0,5" : "0,001");
        EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
        const QString path = SavedExample();
        EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
        ASSERT_TRUE(OpenDocumentByName(path));
        ASSERT_EQ(Doc().Count(), int(expected.size()));
        for (int i = 0; i < Doc().Count(); ++i) {
            TGCustomFigure* f = Doc().GetFigure(i);
            EXPECT_EQ(f->TypeId, expected[size_t(i)].type) << i;
            if (auto* b = dynamic_cast<TGBranch*>(f)) {
                EXPECT_EQ(b->FirstPoint, expected[size_t(i)].first) << b->Number;
                EXPECT_EQ(b->SecondPoint, expected[size_t(i)].second) << b->Number;
                EXPECT_EQ(b->DataBox.Anchor, expected[size_t(i)].data) << b->Number;
            }
        }
        EXPECT_EQ(Flows(), flows);
    }
}

} // namespace

// A drawing already beyond the bounds has no bytes a save would write: a view
// command on it still marks the scheme, so that closing asks (and the save
// then names the figure), as it does on a drawing within them.
TEST_F(SchemeFileBoundsTest, AViewCommandOnADrawingBeyondTheBoundsMarksTheScheme) {
    Doc().Nodes.Items[0].LabelDY = -300000000;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        SchemeModified = false;
        Trigger("MNumBr");
        EXPECT_TRUE(SchemeModified);
    }
}
