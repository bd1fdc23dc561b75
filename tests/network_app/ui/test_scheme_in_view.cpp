// A scheme imported from a workbook is drawn where the user sees it,
// wherever its nodes lie: a mine's survey coordinates of seven and eight
// whole digits as well as a drawing near the origin.

#include "SchemeWindowFixture.h"

#include "AUtils.h"
#include "CadImport.h"
#include "CadProps.h"
#include "FrimselWorkbook.h"
#include "GBranch.h"
#include "GNodes.h"
#include "NetworkTables.h"
#include "PropertySheet.h"
#include "fNavigator.h"

#include <QAction>
#include <QApplication>
#include <QDir>

#include <cmath>

namespace {

// A network of rows x cols nodes 100 m apart from (x0, y0) (southwards
// along the rows), without screen coordinates, as a survey exports it:
// joined along the rows, then down the columns.
QList<TFixtureSheet> SurveyWorkbook(int rows, int cols, double x0, double y0) {
    QList<TNodeRow> nodes;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            nodes << TNodeRow{double(r * cols + c + 1),
                              x0 + 100.0 * c,
                              y0 - 100.0 * r,
                              -5.0 * r,
                              0,
                              0,
                              c == 0 || c + 1 == cols ? "Да" : "Нет"};
    QList<TBranchRow> list;
    auto add = [&](int a, int b) {
        list << TBranchRow{double(list.size() + 1), double(a), double(b), "Выработка"};
    };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c + 1 < cols; ++c)
            add(r * cols + c + 1, r * cols + c + 2);
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r + 1 < rows; ++r)
            add(r * cols + c + 1, (r + 1) * cols + c + 1);
    QStringList headings = kNodeHeadings;
    headings[4] = headings[5] = QString();
    return {nodeSheet(nodes, headings), branchSheet(list)};
}

struct TPlaceCase {
    const char* Name;
    double X0, Y0;
};
// Near the origin, six whole digits, a mine's survey coordinates, the same
// south-west of the origin, and the farthest the import takes.
const TPlaceCase kPlaces[] = {
    {"near the origin", 100.0, 900.0},
    {"six digits", 412345.6789, 612345.6789},
    {"survey", 5712345.6789, 13512345.6789},
    {"survey south-west", -5712345.6789, -13512345.6789},
    {"the import's limit", 99998000.25, -99998000.25},
};

class SchemeInViewTest : public SchemeWindowTest {
protected:
    void SetUp() override {
        SchemeWindowTest::SetUp();
        Utils_SetDecimalSeparator(QLatin1Char('.'));
        DrawWin->resize(1000, 700);
        DrawWin->show();
        ProcessEvents();
        BoxCalls().clear();
    }
    void TearDown() override {
        FreeNavigator();
        PropertyPrompts().Input = nullptr;
        Utils_SetDecimalSeparator(QChar());
        SchemeWindowTest::TearDown();
    }
    void Import(const QList<TFixtureSheet>& book, const QString& name, const char* item) {
        const QString path = TempPath(name);
        ASSERT_TRUE(WriteXlsxFixture(path, book));
        openAnswer = path;
        openIndex = 2;
        QAction* a = DrawWin->Item(QString::fromLatin1(item));
        ASSERT_NE(a, nullptr);
        a->trigger();
        ProcessEvents();
    }
    void Trigger(const char* item) {
        QAction* a = DrawWin->Item(QString::fromLatin1(item));
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
        ProcessEvents();
    }
    // Every node of the scheme stands inside the picture, and every branch
    // is painted: the picture holds ink at the middle of each.
    void ExpectWholeSchemeShown(const QString& when) {
        SCOPED_TRACE(when.toStdString());
        ProcessEvents();
        const QRect box = DrawWin->PaintBox1->rect();
        ASSERT_GT(Doc().Nodes.Count(), 0);
        for (const TGCustomNode& n : Doc().Nodes.Items) {
            const TGPoint p = Doc().WorldPointToScreen(TGPoint{n.X, n.Y});
            EXPECT_TRUE(box.contains(p.X, p.Y))
                << "node " << n.Number << " at " << p.X << ", " << p.Y;
        }
        const QImage img =
            DrawWin->PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int branches = 0;
        for (int i = 0; i < Doc().Count(); ++i) {
            const TGBranch* b = Doc().BranchAt(i);
            if (!b)
                continue;
            ++branches;
            const TGPoint a = Doc().WorldPointToScreen(b->FirstPoint);
            const TGPoint c = Doc().WorldPointToScreen(b->SecondPoint);
            const int mx = (a.X + c.X) / 2, my = (a.Y + c.Y) / 2;
            // Drawn dark: a selected branch stands in the light inverse of
            // its colour, a double line leaves its middle clear, and a red
            // grip may stand on the middle.
            bool ink = false;
            for (int dy = -6; dy <= 6 && !ink; ++dy)
                for (int dx = -6; dx <= 6 && !ink; ++dx) {
                    const int x = mx + dx, y = my + dy;
                    if (!img.rect().contains(x, y))
                        continue;
                    const QColor p = img.pixelColor(x, y);
                    const bool grip = p.red() > 150 && p.green() < 100 && p.blue() < 100;
                    ink = !grip && qGray(p.rgb()) < 200;
                }
            EXPECT_TRUE(ink) << "branch " << b->Number << " at " << mx << ", " << my;
        }
        EXPECT_GT(branches, 0);
        const QString shots = qEnvironmentVariable("VZ_GRAB_DIR");
        if (!shots.isEmpty()) {
            QString file = when;
            file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
            DrawWin->grab().save(QDir(shots).filePath(file + QStringLiteral(".png")));
        }
    }
    // The overview draws the scheme: ink beyond its frame's red.
    void ExpectOverviewShowsScheme(const QString& when) {
        SCOPED_TRACE(when.toStdString());
        TNavigatorForm* nav = ShowNavigator();
        ASSERT_NE(nav, nullptr);
        ProcessEvents();
        nav->DrawNavigatorView();
        const QImage img = nav->Picture().convertToFormat(QImage::Format_RGB32);
        int ink = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                ink += c.lightness() < 200 && !(c.red() > 150 && c.green() < 100 && c.blue() < 100);
            }
        EXPECT_GT(ink, 30);
        nav->close();
    }
    // Найти узел: the view moves so that the node stands in the middle.
    void ExpectFindNodeCentres(int32_t node) {
        SCOPED_TRACE(node);
        PropertyPrompts().Input = [node](const QString&, const QString&, QString& text) {
            text = QString::number(node);
            return true;
        };
        Trigger("NNodeSearch");
        const int i = Doc().Nodes.IndexOf(node);
        ASSERT_GE(i, 0);
        const TGPoint p =
            Doc().WorldPointToScreen(TGPoint{Doc().Nodes.Items[i].X, Doc().Nodes.Items[i].Y});
        const QRect box = DrawWin->PaintBox1->rect();
        EXPECT_LE(std::abs(p.X - box.width() / 2), 3) << p.X;
        EXPECT_LE(std::abs(p.Y - box.height() / 2), 3) << p.Y;
    }
};

} // namespace

// The import fits the view to the mine, in its spatial view and in plan,
// and "Показать всю схему", "Найти узел" and the overview find it, before
// and after Сохранить and Открыть.
TEST_F(SchemeInViewTest, AnImportedSchemeIsShownWhereverItLies) {
    for (const TPlaceCase& c : kPlaces) {
        const QString name = QString::fromUtf8(c.Name);
        SCOPED_TRACE(c.Name);
        SchemeModified = DataGridModified = TablesModified = false;
        BoxAnswers().assign({ID::NO, ID::NO, ID::NO});
        Import(SurveyWorkbook(3, 4, c.X0, c.Y0), QStringLiteral("шахта.xlsx"), "Imp_FrimselAll");
        ASSERT_EQ(Doc().Count(), 17);
        ASSERT_TRUE(SpatialViewOn());
        // The data window holds every digit the workbook gives.
        EXPECT_EQ(NetworkTables().TablDavl.Cells(ncX, kHeaderRows).toDouble(), c.X0);
        ExpectWholeSchemeShown(name + QStringLiteral(" spatial after import"));
        Trigger("btnViewAll");
        ExpectWholeSchemeShown(name + QStringLiteral(" spatial view all"));
        ExpectFindNodeCentres(12);
        Trigger("btnViewAll");

        // The plan keeps the turned branches.
        BoxAnswers().assign({ID::NO});
        ASSERT_TRUE(DrawWin->ShowPlan());
        Trigger("btnViewAll");
        ExpectWholeSchemeShown(name + QStringLiteral(" plan view all"));
        ExpectOverviewShowsScheme(name + QStringLiteral(" overview"));
        ExpectFindNodeCentres(1);
        ExpectFindNodeCentres(12);

        // Saved and opened again, the scheme opens fitted.
        const QString file = TempPath(QStringLiteral("шахта.grh"));
        BoxAnswers().clear();
        saveAnswer = file;
        ASSERT_TRUE(SaveSchemeAsCommand());
        ASSERT_TRUE(OpenDocumentByName(file));
        ExpectWholeSchemeShown(name + QStringLiteral(" opened"));
        ExpectOverviewShowsScheme(name + QStringLiteral(" opened overview"));
    }
}

// Every branch of an import is drawn at once, the last one included, and
// no selection mark stands on any branch: the whole scheme, new branches
// added to it, and a workbook opened with Открыть.
TEST_F(SchemeInViewTest, EveryImportedBranchIsDrawnAtOnce) {
    struct TCase {
        const char* Name;
        const char* Item; // nullptr: Открыть
        QList<TFixtureSheet> Book;
    };
    QList<TFixtureSheet> screen = GridNetworkWorkbook(3, 4, 17);
    QList<TFixtureSheet> grown = GridNetworkWorkbook(4, 4, 24);
    const TCase cases[] = {
        {"whole scheme", "Imp_FrimselAll", screen},
        {"new branches", "Imp_FrimselAdd", grown},
        {"opened", nullptr, GridNetworkWorkbook(3, 5, 22)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SchemeModified = DataGridModified = TablesModified = false;
        BoxAnswers().assign({ID::NO, ID::NO, ID::NO});
        if (c.Item) {
            Import(c.Book, QStringLiteral("сеть_%1.xlsx").arg(QString::fromUtf8(c.Name)), c.Item);
        } else {
            const QString path = TempPath(QStringLiteral("сеть_открыть.xlsx"));
            ASSERT_TRUE(WriteXlsxFixture(path, c.Book));
            openAnswer = path;
            openIndex = 2;
            Trigger("Open1");
        }
        ASSERT_FALSE(SpatialViewOn());
        ExpectWholeSchemeShown(QString::fromUtf8(c.Name));
        // The user chose no branch: no mark stands on any.
        EXPECT_EQ(Doc().GetSelected(), nullptr);
        EXPECT_TRUE(Doc().Group.isEmpty());
    }
}

// A scheme imported and not saved yet is a document of its own: importing
// another over it asks to save it first, as Открыть does; once saved, it
// does not ask.
TEST_F(SchemeInViewTest, AnImportOverAnUnsavedImportAsksToSaveIt) {
    struct TCase {
        const char* Name;
        bool SavedBetween;
        bool Asked;
    };
    const TCase cases[] = {{"unsaved", false, true}, {"saved", true, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SchemeModified = DataGridModified = TablesModified = false;
        BoxAnswers().assign({ID::NO, ID::NO, ID::NO});
        Import(GridNetworkWorkbook(3, 4, 17), QStringLiteral("первая.xlsx"), "Imp_FrimselAll");
        ASSERT_EQ(Doc().Count(), 17);
        if (c.SavedBetween) {
            saveAnswer = TempPath(QStringLiteral("первая.grh"));
            ASSERT_TRUE(SaveSchemeAsCommand());
        }
        BoxCalls().clear();
        // Cancel keeps the imported scheme.
        BoxAnswers().assign({ID::CANCEL});
        Import(GridNetworkWorkbook(3, 3, 12), QStringLiteral("вторая.xlsx"), "Imp_FrimselAll");
        if (c.Asked) {
            ASSERT_FALSE(BoxTexts().isEmpty());
            EXPECT_EQ(BoxTexts().front(), QStringLiteral("Сохранить данные?"));
            EXPECT_EQ(Doc().Count(), 17);
        } else {
            EXPECT_FALSE(BoxTexts().contains(QStringLiteral("Сохранить данные?")));
            EXPECT_EQ(Doc().Count(), 12);
        }
    }
}
