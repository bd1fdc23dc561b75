#pragma once
// The face data set of the longwall-face module: settings of the data set,
// the faces with their input, analog face, results, seam suite, scheme code
// and mechanisation, the seam-order grid and the calculation protocol; the
// code tables through which the one-letter and one-digit codes are shown.
//
// Air quantities are kept in m³/min, methane flows in m³/min, contents in
// m³/t. Texts that the system keeps as short strings are cut to their width
// where they are set from outside (AddOzFace, the .NGI readers).

#include "FanRecords.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TAStringGrid;

constexpr int kOzMaxSeams = 64;      // seams of one suite
constexpr int kOzMaxOrder = 64;      // entries of the seam order
constexpr int kOzOrderGridCols = 20; // columns of the seam-order grid

// Widths of the short-string fields.
constexpr int kOzWidthConfigText = 64;
constexpr int kOzWidthPerson = 20;
constexpr int kOzWidthRegNo = 15;
// A date is kept with its four-digit year (dd.mm.yyyy).
constexpr int kOzWidthCalcDate = 10;
constexpr int kOzWidthFaceName = 32;
constexpr int kOzWidthDirection = 3;
constexpr int kOzWidthDustFlag = 1;
constexpr int kOzWidthAnalogName = 29;
constexpr int kOzWidthAnalogDate = 10;
constexpr int kOzWidthBladeAngle = 4;

// A number field of a read file that held a text which is no number: the
// field's name as the record calls it, the text, and the value the reading
// took for it. The calculation names it in its protocol while the field
// still holds that value; a value set since (typed in the window) replaces it.
struct TOzUnreadNumber {
    QString Field;
    QString Text;
    int32_t Seam = -1; // index of the seam in the face's suite; -1 for other fields
    double Taken = 0.0;
};
using TOzUnreadNumbers = std::vector<TOzUnreadNumber>;

struct TOzConfig {
    QString Association;       // [64] mining association
    QString Mine;              // [64]
    QString Town;              // [64]
    QString ChiefEngineer;     // [20]
    QString SectionChief;      // [20]
    QString RegNo;             // [15]
    QString CalcDate;          // [10]
    uint8_t Basin = 0;         // 0 none, 1..9 coal basins
    uint8_t GasBasis = 0;      // 0 "П" by gas content, 1 "Ф" by an analog face
    int32_t SuiteFlag = 0;     // 1: the gas release of the suite is calculated
    int32_t Units = 0;         // 0 m³/s, 1 m³/min
    int32_t UnitDivisor = 0;   // 60 for m³/s, 1 for m³/min; follows Units (SetOzUnits)
    uint8_t Method = 0;        // norm document 0..5
    uint8_t LoadLimitMode = 0; // 0 none, 1 by the maximum air, 2 also by the gas factor
    QString BoreholeNo;        // [64]
    QString MineName;          // [64]
    double H0 = 0.0;
    QString FormulaX;               // gas content over the depth H, e.g. "28-5678/(H-228)"
    TOzUnreadNumbers UnreadNumbers; // of the settings' line of the file read
    // The header's fields left empty in the window, by the names of the file
    // reading ("Units", "GasBasis", "SuiteFlag", "LoadLimitMode", "H0"):
    // they hold 0, and the .NGI text keeps them empty, so a reopened data
    // set shows them empty and the run asks for them as before.
    QStringList EmptyNumbers;
};

// Sets Units and the divisor that goes with it (1 for m³/min, else 60).
void SetOzUnits(TOzConfig& config, int32_t units);
// Whether the header's field of that name is empty: marked so and still
// holding 0 (a value set since counts, a preset's H0 among them).
bool OzConfigNumberEmpty(const TOzConfig& config, const QString& field);
// Marks it empty (its value becomes 0) or not.
void OzSetConfigNumberEmpty(TOzConfig& config, const QString& field, bool empty);

struct TIDz {
    int32_t Number = 0;
    QString Name; // [32]
    double Depth = 0.0;
    int32_t SeamNo = 0;
    int32_t LayerNo = 0;
    uint8_t System = 0;      // SystemShortNames
    uint8_t RoofRocks = 0;   // RoofRockShortNames
    uint8_t RoofControl = 0; // RoofControlShortNames
    uint8_t Winning = 0;     // WinningShortNames
    int32_t GatePlace = 0;   // 0 "У" coal massif, 1 "ПР" next to the goaf
    uint8_t ShearerScheme = 0;
    QString Direction; // [3] "ПР" or "ПД"
    int32_t SeriesCount = 0;
    int32_t SeriesNo = 0;
    double ArTech = 0.0;
    double ShearerRate = 0.0;
    double ShearerHours = 0.0;
    double Kdpl = 0.0;
    double Kdvp = 0.0;
    double KdegSn = 0.0;
    double KdegSp = 0.0;
    double KdegNtls = 0.0;
    double Kextr = 0.0;
    double Kpu = 0.0;
    double Qleak = 0.0;
    double QmaxGiven = 0.0;
    double Explosive = 0.0;
    double People = 0.0;
    double SeamThickness = 0.0;
    double Dip = 0.0;
    double Loz = 0.0;
    double Lst = 0.0;
    double Lptk = 0.0;
    double Lmlc = 0.0;
    double Lvp = 0.0;
    double Lvp0 = 0.0;
    double Gama = 0.0;
    double RockHardness = 0.0;
    double Moisture = 0.0;
    double Ash = 0.0;
    double Vdaf = 0.0;
    double CoalLoss = 0.0;
    double ChuteSpeed = 0.0;
    double Cycles = 0.0;
    double C2 = 0.0;
    double Vmin = 0.0;
    double C = 0.0;
    double Co = 0.0;
    double ChuteSpacing = 0.0;
    double Sfresh = 0.0;
    double Sobn = 0.0;
    double tVent = 0.0;
    double Tn = 0.0;
    double Tost = 0.0;
    double Tpr = 0.0;
    double A2Given = 0.0;
    double Kpsh = 0.0;
    double Kuv = 0.0;
    double Rweb = 0.0;
    QString DustFlag; // [1]
    double Vmax = 0.0;
    double Vopt = 0.0;
    double Vconv = 0.0;
    double VconvGate = 0.0;
    double Vptk = 0.0;
    double ChuteDiameter = 0.0;
    double QleakSection = 0.0;
    double Qdev = 0.0;
    double Hjunction = 0.0;
    double Ldren = 0.0;
    double Sdren = 0.0;
    double Cdren = 0.0;
    int32_t DrainKind = 0;
    double Dtr = 0.0;
    double Ltr = 0.0;
    double QvuDop = 0.0;
    int32_t Npov = 0;
    double Lzv = 0.0;
    double Kstpr = 0.0;
    double Ctr = 0.0;
    double Csmk = 0.0;
    uint8_t MixPlace = 0;
    uint8_t LeakPlace = 0;
    double Lskv = 0.0;
    double Dskv = 0.0;
    uint8_t BoreLining = 0;
    double Nskv = 0.0;
    double Rogp = 0.0;
    double Bkam = 0.0;
    double Nchutes = 0.0;
    double Dcykl = 0.0;
    double Jpogr = 0.0;
    double Tpogr = 0.0;
    int32_t Nvmp = 0;
    double Qvmp = 0.0;
    double Vdev = 0.0;
    double Sdev = 0.0;
    double Iob = 0.0;
    TVentilator Fan; // gas-suction unit of the isolated methane removal

    // Working values of the calculation, never in the .NGI text.
    double QdopMin = 0.0; // given least freshening air; 0: computed
    double Rsup = 0.0;
    double vsupmax = 0.0;
};

// What a face's results hold. A calculation gives every result; the .NGI
// text keeps only eleven of them; a change of the face's input voids them.
enum class TOzResState : uint8_t {
    Held,   // every result as the record holds it: a calculation's, or set by the caller
    Stored, // only the eleven of the .NGI text (a file read): the others are unknown
    None    // none: the face has not been calculated since its input changed
};

struct TOzRes {
    double ArGas = 0.0;
    double Ar = 0.0;
    double Bzd = 0.0;
    double Qoz = 0.0;
    double Qdop = 0.0;
    double Qvx = 0.0;
    double Quch = 0.0;
    double QozCH4 = 0.0;
    double QozAccum = 0.0;
    double QozBlast = 0.0;
    double QozPeople = 0.0;
    double QozDust = 0.0;
    double QozVmin = 0.0;
    double QozMax = 0.0;
    double QozShield = 0.0;
    double Qsmk = 0.0;
    double Qvp = 0.0;
    double Qdopprit = 0.0;
    double Qob = 0.0;
    double SozMax = 0.0;
    double SozMin = 0.0;
    double Koz = 0.0;
    double Kutv = 0.0;
    double X1 = 0.0;
    double Xc = 0.0;
    double X = 0.0;
    double Xdaf = 0.0;
    double Xo = 0.0;
    double Ioz = 0.0;
    double Ipl = 0.0;
    double IplNoDeg = 0.0;
    double Iou = 0.0;
    double Iou1 = 0.0;
    double Iou2 = 0.0;
    double Ipov = 0.0;
    double Iop = 0.0;
    double Iep = 0.0;
    double Isp = 0.0;
    double IdegSp = 0.0;
    double Ipor = 0.0;
    double Insl = 0.0;
    double Ivp = 0.0;
    double IvpDeg = 0.0;
    double Ideg = 0.0;
    double Iuch = 0.0;
    double Imlc = 0.0;
    double KnFace = 0.0;
    double KnSection = 0.0;
    double Ko = 0.0;
    double Voz = 0.0;
    double qozr = 0.0;
    double qozrNoDeg = 0.0;
    double qpl = 0.0;
    double qvp = 0.0;
    double qvpNoDeg = 0.0;
    double qvpDeg = 0.0;
    double quch = 0.0;
    double quchCalc = 0.0;
    double quchNoDeg = 0.0;
    double qou = 0.0;
    double qou1 = 0.0;
    double qou2 = 0.0;
    double qopl = 0.0;
    double qpor = 0.0;
    double qspTotal = 0.0;
    double qsp = 0.0; // from the overlying satellites
    double qsn = 0.0; // from the underlying satellites
    double qspDeg = 0.0;
    QString GasUnitName;
    bool GasUnitStored = false; // a file read gave GasUnitName (see OzGasUnitKnown)
    double GasUnitQ = 0.0;
    double GasUnitH = 0.0;
    // The design point the gas-suction unit was to give (m³/s, daPa), which
    // says how far a unit not chosen falls short; a run keeps it, a file not.
    double GasUnitQneed = 0.0;
    double GasUnitHneed = 0.0;
    uint8_t LowerLayerDip = 0;
    double A2 = 0.0;
    double IdegPl = 0.0;
    double IdegNsl = 0.0;

    // Working results of the calculation, never in the .NGI text.
    double Xog = 0.0;     // residual gas content of the dry ash-free mass
    double Qsupmax = 0.0; // limit of the section air by the chutes
    double Qdopk = 0.0;   // least freshening air
    double QvpPre = 0.0;  // preliminary air of the isolated removal
    double Qvsh = 0.0;    // air of the ventilation drift
    double qvp_f = 0.0;   // relative release of the goaf, by an analog face
    double qvu_f = 0.0;   // of the section, by an analog face
    double qvp_n = 0.0;   // of the goaf, by the gas content
    double qvu_n = 0.0;   // of the section, by the gas content
    double Smin = 0.0;    // least face cross-section for the mechanisation
    // The fields of the table of fields (by name) whose value this run took
    // in place of an empty one, with the value taken: the run's only, the
    // face's field stays empty (a run keeps them, a file not).
    std::vector<std::pair<QString, double>> Taken;

    TOzResState State = TOzResState::Held;
};

// The results the .NGI text carries, in the order of its R line, by the names
// the file reading gives them.
struct TOzFileResult {
    const char* Name;
    double TOzRes::*Field;
};
extern const std::array<TOzFileResult, 11> OzFileResults;
// The record holds this result: every one after a calculation, those of the
// R line after a file read, none once the results are void.
bool OzResultKnown(const TOzRes& res, double TOzRes::*field);
// The record holds the name of the gas-suction unit the run chose: after a
// calculation, and after a file read whose results line carries it.
bool OzGasUnitKnown(const TOzRes& res);

struct TOzPlastID {
    int32_t Number = 0;
    QString Name;
    double Hi = 0.0;
    double Mp = 0.0;
    double Mb1 = 0.0;
    double Mb2 = 0.0;
    double X = 0.0; // set by the suite calculation
    double Xg = 0.0;
    double Vg = 0.0;
    double W = 0.0;
    double Az = 0.0;
    double Dip = 0.0;
    double Gama = 0.0;
    double Pu = 0.0;
    double Tob = 0.0;
    // The figures of the seam's row left empty (by the names of the file
    // reading): they hold 0, and the .NGI text keeps them empty.
    QStringList EmptyNumbers;
};

// One seam: its input and the working values of the suite calculation; the
// per-layer arrays hold layers 1..3 at 0..2.
struct TOzPlast {
    TOzPlastID ID;
    int32_t LayerCount = 0;
    std::array<double, 3> XsLayer{};
    std::array<double, 3> XdafLayer{};
    double Xost = 0.0;
    double Xostdaf = 0.0;
    std::array<double, 3> XLayer{};
    std::array<double, 3> SatRelease{}; // relative release as a satellite, m³/t
    std::array<double, 3> qspPodrLayer{};
    std::array<double, 3> qspNadrLayer{};
};

struct TOzSvita {
    int32_t OrderCount = 0;
    std::array<int32_t, kOzMaxOrder> Order{};
    int32_t Count = 0;
    std::array<TOzPlast, kOzMaxSeams> Plast{};
};

struct TOzSrMex {
    QString Name;
    double Mmin = 0.0;
    double Mmax = 0.0;
    double Smin = 0.0;
    double Smax = 0.0;
    double Rmax = 0.0;
    double Rmin = 0.0;
    QChar Shield = QLatin1Char(' ');
};

// What a face record holds of one position of its series: nothing (never
// calculated, or its data changed since), the methane release only (the
// method or the face's system stores no air of a series face), or the
// release and the air with its freshening.
enum class TOzSeriesHeld : uint8_t { None, Release, ReleaseAndAir };

// Six positions of the ventilation scheme code; 1, 3 and 6 hold indexes,
// 2, 4 and 5 the letters themselves.
using TOzSchemeCode = std::array<QChar, 6>;

struct TOzCoalface {
    // Working values of the calculation (0 in a new face, not in the text).
    double ShieldQ1 = 0.0;
    double ShieldQ2 = 0.0;
    double Alfa3 = 0.0;
    double VozAux = 0.0; // face volume stored by the driver for the rock release
    double Huch = 0.0;
    double ShieldWork1 = 0.0;
    double ShieldWork2 = 0.0;
    double ShieldWork3 = 0.0;
    double ShieldWork4 = 0.0;
    double UnminedThickness = 0.0;
    // The allowed concentration the series rule replaced by the one of the
    // second face for the run (Cused, while CReplaced): put back as soon as
    // the air by methane is taken and, whatever path the run takes, at its
    // end, so the field keeps what was typed.
    double Cused = 0.0;
    bool CReplaced = false;
    double AnalogIoz = 0.0;
    double AnalogIuch = 0.0;
    double Kp = 0.0; // air distribution coefficient of the isolated removal

    TIDz ID;

    double AnalogQoutFace = 0.0;
    double AnalogQinFace = 0.0;
    // Methane in the freshening air of the analog face, m³/min.
    double AnalogQinFresh = 0.0;
    double AnalogQoutSection = 0.0;
    double AnalogQinSection = 0.0;
    double AnalogIvp = 0.0;
    double AnalogIpipe = 0.0;
    double AnalogAr = 0.0;
    double AnalogX = 0.0;
    double AnalogM = 0.0;
    double AnalogLoz = 0.0;
    double AnalogDepth = 0.0;
    double AnalogSobn = 0.0;
    double AnalogTpr = 0.0;
    QString AnalogName; // [29]
    QString AnalogDate; // [10]

    TOzRes Res;

    // Faces ventilated in series, calculated on this one record with the
    // position 1, 2, 3 in turn, positions 1..3 (entry 0 unused): each
    // position's methane release, accepted air and freshening air as its
    // calculation stored them, and what of them the record holds. A later
    // position reads the earlier ones' figures; they stay while the data they
    // came from stand (OzVoidSeries) and go with the record into the file.
    std::array<double, 4> SeriesI{};
    std::array<double, 4> SeriesQ{};
    std::array<double, 4> QdopPos{};
    std::array<TOzSeriesHeld, 4> SeriesHeld{};

    TOzSvita Suite;
    TOzSchemeCode SchemeCode{QChar(0), QChar(0), QChar(0), QChar(0), QChar(0), QChar(0)};
    TOzSrMex Mech;

    // Of the face's lines and its seams' lines of the file read.
    TOzUnreadNumbers UnreadNumbers;
    // The face's number fields left empty in the window (by the names of the
    // file reading): they hold 0, as the calculation takes an empty field,
    // and the .NGI text keeps them empty, so a reopened face shows them empty
    // and the run asks for them as before.
    QStringList EmptyNumbers;
};

// --- Code tables --------------------------------------------------------------

extern const QStringList SystemShortNames;
extern const QStringList SystemNames;
extern const QStringList WinningShortNames;
extern const QStringList WinningNames;
extern const QStringList WinningLongNames;
extern const QStringList RoofControlShortNames;
extern const QStringList RoofControlNames;
extern const QStringList RoofRockShortNames;
extern const QStringList RoofRockNames;
extern const QStringList ShearerSchemeShortNames;
extern const QStringList ShearerSchemeNames;
extern const QStringList MethodNames;
extern const QStringList IsolatedRemovalNames;
extern const QStringList MixPlaceNames;
extern const QStringList DirectionNames;
extern const QStringList ZeroOneTexts;
// Position letters and digits of the scheme code.
extern const QStringList SchemePos1Texts; // "1", "2", "3"
extern const QStringList SchemePos3Texts; // "Н", "З", "Ц"
extern const QStringList SchemePos6Texts; // "0".."3"

// --- Conversions (never fail) ----------------------------------------------

// The index of a code in a list of short names, blanks aside; -1
// when it is none of them.
int ShortNameIndex(const QStringList& names, const QString& text);
uint8_t SystemFromText(const QString& text);
uint8_t RoofRocksFromText(const QString& text);
uint8_t RoofControlFromText(const QString& text);
int32_t GatePlaceFromText(const QString& text);
uint8_t GasBasisFromText(const QString& text);
uint8_t TextToByteDef(const QString& text);
bool IsTextOne(const QString& text);
uint8_t SystemFromCode(int32_t code);
uint8_t WinningFromCode(int32_t code);
uint8_t RoofRocksFromCode(int32_t code);
uint8_t MethodFromCode(int32_t code);
uint8_t MethodFromText(const QString& text);
int SchemePos1FromChar(QChar ch);
int SchemePos3FromChar(QChar ch);
int SchemePos6FromChar(QChar ch);
int SchemePos1FromIndex(int32_t index);
int SchemePos3FromIndex(int32_t index);
int SchemePos6FromIndex(int32_t index);

// --- One face and its suite -----------------------------------------------------

// Defaults of a new face; the working values of the calculation stay.
void InitOzCoalface(TOzCoalface& face);
// A face the user adds: the fields every calculation needs and a new face
// holds as 0 (depth, lengths, load, extraction, shearer hours, people, rock
// strength, fresh-air section, the mechanisation's ranges) are empty, shown
// empty and asked for by the run, not computed with.
void OzMarkNewFaceEmpty(TOzCoalface& face);
// A copy of the face, independent of it, holding none of the source's
// series figures, nor the results of a later series position (made from
// them): its later positions are calculated from its own.
void CopyOzFace(TOzCoalface& target, const TOzCoalface& source);
// The value a field of the face stood at in the run its results come from:
// the value the face holds, or, for a field held empty (0) whose default
// that run took (TOzRes::Taken, by the field's name in the table of
// fields), the value taken. A table of the face's data printed beside its
// results shows what they were computed with.
double OzRunValue(const TOzCoalface& face, const QString& field, double held);
// The face's results no longer belong to its input: every result and the
// suite calculation's values of its seams go, and the results are marked as
// none. The series figures stay: OzVoidSeries says which go.
void OzVoidResults(TOzCoalface& face);
// The figures of the series positions from `position` (1..3) on go: the data
// of that position changed, and every later position was calculated from its
// figures. A position outside 1..3 (a face not in a series) voids none.
void OzVoidSeries(TOzCoalface& face, int position);
// The first position before the face's own (its "Номер послед.проветр.забоя",
// 2 or 3) whose figures the record does not hold; 0 when it holds them all
// or the face reads none.
int OzSeriesPositionMissing(const TOzCoalface& face);

// An empty seam at the end; its index, or -1 when the suite holds 64 seams.
int32_t AddOzPlast(TOzSvita& suite);
void ClearOzSvita(TOzSvita& suite);
// Indexes of the seams in use with the number, in the order of their rows.
std::vector<int32_t> OzSeamsNumbered(const TOzSvita& suite, int32_t number);
// Index of the one seam in use with the number; -1 when none or several have
// it. A face and an entry of the seam order find their seam by it alone.
int32_t OzOnlySeam(const TOzSvita& suite, int32_t number);
// The seams at the indexes by their rows of the suite's grid (from 1) and
// names: "строка 1 (\"k4\"), строка 3 (\"k6\")".
QString OzSeamRowsText(const TOzSvita& suite, const std::vector<int32_t>& seams);
// Why the face's seam number ("Номер пласта в свите") names no one seam of
// its suite: no seam has it (the numbers the suite has are listed), or
// several have it (named by their rows); empty when exactly one has it.
QString OzFaceSeamError(const TOzCoalface& face);
// Why the face's layer number ("Номер слоя") is refused: layers are 1 to 3,
// 0 stands for the first; empty for those.
QString OzFaceLayerError(const TOzCoalface& face);
// Mined thickness of the face's layer: Mb1 for layer 1 or less, Mb2 for 2,
// Mp - Mb1 - Mb2 for 3 and more; 0 when no one seam of the suite has the
// face's number.
double MinedThickness(const TOzCoalface& face);
// A value above 0 is appended while fewer than 64 entries are in use.
void AppendSeamOrder(TOzSvita& suite, int32_t value);
void ClearSeamOrder(TOzSvita& suite);

// The value a number field of the settings holds now, by the name the file
// reading gives it; NaN for a name the settings do not have.
double OzConfigNumber(const TOzConfig& config, const QString& field);
// The same for a number field of the face, or of the seam at index `seam` of
// its suite; NaN for an unknown name or a seam not in the suite.
double OzFaceNumber(const TOzCoalface& face, const QString& field, int32_t seam = -1);
// Forgets the remembered text of the face's number field kept at `field` (a
// member of the face's records or of a seam of its suite): a value was typed
// for it, also when that value equals the one taken.
void OzForgetUnreadNumber(TOzCoalface& face, const void* field);

// Whether the face's number field kept at `field` (a member of the face's
// records) is empty: marked so and still holding 0.
bool OzNumberEmpty(const TOzCoalface& face, const void* field);
// Marks the field empty (nothing typed) or not.
void OzSetNumberEmpty(TOzCoalface& face, const void* field, bool empty);
// The same for a figure of a seam (a member of `seam`).
bool OzSeamNumberEmpty(const TOzPlastID& seam, const void* field);
void OzSetSeamNumberEmpty(TOzPlastID& seam, const void* field, bool empty);

// --- The data set ---------------------------------------------------------------

class TOzDataSet {
public:
    TOzDataSet();
    ~TOzDataSet();
    TOzDataSet(const TOzDataSet&) = delete;
    TOzDataSet& operator=(const TOzDataSet&) = delete;

    TOzConfig OzConfig;
    std::vector<TOzCoalface> OzCoalfaces;
    QString OzProtocol; // lines ended by CR LF
    bool OzModified = false;
    QString OzFileName;
    int32_t OzBranchNo = 0;

    // The seam-order grid (20 columns, one row, no fixed cells at start); the
    // window shows it as Tabl_Mpr.
    TAStringGrid& OrderGrid() { return *m_orderGrid; }
    const TAStringGrid& OrderGrid() const { return *m_orderGrid; }

    // Face list.
    int32_t AddOzFace(int32_t number, const QString& name, double depth);
    void InsertOzFace(int32_t index);
    void DeleteOzFace(int32_t index);
    void ClearSatelliteRelease();

    // Protocol.
    int AddOzProtocolLine(const QString& text);
    void AppendOzProtocol(const QString& text);

    // A new data set: empty texts, basin 5, other settings 0, one face
    // "Новая" with the defaults, no file name, empty order grid.
    void New();
    // Takes the settings, faces and order-grid cells of another data set (a
    // read that succeeded); protocol, file name, branch and modified flag stay.
    void TakeContents(TOzDataSet& other);

private:
    std::unique_ptr<TAStringGrid> m_orderGrid;
};

// The module's one data set.
TOzDataSet& OzData();
// Appends a line to the protocol of the module's data set.
int AddOzProtocolLine(const QString& text);
void AppendOzProtocol(const QString& text);

// Writes the text in Windows-1251, atomically: on failure the old file stays
// whole and the result is false, with the Russian reason in `reason`.
bool OzWriteTextFile(const QString& path, const QString& text, QString* reason = nullptr);

// Messages of the module to the user: through the installed procedure, else
// the system's message box.
using TOzMessageProc = std::function<void(const QString&)>;
void SetOzMessageProc(TOzMessageProc proc);
// The procedure in use (empty: the program's message box).
TOzMessageProc OzMessageProc();
void OzShowMessage(const QString& text);
