#pragma once
// Records of the heading module: one heading as it is stored (its input texts,
// analog, CO2 and crosscut texts and stored results) and the numeric working
// records that a calculation converts them into.

#include <QString>

#include <array>

// A text of at most N characters (the file and the window keep the heading's
// input as short texts). A longer value is cut when it is stored, and a cut
// that ends in a blank or a control character (TAB, CR, NUL) loses it, since
// the file's reader trims those from its fields and would read the saved
// text otherwise; N = 0 means no limit.
template <int N> class TPvText {
public:
    static constexpr int Width = N;

    TPvText() = default;
    TPvText(const QString& text) { assign(text); }
    TPvText& operator=(const QString& text) {
        assign(text);
        return *this;
    }
    operator const QString&() const { return m_text; }
    const QString& text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    bool operator==(const TPvText& other) const = default;
    bool operator==(const QString& other) const { return m_text == other; }

private:
    void assign(const QString& text) {
        if (N <= 0 || text.size() <= N) {
            m_text = text;
            return;
        }
        qsizetype n = N;
        // Never leave half of a surrogate pair behind.
        if (text.at(n - 1).isHighSurrogate())
            --n;
        m_text = text.left(n);
        while (!m_text.isEmpty() && m_text.back().unicode() <= u' ')
            m_text.chop(1);
    }
    QString m_text;
};

// Widths of the heading's texts (characters). A number's width holds the
// longest value its field admits with the decimals its quantity is given
// with (the heading window's range and decimals of each field); a code or a
// name, the longest its list or library has. A width only grows: a text a
// file kept at an earlier width reads whole.
namespace PvWidth {
inline constexpr int Spv = 2, Nl = 4, Mpv = 2, J = 7, Ppv = 2, Vp = 7, Prv = 4, B = 7, Bpor = 7,
                     H = 6, Lvz = 6, Lp = 9, Dtr = 5, Lpt = 9, Vmin = 5, Lpu = 7, S = 7, Bc = 7,
                     Sug = 7, Lc = 6, Mp = 6, C = 6, Gama = 4, C0 = 6, C0_Vmp = 6, Vg = 6, T = 5,
                     W = 6, Kp = 4, Az = 6, N90 = 4, Prx = 1, N45 = 4, X = 6, A2 = 6, X0 = 6,
                     B2 = 6, Kdeg = 4, Lp1 = 9, Tost = 6, Ksb = 4, Ustreg = 1, S1 = 7, Lp2 = 9,
                     S2 = 7, DuctLength = 9, DuctDiameter = 5, Udpr = 8, Lzvtr = 8, Tiptr = 8,
                     Spstr = 8, Hcel = 7, TdegCel = 6, ANO2 = 9, CNo2 = 7, Ndzv = 6, Vdzv = 6,
                     NobDzv = 7, NcylDzv = 6, Qvgdzv = 6, Nmaxdzv = 6;
// A name taken from a library (the diesel-locomotive library's type) takes
// whatever the library holds: no limit.
inline constexpr int TipDzv = 0;
// Analog and CO2 analog headings.
inline constexpr int AnalogNumber = 6, AnalogName = 27, AnalogDate = 10, La = 9, Sa = 7, Mpa = 6,
                     Vpa = 7, Vga = 6, Qa = 9, Ca = 6, Ca0 = 6, K0 = 6, X_X0 = 6;
inline constexpr int Lco = 9, F1 = 10, U25 = 10, O2 = 6, Tp = 6, Qco = 9, Ccomax = 6, Cco = 6,
                     Ccop = 6;
// Crosscut.
inline constexpr int Nov = 6, Upp = 2, KwerDistance = 9, KwerThickness = 6;
// Stored results.
// The depression of two fans is both, "325/410".
inline constexpr int Qvr = 8, Hvr = 19, Ip = 7, Izp = 7, QzprAll = 8, Qzp = 8, Iptupik = 8,
                     Ipovu_v = 8, Sxema1 = 8, Dtr_Result = 9, Kuttr = 8;
// Common data.
inline constexpr int Objed = 30, Objekt = 30, Town = 15, Gling = 20, Nachwtb = 20, Regnom = 15,
                     Datras = 10;
} // namespace PvWidth

// The input texts of one heading.
struct TPvID_M {
    int Number = 0;
    QString Name;
    TPvText<PvWidth::Spv> Spv;
    TPvText<PvWidth::Nl> Nl;
    TPvText<PvWidth::Mpv> Mpv;
    TPvText<PvWidth::J> J;
    TPvText<PvWidth::Ppv> Ppv;
    bool Vent10 = false;
    TPvText<PvWidth::Vp> Vp;
    TPvText<PvWidth::Prv> Prv;
    TPvText<PvWidth::B> B;
    QString Pvv;
    TPvText<PvWidth::Bpor> Bpor;
    TPvText<PvWidth::H> H;
    TPvText<PvWidth::Lvz> Lvz;
    TPvText<PvWidth::Lp> Lp;
    TPvText<PvWidth::Dtr> Dtr;
    TPvText<PvWidth::Lpt> Lpt;
    TPvText<PvWidth::Vmin> Vmin;
    double Ltr = 0.0;
    // The duct length left empty (Ltr is then 0): the window shows it empty
    // and the file keeps an empty field, so it never comes back as a value.
    bool LtrEmpty = false;
    TPvText<PvWidth::Lpu> Lpu;
    TPvText<PvWidth::S> S;
    TPvText<PvWidth::Bc> Bc;
    TPvText<PvWidth::Sug> Sug;
    TPvText<PvWidth::Lc> Lc;
    TPvText<PvWidth::Mp> Mp;
    TPvText<PvWidth::C> C;
    TPvText<PvWidth::Gama> Gama;
    TPvText<PvWidth::C0> C0;
    TPvText<PvWidth::C0_Vmp> C0_Vmp;
    TPvText<PvWidth::Vg> Vg;
    TPvText<PvWidth::T> T;
    TPvText<PvWidth::W> W;
    TPvText<PvWidth::Kp> Kp;
    TPvText<PvWidth::Az> Az;
    TPvText<PvWidth::N90> N90;
    TPvText<PvWidth::Prx> Prx;
    TPvText<PvWidth::N45> N45;
    TPvText<PvWidth::X> X;
    TPvText<PvWidth::A2> A2;
    TPvText<PvWidth::X0> X0;
    TPvText<PvWidth::B2> B2;
    TPvText<PvWidth::Kdeg> Kdeg;
    TPvText<PvWidth::Lp1> Lp1;
    TPvText<PvWidth::Tost> Tost;
    TPvText<PvWidth::Ksb> Ksb;
    TPvText<PvWidth::Ustreg> Ustreg;
    TPvText<PvWidth::S1> S1;
    TPvText<PvWidth::Lp2> Lp2;
    TPvText<PvWidth::S2> S2;
    TPvText<PvWidth::DuctLength> Ltr1_1, Ltr2_1;
    TPvText<PvWidth::DuctDiameter> Dtr1_1, Dtr2_1, Dtr1_2, Dtr2_2;
    TPvText<PvWidth::Udpr> Udpr1_1, Udpr2_1, Udpr1_2, Udpr2_2;
    TPvText<PvWidth::Lzvtr> Lzvtr1_1, Lzvtr2_1, Lzvtr1_2, Lzvtr2_2;
    TPvText<PvWidth::Tiptr> Tiptr1_1, Tiptr1_2, Tiptr2_1, Tiptr2_2;
    TPvText<PvWidth::Spstr> Spstr1_1, Spstr1_2, Spstr2_1, Spstr2_2;
    QString TipVmp2;
    TPvText<PvWidth::Hcel> Hcel;
    TPvText<PvWidth::TdegCel> TdegCel;
    TPvText<PvWidth::ANO2> ANO2;
    TPvText<PvWidth::CNo2> CNo2;
    TPvText<PvWidth::Ndzv> Ndzv;
    TPvText<PvWidth::TipDzv> TipDzv;
    TPvText<PvWidth::Vdzv> Vdzv;
    TPvText<PvWidth::NobDzv> NobDzv;
    TPvText<PvWidth::NcylDzv> NcylDzv;
    TPvText<PvWidth::Qvgdzv> Qvgdzv;
    TPvText<PvWidth::Nmaxdzv> Nmaxdzv;

    bool operator==(const TPvID_M&) const = default;
};

// An analog heading already driven, as texts.
struct TPvAnalogText {
    TPvText<PvWidth::AnalogNumber> Nva;
    TPvText<PvWidth::AnalogName> Nameva;
    TPvText<PvWidth::AnalogDate> Datea;
    TPvText<PvWidth::La> La;
    TPvText<PvWidth::Sa> Sa;
    TPvText<PvWidth::Mpa> Mpa;
    TPvText<PvWidth::Vpa> Vpa;
    TPvText<PvWidth::Vga> Vga;
    TPvText<PvWidth::Qa> Qa;
    TPvText<PvWidth::Ca> Ca;
    TPvText<PvWidth::Ca0> Ca0;
    TPvText<PvWidth::K0> K0;
    TPvText<PvWidth::X_X0> X_X0;

    bool operator==(const TPvAnalogText&) const = default;
};

// A CO2 analog heading, as texts.
struct TPvCOText {
    TPvText<PvWidth::AnalogNumber> Nvc;
    TPvText<PvWidth::AnalogName> NamevC;
    TPvText<PvWidth::AnalogDate> Datec;
    TPvText<PvWidth::Lco> Lco;
    TPvText<PvWidth::F1> F1;
    TPvText<PvWidth::U25> U25;
    TPvText<PvWidth::O2> O2;
    TPvText<PvWidth::Tp> Tp;
    TPvText<PvWidth::Qco> Qco;
    TPvText<PvWidth::Ccomax> Ccomax;
    TPvText<PvWidth::Cco> Cco;
    TPvText<PvWidth::Ccop> Ccop;

    bool operator==(const TPvCOText&) const = default;
};

inline constexpr int PvKwerRows = 7;

// One crossed seam of a crosscut: distance and thickness.
struct TPvKwerPair {
    TPvText<PvWidth::KwerDistance> Distance;
    TPvText<PvWidth::KwerThickness> Thickness;

    bool operator==(const TPvKwerPair&) const = default;
};

struct TPvKwerText {
    TPvText<PvWidth::Nov> Nov;
    TPvText<PvWidth::Upp> Upp;
    std::array<TPvKwerPair, PvKwerRows> Kwer;

    bool operator==(const TPvKwerText&) const = default;
};

// The stored results of the last calculation of a heading.
struct TPvRD_M {
    double Qzp1 = 0, Qzp2 = 0, Qzp3 = 0, Qzp4 = 0, Qzp5 = 0;
    double Qvs = 0;
    TPvText<PvWidth::Qvr> Qvr;
    TPvText<PvWidth::Hvr> Hvr;
    double QpDzv = 0;
    double Qpp = 0;
    double Pr_qpp = 0;
    double Qu_met = 0;
    double Qu_prin = 0;
    double Qtupik = 0;
    TPvText<PvWidth::Ip> Ip;
    TPvText<PvWidth::Izp> Izp;
    TPvText<PvWidth::QzprAll> QzprAll;
    TPvText<PvWidth::Qzp> Qzp;
    TPvText<PvWidth::Iptupik> Iptupik;
    TPvText<PvWidth::Ipovu_v> Ipovu_v;
    QString TipVmp;
    QString TipVmp2;
    // Working points of fan 1 and fan 2 of two (m³/s, daPa); 0 with one fan.
    double Qvr1 = 0, Hvr1 = 0, Qvr2 = 0, Hvr2 = 0;
    TPvText<PvWidth::Sxema1> Sxema1;
    TPvText<PvWidth::Dtr_Result> Dtr;
    TPvText<PvWidth::Kuttr> Kuttr;
    double C0vmp = 0;
    // Set by a calculation that stored every field above; a .PVI file keeps
    // them all and reads them back complete. A file written before it kept
    // them holds only some, which read as not complete, and reports do not
    // print the missing ones as if they were zero.
    bool Complete = false;

    bool operator==(const TPvRD_M&) const = default;
};

// The curve of a chosen fan: blade angle, A, B, C of H = A·Q² + B·Q + C.
struct TPvVent_Text {
    QString Ugol, A, B, C;

    bool operator==(const TPvVent_Text&) const = default;
};

// One heading.
struct TPvFace {
    TPvID_M Input;
    TPvAnalogText Analog;
    TPvCOText CO;
    TPvKwerText Kwer;
    TPvRD_M Results;
    TPvVent_Text Vent1;
    TPvVent_Text Vent2;
    QString LengthText1;
    QString LengthText2;

    bool operator==(const TPvFace&) const = default;
};

// --- Working records of a calculation ----------------------------------------

// The common data of a data set (tab "Общие").
struct TPvCommon {
    TPvText<PvWidth::Objed> Objed;
    TPvText<PvWidth::Objekt> Objekt;
    TPvText<PvWidth::Town> Town;
    TPvText<PvWidth::Gling> Gling;
    TPvText<PvWidth::Nachwtb> Nachwtb;
    TPvText<PvWidth::Regnom> Regnom;
    TPvText<PvWidth::Datras> Datras;
    unsigned char Prvdoc = 0; // 1 the current heading only, 0 all headings
    int Bas = 0;              // basin code 1 to 9
    unsigned char Pei = 0;    // 0 m³/s, other m³/min
};

// The heading's input as numbers.
struct TPvID {
    QString Name;
    double Number = 0;
    unsigned char Prm = 1; // 0 by natural gas content, 1 by actual release
    unsigned char Spv = 0, Mpv = 0, Ppv = 0;
    int PvvKind = 0;
    QString Pvv;
    QString TipVmp2;
    bool Vent10 = false;
    double Nl = 0, J = 0, Vp = 0, Prv = 0, B = 0, Bpor = 0, H = 0, Lvz = 0, Lp = 0, Dtr = 0,
           Lpt = 0, Vmin = 0, Ltr = 0, Lpu = 0, S = 0, Bc = 0, Sug = 0, Lc = 0, Mp = 0, C = 0,
           Gama = 0, C0 = 0, C0_Vmp = 0, Vg = 0, T = 0, W = 0, Kp = 0, Az = 0, N90 = 0, N45 = 0,
           X = 0, XIn = 0, A2 = 0, X0 = 0, B2 = 0, Kdeg = 0, Lp1 = 0, Tost = 0, Ksb = 0, S1 = 0,
           Lp2 = 0, S2 = 0;
    double Ltr1_1 = 0, Ltr2_1 = 0;
    double Dtr1_1 = 0, Dtr2_1 = 0, Dtr1_2 = 0, Dtr2_2 = 0;
    double Udpr1_1 = 0, Udpr2_1 = 0, Udpr1_2 = 0, Udpr2_2 = 0;
    double Lzvtr1_1 = 0, Lzvtr2_1 = 0, Lzvtr1_2 = 0, Lzvtr2_2 = 0;
    unsigned char Tiptr1_1 = 0, Tiptr1_2 = 0, Tiptr2_1 = 0, Tiptr2_2 = 0;
    QString Spstr1_1, Spstr1_2, Spstr2_1, Spstr2_2;
    int PrxG = 0;
    double Hcel = 0, TdegCel = 0, ANO2 = 0, CNo2 = 0;
    int Ndzv = 0;
    QString TipDzv;
    double Vdzv = 0, NobDzv = 0, NcylDzv = 0, Qvgdzv = 0, Nmaxdzv = 0;
    unsigned char Ustreg = 0;
};

// The analog heading as numbers.
struct TPvIDAnalog {
    int Nva = 0;
    QString Nameva;
    QString Datea;
    double La = 0, Sa = 0, Mpa = 0, Vpa = 0, Vga = 0, Qa = 0, Ca = 0, Ca0 = 0, K0 = 0, X_X0 = 0;
    QString ReleaseText;
};

// The CO2 analog as numbers.
struct TPvIDCO {
    int Nvc = 0;
    QString NamevC;
    QString Datec;
    double Lco = 0, F1 = 0, U25 = 0, O2 = 0, Tp = 0, Qco = 0, Ccomax = 0, Cco = 0, Ccop = 0;
};

// The crosscut as numbers: distance and thickness of each crossed seam.
struct TPvKwer {
    int Nov = 0;
    double Upp = 0;
    std::array<std::array<double, 2>, PvKwerRows> Kwer{};
};

// One fan-curve row chosen from the library.
struct TPvVmp {
    double A = 0, B = 0, C = 0;
    QString Ugol;
};

// The results of the heading being calculated.
struct TPvRD {
    // Methane, m³/min. The first eleven doubles are cleared together by the
    // methane balance.
    double Ip = 0, Izp = 0, Izpmax = 0, Ipovu_v = 0, Ipov = 0, Izpov = 0, Ioupz = 0, Ioup = 0,
           Iptupik = 0, Ipovtupik = 0, Ipovf = 0;
    double ICO2 = 0;
    double Xr = 0;
    QString XrValueText;
    QString XrFormulaText;
    // Air, m³/s.
    double Qpt = 0, QpDzv = 0, Qu_met = 0, Qu_prin = 0, Qzp = 0, Qzp_Vmp = 0;
    double Qzp1 = 0, Qzp2 = 0, Qzp3 = 0, Qzp4 = 0, Qzp5 = 0;
    double Qvk = 0, Hvk = 0, Qvk2 = 0, Hvk2 = 0, Qvs_min = 0, Qupar = 0, Qupark = 0, Pr_qpp = 0,
           Qp = 0;
    // Ducts and fans.
    double Rtr1 = 0, Rtr2 = 0, Rreg = 0, Qvr0 = 0, Hvr0 = 0, Qvr = 0, Qvr1 = 0, Qvr2 = 0, Hvr = 0,
           Hvr1 = 0, Hvr2 = 0, Kuttr = 0, Kuttr1 = 0, Kuttr2 = 0, Kuttrt = 0, Qzpr = 0, Qpr1 = 0,
           Qpr2 = 0, QzprAll = 0, Qzpr1 = 0, Qzpr2 = 0, Ksb = 0, Dtr = 0, Dtr2 = 0;
    QString Ugol;
    QString TipVmp;
    QString TipVmp2;
    unsigned char Sxema = 0;
    QString Sxema1, Sxema2, Sxema3;
    // Gas checks.
    double Uust = 0;
    // Driver.
    double QzpCopy = 0, QvkCopy = 0, QvsCopy = 0, C0vmp = 0, Lperem = 0;
    int Kol_trub = 1;
};
