/*
 * Keeps the headings of a data set and holds the rules for copying, clearing, defaulting and
 * naming them. The numbered functions reach a heading through the range check of TPvFaces, while
 * the others work on a face or on plain texts. A data set owns one store and one list grid, tied
 * together by row n standing for heading n. On loading, the file reader resets a face, applies the
 * defaults from here and lets the file's lines overwrite them in a fresh data set, which Swap then
 * exchanges with the open one.
 */
#include "VentPvData.h"

#include <algorithm>
#include <cmath>

#include "AStringGrid.h"
#include "AUtils.h"

#include <QDate>
#include <QLocale>

EPvHeadingRange::EPvHeadingRange(int number)
    : std::out_of_range("heading number " + std::to_string(number) + " outside 1..100") {}

// Every heading exists from the start, so access needs only a range check, and changing one
// heading does not move the others.
TPvFaces::TPvFaces() : m_faces(PvMaxHeadings) {}

TPvFace& TPvFaces::operator[](int number) {
    if (!IsValid(number))
        throw EPvHeadingRange(number);
    return m_faces[size_t(number - 1)];
}

const TPvFace& TPvFaces::operator[](int number) const {
    if (!IsValid(number))
        throw EPvHeadingRange(number);
    return m_faces[size_t(number - 1)];
}

void ClearPvFace(TPvFaces& faces, int n) {
    faces[n] = TPvFace();
}

// Both references are taken before anything is copied, so a bad number throws with dest unchanged.
// X0 is part of Input and therefore travels too, although the stored results of dest stay.
void CopyPvFaceInput(TPvFaces& faces, int dest, int src) {
    TPvFace& d = faces[dest];
    const TPvFace& s = faces[src];
    d.Input = s.Input;
    d.Analog = s.Analog;
    d.CO = s.CO;
    d.Kwer = s.Kwer;
}

void MovePvFace(TPvFaces& faces, int dest, int src) {
    if (dest == src) {
        faces[dest]; // range check only
        return;
    }
    // The source keeps its contents; this is a copy.
    faces[dest] = faces[src];
}

void ClearPvFaceResults(TPvFace& face) {
    face.Results = TPvRD_M();
    // The residual methane content is the calculation's, only shown among
    // the input.
    face.Input.X0 = QString();
    face.Vent1 = TPvVent_Text();
    face.Vent2 = TPvVent_Text();
    face.LengthText1.clear();
    face.LengthText2.clear();
}

bool PvFaceHasResults(const TPvFace& face) {
    // Compares with a default record, so one differing result field is enough; the fan curves are
    // not consulted.
    return face.Results != TPvRD_M() || !face.LengthText1.isEmpty();
}

bool PvFanChosen(const TPvRD_M& results) {
    const QString type = results.TipVmp.trimmed();
    return !type.isEmpty() && !type.startsWith(QStringLiteral("не подо"));
}

QString PvFanTypesText(const QString& tipVmp, const QString& tipVmp2) {
    const QString one = tipVmp.trimmed();
    const QString two = tipVmp2.trimmed();
    const QString none = QStringLiteral("не подо-");
    if (one.isEmpty() || one.startsWith(QStringLiteral("не подо")))
        return two.startsWith(QStringLiteral("не подо"))
                   ? QStringLiteral("2-й вентилятор не подобран")
                   : none;
    // "ВМ-6" with an empty second type stays "ВМ-6"; with "ВМ-5" it becomes "ВМ-6 + ВМ-5".
    return two.isEmpty() ? one : one + QStringLiteral(" + ") + two;
}

QString PvDefaultDateText(const QDate& date) {
    // The separator of the user's short date format; a point when it has none.
    const QString fmt = QLocale::system().dateFormat(QLocale::ShortFormat);
    QChar sep = QLatin1Char('.');
    for (QChar ch : fmt)
        if (!ch.isLetterOrNumber() && !ch.isSpace() && ch != QLatin1Char('\'')) {
            // The first character that is no letter, digit, blank or quote wins: "M/d/yy" gives
            // "/", and 5 March 2024 then reads "05/03/24".
            sep = ch;
            break;
        }
    return date.toString(QStringLiteral("dd%1MM%1yy").arg(sep));
}

QString PvNormalisedText(const QString& text) {
    return TrimText(ReplaceComma(text, QLatin1Char('.'), true));
}

QString PvLengthText(double value, int minDecimals) {
    QString text;
    for (int n = std::max(minDecimals, 0); n <= 6; ++n) {
        text = FloatToStrPoint(value, n);
        // The tolerance is relative above 1 and absolute below. For 12.35 from one decimal, the
        // first text is off by 0.05 and the second matches, so the loop stops at two. Without a
        // match the six-decimal text stands; a minDecimals above 6 yields an empty text.
        if (std::abs(text.toDouble() - value) <= 1e-9 * std::max(1.0, std::abs(value)))
            break;
    }
    return text;
}

// Touches the input groups only. Stored results, fan curves and length texts stay, so a caller
// wanting an empty heading must reset the face first, as the file reader does.
void ApplyPvInputDefaults(TPvFace& face, const QDate& today) {
    const QString z0 = QStringLiteral("0"), z1 = QStringLiteral("0.0"), z2 = QStringLiteral("0.00"),
                  z3 = QStringLiteral("0.000"), z5 = QStringLiteral("0.00000");
    TPvID_M& in = face.Input;
    const int number = in.Number;
    // Copied by value because the whole record is reset before the name is put back.
    const QString name = in.Name;
    in = TPvID_M();
    in.Number = number;
    in.Name = name;
    // Tab "Техн."
    in.Lp = z0;
    in.Lpt = z0;
    in.Ltr = 0.0;
    in.S = z1;
    in.Sug = z1;
    in.Kdeg = z2;
    in.Nl = z0;
    in.J = z2;
    in.Lc = z1;
    in.Vp = z1;
    in.B = z1;
    in.Bpor = z1;
    in.Lvz = z1;
    in.Dtr = z2;
    in.Tost = z0;
    in.Ksb = z0;
    in.Ustreg = z0;
    // Tab "Геология" (X0 is a result the window only shows)
    in.H = z0;
    in.Gama = z2;
    in.Vg = z1;
    in.W = z1;
    in.Az = z1;
    in.X = z1;
    in.Prv = z2;
    in.Mp = z1;
    // Tab "Дополн."
    in.Vmin = z2;
    in.Lpu = QStringLiteral("20.0");
    in.Bc = z0;
    in.C = z2;
    in.C0 = z2;
    in.C0_Vmp = z2;
    in.T = z0;
    // A fan of fixed supply: the run takes kp from 1,0 to 1,1 only.
    in.Kp = QStringLiteral("1.0");
    in.N90 = z0;
    in.N45 = z0;
    in.A2 = z3;
    in.B2 = z2;
    in.Lp1 = z0;
    in.S1 = z1;
    in.Lp2 = z0;
    in.S2 = z1;
    in.Hcel = z0;
    in.TdegCel = z0;
    // Tab "Трубопровод"
    in.Dtr1_1 = z1;
    in.Dtr2_1 = z1;
    in.Ltr1_1 = z0;
    in.Ltr2_1 = z0;
    in.Udpr1_1 = z3;
    in.Udpr2_1 = z3;
    in.Lzvtr1_1 = z3;
    in.Lzvtr2_1 = z3;
    in.Dtr1_2 = z1;
    in.Dtr2_2 = z1;
    in.Udpr1_2 = z3;
    in.Udpr2_2 = z3;
    in.Lzvtr1_2 = z3;
    in.Lzvtr2_2 = z3;
    // Tab "Дизелевозы"
    in.Ndzv = z0;
    in.Nmaxdzv = z1;
    in.Vdzv = z1;
    in.NobDzv = z1;
    in.NcylDzv = z1;
    in.Qvgdzv = z1;
    in.CNo2 = z1;
    in.ANO2 = z5;

    // Normalised the same way as the dates read from a file, so a default date keeps its form
    // after saving and loading.
    const QString date = PvNormalisedText(PvDefaultDateText(today));
    TPvAnalogText& a = face.Analog;
    a = TPvAnalogText();
    a.Nva = z0;
    a.La = z0;
    a.Sa = z1;
    a.Mpa = z1;
    a.Vpa = z1;
    a.Vga = z1;
    a.Qa = z0;
    a.Ca = z2;
    a.Ca0 = z2;
    a.K0 = z2;
    a.Datea = date;
    a.X_X0 = z2;

    TPvCOText& c = face.CO;
    c = TPvCOText();
    c.Nvc = z1;
    c.NamevC = z1;
    c.Lco = z1;
    c.F1 = z1;
    c.U25 = z1;
    c.O2 = z1;
    c.Tp = z1;
    c.Qco = z1;
    c.Cco = z1;
    c.Ccop = z1;
    c.Ccomax = z1;
    c.Datec = date;

    face.Kwer = TPvKwerText();
    face.Kwer.Nov = z0;
    face.Kwer.Upp = z0;
}

void ApplyPvInputDefaults(TPvFace& face) {
    ApplyPvInputDefaults(face, QDate::currentDate());
}

TPvDataSet::TPvDataSet()
    : m_faces(std::make_unique<TPvFaces>()), m_list(std::make_unique<TAStringGrid>(2, 2, 0, 1)) {
    m_list->SetName(QStringLiteral("TablWyr"));
    m_list->SetCells(0, 0, QStringLiteral(" Номер"));
    m_list->SetCells(1, 0, QStringLiteral(" Наименование выработки"));
}

// Defined here because the header only forward-declares TAStringGrid, and unique_ptr needs the
// complete type to delete it.
TPvDataSet::~TPvDataSet() = default;

int TPvDataSet::HeadingCount() const {
    const int n = m_list->RowCount() - 1;
    // Row 0 is the header: 1 row gives 0 headings, 2 rows give 1, and 150 rows give 100.
    return n < 0 ? 0 : (n > PvMaxHeadings ? PvMaxHeadings : n);
}

// The store and the grid change hands by pointer, so no heading is copied. A reference taken
// earlier from Faces() or List() follows its object into the other data set.
void TPvDataSet::Swap(TPvDataSet& other) noexcept {
    std::swap(m_faces, other.m_faces);
    std::swap(m_list, other.m_list);
    std::swap(Common, other.Common);
    std::swap(CurrentHeading, other.CurrentHeading);
}
