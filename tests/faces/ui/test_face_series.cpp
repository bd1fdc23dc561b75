// Faces ventilated one after another, computed on the example face record
// with "Номер послед.проветр.забоя" 1, 2, 3 in turn: each later face reads
// the release and the air the earlier ones stored, kept with the record
// through typing, switching faces, settings, Сохранить and Открыть; where
// they are absent the run is refused naming the face to compute first.

#include "AUtils.h"
#include "FaceWindowFixture.h"
#include "VentOzApp.h"
#include "VentOzData.h"
#include "VentOzWriteDanMemo.h"
#include "fVentOzMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

class FaceSeriesTest : public FaceWindowTest {
public:
    // The edit shown on its page, typed and left as the user does.
    static void typeField(TOzMainForm* f, const char* name, const QString& text) {
        QLineEdit* e = edit(f, name);
        for (int i = 0; i < f->PageIsxDan->count(); ++i)
            if (f->PageIsxDan->widget(i)->isAncestorOf(e))
                f->PageIsxDan->setCurrentIndex(i);
        QApplication::processEvents();
        typeKeys(f, e, text);
        pressEnter(e);
        emit e->editingFinished();
        QApplication::processEvents();
    }
    // Face 1 of a series of `count` on the example: c 1,00, c1 0,50.
    static void firstOfSeries(TOzMainForm* f, int count) {
        typeField(f, "npos", QString::number(count));
        typeField(f, "ipos", QStringLiteral("1"));
        typeField(f, "c", QStringLiteral("1,00"));
        typeField(f, "c1", QStringLiteral("0,50"));
    }
    static void position(TOzMainForm* f, int k) { typeField(f, "ipos", QString::number(k)); }
    static bool protocolHas(const QString& line) {
        return OzData().OzProtocol.split(QStringLiteral("\r\n")).contains(line);
    }
    static bool protocolHasStart(const QString& head) {
        for (const QString& l : OzData().OzProtocol.split(QStringLiteral("\r\n")))
            if (l.startsWith(head))
                return true;
        return false;
    }
    TOzMainForm* saveAndReopen(TOzMainForm* f) {
        click(f, "BitBtnSave");
        return reopenExample();
    }
};

#ifdef VZ_EXAMPLE_FACE_FILE

// Between the runs of face 1 and face 2 of a series of two: each way the
// user goes on with the record keeps face 1's figures, and face 2 gets the
// air of the series (its release rule and freshening from face 1's).
TEST_F(FaceSeriesTest, FaceTwoTakesFaceOnesFiguresWhateverHappensBetween) {
    struct TBetween {
        const char* what;
        std::function<TOzMainForm*(FaceSeriesTest*, TOzMainForm*)> step;
    };
    const std::vector<TBetween> cases = {
        {"nothing", [](FaceSeriesTest*, TOzMainForm* f) { return f; }},
        {"Сохранить and Открыть",
         [](FaceSeriesTest* t, TOzMainForm* f) { return t->saveAndReopen(f); }},
        {"a header text of page Общие",
         [](FaceSeriesTest*, TOzMainForm* f) {
             typeField(f, "edtRegnom", QStringLiteral("ПР-ОЗ-2"));
             return f;
         }},
        {"another face shown and back",
         [](FaceSeriesTest*, TOzMainForm* f) {
             OzData().AddOzFace(19, QStringLiteral("Лава 2"), 400);
             f->RefreshFaceList();
             clickFace(f, 1);
             clickFace(f, 0);
             return f;
         }},
    };
    for (const TBetween& c : cases) {
        SCOPED_TRACE(c.what);
        TOzMainForm* f = openExample();
        firstOfSeries(f, 2);
        calculate(f);
        ASSERT_FALSE(noFigure(f));
        f = c.step(this, f);
        position(f, 2);
        typeField(f, "kdpl", QStringLiteral("0,30"));
        calculate(f);
        EXPECT_NEAR(face(0).Res.Qoz, 2088.72, 0.005);
        EXPECT_EQ(shownQoz(f), 2089.0);
        EXPECT_TRUE(protocolHas(QStringLiteral("I оч.=6,26 [ для 7.24 ]")));
        EXPECT_TRUE(protocolHas(QStringLiteral("  Q доп = 1099,33")));
        DestroyOzWindow();
        OzData().New();
    }
}

// A series of three, face 2 degassed by 0,30, face 3 not: face 3 from faces
// 1 and 2 (its release by the sum of the three, Qуч by the series air), and
// the last face's report prints the release and air of each face.
TEST_F(FaceSeriesTest, FaceThreeTakesBothEarlierFacesAndTheReportPrintsThem) {
    TOzMainForm* f = openExample();
    firstOfSeries(f, 3);
    calculate(f);
    const TOzCoalface first = face(0);
    position(f, 2);
    typeField(f, "kdpl", QStringLiteral("0,30"));
    calculate(f);
    position(f, 3);
    typeField(f, "kdpl", QStringLiteral("0,00"));
    calculate(f);
    const TOzCoalface& c = face(0);
    EXPECT_NEAR(c.SeriesQ[3], 2324.57, 0.005) << messages.join('|').toStdString();
    EXPECT_TRUE(protocolHas(QStringLiteral("I оч.=16,91 [ для 7.25 ]")));
    EXPECT_TRUE(protocolHas(QStringLiteral("  Q оч = 2324,57")));
    EXPECT_TRUE(protocolHas(QStringLiteral("  Q уч = 4609,40")));
    QStringList lines;
    BuildFaceResultsText(1, 1, 0, lines, c);
    const QString text = lines.join('\n');
    for (int k = 1; k <= 3; ++k) {
        EXPECT_GT(c.SeriesI[size_t(k)], 0.0) << k;
        EXPECT_GT(c.SeriesQ[size_t(k)], 0.0) << k;
        EXPECT_TRUE(text.contains(FormatResultCell(c.SeriesI[size_t(k)]))) << k;
        EXPECT_TRUE(text.contains(FormatResultCell(c.SeriesQ[size_t(k)]))) << k;
    }
    EXPECT_EQ(c.SeriesI[1], first.SeriesI[1]);
    EXPECT_EQ(c.SeriesQ[1], first.SeriesQ[1]);
}

#endif

} // namespace
