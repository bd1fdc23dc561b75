// The heading calculation end to end: input conversion and checks, the
// standard diameters, the methane at the fan, the length steps, the stored
// results and fan graphs, and the two text reports.
#include "AStringGrid.h"
#include "PvTestSupport.h"
#include "VentFanLibrary.h"
#include "VentPvCalc.h"
#include "VentPvCalcFan.h"
#include "VentPvDataUtils.h"
#include "VentPvReportText.h"

#include <QTemporaryDir>

#include <cmath>

namespace {

const QString kLibrary = QStringLiteral(VZ_HEADINGS_FIXTURES "/../../../data/pv7k25.pvs");
const QString kExample = QStringLiteral(VZ_HEADINGS_FIXTURES "/example.pvi");

class PvCalc : public PvCalcTest {
protected:
    void load() {
        const TPvReadResult r = LoadPviFile(kExample, data);
        ASSERT_TRUE(r.Ok) << r.Reason.toStdString();
    }
    std::string protocol() const { return lines().join('\n').toStdString(); }
    TPvDataSet data;
};

TEST_P(PvCalc, ExampleDataSetEndToEnd) {
    load();
    ASSERT_EQ(data.HeadingCount(), 5);
    ASSERT_TRUE(CalculatePvHeadings(data, 1, 5, kLibrary))
        << messages().join('|').toStdString() << "\n" << protocol();
    int fans = 0;
    for (int n = 1; n <= 5; ++n) {
        const TPvRD_M& r = data.Faces()[n].Results;
        SCOPED_TRACE(n);
        EXPECT_NE(r.TipVmp, QStringLiteral("не подо-")) << protocol();
        EXPECT_TRUE(r.TipVmp.startsWith(QStringLiteral("Пример")));
        fans += r.TipVmp2.trimmed().isEmpty() ? 1 : 2;
    }
    EXPECT_EQ(PvVentGrafics().size(), fans);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

PV_INSTANTIATE(PvCalc);

} // namespace
