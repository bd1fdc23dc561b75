// Codes picked from the face window's lists are the codes computed and
// saved, and what the example face holds or the user types stays as it is
// through "Расчет" and a save: a code the file holds, a value with more
// decimals than its field shows, the analog's two intake streams.

#include "AUtils.h"
#include "FaceWindowFixture.h"
#include "VentOzData.h"
#include "VentOzIO.h"
#include "fVentOzMain.h"
#include "fVentOzWybor.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <functional>

namespace {

class FaceKeptCodesTest : public FaceWindowTest {
protected:
    void TearDown() override {
        SetOzChoiceProc(nullptr);
        FaceWindowTest::TearDown();
    }
    // The star beside a field clicked, the list answered with its row.
    static void pick(TOzMainForm* f, const char* star, int row) {
        SetOzChoiceProc([row](const QString&, const QStringList&, int) { return row; });
        QLabel* l = f->findChild<QLabel*>(QString::fromLatin1(star));
        ASSERT_NE(l, nullptr) << star;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(l, &press);
        SetOzChoiceProc(nullptr);
    }
    // The first face as the saved file holds it.
    TOzCoalface saved() {
        TOzDataSet data;
        EXPECT_TRUE(ReadNgiFile(data, exampleFile));
        EXPECT_FALSE(data.OzCoalfaces.empty());
        return data.OzCoalfaces.empty() ? TOzCoalface{} : data.OzCoalfaces.front();
    }
};

// Every line of every list that hands back a text code, picked, then
// "Расчет": the face holds the line's code, the field shows it, and a save
// writes it.
TEST_F(FaceKeptCodesTest, EveryPickedCodeIsTheCodeComputedAndSaved) {
    struct Case {
        const char* star;
        const char* field;
        int rows;
        std::function<int(const TIDz&)> code;
        int firstCode;
    };
    const Case cases[] = {
        {"Label1", "sr", 9, [](const TIDz& d) { return int(d.System); }, 0},
        {"lblPor", "edtPor", 5, [](const TIDz& d) { return int(d.RoofRocks); }, 1},
        {"Label77", "uk", 4, [](const TIDz& d) { return int(d.RoofControl); }, 0},
        {"Label53", "mpv", 2, [](const TIDz& d) { return int(d.GatePlace); }, 0},
    };
    TOzMainForm* f = openExample();
    for (const Case& c : cases) {
        for (int row = 0; row < c.rows; ++row) {
            SCOPED_TRACE(testing::Message() << c.star << " row " << row);
            pick(f, c.star, row);
            const QString picked = edit(f, c.field)->text();
            calculate(f);
            EXPECT_EQ(c.code(face(0).ID), c.firstCode + row);
            EXPECT_EQ(edit(f, c.field)->text().trimmed(), picked.trimmed());
            click(f, "BitBtnSave");
            EXPECT_EQ(c.code(saved().ID), c.firstCode + row);
        }
    }
}

// The shield and the hydraulic system picked from the list run their own
// formulas, as when typed.
TEST_F(FaceKeptCodesTest, ShieldAndHydraulicPickedRunAsThemselves) {
    TOzMainForm* f = openExample();
    pick(f, "Label1", 3);
    calculate(f);
    EXPECT_EQ(face(0).ID.System, 3);
    EXPECT_TRUE(OzData().OzProtocol.contains(QStringLiteral("для щитовой системы")));
    pick(f, "Label1", 5);
    calculate(f);
    EXPECT_EQ(face(0).ID.System, 5);
    EXPECT_FALSE(OzData().OzProtocol.contains(QStringLiteral("для щитовой системы")));
    EXPECT_FALSE(OzData().OzProtocol.contains(QStringLiteral("[7.31] для лав")));
}

// What the file holds and what was typed stays through "Расчет" and a save.
TEST_F(FaceKeptCodesTest, TypedAndLoadedValuesStayThroughARunAndASave) {
    TOzMainForm* f = openExample();
    const int rocks = face(0).ID.RoofRocks;
    const QString rocksShown = edit(f, "edtPor")->text();
    EXPECT_EQ(rocks, 2);
    type(f, "Rogp", QStringLiteral("0,05"));
    type(f, "iozvix1", QStringLiteral("5,2"));
    type(f, "iozvx1", QStringLiteral("0,3"));
    type(f, "iozvx2", QStringLiteral("0"));
    calculate(f);
    calculate(f);
    EXPECT_EQ(edit(f, "Rogp")->text(), QStringLiteral("0,05"));
    EXPECT_EQ(face(0).ID.Rogp, 0.05);
    EXPECT_EQ(edit(f, "iozvx1")->text(), QStringLiteral("0,30"));
    EXPECT_EQ(face(0).AnalogQinFace, 0.3);
    EXPECT_EQ(face(0).AnalogQinFresh, 0.0);
    EXPECT_EQ(face(0).ID.RoofRocks, rocks);
    EXPECT_EQ(edit(f, "edtPor")->text(), rocksShown);
    click(f, "BitBtnSave");
    const TOzCoalface s = saved();
    EXPECT_EQ(s.ID.Rogp, 0.05);
    EXPECT_EQ(s.AnalogQinFace, 0.3);
    EXPECT_EQ(s.AnalogQinFresh, 0.0);
    EXPECT_EQ(s.ID.RoofRocks, rocks);
    f = reopenExample();
    EXPECT_EQ(edit(f, "Rogp")->text(), QStringLiteral("0,05"));
    EXPECT_EQ(edit(f, "iozvx1")->text(), QStringLiteral("0,30"));
    EXPECT_EQ(edit(f, "edtPor")->text(), rocksShown);
}

} // namespace
