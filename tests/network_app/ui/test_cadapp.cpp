// The CadApp and ZorvanApp modules: registration, their starts, the table
// entries, and the shared helpers of the scheme module.
#include "AModule.h"
#include "AUtils.h"
#include "CadApp.h"
#include "CadReports.h"
#include "GTypes.h"
#include "VentFanCurve.h"
#include "ZorvanApp.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

// Table-driven and plain checks of the scheme module's helpers and of how two modules register.
// Each ParabolaCase passes through FitParabola, which must either give the expected coefficients
// or report failure with its outputs untouched. The module tests share the process-wide registry:
// a boot adds a record, a second boot answers -1, and the done call removes it. So they depend on
// order inside each test, and the ZorvanApp test first removes CadApp itself to get the state it
// needs.
struct ParabolaCase {
    const char* name;
    double x1, y1, x2, y2, x3, y3;
    bool ok;
    double a, b, c;
};
// The case's name, not its bytes, in the test log.
void PrintTo(const ParabolaCase& c, std::ostream* os) {
    *os << c.name;
}

class Parabola : public ::testing::TestWithParam<ParabolaCase> {};

TEST_P(Parabola, FitsThroughThePoints) {
    const ParabolaCase& p = GetParam();
    // -7 is not the coefficient of any case, so an output still at -7 shows it was not written.
    double a = -7, b = -7, c = -7;
    EXPECT_EQ(FitParabola(a, b, c, p.x1, p.y1, p.x2, p.y2, p.x3, p.y3), p.ok);
    if (p.ok) {
        EXPECT_NEAR(a, p.a, 1e-12);
        EXPECT_NEAR(b, p.b, 1e-12);
        EXPECT_NEAR(c, p.c, 1e-12);
    } else {
        // Nothing is written on failure.
        EXPECT_EQ(a, -7);
        EXPECT_EQ(b, -7);
        EXPECT_EQ(c, -7);
    }
}

// The first case lies on y = x² + 1, hence 1, 0, 1. A third point of 0, 0 means there is none: the
// second case expects the same curve with b = 0, where a real point at the origin would give 0.5,
// 1.5, 0. Without b, abscissas -1 and 1 would need a + c to be both 2 and 3, so that pair must
// fail.
INSTANTIATE_TEST_SUITE_P(
    Points, Parabola,
    ::testing::Values(ParabolaCase{"ThreePoints", 1, 2, 2, 5, 3, 10, true, 1, 0, 1},
                      ParabolaCase{"TwoPointsWithoutLinearTerm", 1, 2, 2, 5, 0, 0, true, 1, 0, 1},
                      ParabolaCase{"SameAbscissa", 1, 2, 1, 5, 3, 10, false, 0, 0, 0},
                      ParabolaCase{"SameOrdinate", 1, 2, 3, 2, 4, 10, false, 0, 0, 0},
                      ParabolaCase{"ThirdRepeatsAnAbscissa", 1, 2, 2, 5, 2, 9, false, 0, 0, 0},
                      ParabolaCase{"SymmetricPairWithoutThird", -1, 2, 1, 3, 0, 0, false, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SegmentAngle, WholeDegreesAndVerticals) {
    EXPECT_EQ(SegmentAngleDegrees({0, 0}, {0, 5}), 90);
    EXPECT_EQ(SegmentAngleDegrees({0, 0}, {0, -5}), -90);
    EXPECT_EQ(SegmentAngleDegrees({0, 0}, {5, 5}), 45);
    // Two equal points have no direction; the expected answer is that of an upward vertical.
    EXPECT_EQ(SegmentAngleDegrees({3, 3}, {3, 3}), 90);
    EXPECT_EQ(SegmentAngleDegrees({0, 0}, {-5, 0}), 180);
}

TEST(NumberText, EitherSeparatorAndNoBlanks) {
    // The expected text is built with the current separator, so the test holds for a point and for
    // a comma.
    const QChar sep = Utils_DecimalSeparator();
    EXPECT_EQ(NormalizeNumberText(QStringLiteral(" 1 234.5 ")), QStringLiteral("1234") + sep + "5");
    EXPECT_EQ(NormalizeNumberText(QStringLiteral("0,25")), QStringLiteral("0") + sep + "25");
}

TEST(NameLists, InTheOrderOtherUnitsIndex) {
    EXPECT_EQ(AirBalanceClassNames.size(), 9);
    EXPECT_EQ(AirBalanceClassNames.last(), QStringLiteral("Камеры"));
    // The leading blank is part of the expected string.
    EXPECT_EQ(AccidentKindNames.first(), QStringLiteral(" Пожар"));
    EXPECT_EQ(SignKindShortNames.first(), QStringLiteral("УО"));
    EXPECT_EQ(LabelSideNames.size(), 4);
}

TEST(CadAppModule, RegistersOnceWithItsTable) {
    ASSERT_GE(CadApp_Boot(), 0);
    EXPECT_EQ(CadApp_Boot(), -1);
    AModuleRecord rec;
    ASSERT_TRUE(ModuleRegistry_Get(QStringLiteral("CadApp"), rec));
    EXPECT_EQ(rec.rec.Version, 0x01080B00u);
    EXPECT_EQ(rec.rec.Procs, static_cast<const void*>(CadApp_Procs()));
    ASSERT_TRUE(BindCadAppProcs());
    EXPECT_EQ(CadAppHolder.SetShowAll, CadApp_SetShowAll);
    CadAppHolder.SetShowAll(false);
    EXPECT_FALSE(ShowAllFigures);
    CadApp_ModuleDone();
    EXPECT_LT(ModuleRegistry_Find(QStringLiteral("CadApp")), 0);
}

TEST(CadAppModule, TableEntriesAnswerWithTheirFailureValues) {
    // Without a scheme window nothing opens, and nothing raises.
    AWideStr name = QStringToAWide(QStringLiteral("/no/such/file.grh"));
    EXPECT_FALSE(CadApp_OpenFile(name));
    EXPECT_FALSE(CadApp_LoadDocument(name, 1, true));
    EXPECT_EQ(CadApp_ShowBranch(12), 0);
    // The string stays the test's own through both calls, so it is freed here once.
    AWideStr_Free(name);
    EXPECT_EQ(CadApp_Done(), 0);
}

TEST(ZorvanAppModule, NeedsTheSchemeModuleAndStartsOnce) {
    // Removed whatever earlier tests left, since Init must answer -2 when CadApp is not
    // registered.
    ModuleRegistry_Remove(QStringLiteral("CadApp"));
    ASSERT_GE(ZorvanApp_Boot(), 0);
    EXPECT_EQ(ZorvanApp_Boot(), -1);
    EXPECT_EQ(ZorvanApp_Init(), -2);
    EXPECT_FALSE(ZorvanAppInitialised());
    AModuleRecord rec;
    ASSERT_TRUE(ModuleRegistry_Get(QStringLiteral("ZorvanApp"), rec));
    const auto* procs = static_cast<const TZorvanAppProcs*>(rec.rec.Procs);
    ASSERT_NE(procs, nullptr);
    EXPECT_EQ(procs->Init, ZorvanApp_Init);
    EXPECT_EQ(procs->Done, ZorvanApp_Done);
    EXPECT_EQ(procs->GetNetworkTableText, ZorvanApp_GetNetworkTableText);
    // Done succeeds and drops the record even though Init was refused.
    EXPECT_EQ(ZorvanApp_Done(), 0);
    EXPECT_LT(ModuleRegistry_Find(QStringLiteral("ZorvanApp")), 0);
}
