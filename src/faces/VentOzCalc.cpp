#include "VentOzCalc.h"

#include "ASystem.h"
#include "VentOzAir.h"
#include "VentOzCalcHelpers.h"
#include "VentOzCalcIsolated.h"
#include "VentOzCalcSvita.h"
#include "VentOzCauses.h"
#include "VentOzFields.h"
#include "VentOzGas.h"
#include "VentOzLog.h"
#include "VentOzSection.h"

#include <QDateTime>

#include <algorithm>
#include <tuple>

using namespace ozcalc;

namespace {

// An error of the data: to the log (when there is one) and, where asked, to
// the protocol and a message box.
void dataError(IOzLog* log, const QString& text, bool protocol, bool box) {
    if (log)
        log->AddError(text, 0);
    if (protocol)
        line(text);
    if (box)
        OzShowMessage(text);
}

const QString kTechPage = QStringLiteral("Технология");
const QString kIsolatedPage = QStringLiteral("Из.отвод");

QString methodLine(int method) {
    switch (method) {
    case 0:
        return QStringLiteral("Расчет проводится по Руководству 1989г");
    case 2:
        return QStringLiteral("Расчет проводится по Временному Руководству 1998г (Тернавская)");
    case 4:
        return QStringLiteral("Расчет проводится по Временному Руководству 2002г");
    case 5:
        return QStringLiteral("Методика расчета: \"Инструкции по применению схем проветривания выемочных участков "
                              "угольных шахт с изолированным отводом метана из выработанного пространства с помощью "
                              "газоотсасывающих установок\" 2010г.");
    default:
        return QStringLiteral("Расчет проводится по ???");
    }
}

// Drops the remembered fields that hold another value than the one taken.
template <class Value> void forgetSetSince(TOzUnreadNumbers& unread, Value value) {
    std::erase_if(unread, [&](const TOzUnreadNumber& u) { return !(value(u) == u.Taken); });
}

QString takenAsZero(const QString& where, const TOzUnreadNumber& u) {
    return where + QStringLiteral(": ") + u.Field + QStringLiteral(" = \"") + u.Text +
           QStringLiteral("\", принято 0");
}

// The series position a run calculates (1..3), settled when the run ends:
// a run that stops leaves that position's figures half written, so they go
// with every later position's; a run that ends well leaves the later
// positions' only while this one's figures came out as they were.
class TOzSeriesRun {
public:
    explicit TOzSeriesRun(TOzCoalface& face)
        : m_face(face), m_k(face.ID.SeriesNo), m_before(figures(face, m_k)) {}
    ~TOzSeriesRun() {
        if (m_k < 1 || m_k > 3)
            return;
        if (m_face.Res.State != TOzResState::Held)
            OzVoidSeries(m_face, m_k);
        else if (figures(m_face, m_k) != m_before)
            OzVoidSeries(m_face, m_k + 1);
    }
    TOzSeriesRun(const TOzSeriesRun&) = delete;
    TOzSeriesRun& operator=(const TOzSeriesRun&) = delete;

private:
    using TFigures = std::tuple<double, double, double, TOzSeriesHeld>;
    static TFigures figures(const TOzCoalface& f, int k) {
        if (k < 1 || k > 3)
            return {};
        const size_t i = size_t(k);
        return {f.SeriesI[i], f.SeriesQ[i], f.QdopPos[i], f.SeriesHeld[i]};
    }
    TOzCoalface& m_face;
    int m_k;
    TFigures m_before;
};

// A later face of a series takes the release and the air the earlier faces'
// calculations left on this record: without them it would be computed as if
// they released nothing and took no air.
QString seriesMissingText(const TOzCoalface& face, int missing) {
    const TOzField* pos = OzField(QStringLiteral("ipos"));
    const QString caption = pos ? pos->Caption : QStringLiteral("Номер послед.проветр.забоя");
    const int k = face.ID.SeriesNo;
    // Each face's data are typed on this record in turn, the field saying
    // which face they are: the figures of another record are none of them.
    QString steps = QStringLiteral("введите на этой записи данные забоя %1 с \"%2\" = %1 и "
                                   "рассчитайте сначала забой %1")
                        .arg(missing)
                        .arg(caption);
    for (int j = missing + 1; j < k; ++j)
        steps += QStringLiteral(", затем так же данные забоя %1 с \"%2\" = %1 и его расчет")
                     .arg(j)
                     .arg(caption);
    steps += QStringLiteral(", затем введите на ней данные забоя %1 с \"%2\" = %1 и "
                            "рассчитайте забой %1.")
                 .arg(k)
                 .arg(caption);
    return OzFieldPlaceText(QStringLiteral("ipos"), pos ? pos->Page : kTechPage) +
           QStringLiteral(" = %1: забой %1 последовательного проветривания рассчитывается по "
                          "метановыделению и расходу воздуха забоя %2, рассчитанным на этой же "
                          "записи забоя, а их на ней нет (забой %2 не рассчитан на ней или его "
                          "данные изменены после расчета). Забои серии рассчитываются по очереди "
                          "на одной записи: ")
               .arg(k)
               .arg(missing) +
           steps;
}

// A position beyond the series' count names no face of that series: it
// would be computed as a later face of a series that has none, or as a face
// that is not the series' last.
QString seriesBeyondCountText(const TOzCoalface& face) {
    const TOzField* pos = OzField(QStringLiteral("ipos"));
    const TOzField* count = OzField(QStringLiteral("npos"));
    return OzFieldPlaceText(QStringLiteral("ipos"), pos ? pos->Page : kTechPage) +
           QStringLiteral(" = %1 больше, чем ").arg(face.ID.SeriesNo) +
           OzFieldPlaceText(QStringLiteral("npos"), count ? count->Page : kTechPage) +
           QStringLiteral(" = %1: номер забоя в серии последовательного проветривания не может "
                          "быть больше количества ее забоев")
               .arg(face.ID.SeriesCount);
}

} // namespace

QStringList OzFieldsTakenAsZero(TOzConfig& config, TOzCoalface& face) {
    forgetSetSince(config.UnreadNumbers,
                   [&](const TOzUnreadNumber& u) { return OzConfigNumber(config, u.Field); });
    forgetSetSince(face.UnreadNumbers,
                   [&](const TOzUnreadNumber& u) { return OzFaceNumber(face, u.Field, u.Seam); });
    QStringList out;
    for (const TOzUnreadNumber& u : config.UnreadNumbers)
        out << takenAsZero(QStringLiteral("Не число в общих данных"), u);
    const QString faceWhere = QStringLiteral("Не число в данных очистного забоя \"") +
                              face.ID.Name + QStringLiteral("\"");
    for (const TOzUnreadNumber& u : face.UnreadNumbers) {
        QString where = faceWhere;
        if (u.Seam >= 0) {
            const TOzPlastID& seam = face.Suite.Plast[size_t(u.Seam)].ID;
            where += QStringLiteral(", пласт \"") +
                     (seam.Name.isEmpty() ? QString::number(seam.Number) : seam.Name) +
                     QStringLiteral("\"");
        }
        out << takenAsZero(where, u);
    }
    return out;
}

QStringList OzZeroFieldErrors(const TOzCoalface& face, const TOzConfig& config, int method) {
    const TIDz& d = face.ID;
    // The shearer's hours: the analog's release under the guides of 2002 and
    // 2010 and the shield worked by a machine divide by them.
    const bool hours =
        (config.GasBasis == 1 && (method == 4 || method == 5)) || (d.System == 3 && d.Winning != 3);
    const struct {
        const char* name;
        double value;
        bool read;
    } fields[] = {
        {"row:Depth", d.Depth, true},     {"row:Lst", d.Lst, true},
        {"row:ArTech", d.ArTech, true},   {"row:Kextr", d.Kextr, true},
        {"tm", d.ShearerHours, hours},    {"nl", d.People, true},
        {"edtFsr", d.RockHardness, true}, {"svps", d.Sfresh, true},
    };
    QStringList out;
    for (const auto& f : fields) {
        const TOzField* field = OzField(QLatin1String(f.name));
        if (f.read && field && field->ZeroIsNone && f.value == 0.0)
            out << OzFieldNeededText(field->Name);
    }
    return out;
}

bool CalculateOzFace(int faceIndex, int method, IOzLog* log) {
    TOzDataSet& data = OzData();
    if (faceIndex < 0 || size_t(faceIndex) >= data.OzCoalfaces.size())
        return false;
    TOzCoalface& face = data.OzCoalfaces[size_t(faceIndex)];
    // Until the run ends well the face holds no results it could show.
    face.Res.State = TOzResState::None;
    const TOzSeriesRun series(face);
    // A file may hold a text where a number belongs; the reading took it as
    // 0, and the calculation says so before anything else.
    for (const QString& l : OzFieldsTakenAsZero(data.OzConfig, face))
        line(l);
    // A seam numbered by a text that is no whole number has no number the
    // face or the seam order could name: the run stops on it, as typed.
    for (const TOzUnreadNumber& u : face.UnreadNumbers)
        if (u.Seam >= 0 && u.Field == QLatin1String("Number")) {
            dataError(log,
                      QStringLiteral("Страница \"Свита\", строка %1: ").arg(u.Seam + 1) +
                          OzFieldTextError(*OzSeamColumnField(0), u.Text),
                      true, true);
            return false;
        }
    const TOzConfig& cfg = data.OzConfig;
    data.ClearSatelliteRelease();
    face.ID.Kpu = face.ID.CoalLoss / 100.0;
    if (cfg.SuiteFlag == 0)
        OzShowMessage(QStringLiteral("Внимание. Подсчет производится без расчета газовыделения в свите."));
    if (cfg.Basin == 0) {
        dataError(log, QStringLiteral("Не задан \"Код бассейна\" (страница \"Общие\")"), true, false);
        return false;
    }
    // A setting left empty holds 0 but stands for no choice: the run does
    // not take it for one.
    static const char* const kSettings[][2] = {
        {"Units", "Ед.измерения ( 0 - м3/сек; 1-м3/мин )"},
        {"GasBasis", "Пр. расч. по факт.газов."},
        {"SuiteFlag", "Расчет газовыделения в свите"},
        {"LoadLimitMode", "Ограничение нагрузки по газу"},
    };
    for (const auto& setting : kSettings)
        if (OzConfigNumberEmpty(cfg, QLatin1String(setting[0]))) {
            dataError(log,
                      QStringLiteral("Поле \"%1\" (страница \"Общие\") не заполнено.")
                          .arg(QString::fromUtf8(setting[1])),
                      true, false);
            return false;
        }
    // A field the run needs and the face holds as nothing is asked for
    // before any figure, all of them at once.
    if (const QStringList missing = OzZeroFieldErrors(face, cfg, method); !missing.isEmpty()) {
        for (const QString& why : missing)
            dataError(log, why, true, true);
        return false;
    }
    const int p6 = face.SchemeCode[5].unicode();
    // Named where the user chooses it: a list of the dialog behind the
    // scheme's field.
    if (p6 == 0 && method == 4) {
        dataError(log,
                  QStringLiteral("При расчете по Временной инструкции 2002 г необходимо указать изолированный отвод метана: ") +
                      OzSchemeListPlaceText(6),
                  true, true);
        return false;
    }
    if (p6 == 0 && method == 5) {
        dataError(log,
                  QStringLiteral("При расчете по Инструкции 2010 г необходимо указать изолированный отвод метана: ") +
                      OzSchemeListPlaceText(6),
                  true, true);
        return false;
    }
    // The scheme's letter (where the face's return goes) gives the goaf's
    // leakage, the freshening and the removal's route: a scheme holding only
    // its digit, as a new face does, is asked for, never taken as none.
    if (const QChar p2 = face.SchemeCode[1];
        p2 != QChar(u'В') && p2 != QChar(u'М') && p2 != QChar(u'К')) {
        dataError(
            log,
            QStringLiteral("Не задано ") +
                OzFieldPlaceText(QStringLiteral("Схема вентиляции"), kTechPage) +
                QStringLiteral(": ") + OzSchemeListPlaceText(2, QStringLiteral("В, М или К")),
            true, true);
        return false;
    }
    const TVentilator& fan = face.ID.Fan;
    if ((p6 == 2 || p6 == 3) && fan.A == 0.0 && fan.B == 0.0 && fan.C == 0.0) {
        // Named as the page shows the unit: its curve is what is missing.
        dataError(
            log,
            OzFieldPlaceText(QStringLiteral("Тип газоотсасывающей установки"), kIsolatedPage) +
                QStringLiteral(": не задана характеристика установки (коэффициенты A, B, C)"),
            true, true);
        return false;
    }
    // The face's seam gives every figure of the seam the run reads: a number
    // that names no seam, or several, would fail the run on the thickness or
    // the mechanisation, or mix two seams, instead of failing on itself. So
    // would a layer the seam's arrays do not hold.
    for (const QString& why : {OzFaceSeamError(face), OzFaceLayerError(face)})
        if (!why.isEmpty()) {
            dataError(log, why, true, false);
            return false;
        }
    if (face.ID.SeriesNo > 1 && face.ID.SeriesNo > face.ID.SeriesCount) {
        dataError(log, seriesBeyondCountText(face), true, true);
        return false;
    }
    if (const int missing = OzSeriesPositionMissing(face); missing > 0) {
        dataError(log, seriesMissingText(face, missing), true, true);
        return false;
    }
    line(cfg.Association + QStringLiteral(" ") + cfg.Mine + QStringLiteral(" ") +
         QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) + QStringLiteral(" Vezodozadiz-") +
         GetVersionStr());
    line(methodLine(method));
    line(cfg.GasBasis != 0 ? QStringLiteral("Расчет проводится по фактическому газовыделению.")
                           : QStringLiteral("Расчет проводится по природной метаноносности."));
    if (cfg.LoadLimitMode != 1 && cfg.LoadLimitMode != 2)
        line(QStringLiteral("Не учитывается ограничение нагрузки на забой"));
    line(QString());
    // The seams' contents by a formula that gives none (no formula, or a
    // negative content) are no contents to compute with: the run stops.
    if (cfg.SuiteFlag == 1 && cfg.Basin == 3 && !GasContentByFormula(cfg.MineName, face.Suite)) {
        if (log)
            log->AddError(QStringLiteral("Газоносность пластов по формуле не определена: поле \"Формула\" "
                                         "(страница \"Свита\")"),
                          0);
        return false;
    }
    const bool ok = RunOzFace(face, method, log);
    if (ok) {
        face.Res.State = TOzResState::Held;
        line(QStringLiteral(" ##### Расчет закончен !"));
    }
    return ok;
}

namespace {

// Puts back the face's input as it was before a run (`given`, with the
// fields then left empty), keeping what the run worked out of the seam.
void OzKeepGivenInput(TOzCoalface& face, const TIDz& given, const QStringList& givenEmpty) {
    // What the run worked out of the face's seam (its dip, density, moisture,
    // ash, volatile yield, thickness), of its losses and of its machine is no
    // input of the face record: it stays as the run found it.
    const TIDz worked = face.ID;
    face.ID = given;
    for (double TIDz::*f :
         {&TIDz::Dip, &TIDz::Gama, &TIDz::Moisture, &TIDz::Ash, &TIDz::Vdaf, &TIDz::SeamThickness,
          &TIDz::Kpu, &TIDz::ShearerRate, &TIDz::Vopt, &TIDz::QdopMin, &TIDz::Rsup, &TIDz::vsupmax})
        face.ID.*f = worked.*f;
    face.EmptyNumbers = givenEmpty;
}

} // namespace

bool RunOzFace(TOzCoalface& face, int method, IOzLog* log) {
    // Every value the run takes in place of a field empty or out of its
    // range (a default, the time since the stop for two empty times, the
    // pipeline's usual diameter, the chamber's least concentration, the
    // concentration of a later face of a series) is the run's, named in its
    // protocol: the face keeps what was typed, or stays empty, and the next
    // run under any method decides from that.
    const TIDz given = face.ID;
    const QStringList givenEmpty = face.EmptyNumbers;
    face.Res.Taken.clear();
    face.CReplaced = false;
    const bool ok = CalcOzFaceAir(method, log, face);
    PutBackSeriesC(face);
    OzKeepGivenInput(face, given, givenEmpty);
    const int divisor = OzData().OzConfig.UnitDivisor;
    if (divisor > 0) {
        TOzRes& r = face.Res;
        r.Qvx /= divisor;
        r.QozDust /= divisor;
        r.QozVmin /= divisor;
        r.Qdopprit /= divisor;
    }
    return ok;
}

bool CalcOzFaceAir(int method, IOzLog* log, TOzCoalface& face) {
    TIDz& d = face.ID;
    TOzRes& r = face.Res;
    const TOzConfig& cfg = OzData().OzConfig;
    r.QozMax = 0.0;
    const double mb = MinedThickness(face);
    r.Qob = r.Qvp = r.QvpPre = r.Bzd = 0.0;
    // The gas-suction unit is the one this run chooses, or none.
    r.GasUnitName.clear();
    r.GasUnitQ = r.GasUnitH = r.GasUnitQneed = r.GasUnitHneed = 0.0;
    const int p1 = face.SchemeCode[0].unicode();
    const QChar p2 = face.SchemeCode[1];
    const int p6 = face.SchemeCode[5].unicode();
    // A degassing share of 1 or more leaves nothing to ventilate: each such
    // field is named where the user types it.
    QStringList shares;
    for (const auto& [value, name] : {std::pair{d.Kdpl, "kdpl"}, std::pair{d.Kdvp, "edtKdvp"}})
        if (value >= 1.0)
            shares << OzFieldPlaceText(QLatin1String(name), kTechPage) + QStringLiteral(" = ") +
                          F2(value) +
                          QStringLiteral(": коэффициент дегазации должен быть меньше 1");
    if (!shares.isEmpty()) {
        dataError(log, shares.join(QLatin1Char('\n')), false, false);
        return false;
    }
    if (p6 != 0 && !(p2 == QChar(u'К') && p1 != 0)) {
        dataError(
            log,
            OzFieldPlaceText(QStringLiteral("Схема вентиляции"), kTechPage) +
                QStringLiteral(": при изолированном отводе метана схема должна быть 2-К или 3-К (") +
                OzSchemeDialogOpenText() + QStringLiteral(")"),
            true, false);
        return false;
    }
    if (method == 1 && p6 != 3) {
        dataError(
            log,
            OzFieldPlaceText(QStringLiteral("Схема вентиляции"), kTechPage) +
                QStringLiteral(
                    ": методикой 1988 года предусмотрен только газоотвод с поверхности "
                    "(изолированный отвод метана 3 - с помощью вент. установки на поверхности; ") +
                OzSchemeDialogOpenText() + QStringLiteral(")"),
            true, false);
        return false;
    }
    // The series entries hold three faces.
    if (d.SeriesCount < 0 || d.SeriesCount > 3 || d.SeriesNo < 0 || d.SeriesNo > 3) {
        dataError(log, QStringLiteral("Последовательно проветриваемых забоев может быть не более трех"), true, true);
        return false;
    }
    line(QStringLiteral("--- Расчет вспомогательных коэффициентов и параметров ---"));
    line(QString());
    const double sozMin = OzSozMin(d.Number, log, mb, face.Mech.Mmin, face.Mech.Mmax, face.Mech.Smin, face.Mech.Smax);
    r.SozMin = r.SozMax = sozMin;
    if (sozMin <= 0.0) {
        dataError(log,
                  OzFieldPlaceText(QStringLiteral("Тип механизации"), kTechPage) +
                      QStringLiteral(": сечение забоя по средству механизации не определено"),
                  true, false);
        return false;
    }
    if (r.X == 0.0)
        r.Xo = 0.0;
    r.Koz = OzKoz(method, face.Mech.Shield, d.RoofControl, d.RoofRocks);
    const double kvp = OzKvp(method, face.Mech.Shield == QLatin1Char('1'), p1, p2);
    r.LowerLayerDip = d.System == 4 && d.LayerNo > 1 && d.Direction == QStringLiteral("ПД") ? 1 : 0;
    // The face takes its seam's dip and volatile yield (the worked-seam step
    // below copies them in); the face volume and a3 need them already, else
    // a first calculation of a face differs from a second.
    if (const int32_t k = OzOnlySeam(face.Suite, d.SeamNo); k >= 0) {
        const TOzPlastID& seam = face.Suite.Plast[size_t(k)].ID;
        d.Dip = seam.Dip;
        d.Vdaf = seam.Vg > 90.0 ? seam.Vg / 30.0 : seam.Vg;
    }
    face.VozAux = OzFaceVolume(method, d.System, d.Nchutes, d.Bkam, sozMin, d.Loz, d.Dip, mb);
    face.Alfa3 = OzTableA3(method, d.Vdaf);
    if (d.System == 3 || d.System == 4) {
        OzKtdKash(d.System, r.LowerLayerDip != 0, face.ShieldQ1, face.ShieldQ2, mb);
        r.Quch = 10.0;
        face.Huch = 0.1 * 10.0 * 10.0;
        line(QStringLiteral("Hуч = ") + F2(face.Huch) + Fm(QStringLiteral(" [6.13], принято Rтн = 0.10 кмюрг, Qуч = 10 m3/cек")));
    }
    if (cfg.SuiteFlag == 1 && !CalcSuiteMethane(method, d.RoofControl, face.Suite, log, d.ArTech, d.Loz))
        return false;
    if (QString why; !PrepareOzFaceData(face, &why)) {
        if (log)
            log->AddError(why, 0);
        return false;
    }
    r.Bzd = OzBzd(method, d.Tost + d.Tpr, d.Vdaf, r.X);
    if (!CalcFaceAndSection(face, method, r.LowerLayerDip != 0, r.Xo, r.X, d.ArTech, kvp, r.Koz, mb)) {
        // The step has named what it could not take; this only says in the
        // protocol where the run stopped, no reason of its own. The scheme
        // is no cause here: a removal on a scheme of the first digit was
        // refused above.
        line(QStringLiteral("Ошибка при расчете кол-ва воздуха"));
        return false;
    }
    if (r.Qoz < 0.0)
        return false;
    // A figure the norms do not give is said once, where the air is taken.
    if (const QString why = OzNoMethaneAirCause(face); !why.isEmpty())
        line(why);
    if (method == 5) {
        r.Quch = CalcOzQvuByInflow(5, r.Qob, r.Qvx);
        r.QvpPre = CalcOzQvp(5, p6, r.QozCH4, r.Qvx);
    } else {
        r.Quch = 0.0;
        r.QvpPre = 0.0;
        if (d.System < 3 || (d.System == 3 && mb < 3.5)) {
            r.Quch = CalcOzQvuByInflow(method, r.Qob, r.Qvx);
            r.QvpPre = CalcOzQvp(method, p6, r.QozCH4, r.Qvx);
        }
    }
    r.Qvp = r.QvpPre;
    // A removal that no goaf air can feed does not stop the face: the section
    // is aired as without it, and the protocol says why.
    const QString notApplicable = OzRemovalNotApplicableCause(method, face);
    if (!notApplicable.isEmpty()) {
        line(QString());
        line(notApplicable);
        r.Qvp = r.QvpPre = 0.0;
    }
    // A removal chosen but found not needed (a scheme without one) leaves the
    // section aired as without it.
    const bool removal =
        notApplicable.isEmpty() && p6 != 0 && (p1 == 0 || OzIsolatedRemovalNeeded(face, r.Qoz));
    if (d.SeriesCount <= 1 && !removal) {
        r.Qvp = 0.0;
        if (!CalcOzSectionAir(face, r.Qoz, d.Co, d.C, r.KnSection, r.Kutv, r.Iuch, r.Ioz, r.Koz))
            return false;
    } else if (d.SeriesCount > 1 && d.SeriesNo > 1) {
        // The freshening adds to the air the face before took: where this
        // face's calculation or the one before stored no such air, the step
        // would run on 0, so it is left out and the protocol says why.
        const size_t k = size_t(d.SeriesNo);
        QString cause;
        if (face.SeriesHeld[k] != TOzSeriesHeld::ReleaseAndAir)
            cause = OzSeriesAirNotKeptCause(method, face, mb);
        else if (face.SeriesHeld[k - 1] != TOzSeriesHeld::ReleaseAndAir)
            cause = QStringLiteral("при расчете забоя %1").arg(k - 1);
        if (cause.isEmpty()) {
            SeriesFaceAir(face);
            if (d.SeriesNo == d.SeriesCount) {
                r.Quch = face.SeriesQ[k] * r.Kutv;
                line(QStringLiteral("  Q уч = ") + F2(r.Quch));
            }
        } else {
            face.SeriesHeld[k] = TOzSeriesHeld::Release;
            face.SeriesQ[k] = face.QdopPos[k] = 0.0;
            line(OzSeriesAirLeftOutText(cause));
        }
    }
    if (!notApplicable.isEmpty()) {
        r.Qsmk = r.Qdopprit = 0.0;
        return true;
    }
    if (method == 1 && p6 == 3)
        r.Kutv = OzKutv(1, sozMin, d.RockHardness, d.Lvp, d.Loz, mb);
    else if (method == 3 && (p6 == 2 || p6 == 3))
        r.Kutv = OzKutv(3, sozMin, d.RockHardness, d.Lvp, d.Loz, mb);
    const bool result = CalcIsolatedRemoval(method, face, r.Qsmk, r.Qdop, r.Qvp, r.QvpPre, r.Qoz, r.KnSection,
                                            r.KnFace, r.Kutv, r.Iuch, r.Ivp, r.Ioz, mb);
    if (method == 0 && p6 == 1) {
        line(QStringLiteral("Производим проверку условия: \"Расход отводимого МВС не должен превышать 30% расхода воздуха, "
                            "поступающего на участок.\" (стр.75, Руков.1989)"));
        if (r.Kutv <= 1.3) {
            line(Fm(QStringLiteral("Расход отводимого МВС не превышает 30% расхода воздуха, поступающего на участок (Kутв < 1.3).")));
        } else {
            const QString text = Fm(QStringLiteral("Расход отводимого МВС превышает 30% расхода воздуха, поступающего на "
                                                "участок (Kутв > 1.3). Необходимо изменить параметры."));
            line(text);
            OzShowMessage(text);
        }
    }
    return result;
}
