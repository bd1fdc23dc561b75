#include "fVentOzMain.h"

#include "AFormGeometryWidget.h"
#include "AGridUtils.h"
#include "ANumberField.h"
#include "ASettings.h"
#include "AStringGrid.h"
#include "ASystem.h"
#include "AUIControls.h"
#include "AUIGrid.h"
#include "AUIPropertyBox.h"
#include "AUIReportUi.h"
#include "AUIShell.h"
#include "AUIWaitCursor.h"
#include "AUIWrapLabel.h"
#include "AUtils.h"
#include "FanRecords.h"
#include "VentFanCurve.h"
#include "VentOzApp.h"
#include "VentOzCalc.h"
#include "VentOzCalcUtils.h"
#include "VentOzCauses.h"
#include "VentOzData.h"
#include "VentOzDataPropertyBox.h"
#include "VentOzFields.h"
#include "VentOzIOUlmark.h"
#include "VentOzMech.h"
#include "VentOzReportWord.h"
#include "VentOzShell.h"
#include "VentOzWriteDanMemo.h"
#include "fReport.h"
#include "fVentGrafic.h"
#include "fVentOzSchema.h"
#include "fVentOzSrMex.h"
#include "fVentOzWybor.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

const QString kOzSettingsRoot = QStringLiteral("Software\\Vezodozadiz\\1.8\\Oz\\");

namespace {

QString pic(double v, int decimals) {
    return FloatToStrPicture(v, decimals);
}
double num(const QString& t) {
    return TextToFloatDef(t, 0.0);
}
// A typed value as its field shows it: the field's decimals, and more where
// the value has them, so that reading the field back gives the value typed.
QString typedPic(double v, int decimals) {
    constexpr int kMostDecimals = 6;
    QString t = pic(v, decimals);
    for (int d = decimals + 1; d <= kMostDecimals && num(t) != v; ++d)
        t = pic(v, d);
    return t;
}
int inum(const QString& t) {
    return TextToIntDef(t, 0);
}
QString gatePlaceText(int32_t place) {
    return place == 0 ? QStringLiteral("У ") : QStringLiteral("ПР");
}
// A code outside its table shows an empty text.
QString at(const QStringList& list, int index) {
    return index >= 0 && index < list.size() ? list.at(index) : QString();
}
// Halves to the even neighbour (the default rounding mode).
long long roundEven(double v) {
    return std::llrint(v);
}
QString cut(const QString& t, int width) {
    return t.left(width);
}

TOzDataSet& ozd() {
    return OzData();
}

// The seam-detail edit of each column of the suite grid (null: none); the
// field a number typed there is named by is the column's (OzSeamColumnField).
const char* const kSeamColumns[] = {
    "edtPlastNum", "edtPlastName", "edtPlastHi", "edtMp",   "edtMb1", "edtMb2",
    "edtXg_new",   "edtVg",        "edtW",       "edtAz",   nullptr,  "edtUpp",
    "edtGama",     "edtPlastA_DEL", "edtPlastPu", "edtPlastTob",
};
const QString kOrderCaption = QStringLiteral("Порядок разработки пластов (слоев)");

// Empty when the text may stand in the suite grid's column (a number of
// the seam's figure within its range, or a text where the column takes
// any); else the message naming the field. As typed, an emptied cell
// passes: the calculation refuses it where the seam needs the figure.
QString seamCellError(int col, const QString& text) {
    const TOzField* field = OzSeamColumnField(col);
    return field ? OzFieldTextError(*field, text, true) : QString();
}

// The cell editor of the face window's grids of numbers: a text that is no
// number is refused as it is typed, with the message naming the field; the
// cell keeps its value, so nothing the faces were calculated with changes.
TAUICheckedCellDelegate* numberCellDelegate(TAStringGrid* grid, QObject* parent,
                                            std::function<QString(int, const QString&)> error) {
    return new TAUICheckedCellDelegate(
        grid, parent,
        [error = std::move(error)](int col, int, const QString& text) { return error(col, text); },
        [](const QString& why) { OzShowMessage(why); });
}

// The protocol as the report "Протокол" prints it: without a run of these
// data it says that there is none (the notes that showing a face wrote
// follow); after an input change it says that it is the protocol of the
// run before that change.
QString protocolReport(const QString& protocol, bool ofRun, bool stale) {
    if (!ofRun)
        return QStringLiteral("Протокол расчета\r\n  Протокола нет: по этим исходным данным "
                              "расчет не выполнялся, нужен Расчет\r\n") +
               (protocol.trimmed().isEmpty() ? QString() : QStringLiteral("\r\n") + protocol);
    if (stale)
        return QStringLiteral("  Примечание: протокол предыдущего расчета; исходные данные "
                              "изменены после него, нужен Расчет\r\n\r\n") +
               protocol;
    return protocol;
}

// The face at a row of the list; null for no row or a row past the end.
TOzCoalface* faceAt(int index) {
    auto& faces = OzData().OzCoalfaces;
    return index >= 0 && index < int(faces.size()) ? &faces[size_t(index)] : nullptr;
}

// Numbers of the face record shown with a picture of `dec` decimals.
struct TNumField {
    const char* name;
    const char* caption;
    int dec;
    double TIDz::*field;
};
struct TIntField {
    const char* name;
    const char* caption;
    int32_t TIDz::*field;
};
struct TAnalogField {
    const char* name;
    const char* caption;
    int dec;
    double TOzCoalface::*field;
};

const TNumField kTechNums[] = {
    {"tm", "Время работы комбайна в сутки, час", 1, &TIDz::ShearerHours},
    {"nl", "Количество людей", 0, &TIDz::People},
    {"edtQfoz", "Макс.подача воздуха в оч.з,м3/мин", 0, &TIDz::QmaxGiven},
    {"kdpl", "Коэф.дегазации пласта", 2, &TIDz::Kdpl},
    {"edtKdvp", "Коэф.дегазации выраб.простр.", 2, &TIDz::Kdvp},
    {"kdeg_npl", "Коэф.дегазации надраб. пластов", 2, &TIDz::KdegSn},
    {"kdeg_ppl", "Коэф.дегазации подраб. пластов", 2, &TIDz::KdegSp},
    {"kdeg_ntls", "Коэф.дегазации невыним. толщи", 2, &TIDz::KdegNtls},
    {"edtFsr", "Крепость пород", 1, &TIDz::RockHardness},
    {"b", "Масса одноврем.взрываемых ВВ, кг", 0, &TIDz::Explosive},
    {"edtTprov", "Время проветривания, мин", 0, &TIDz::tVent},
};
const TIntField kTechInts[] = {
    {"edtNsl", "Номер слоя", &TIDz::LayerNo},
    {"npos", "Кол.посл.проветриваемых забоев", &TIDz::SeriesCount},
    {"ipos", "Номер послед.проветр.забоя", &TIDz::SeriesNo},
};
const TNumField kExtraNums[] = {
    {"svps", "Сечение вентиляционного штрека,м2", 1, &TIDz::Sfresh},
    {"vsmin", "Мин.по ПБ скорость воздуха в оч.заб.", 2, &TIDz::Vmin},
    {"vsmax", "Мах. по ПБ скорость воздуха в оч.заб.", 2, &TIDz::Vmax},
    {"c", "Допустимая конц.метана в исх.струе,%", 2, &TIDz::C},
    {"c0", "Конц.метана в свежей струе воздуха,%", 2, &TIDz::Co},
    {"c1", "Конц.метана во 2-ой послед забой, %", 2, &TIDz::C2},
    {"qvut2", "Утечки на выемочном участке,м3/мин", 0, &TIDz::QleakSection},
    {"qvut1", "Расход возд.для подг.выраб,м3/мин", 0, &TIDz::Qdev},
    {"sobn", "Площадь обнаж.пласта по 2-му слою,м2", 0, &TIDz::Sobn},
    {"a2", "Коэф.газоотдачи угля, (табл. 3,3)", 3, &TIDz::A2Given},
    {"kpv", "Коэф.утечек через ВП (табл. 7.10)", 2, &TIDz::Kpsh},
    {"kuv", "Коэф, уч. условия выемки (табл.6.2)", 2, &TIDz::Kuv},
    {"bm", "Ширина захвата выемоч.машины, мин", 2, &TIDz::Rweb},
};
const TNumField kShieldNums[] = {
    {"lup", "Расст.между углеспускными печами, м", 1, &TIDz::ChuteSpacing},
    {"vsup", "Скор. проведения углеспус.печи,м/сут", 1, &TIDz::ChuteSpeed},
    {"ncsh", "Число циклов взрывания в сутки", 0, &TIDz::Cycles},
    {"qvut", "Утечки через щит.перекрытие,м3/мин", 0, &TIDz::Qleak},
    {"b_kam", "Ширина камеры (столба), м", 0, &TIDz::Bkam},
    {"N_uglsp", "Количество углеспусков (печей)", 0, &TIDz::Nchutes},
    {"D_cykl", "Кол-во угля, отбиваемое за цикл, т", 0, &TIDz::Dcykl},
    {"j_pogr", "Производительность погрузки, т/мин.", 2, &TIDz::Jpogr},
    {"T_pogr", "Продолжительность погрузки, мин.", 0, &TIDz::Tpogr},
    {"Q_vmp", "Производительность ВМП, м3/мин", 0, &TIDz::Qvmp},
};
const TIntField kShieldInts[] = {
    {"N_vmp", "Количество ВМП на участке", &TIDz::Nvmp},
};
const TNumField kIsoNums[] = {
    {"Lvp", "Длина выработанного пространства, м", 1, &TIDz::Lvp},
    {"edtLvp0", "Расстояние от забоя до зоны подбучивания, м", 1, &TIDz::Lvp0},
    {"Hl", "Давление на сопряж. с оч. забоем, мм.в.ст.", 1, &TIDz::Hjunction},
    {"edtLdren", "Длина дренажной выработки, м", 1, &TIDz::Ldren},
    {"Sdren", "Сечение дренажной выработки,м", 1, &TIDz::Sdren},
    {"edtCdren", "Доп.конц. метана в дренажной выр.,%", 2, &TIDz::Cdren},
    {"Ltr", "Длина трубопровода,м", 1, &TIDz::Ltr},
    {"Dtr", "Диаметр трубопровода,м", 1, &TIDz::Dtr},
    {"lzv", "Длина звена трубопровода,м", 1, &TIDz::Lzv},
    {"edtKstpr", "Коэф.стыковой воздухопроницаемости", 4, &TIDz::Kstpr},
    {"c_tr", "Допустимая конц. метана в трубопроводе,%", 2, &TIDz::Ctr},
    {"c_smk", "Доп.конц. метана в смес. камере, %", 2, &TIDz::Csmk},
    {"Lskv", "Длина скважины, м", 1, &TIDz::Lskv},
    {"Dskv", "Диаметр скважины, м", 1, &TIDz::Dskv},
    {"Nskv", "Количество скважин", 1, &TIDz::Nskv},
    {"Rogp", "Сопротивление огнепреградителя, км", 1, &TIDz::Rogp},
};
const TAnalogField kAnalogNums[] = {
    {"aa", "Нагрузка на забой,т/сут", 0, &TOzCoalface::AnalogAr},
    {"mba", "Вынимаемая мощность пласта,м", 1, &TOzCoalface::AnalogM},
    {"loza", "Длина очистного забоя,м", 0, &TOzCoalface::AnalogLoz},
    {"xa", "Природная метаноносность пласта", 1, &TOzCoalface::AnalogX},
    {"ha", "Глубина разработки,м", 0, &TOzCoalface::AnalogDepth},
    {"iozvix1", "- в исходящей струе", 2, &TOzCoalface::AnalogQoutFace},
    {"iozvx1", "- в основной подающей струе", 2, &TOzCoalface::AnalogQinFace},
    {"iozvx2", "- в подсвежающей струе", 2, &TOzCoalface::AnalogQinFresh},
    {"ivuvix1", "- в исходящей струе", 2, &TOzCoalface::AnalogQoutSection},
    {"ivuvx1", "- в подающей струе", 2, &TOzCoalface::AnalogQinSection},
    {"Ivpa", "- из выработан. пространства", 2, &TOzCoalface::AnalogIvp},
    {"Ideg", "- отводимый дегазацией", 2, &TOzCoalface::AnalogIpipe},
};

// Whole numbers checked where they are typed: counts, never negative, and
// the layer, one of the seam's three.
const TIntField kCheckedInts[] = {
    {"npos", "Кол.посл.проветриваемых забоев", &TIDz::SeriesCount},
    {"ipos", "Номер послед.проветр.забоя", &TIDz::SeriesNo},
    {"N_vmp", "Количество ВМП на участке", &TIDz::Nvmp},
    {"Npov", "Количество поворотов труб", &TIDz::Npov},
    {"edtNsl", "Номер слоя", &TIDz::LayerNo},
};

// The mechanisation's ranges of the face, as its edits name them.
struct TMechLimit {
    const char* name;
    const char* caption;
    double TOzSrMex::*field;
};
const TMechLimit kMechLimits[] = {
    {"edtInstrumentMmin", "Тип механизации: мощность мин., м", &TOzSrMex::Mmin},
    {"edtInstrumentMmax", "Тип механизации: мощность макс., м", &TOzSrMex::Mmax},
    {"edtInstrumentSmin", "Тип механизации: сечение мин., м2", &TOzSrMex::Smin},
    {"edtInstrumentSmax", "Тип механизации: сечение макс., м2", &TOzSrMex::Smax},
};

// The coded fields of page "Общие", each with the text that shows what the
// data set's header holds.
struct TCodeField {
    const char* name;
    const char* caption;
    QString (*shown)(const TOzConfig& c);
    const char* field; // the header's field, by the file reading's name
};
const TCodeField kCodeFields[] = {
    {"pei", "Ед.измерения ( 0 - м3/сек; 1-м3/мин )",
     [](const TOzConfig& c) { return QString::number(c.Units); }, "Units"},
    {"pri", "Пр. расч. по факт.газов.",
     [](const TOzConfig& c) { return c.GasBasis == 0 ? QStringLiteral("П") : QStringLiteral("Ф"); },
     "GasBasis"},
    {"Prp", "Расчет газовыделения в свите",
     [](const TOzConfig& c) { return QString::number(c.SuiteFlag); }, "SuiteFlag"},
    {"OgrNagr", "Ограничение нагрузки по газу",
     [](const TOzConfig& c) { return QString::number(c.LoadLimitMode); }, "LoadLimitMode"},
};

// What the field shows of the header: empty when it was left empty.
QString codeShown(const TCodeField& f, const TOzConfig& c) {
    return OzConfigNumberEmpty(c, QLatin1String(f.field)) ? QString() : f.shown(c);
}

// What a typed code admits: a text of its list. The numbers are the face's
// fields (OzField), each with its own range.
TTypedValueRule OzEditRule(const QString& name) {
    TTypedValueRule rule;
    auto codes = [&](QStringList allowed) {
        rule.Required = true;
        rule.Allowed = std::move(allowed);
        return rule;
    };
    if (name == QLatin1String("pei") || name == QLatin1String("Prp"))
        return codes({QStringLiteral("0"), QStringLiteral("1")});
    if (name == QLatin1String("OgrNagr"))
        return codes({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    if (name == QLatin1String("pri"))
        return codes({QStringLiteral("П"), QStringLiteral("Ф")});
    // The layers a seam's figures are kept for; 0 and an empty edit stand
    // for the first.
    if (name == QLatin1String("edtNsl")) {
        rule.Allowed = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
        rule.AlsoAllowed = {QStringLiteral("0")};
        return rule;
    }
    return rule;
}

// Empty when the edit admits the text: a number by its field's range and
// what empty means for it, a code by its list; else the message naming the
// field. With onLeaving, an empty or zero text that only a calculation
// cannot take is let pass: it is refused at the run.
QString OzEditError(const QString& name, const QString& caption, const QString& text,
                    bool onLeaving = false) {
    if (const TOzField* field = OzField(name))
        return OzFieldTextError(*field, text, onLeaving);
    return TypedValueError(caption, text, OzEditRule(name), onLeaving);
}

const char* const kFanEdits[] = {"edtVenQmin", "edtVenQmax", "edtVenQ1", "edtVenQ2",
                                 "edtVenQ3",   "edtVenH1",   "edtVenH2", "edtVenH3",
                                 "edtVenA",    "edtVenB",    "edtVenC"};

// The fan's numbers in the order of its edits.
std::array<double, std::size(kFanEdits)> fanNumbers(const TVentilator& fan) {
    return {fan.Qmin, fan.Qmax, fan.Q1, fan.Q2, fan.Q3, fan.H1,
            fan.H2,   fan.H3,   fan.A,  fan.B,  fan.C};
}
// Where the fan keeps them, in the same order.
template <class Fan> auto fanPlaces(Fan& fan) {
    return std::array{&fan.Qmin, &fan.Qmax, &fan.Q1, &fan.Q2, &fan.Q3, &fan.H1,
                      &fan.H2,   &fan.H3,   &fan.A,  &fan.B,  &fan.C};
}
// Edits 2..7 are the points the curve is fitted through; 8..10 its
// coefficients.
constexpr size_t kFanFirstPoint = 2;
constexpr size_t kFanFirstCoefficient = 8;
const int kFanDecimals[std::size(kFanEdits)] = {1, 1, 1, 1, 1, 0, 0, 0, 2, 2, 2};

// The texts of the input pages with the characters their field keeps.
const std::pair<const char*, int> kTextWidths[] = {
    {"edtObjed_", kOzWidthConfigText}, {"edtObjekt", kOzWidthConfigText},
    {"edtTown", kOzWidthConfigText},   {"edtGling", kOzWidthPerson},
    {"edtNachwtb", kOzWidthPerson},    {"edtRegnom", kOzWidthRegNo},
    {"edtDatras", kOzWidthCalcDate},   {"nameva", kOzWidthAnalogName},
    {"datea", kOzWidthAnalogDate},     {"npo", kOzWidthDirection},
    {"p4", kOzWidthDustFlag},          {"NomerSkv", kOzWidthConfigText},
};

// Suite grid.
constexpr int kSwCols = 17;
const char* const kSwHead0[kSwCols] = {"Номер",  "Наименование", "Расст.от", " МОЩНО",
                                       "СТЬ ПЛА", "СТА, М ",     "Пр. ме-",  "Выход ",
                                       "Влаж-",  "Золь-",        "Длина",    "Угол",
                                       "Плотн.", "Нагр.",        "Потери",   "Время",
                                       "Упр."};
const char* const kSwHead1[kSwCols] = {
    "пласта",  " пласта     ", "верхнего", "полн.уг.пачек", "1сл(с прослоями)", "2сл(с прослоями)",
    "танооб.", "летуч.",       "ность",    "ность",         "оч.заб.",          "пад.",
    "угля",    "на заб.",      "угля",     "обнаж",         "кровлей"};
const int kSwWidths[6] = {35, 110, 73, 56, 53, 64};

// Seam fields of the grid columns 2..15 (null: not a seam field).
double TOzPlastID::*seamField(int col) {
    switch (col) {
    case 2: return &TOzPlastID::Hi;
    case 3: return &TOzPlastID::Mp;
    case 4: return &TOzPlastID::Mb1;
    case 5: return &TOzPlastID::Mb2;
    case 6: return &TOzPlastID::Xg;
    case 7: return &TOzPlastID::Vg;
    case 8: return &TOzPlastID::W;
    case 9: return &TOzPlastID::Az;
    case 11: return &TOzPlastID::Dip;
    case 12: return &TOzPlastID::Gama;
    case 14: return &TOzPlastID::Pu;
    case 15: return &TOzPlastID::Tob;
    default: return nullptr;
    }
}

const QStringList kBasinItems = {"0",
                                 "1 - Донецкий бассейн",
                                 "2 - Львовско-Волынский бассейн",
                                 "3 - Ульмаркинское месторождение",
                                 "4 - Карагандинский бассейн",
                                 "5 - Кузнецкий бассейн",
                                 "6 - Партизанский бассейн",
                                 "7 - Угловский бассейн",
                                 "8 - Печорский бассейн",
                                 "9 - Подмосковный бассейн"};

const QString kHintSuite = QStringLiteral(
    "Полная мощность угольных пачек разрабатываемого пласта (mп) указывается без учета прослоек. "
    "Вынимаемая мощность (mв.пр) 1 и 2 слоев указывается с учетом породних прослоек.");
const QString kHintQfoz = QStringLiteral(
    "Максимальная подача в очистной забой по внешним факторам (зависит от воздухоподающей сети).");

// A grid of captions and edits in two columns of rows.
class TFormGrid {
public:
    explicit TFormGrid(QWidget* page, bool wrapCaptions = false)
        : m_page(page), m_wrap(wrapCaptions) {
        m_layout = new QGridLayout(page);
        m_layout->setContentsMargins(10, 10, 10, 10);
        m_layout->setHorizontalSpacing(8);
        m_layout->setVerticalSpacing(5);
    }
    QGridLayout* layout() const { return m_layout; }
    // Caption and widget in the next row; a page of results wraps its
    // captions on a narrow pane, whole beside their figures.
    QLabel* add(const QString& caption, QWidget* w, QWidget* extra = nullptr) {
        auto* label = m_wrap ? new TAUIWrapLabel(caption, m_page) : new QLabel(caption, m_page);
        m_layout->addWidget(label, m_row, 0);
        m_layout->addWidget(w, m_row, 1);
        if (extra)
            m_layout->addWidget(extra, m_row, 2);
        ++m_row;
        return label;
    }
    void heading(const QString& text) {
        QLabel* label = nullptr;
        if (m_wrap) {
            label = new TAUIWrapLabel(text, m_page);
            label->setStyleSheet(QStringLiteral("font-weight: bold;"));
        } else {
            label = new QLabel(QStringLiteral("<b>%1</b>").arg(text), m_page);
        }
        m_layout->addWidget(label, m_row++, 0, 1, 3);
    }
    void finish() {
        m_layout->setRowStretch(m_row, 1);
        m_layout->setColumnStretch(3, 1);
    }
    int row() const { return m_row; }
    void skip(int rows) { m_row += rows; }

private:
    QWidget* m_page;
    bool m_wrap;
    QGridLayout* m_layout;
    int m_row = 0;
};

QWidget* scrolled(QWidget* page) {
    auto* area = new QScrollArea;
    area->setWidget(page);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

QLabel* starLabel(QWidget* parent, const QString& name) {
    auto* l = new QLabel(QStringLiteral("*"), parent);
    l->setObjectName(name);
    l->setStyleSheet(QStringLiteral("color: purple; font-weight: bold;"));
    l->setToolTip(name == QStringLiteral("Label187") ? QStringLiteral("Выбор шахты")
                                                     : QStringLiteral("Выбор значения"));
    return l;
}

} // namespace

// ============================================================== construction

TOzMainForm::TOzMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("OzMainForm"));
    setWindowTitle(QStringLiteral("Проветривание очистных забоев"));
    // Shown maximised; its normal size is the design's, or on a smaller
    // screen nine tenths of its work area, so that the frame fits as well.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize design(1400, 900);
    resize(s ? design.boundedTo(s->availableGeometry().size() * 9 / 10) : design);
}

TOzMainForm::~TOzMainForm() {
    // An edit left as its window goes (its focus lost) checks nothing, nor
    // does a grid's cell editor that commits as it goes: no handler of the
    // window's controls or of the grids it shows runs on the window being
    // destroyed.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
    disconnect(&ozd().OrderGrid(), nullptr, this, nullptr);
    if (PropertyBox)
        PropertyBox->OnValueChange = nullptr;
}

QLineEdit* TOzMainForm::addEdit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaximumWidth(110);
    e->setMinimumWidth(70);
    m_edits.insert(name, e);
    return e;
}

QLineEdit* TOzMainForm::Edit(const QString& name) const {
    return m_edits.value(name, nullptr);
}

QAction* TOzMainForm::Item(const QString& name) const {
    return m_items.value(name, nullptr);
}

void TOzMainForm::setText(const QString& name, const QString& value) {
    if (m_heldTexts) {
        m_heldTexts->insert(name, value);
        return;
    }
    if (QLineEdit* e = Edit(name))
        e->setText(value);
}

QHash<QString, QString> TOzMainForm::heldTexts() {
    // The shown face's record and the header, shown into a table instead of
    // the edits: the texts the edits would get from what they hold now
    // (after a run, too, whatever the edits were last given).
    QHash<QString, QString> held;
    const QScopedValueRollback capture(m_heldTexts, &held);
    const QScopedValueRollback showing(m_showing, true);
    if (const TOzCoalface* face = faceAt(m_shownFace))
        FaceToForm(*face);
    ConfigToForm();
    return held;
}

QString TOzMainForm::heldText(const QLineEdit* edit) {
    const QHash<QString, QString> held =
        m_beforePick ? m_beforePick->Held : heldTexts();
    const auto at = held.constFind(edit->objectName());
    // An edit no record field stands behind: as the window last showed it.
    return at != held.constEnd() ? *at : m_shownTexts.value(edit);
}

QString TOzMainForm::text(const QString& name) const {
    QLineEdit* e = Edit(name);
    return e ? e->text() : QString();
}

void TOzMainForm::InitWindow() {
    // Building the controls is no input of the user's.
    const bool showing = m_showing;
    m_showing = true;
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* pnlTools = new QFrame(central);
    pnlTools->setObjectName(QStringLiteral("pnlTools"));
    pnlTools->setFrameShape(QFrame::StyledPanel);
    buildToolBar(pnlTools);
    outer->addWidget(pnlTools);

    Memo1 = new QPlainTextEdit(central);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFixedHeight(41);
    Memo1->setStyleSheet(QStringLiteral("background: #FFFFC0;"));
    outer->addWidget(Memo1);

    auto* spBottom = new QSplitter(Qt::Vertical, central);
    spBottom->setObjectName(QStringLiteral("spBottom"));
    outer->addWidget(spBottom, 1);

    auto* spLeft = new QSplitter(Qt::Horizontal, spBottom);
    spLeft->setObjectName(QStringLiteral("spLeft"));

    // Face list with its buttons.
    auto* pnlLeft = new QWidget(spLeft);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    auto* left = new QVBoxLayout(pnlLeft);
    left->setContentsMargins(4, 4, 4, 4);
    auto* Panel3 = new QWidget(pnlLeft);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* faceButtons = new QGridLayout(Panel3);
    faceButtons->setContentsMargins(0, 0, 0, 0);
    auto faceButton = [&](const char* name, const QString& caption, QStyle::StandardPixmap icon,
                          int r, int c, std::function<void()> action) {
        auto* b = new QPushButton(style()->standardIcon(icon), caption, Panel3);
        b->setObjectName(QString::fromLatin1(name));
        faceButtons->addWidget(b, r, c);
        connect(b, &QPushButton::clicked, this, action);
        return b;
    };
    faceButton("btnInsert", QStringLiteral("Добавить забой"), QStyle::SP_FileIcon, 0, 0, [this] {
        if (!TakeEditInProgress())
            return;
        CommitShownFace();
        m_shownFace = -1;
        faceInserted(SelectedFace());
        ozd().InsertOzFace(SelectedFace());
        RefreshFaceList();
    });
    faceButton("btnDelete", QStringLiteral("Удалить забой"), QStyle::SP_TrashIcon, 0, 1, [this] {
        if (!TakeEditInProgress())
            return;
        const int i = SelectedFace();
        if (i < 0)
            return;
        ozd().DeleteOzFace(i);
        faceDeleted(i);
        m_shownFace = -1;
        RefreshFaceList();
        if (lbFace->count() == 0)
            showNoFace();
    });
    faceButton("BitBtnPred", QStringLiteral("Предыдущий"), QStyle::SP_ArrowUp, 1, 0, [this] {
        if (!TakeEditInProgress())
            return;
        const int i = SelectedFace();
        if (i >= 0) {
            CommitShownFace();
            if (i > 0)
                SetSelectedFace(i - 1);
        }
        SelectFace();
    });
    faceButton("BitBtnNext", QStringLiteral("Следующий"), QStyle::SP_ArrowDown, 1, 1, [this] {
        if (!TakeEditInProgress())
            return;
        const int i = SelectedFace();
        if (i >= 0) {
            CommitShownFace();
            if (i + 1 < lbFace->count())
                SetSelectedFace(i + 1);
        }
        SelectFace();
    });
    faceButton("BitBtnCopy", QStringLiteral("Копировать забой"), QStyle::SP_DialogApplyButton, 2,
               0, [this] {
                   if (!TakeEditInProgress())
                       return;
                   const int i = SelectedFace();
                   if (i < 0)
                       return;
                   CommitShownFace();
                   m_shownFace = -1;
                   faceInserted(i);
                   ozd().InsertOzFace(i);
                   auto& faces = ozd().OzCoalfaces;
                   if (i + 1 < int(faces.size()))
                       CopyOzFace(faces[size_t(i)], faces[size_t(i) + 1]);
                   m_shownFace = -1;
                   RefreshFaceList();
               });
    left->addWidget(Panel3);
    lbFace = new QListWidget(pnlLeft);
    lbFace->setObjectName(QStringLiteral("lbFace"));
    left->addWidget(lbFace, 1);
    connect(lbFace, &QListWidget::itemClicked, this, [this] { SelectFace(); });
    connect(lbFace, &QListWidget::currentRowChanged, this, [this](int) {
        if (!m_filling)
            SelectFace();
    });

    // Input and results side by side.
    auto* spMain = new QSplitter(Qt::Horizontal, spLeft);
    spMain->setObjectName(QStringLiteral("spMain"));
    pnlData = new QWidget(spMain);
    pnlData->setObjectName(QStringLiteral("pnlData"));
    auto* dataLayout = new QVBoxLayout(pnlData);
    dataLayout->setContentsMargins(2, 2, 2, 2);
    auto* dataHead = new QLabel(QStringLiteral("Исходные данные"), pnlData);
    dataHead->setAlignment(Qt::AlignCenter);
    dataHead->setStyleSheet(QStringLiteral("font-weight: bold; background: #D8E4F0; padding: 3px;"));
    dataLayout->addWidget(dataHead);
    PageIsxDan = new QTabWidget(pnlData);
    PageIsxDan->setObjectName(QStringLiteral("PageIsxDan"));
    dataLayout->addWidget(PageIsxDan, 1);

    auto* pnlResult = new QWidget(spMain);
    pnlResult->setObjectName(QStringLiteral("pnlResult"));
    auto* resLayout = new QVBoxLayout(pnlResult);
    resLayout->setContentsMargins(2, 2, 2, 2);
    auto* resHead = new QLabel(QStringLiteral("Результаты расчета"), pnlResult);
    resHead->setAlignment(Qt::AlignCenter);
    resHead->setStyleSheet(QStringLiteral("font-weight: bold; background: #D8E4F0; padding: 3px;"));
    resLayout->addWidget(resHead);
    PageResDan = new QTabWidget(pnlResult);
    PageResDan->setObjectName(QStringLiteral("PageResDan"));
    resLayout->addWidget(PageResDan, 1);
    spLeft->setStretchFactor(0, 0);
    spLeft->setStretchFactor(1, 1);
    spLeft->setSizes({220, 1180});
    // No pane can be dragged away to a bare splitter line: the results and
    // the protocol stay in view at every size of the window.
    spLeft->setChildrenCollapsible(false);
    spMain->setChildrenCollapsible(false);

    // The property box of page "Забой" fills its page.
    auto* facePage = new QWidget;
    facePage->setObjectName(QStringLiteral("TabFace"));
    auto* faceLayout = new QVBoxLayout(facePage);
    faceLayout->setContentsMargins(0, 0, 0, 0);
    PropertyBox = CreateOzFacePropertyBox(facePage);
    faceLayout->addWidget(PropertyBox);
    PropertyBox->OnValueChange = [this](TPropertyBox1*, int row, const QString& t) {
        return facePropertyChanged(row, t);
    };
    for (const TPropertyBox1::TRow& row : PropertyBox->Rows)
        row.Edit->installEventFilter(this);

    // Every page scrolls: on a small screen the window is no larger than the
    // screen and the pages give way.
    PageIsxDan->addTab(scrolled(buildGeneralPage()), QStringLiteral("Общие"));
    PageIsxDan->addTab(facePage, QStringLiteral("Забой"));
    PageIsxDan->addTab(scrolled(buildTechPage()), QStringLiteral("Технология"));
    PageIsxDan->addTab(scrolled(buildExtraPage()), QStringLiteral("Дополнительные"));
    PageIsxDan->addTab(scrolled(buildShieldPage()), QStringLiteral("ЩО, ПШО"));
    PageIsxDan->addTab(scrolled(buildIsolatedPage()), QStringLiteral("Из.отвод"));
    PageIsxDan->addTab(scrolled(buildAnalogPage()), QStringLiteral("Аналог"));
    PageIsxDan->addTab(scrolled(buildSuitePage()), QStringLiteral("Свита"));
    connectNumberChecks();
    connectFanEdits();
    // A text takes no more characters than the face and its file keep: what
    // the field shows is what Расчет, Сохранить and Открыть give back.
    for (const auto& [name, width] : kTextWidths)
        if (QLineEdit* e = Edit(QString::fromLatin1(name)))
            e->setMaxLength(width);
    connect(PageIsxDan, &QTabWidget::currentChanged, this, [this](int i) {
        if (PageIsxDan->tabText(i) == QStringLiteral("Свита"))
            ShowSeamDetail();
    });

    PageResDan->addTab(scrolled(buildAirPage()), QStringLiteral("Воздух"));
    PageResDan->addTab(scrolled(buildMethanePage()), QStringLiteral("Метан"));
    MemoSw = new QPlainTextEdit;
    MemoSw->setObjectName(QStringLiteral("MemoSw"));
    MemoSw->setReadOnly(true);
    MemoSw->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoSw->setStyleSheet(QStringLiteral("background: #E0E0E0;"));
    MemoSw->setFont(QFont(QStringLiteral("Courier New"), 9));
    PageResDan->addTab(MemoSw, QStringLiteral("Свита"));

    // Log and protocol.
    pnlBottom = new QWidget(spBottom);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* bottom = new QVBoxLayout(pnlBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    ToolsPageControl = new QTabWidget(pnlBottom);
    ToolsPageControl->setObjectName(QStringLiteral("ToolsPageControl"));
    ToolsPageControl->setTabPosition(QTabWidget::South);
    lbLog = new QListWidget;
    lbLog->setObjectName(QStringLiteral("lbLog"));
    reProtocol = new QTextEdit;
    reProtocol->setObjectName(QStringLiteral("reProtocol"));
    reProtocol->setReadOnly(true);
    reProtocol->setLineWrapMode(QTextEdit::NoWrap);
    reProtocol->setAcceptRichText(false);
    QFont protocolFont(QStringLiteral("Courier New"), 9);
    protocolFont.setBold(true);
    reProtocol->setFont(protocolFont);
    reProtocol->setTextColor(QColor(0, 0, 128));
    reProtocol->setStyleSheet(QStringLiteral("color: navy;"));
    ToolsPageControl->addTab(lbLog, QStringLiteral("Лог"));
    ToolsPageControl->addTab(reProtocol, QStringLiteral("Протокол"));
    ToolsPageControl->setCurrentIndex(1);
    bottom->addWidget(ToolsPageControl);
    spBottom->setStretchFactor(0, 1);
    spBottom->setStretchFactor(1, 0);
    spBottom->setSizes({740, 163});
    spBottom->setChildrenCollapsible(false);

    buildMenus();
    bindModified();
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == QStringLiteral("*")) {
            l->installEventFilter(this);
            l->setCursor(Qt::PointingHandCursor);
        }
    // A coded field shown in boxes that take no typing (the scheme's six
    // positions among them) is chosen from its list: a click on a box, or a
    // key typed in it, opens the list as the "*" at the row's end does,
    // instead of the box taking the focus and keeping nothing.
    static const std::pair<const char*, const char*> kStarBoxes[] = {
        {"edtSP1", "Label9"},       {"edtSP2", "Label9"},       {"edtSP3", "Label9"},
        {"edtSP4", "Label9"},       {"edtSP5", "Label9"},       {"edtSP6", "Label9"},
        {"edtMetod", "Label129"},   {"edtSpv", "Label78"},      {"edtSrk1", "Label59"},
        {"edtMdren", "Label146"},   {"edtMprit", "Label172"},   {"edtMsmk", "lblMsmkEdit"},
        {"Skskv", "Label149"},      {"edtInstrumentName", "Label107"}};
    for (const auto& [box, star] : kStarBoxes)
        if (QLineEdit* e = Edit(QString::fromLatin1(box))) {
            e->installEventFilter(this);
            e->setCursor(Qt::PointingHandCursor);
            m_starBoxes.insert(e, QString::fromLatin1(star));
        }

    TimerRefresh = new QTimer(this);
    TimerRefresh->setObjectName(QStringLiteral("TimerRefresh"));
    TimerRefresh->setSingleShot(true);
    TimerRefresh->setInterval(100);
    connect(TimerRefresh, &QTimer::timeout, this, [this] { ShowSeamDetail(); });
    TimerRefresh->start();

    lblCurrentName->clear();
    setWindowState(windowState() | Qt::WindowMaximized);
    PageIsxDan->setCurrentIndex(0);
    PageResDan->setCurrentIndex(0);
    m_showing = showing;
}

void TOzMainForm::buildToolBar(QWidget* panel) {
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    auto button = [&](const char* name, QStyle::StandardPixmap icon, const QString& caption,
                      const QString& hint, std::function<void()> action) {
        auto* b = new QToolButton(panel);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(style()->standardIcon(icon));
        b->setText(caption);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        b->setIconSize(QSize(24, 24));
        b->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly
                                                : Qt::ToolButtonTextBesideIcon);
        if (action)
            connect(b, &QToolButton::clicked, this, action);
        row->addWidget(b);
        m_buttons.insert(b->objectName(), b);
        return b;
    };
    button("btnNew", QStyle::SP_FileIcon, QString(), QStringLiteral("Новый"), [] { OzNewCommand(); });
    button("btnOpen", QStyle::SP_DialogOpenButton, QString(), QStringLiteral("Открыть"),
           [] { VentOzApp_OpenFile(); });
    button("BitBtnSave", QStyle::SP_DialogSaveButton, QString(), QStringLiteral("Сохранить"),
           [] { VentOzApp_AskSave(false); });
    row->addSpacing(8);
    button("BitBtnRaschet", QStyle::SP_MediaPlay, QStringLiteral("Расчет"),
           QStringLiteral("Расчет"), [this] { CalculateSelectedCommand(); });
    button("btnVenGraf", QStyle::SP_FileDialogContentsView, QString(),
           QStringLiteral("График работы вентиляторов"), [this] { showFanGraph(); });
    button("BitBtnCalc", QStyle::SP_ComputerIcon, QString(), QStringLiteral("Калькулятор"),
           [] { RunOzCalculator(); });
    button("BitBtnWord", QStyle::SP_FileIcon, QString(), QStringLiteral("Запуск Word"),
           [] { RunOzWord(); })
        ->setVisible(false);
    row->addSpacing(16);
    lblCurrentName = new QLabel(panel);
    lblCurrentName->setObjectName(QStringLiteral("lblCurrentName"));
    QFont f = lblCurrentName->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    lblCurrentName->setFont(f);
    lblCurrentName->setStyleSheet(QStringLiteral("color: navy;"));
    row->addWidget(lblCurrentName, 1);

    auto* pnlPerspectiva = new QWidget(panel);
    pnlPerspectiva->setObjectName(QStringLiteral("pnlPerspectiva"));
    auto* persp = new QHBoxLayout(pnlPerspectiva);
    persp->setContentsMargins(0, 0, 0, 0);
    persp->setSpacing(2);
    auto module = [&](const char* name, const QString& caption, const QString& hint,
                      std::function<void()> action) {
        auto* b = new QToolButton(pnlPerspectiva);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setToolTip(hint);
        b->setMinimumSize(40, 30);
        QFont bf = b->font();
        bf.setBold(true);
        b->setFont(bf);
        if (action)
            connect(b, &QToolButton::clicked, this, action);
        persp->addWidget(b);
        m_buttons.insert(b->objectName(), b);
        return b;
    };
    module("btnPerspectivaDraw", QStringLiteral("Схема"), QStringLiteral("Перейти к схеме"), [this] {
        if (m_modal) {
            // The face's data go back to the scheme with what was typed.
            if (!TakeEditInProgress())
                return;
            OzEndModal(true);
            return;
        }
        ShowOzMainWindow();
    });
    auto* oz = module("btnPerspectivaOz", QStringLiteral("OZ"),
                      QStringLiteral("Вентиляция очистных забоев"), nullptr);
    oz->setCheckable(true);
    oz->setChecked(true);
    module("btnPerspectivaPv", QStringLiteral("PV"), QStringLiteral("Вентиляция подготовительных забоев"),
           [] { ShowOzHeadingWindow(); });
    row->addWidget(pnlPerspectiva);
}

void TOzMainForm::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto menu = [&](const char* name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        m_items.insert(m->objectName(), m->menuAction());
        return m;
    };
    auto item = [&](QMenu* m, const char* name, const QString& caption,
                    std::function<void()> action) {
        QAction* a = m->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (action)
            connect(a, &QAction::triggered, this, action);
        m_items.insert(a->objectName(), a);
        return a;
    };
    QMenu* dataMenu = menu("miData", QStringLiteral("&Данные"));
    item(dataMenu, "miNew", QStringLiteral("Новый"), [] { OzNewCommand(); });
    item(dataMenu, "miOpen", QStringLiteral("Открыть"), [] { VentOzApp_OpenFile(); });
    item(dataMenu, "miSave", QStringLiteral("Сохранить "), [] { VentOzApp_AskSave(false); });
    item(dataMenu, "miSaveAs", QStringLiteral("Сохранить как"), [] { VentOzApp_SaveAs(); });
    item(dataMenu, "miImport", QStringLiteral("Импортировать данные из файла"),
         [] { ImportOzFile(); })
        ->setVisible(false);
    dataMenu->addSeparator();
    item(dataMenu, "Dan_SrMex", QStringLiteral("Средства механиз."),
         [] { ShowMechLibrary(kOzSettingsRoot); });
    item(dataMenu, "miGazUst", QStringLiteral("Газотсасывающие уст."), [] { ShowOzFanLibrary(); });
    dataMenu->addSeparator();
    item(dataMenu, "miExit", QStringLiteral("Выход"), [this] { close(); });

    QMenu* task = menu("miTask", QStringLiteral("Задача"));
    item(task, "miRaschet", QStringLiteral("Расчет"), [this] { CalculateSelectedCommand(); });

    QMenu* report = menu("miReport", QStringLiteral("Отчет"));
    QMenu* word = report->addMenu(QStringLiteral("Word"));
    word->setObjectName(QStringLiteral("miWord"));
    item(word, "miWordSuiteInput", QStringLiteral("Исходные данные по свите"),
         [this] { WordReportCommand(TOzWordReport::SuiteInitialData); });
    item(word, "miWordFaceInput", QStringLiteral("Исходные данные по забою"),
         [this] { WordReportCommand(TOzWordReport::FaceInitialData); });
    item(word, "miWordSuiteResults", QStringLiteral("Результаты по свите"),
         [this] { WordReportCommand(TOzWordReport::SatelliteResults); });
    item(word, "miWordFaceResults", QStringLiteral("Результаты по забою"),
         [this] { WordReportCommand(TOzWordReport::FaceResults); });
    item(report, "miProtocol", QStringLiteral("Протокол"), [this] {
        if (TakeEditInProgress())
            ShowReport(ProtocolReportText());
    });
    item(report, "miFaceInputTable", QStringLiteral("Таблица исх.данных по забою"),
         [this] { TextReportCommand(TOzTextReport::FaceInitialData); });
    item(report, "miFaceResults", QStringLiteral("Полные результаты по забою"),
         [this] { TextReportCommand(TOzTextReport::FaceResults); });
    item(report, "miAllFaces", QStringLiteral("Результаты по всем забоям"),
         [this] { TextReportCommand(TOzTextReport::LoadAndAir); });
    item(report, "miAirByFactors", QStringLiteral("Расход воздуха по факторам"),
         [this] { TextReportCommand(TOzTextReport::AirByFactors); });
    item(report, "miSuiteTable", QStringLiteral("Таблица исх.данных по свите"), [this] {
        if (!TakeEditInProgress())
            return;
        QStringList lines;
        BuildSuiteText(lines);
        ShowReport(lines.join(QStringLiteral("\r\n")));
    });
    item(report, "miSuiteMethane", QStringLiteral("Метановыделение по свите"),
         [this] { TextReportCommand(TOzTextReport::Satellites); });

    QMenu* service = menu("miService", QStringLiteral("Сервис"));
    item(service, "miCalc", QStringLiteral("Калькулятор"), [] { RunOzCalculator(); });
    item(service, "miWordRun", QStringLiteral("Запуск Word"), [] { RunOzWord(); })->setVisible(false);
    item(service, "miSettings", QStringLiteral("Настройка..."), [] { VentOzApp_ShowSettings(); });

    QMenu* help = menu("miHelp", QStringLiteral("Справка"));
    item(help, "miHelpContents", QStringLiteral("Справка по программе"), [] { ShowOzHelp(); });
    item(help, "miAbout", QStringLiteral("О программе"), [] { UI_ShowAbout(); });
}

QWidget* TOzMainForm::buildGeneralPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabGeneral"));
    TFormGrid g(page);
    g.heading(QStringLiteral("Предприятие"));
    auto wide = [&](const char* name, const QString& caption) {
        QLineEdit* e = addEdit(page, QString::fromLatin1(name));
        e->setMaximumWidth(320);
        e->setMinimumWidth(240);
        g.add(caption, e);
    };
    wide("edtObjed_", QStringLiteral("Объединение"));
    wide("edtObjekt", QStringLiteral("Шахта"));
    wide("edtTown", QStringLiteral("Город"));
    wide("edtGling", QStringLiteral("ФИО гл.инженера"));
    wide("edtNachwtb", QStringLiteral("ФИО нач.участка"));
    g.add(QStringLiteral("Рег. номер"), addEdit(page, QStringLiteral("edtRegnom")));
    g.add(QStringLiteral("Дата"), addEdit(page, QStringLiteral("edtDatras")));
    g.heading(QStringLiteral("Параметры расчета"));
    cbBas = new QComboBox(page);
    cbBas->setObjectName(QStringLiteral("cbBas"));
    cbBas->addItems(kBasinItems);
    cbBas->setMinimumWidth(240);
    g.add(QStringLiteral("Код бассейна"), cbBas);
    connect(cbBas, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_filling)
            basinChanged(i);
    });
    g.add(QStringLiteral("Ед.измерения ( 0 - м3/сек; 1-м3/мин )"), addEdit(page, QStringLiteral("pei")),
          starLabel(page, QStringLiteral("Label119")));
    g.add(QStringLiteral("Пр. расч. по факт.газов."), addEdit(page, QStringLiteral("pri")),
          starLabel(page, QStringLiteral("Label111")));
    g.add(QStringLiteral("Расчет газовыделения в свите"), addEdit(page, QStringLiteral("Prp")),
          starLabel(page, QStringLiteral("Label116")));
    QLineEdit* metod = addEdit(page, QStringLiteral("edtMetod"));
    metod->setReadOnly(true);
    metod->setMaximumWidth(320);
    metod->setMinimumWidth(240);
    g.add(QStringLiteral("Методика расчета отвода метана"), metod,
          starLabel(page, QStringLiteral("Label129")));
    g.add(QStringLiteral("Ограничение нагрузки по газу"), addEdit(page, QStringLiteral("OgrNagr")),
          starLabel(page, QStringLiteral("Label171")));
    g.finish();
    return page;
}

QWidget* TOzMainForm::buildTechPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabTech"));
    TFormGrid g(page);
    g.add(QStringLiteral("Номер слоя"), addEdit(page, QStringLiteral("edtNsl")));
    g.add(QStringLiteral("Направление отработки столба"), addEdit(page, QStringLiteral("npo")),
          starLabel(page, QStringLiteral("Label61")));
    g.add(QStringLiteral("Кол.посл.проветриваемых забоев"), addEdit(page, QStringLiteral("npos")));

    // The scheme code: six one-character displays.
    auto* code = new QWidget(page);
    auto* codeRow = new QHBoxLayout(code);
    codeRow->setContentsMargins(0, 0, 0, 0);
    codeRow->setSpacing(2);
    for (int i = 1; i <= 6; ++i) {
        QLineEdit* e = addEdit(code, QStringLiteral("edtSP%1").arg(i));
        e->setReadOnly(true);
        e->setMinimumWidth(22);
        e->setMaximumWidth(22);
        e->setAlignment(Qt::AlignCenter);
        codeRow->addWidget(e);
    }
    codeRow->addStretch();
    g.add(QStringLiteral("Схема вентиляции"), code, starLabel(page, QStringLiteral("Label9")));

    // Mechanisation: the name, the four limits (locked until "Р") and the
    // least cross-section.
    auto* mech = new QWidget(page);
    auto* mechGrid = new QGridLayout(mech);
    mechGrid->setContentsMargins(0, 0, 0, 0);
    QLineEdit* mechName = addEdit(mech, QStringLiteral("edtInstrumentName"));
    mechName->setReadOnly(true);
    mechName->setMaximumWidth(200);
    mechGrid->addWidget(mechName, 0, 0, 1, 3);
    QLineEdit* flag = addEdit(mech, QStringLiteral("edtInstrumentA_"));
    flag->setReadOnly(true);
    flag->setMinimumWidth(22);
    flag->setMaximumWidth(22);
    mechGrid->addWidget(flag, 0, 3);
    auto* unlock = new QToolButton(mech);
    unlock->setObjectName(QStringLiteral("btnUnlock"));
    unlock->setText(QStringLiteral("Р"));
    unlock->setToolTip(QStringLiteral("Разблокировать"));
    mechGrid->addWidget(unlock, 0, 4);
    const char* limitCaps[] = {"m мин", "m макс", "S мин", "S макс"};
    for (int i = 0; i < 4; ++i) {
        mechGrid->addWidget(new QLabel(QString::fromUtf8(limitCaps[i]), mech), 1, i);
        QLineEdit* e = addEdit(mech, QString::fromLatin1(kMechLimits[i].name));
        e->setReadOnly(true);
        e->setMinimumWidth(50);
        e->setMaximumWidth(60);
        e->setStyleSheet(QStringLiteral("background: #D4D0C8;"));
        mechGrid->addWidget(e, 2, i);
        const QString n = e->objectName();
        connect(e, &QLineEdit::editingFinished, this, [this, n] { commitMechLimit(n, true); });
        if (i == 3)
            connect(e, &QLineEdit::textEdited, this, [this, n] { commitMechLimit(n, false); });
    }
    mechGrid->addWidget(new QLabel(QStringLiteral("S, м2"), mech), 1, 4);
    QLineEdit* s = addEdit(mech, QStringLiteral("edtInstrumentS"));
    s->setReadOnly(true);
    s->setMinimumWidth(50);
    s->setMaximumWidth(60);
    mechGrid->addWidget(s, 2, 4);
    connect(unlock, &QToolButton::clicked, this, [this] {
        for (const TMechLimit& l : kMechLimits) {
            QLineEdit* e = Edit(QString::fromLatin1(l.name));
            e->setReadOnly(false);
            e->setStyleSheet(QString());
        }
    });
    g.add(QStringLiteral("Тип механизации"), mech, starLabel(page, QStringLiteral("Label107")));

    g.add(QStringLiteral("Система разработки"), addEdit(page, QStringLiteral("sr")),
          starLabel(page, QStringLiteral("Label1")));
    QLineEdit* spv = addEdit(page, QStringLiteral("edtSpv"));
    spv->setReadOnly(true);
    g.add(QStringLiteral("Средство выемки угля"), spv, starLabel(page, QStringLiteral("Label78")));
    QLineEdit* srk = addEdit(page, QStringLiteral("edtSrk1"));
    srk->setReadOnly(true);
    g.add(QStringLiteral("Схема работы комбайна"), srk, starLabel(page, QStringLiteral("Label59")));
    for (const TNumField& f : kTechNums) {
        if (QString::fromLatin1(f.name) == QStringLiteral("edtQfoz"))
            g.add(QString::fromUtf8(f.caption), addEdit(page, QStringLiteral("edtQfoz")));
        else if (QString::fromLatin1(f.name) == QStringLiteral("edtFsr"))
            continue;
        else
            g.add(QString::fromUtf8(f.caption), addEdit(page, QString::fromLatin1(f.name)));
        if (QString::fromLatin1(f.name) == QStringLiteral("nl")) {
            // The remaining integer and coded rows in the form's order.
        }
    }
    g.add(QStringLiteral("Номер послед.проветр.забоя"), addEdit(page, QStringLiteral("ipos")));
    g.add(QStringLiteral("Способ управления кровлей"), addEdit(page, QStringLiteral("uk")),
          starLabel(page, QStringLiteral("Label77")));
    g.add(QStringLiteral("Породы кровли"), addEdit(page, QStringLiteral("edtPor")),
          starLabel(page, QStringLiteral("lblPor")));
    g.add(QStringLiteral("Крепость пород"), addEdit(page, QStringLiteral("edtFsr")));
    g.finish();
    Edit(QStringLiteral("edtQfoz"))->installEventFilter(this);
    return page;
}

QWidget* TOzMainForm::buildExtraPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabExtra"));
    TFormGrid g(page);
    g.add(QStringLiteral("Расположение вентиляц.штрека"), addEdit(page, QStringLiteral("mpv")),
          starLabel(page, QStringLiteral("Label53")));
    for (const TNumField& f : kExtraNums) {
        QLineEdit* e = addEdit(page, QString::fromLatin1(f.name));
        QLabel* l = g.add(QString::fromUtf8(f.caption), e);
        if (QString::fromLatin1(f.name) == QStringLiteral("a2")) {
            lblA2 = l;
            lblA2->setObjectName(QStringLiteral("lblA2"));
        }
    }
    QLineEdit* bzd = addEdit(page, QStringLiteral("bzd"));
    bzd->setText(QStringLiteral("100"));
    QLabel* bzdLabel = g.add(QStringLiteral("Ширина усл.пояса газ.дренирования,м"), bzd);
    bzd->setVisible(false);
    bzdLabel->setVisible(false);
    g.add(QStringLiteral("Признак расчета воздуха по пыли"), addEdit(page, QStringLiteral("p4")));
    g.finish();
    return page;
}

QWidget* TOzMainForm::buildShieldPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabShield"));
    TFormGrid g(page);
    for (const TNumField& f : kShieldNums)
        g.add(QString::fromUtf8(f.caption), addEdit(page, QString::fromLatin1(f.name)));
    for (const TIntField& f : kShieldInts)
        g.add(QString::fromUtf8(f.caption), addEdit(page, QString::fromLatin1(f.name)));
    g.finish();
    return page;
}

QWidget* TOzMainForm::buildIsolatedPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabIsolated"));
    auto* outer = new QHBoxLayout(page);
    auto* leftPage = new QWidget(page);
    TFormGrid g(leftPage);
    for (const TNumField& f : kIsoNums) {
        const QString n = QString::fromLatin1(f.name);
        g.add(QString::fromUtf8(f.caption), addEdit(leftPage, n));
        if (n == QStringLiteral("Sdren")) {
            QLineEdit* m = addEdit(leftPage, QStringLiteral("edtMdren"));
            m->setReadOnly(true);
            g.add(QStringLiteral("Вид дренажной выработки"), m,
                  starLabel(leftPage, QStringLiteral("Label146")));
        } else if (n == QStringLiteral("edtCdren")) {
            QLineEdit* m = addEdit(leftPage, QStringLiteral("edtMprit"));
            m->setReadOnly(true);
            g.add(QStringLiteral("Место подвода дополн. притечек "), m,
                  starLabel(leftPage, QStringLiteral("Label172")));
        } else if (n == QStringLiteral("c_tr")) {
            QLineEdit* m = addEdit(leftPage, QStringLiteral("edtMsmk"));
            m->setReadOnly(true);
            g.add(QStringLiteral("Расположение смесительной камеры"), m,
                  starLabel(leftPage, QStringLiteral("lblMsmkEdit")));
        } else if (n == QStringLiteral("Dskv")) {
            QLineEdit* m = addEdit(leftPage, QStringLiteral("Skskv"));
            m->setReadOnly(true);
            g.add(QStringLiteral("Крепление скважины"), m,
                  starLabel(leftPage, QStringLiteral("Label149")));
        } else if (n == QStringLiteral("edtKstpr")) {
            g.add(QStringLiteral("Количество поворотов труб"), addEdit(leftPage, QStringLiteral("Npov")));
        }
    }
    g.add(QStringLiteral("Доп. притечки  воздуха (Qдоп), м3/мин"),
          addEdit(leftPage, QStringLiteral("edtQvuDop")));
    g.finish();
    outer->addWidget(leftPage);

    auto* fan = new QGroupBox(QStringLiteral("Тип газоотсасывающей установки"), page);
    fan->setObjectName(QStringLiteral("gbFan"));
    auto* fg = new QGridLayout(fan);
    QLineEdit* type = addEdit(fan, QStringLiteral("TypGazUst"));
    type->setMaximumWidth(200);
    fg->addWidget(type, 0, 0, 1, 3);
    fg->addWidget(starLabel(fan, QStringLiteral("Label148")), 0, 3);
    fg->addWidget(new QLabel(QStringLiteral("Qmin"), fan), 1, 0);
    fg->addWidget(addEdit(fan, QStringLiteral("edtVenQmin")), 1, 1);
    fg->addWidget(new QLabel(QStringLiteral("Qmax"), fan), 2, 0);
    fg->addWidget(addEdit(fan, QStringLiteral("edtVenQmax")), 2, 1);
    fg->addWidget(new QLabel(QStringLiteral("Q, м3/с"), fan), 3, 1);
    fg->addWidget(new QLabel(QStringLiteral("H, даПа"), fan), 3, 2);
    for (int i = 1; i <= 3; ++i) {
        fg->addWidget(new QLabel(QStringLiteral("Точка %1").arg(i), fan), 3 + i, 0);
        fg->addWidget(addEdit(fan, QStringLiteral("edtVenQ%1").arg(i)), 3 + i, 1);
        fg->addWidget(addEdit(fan, QStringLiteral("edtVenH%1").arg(i)), 3 + i, 2);
    }
    fg->addWidget(new QLabel(QStringLiteral("H = A·Q² + B·Q + C"), fan), 7, 0, 1, 3);
    const char* abc[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        fg->addWidget(new QLabel(QString::fromLatin1(abc[i]), fan), 8 + i, 0);
        fg->addWidget(addEdit(fan, QStringLiteral("edtVen%1").arg(QLatin1String(abc[i]))), 8 + i, 1);
    }
    auto* recalc = new QPushButton(QStringLiteral("Пересчитать коэф."), fan);
    recalc->setObjectName(QStringLiteral("btnVenCalc"));
    connect(recalc, &QPushButton::clicked, this, [this] { RecalcFanCoefficients(); });
    fg->addWidget(recalc, 11, 0, 1, 3);
    fg->setRowStretch(12, 1);
    outer->addWidget(fan, 0, Qt::AlignTop);
    outer->addStretch();
    return page;
}

QWidget* TOzMainForm::buildAnalogPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabAnalog"));
    TFormGrid g(page);
    QLineEdit* name = addEdit(page, QStringLiteral("nameva"));
    name->setMaximumWidth(240);
    g.add(QStringLiteral("Наименование"), name);
    g.add(QStringLiteral("Дата замера"), addEdit(page, QStringLiteral("datea")));
    // The measured releases stand under the headings the calculation names
    // them by, the face's and the section's streams sharing their captions.
    QString group;
    for (const TAnalogField& f : kAnalogNums) {
        const QString n = QString::fromLatin1(f.name);
        const TOzField* field = OzField(n);
        if (field && !field->Group.isEmpty() && field->Group != group)
            g.heading(field->Group);
        group = field ? field->Group : QString();
        QLineEdit* e = addEdit(page, n);
        QLabel* l = g.add(QString::fromUtf8(f.caption), e);
        if (n == QStringLiteral("Ideg")) {
            e->setEnabled(false);
            l->setEnabled(false);
        }
    }
    g.finish();
    return page;
}

QWidget* TOzMainForm::buildSuitePage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSuite"));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(4, 4, 4, 4);

    // Regional panel.
    Panel16 = new QGroupBox(QStringLiteral("Для Ульмаркинского месторождения"), page);
    Panel16->setObjectName(QStringLiteral("Panel16"));
    auto* rg = new QGridLayout(Panel16);
    rg->addWidget(new QLabel(QStringLiteral("Формула"), Panel16), 0, 0);
    QLineEdit* formX = addEdit(Panel16, QStringLiteral("FormX"));
    formX->setMaximumWidth(260);
    formX->setText(QStringLiteral("28-5678/(H-228)"));
    rg->addWidget(formX, 0, 1);
    rg->addWidget(starLabel(Panel16, QStringLiteral("Label187")), 0, 2);
    QLineEdit* nameSh = addEdit(Panel16, QStringLiteral("NameSh"));
    nameSh->setReadOnly(true);
    nameSh->setMaximumWidth(200);
    rg->addWidget(nameSh, 0, 3);
    rg->addWidget(new QLabel(QStringLiteral("№ скв."), Panel16), 1, 0);
    rg->addWidget(addEdit(Panel16, QStringLiteral("NomerSkv")), 1, 1);
    rg->addWidget(new QLabel(QStringLiteral("H0"), Panel16), 1, 2);
    rg->addWidget(addEdit(Panel16, QStringLiteral("edtH0")), 1, 3);
    auto* note = new QLabel(QStringLiteral("* Для Ульмаркинского месторождения расстояния принимаются "
                                           "как глубина пласта от поверхности по скважине "),
                            Panel16);
    note->setWordWrap(true);
    rg->addWidget(note, 2, 0, 1, 4);
    connect(Edit(QStringLiteral("NomerSkv")), &QLineEdit::editingFinished, this,
            [this] { commitNomerSkv(); });
    connect(Edit(QStringLiteral("edtH0")), &QLineEdit::editingFinished, this, [this] { commitH0(); });
    v->addWidget(Panel16);

    // Buttons of the suite grid.
    auto* buttons = new QHBoxLayout;
    auto btn = [&](const char* name, const QString& caption, std::function<void()> action) {
        auto* b = new QPushButton(caption, page);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, action);
        buttons->addWidget(b);
        return b;
    };
    // The new seam's row becomes the current one, its empty fields shown
    // below, so that what is typed next goes into the new seam.
    btn("btnPlastNew", QStringLiteral("Добавить пласт"), [this] {
        SwGrid->SetRowCount(SwGrid->RowCount() + 1);
        SwGrid->SetRow(SwGrid->RowCount() - 1);
        ShowSeamDetail();
    });
    btn("btnPlastDetail", QStringLiteral("Подробно"),
        [this] { Panel4->setVisible(!Panel4->isVisible()); });
    btn("btnPlastDelete", QStringLiteral("Удалить пласт"), [this] { UI_DeleteGridRow(tblSw); });
    btn("btnPlastUp", QStringLiteral("Переместить выше"), [this] { UI_MoveGridRowUp(tblSw); });
    btn("BitBtn2", QStringLiteral("Переместить ниже"), [this] { UI_MoveGridRowDown(tblSw); });
    btn("btnUlmarkImport", QStringLiteral("Загрузить из файла колонок"),
        [this] { btnUlmarkImportClick(); });
    buttons->addStretch();
    v->addLayout(buttons);

    SwGrid = new TAStringGrid(kSwCols, 4, 0, 2, this);
    SwGrid->SetName(QStringLiteral("SwGrid"));
    SwGrid->SetEditable(true);
    // The face's length, its load and the roof control stand in the suite's
    // header but belong to no seam: a text typed there would be kept by
    // nothing, so they take none.
    SwGrid->SetReadOnlyCols({10, 13, 16});
    for (int c = 0; c < kSwCols; ++c) {
        SwGrid->SetCells(c, 0, QString::fromUtf8(kSwHead0[c]));
        SwGrid->SetCells(c, 1, QString::fromUtf8(kSwHead1[c]));
        SwGrid->SetColWidths(c, c < 6 ? kSwWidths[c] : 64);
    }
    // A seam typed, added, removed or moved is a change of the face's input,
    // as a typed field is; the seam detail below shows the current row as
    // the grid now holds it, at once.
    auto suiteChanged = [this] {
        if (m_showing)
            return;
        ID_Modified();
        ShowSeamDetail();
    };
    connect(SwGrid, &QAbstractItemModel::dataChanged, this, suiteChanged);
    connect(SwGrid, &QAbstractItemModel::rowsInserted, this, suiteChanged);
    connect(SwGrid, &QAbstractItemModel::rowsRemoved, this, suiteChanged);
    connect(&ozd().OrderGrid(), &QAbstractItemModel::dataChanged, this, [this] {
        if (!m_showing)
            m_dirty = true;
    });
    auto* split = new QSplitter(Qt::Horizontal, page);
    tblSw = new TAUIStringGrid(SwGrid, split);
    tblSw->setObjectName(QStringLiteral("tblSw"));
    tblSw->setItemDelegate(numberCellDelegate(SwGrid, tblSw, seamCellError));
    tblSw->installEventFilter(this);
    connect(SwGrid, &TAStringGrid::CurrentChanged, this, [this](int, int) {
        Memo1->setPlainText(kHintSuite);
        TimerRefresh->start();
    });

    // Seam detail.
    Panel4 = new QGroupBox(QStringLiteral("Пласт"), split);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto* dg = new QGridLayout(Panel4);
    struct TDetail {
        const char* name;
        const char* caption;
    };
    const TDetail details[] = {
        {"edtPlastNum", "Номер пласта"},
        {"edtPlastName", "Наименование"},
        {"edtPlastHi", "Расстояние от верхнего, м"},
        {"edtMp", "Полная мощность угольных пачек (mп), м"},
        {"edtMb1", "Вынимаемая мощность 1 сл (с прослоями) (mв.пр), м"},
        {"edtMb2", "Вынимаемая мощность 2 сл (с прослоями) (mв.пр), м"},
        {"edtX", "Природная газоносность (г.м.), м3/т"},
        {"edtXg_new", "Природная газоносность (с.б.м.), м3/т"},
        {"edtVg", "Выход летучих, % (vg<=90)"},
        {"edtW", "Влажность угля, %"},
        {"edtAz", "Зольность угля, %"},
        {"edtUpp", "Угол падения, град"},
        {"edtGama", "Плотность угля, т/м3"},
        {"edtPlastA_DEL", "Нагрузка"},
        {"edtPlastPu", "Потери угля"},
        {"edtPlastTob", "Время обнажения"},
        {"edtXog", "Остаточная газоносность (с.б.м.), м3/т"},
        {"edtXo", "Остаточная газоносность (г.м.), м3/т"},
    };
    int r = 0;
    for (const TDetail& d : details) {
        const QString n = QString::fromLatin1(d.name);
        QLineEdit* e = addEdit(Panel4, n);
        auto* l = new QLabel(QString::fromUtf8(d.caption), Panel4);
        dg->addWidget(l, r, 0);
        dg->addWidget(e, r, 1);
        ++r;
        if (n == QStringLiteral("edtPlastA_DEL") || n == QStringLiteral("edtPlastPu")) {
            e->setVisible(false);
            e->setEnabled(false);
            l->setVisible(false);
        }
        if (n == QStringLiteral("edtX") || n == QStringLiteral("edtXog") || n == QStringLiteral("edtXo"))
            e->setReadOnly(true);
        if (n != QStringLiteral("edtXog") && n != QStringLiteral("edtXo")) {
            connect(e, &QLineEdit::editingFinished, this, [this, n] { CommitSeamDetail(n); });
        }
    }
    dg->setRowStretch(r, 1);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    v->addWidget(split, 1);

    auto* orderCaption = new QLabel(kOrderCaption, page);
    v->addWidget(orderCaption);
    TAStringGrid& order = ozd().OrderGrid();
    order.SetEditable(true);
    Tabl_Mpr = new TAUIStringGrid(&order, page);
    Tabl_Mpr->setObjectName(QStringLiteral("Tabl_Mpr"));
    // Every cell holds a seam number.
    Tabl_Mpr->setItemDelegate(
        numberCellDelegate(&order, Tabl_Mpr, [](int, const QString& text) {
            return OzFieldTextError(OzOrderField(), text, true);
        }));
    Tabl_Mpr->setMaximumHeight(60);
    // The order grid belongs to the data set, which a file read fills too:
    // only a cell typed in the window that changed the order changes the
    // face's input.
    connect(Tabl_Mpr->itemDelegate(), &QAbstractItemDelegate::commitData, this, [this] {
        const QList<QStringList> order = orderRows();
        if (order == m_orderShown)
            return;
        m_orderShown = order;
        // One order for the whole suite (one line of the file): every face
        // was calculated with the order before.
        InputChanged(true);
    });
    v->addWidget(Tabl_Mpr);
    return page;
}

QWidget* TOzMainForm::buildAirPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabAir"));
    TFormGrid g(page, true);
    auto res = [&](const char* name, const QString& caption) {
        QLineEdit* e = addEdit(page, QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setMaximumWidth(90);
        e->setStyleSheet(QStringLiteral("background: palette(highlighted-text);"));
        return g.add(caption, e);
    };
    res("edtResAgf", QStringLiteral("Нагрузка на забой по газу,т/сут"));
    QLineEdit* hidden = addEdit(page, QStringLiteral("Edit1"));
    hidden->setVisible(false);
    res("edtResAr", QStringLiteral("Расчетная нагрузка на забой,т/сут"));
    lblResAgf = new QLabel(QStringLiteral("не огр."), page);
    lblResAgf->setObjectName(QStringLiteral("lblResAgf"));
    g.layout()->addWidget(lblResAgf, g.row() - 1, 2);
    res("edtResVoz", QStringLiteral("Скорость подвигания забоя, м/сут"));
    Label86 = new QLabel(page);
    Label86->setObjectName(QStringLiteral("Label86"));
    g.layout()->addWidget(Label86, g.row(), 0, 1, 3);
    g.skip(1);
    res("edtResQoz", QStringLiteral("- в забое (Qисх)"));
    res("edtResQvu", QStringLiteral("- на участке"));
    res("edtResQin", QStringLiteral("- поступающее к забою"));
    res("edtResQdop", QStringLiteral("- на подсвежение"));
    res("edtResQvp", QStringLiteral("- изолированный отвод из ВП"));
    Label66 = new QLabel(page);
    Label66->setObjectName(QStringLiteral("Label66"));
    g.layout()->addWidget(Label66, g.row(), 0, 1, 3);
    g.skip(1);
    res("R_qvoz1", QStringLiteral("- по выделению метана"));
    res("R_qvoz11", QStringLiteral("- по скоплениям метана"))->setObjectName(QStringLiteral("lblR_qvoz11"));
    res("R_qvoz2", QStringLiteral("- по газам, образ.при взрывах"));
    res("R_qvoz3", QStringLiteral("- по макс.числу людей в выр."));
    res("R_qvoz4", QStringLiteral("- по пылевому фактору"));
    res("R_qvoz5", QStringLiteral("- по миним.скорости воздуха"));
    // The captions of flows that no heading above names a unit for say the
    // unit themselves (ShowFlowUnitCaptions); these are the m3/s forms.
    res("edtResQvozMax", QStringLiteral("Максим.возможный расход воздуха в забое, м3/с"))
        ->setObjectName(QStringLiteral("lblResQvozMax"));
    g.heading(QStringLiteral("Изолированный отвод метана"));
    QLabel* t = res("R_TypGazUst", QStringLiteral("Тип газоотсасывающей установки"));
    Q_UNUSED(t);
    Edit(QStringLiteral("R_TypGazUst"))->setMaximumWidth(200);
    res("R_qvr", QStringLiteral("Расход воздуха, м3/с"))->setObjectName(QStringLiteral("lblR_qvr"));
    res("R_hvr", QStringLiteral("Депрессия ,мм.в.ст."));
    res("edtResQsmk", QStringLiteral("Расход воздуха в смесительной камере, м3/с"))
        ->setObjectName(QStringLiteral("lblResQsmk"));
    res("edtResQdopprit", QStringLiteral("Дополнительные притечки, м3/с"))
        ->setObjectName(QStringLiteral("lblResQdopprit"));
    lblResCauses = new QLabel(page);
    lblResCauses->setObjectName(QStringLiteral("lblResCauses"));
    lblResCauses->setWordWrap(true);
    lblResCauses->setStyleSheet(QStringLiteral("color: #A00000;"));
    lblResCauses->setVisible(false);
    g.layout()->addWidget(lblResCauses, g.row(), 0, 1, 4);
    g.skip(1);
    g.finish();
    return page;
}

QWidget* TOzMainForm::buildMethanePage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabMethane"));
    TFormGrid g(page, true);
    const QString yellow = QStringLiteral("background: #FFFF80;");
    const QString green = QStringLiteral("background: #80FF80;");
    auto res = [&](const char* name, const QString& caption, const QString& sheet = QString(),
                   const char* right = nullptr) {
        QLineEdit* e = addEdit(page, QString::fromLatin1(name));
        e->setReadOnly(true);
        if (!sheet.isEmpty())
            e->setStyleSheet(sheet);
        QLineEdit* r = nullptr;
        if (right) {
            r = addEdit(page, QString::fromLatin1(right));
            r->setReadOnly(true);
            r->setStyleSheet(green);
        }
        QLabel* l = g.add(caption, e, r);
        l->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(name).mid(3));
        return l;
    };
    g.heading(QStringLiteral("Метаноносность, м3/т"));
    res("edtResX", QStringLiteral("- природная расчетная (г.м.), Х"));
    res("edtResXg", QStringLiteral("- природная расчетная (с.б.м), Хg"));
    res("edtResXo", QStringLiteral("- остаточная, Хo"));
    res("edtResXc", QStringLiteral("- невынимаемого слоя, Хс"));
    g.heading(QStringLiteral("Метановыделение, м3/мин"));
    res("edtResIozpl", QStringLiteral("- из пласта"), QString(), "edtResIdeg_pl");
    res("edtResIpov", QStringLiteral("- с поверхности выработки в забой"));
    res("edtResIpovz", QStringLiteral("- с поверхности забоя"));
    res("edtResIou", QStringLiteral("- из отбитого угля"));
    res("edtResIou1", QStringLiteral("- в лаве"));
    res("edtResIou2", QStringLiteral("- на штреке"));
    res("edtResIvp", QStringLiteral("- из выработанного пространства"), yellow, "edtResIdeg_vp");
    res("edtResIpu", QStringLiteral("- из потерь угля"));
    res("edtResInsl", QStringLiteral("- из невынимаемого слоя"), QString(), "edtResIdeg_nsl");
    res("edtResIsp", QStringLiteral("- из спутников"), QString(), "edtResIdeg_sp");
    res("edtResIpor", QStringLiteral("- из вмещающих пород"));
    res("edtResIoz", QStringLiteral("- из очистного забоя"), yellow);
    res("edtResIvu", QStringLiteral("- из выемочного участка"), yellow);
    res("edtResIdeg", QStringLiteral("- отводимое дегазацией (всего)"), green);
    g.heading(QStringLiteral("Коэффициент неравномерности метановыделения"));
    res("R_knoz", QStringLiteral("- в очистном забое"));
    res("R_knvu", QStringLiteral("- на участке"));
    g.finish();
    return page;
}

void TOzMainForm::bindModified() {
    static const char* const kBound[] = {
        "OgrNagr", "edtMetod", "Prp", "pri", "pei", "edtDatras", "edtRegnom", "edtNachwtb",
        "edtGling", "edtTown", "edtObjekt", "edtObjed_", "npo", "edtSP1", "edtSP2", "edtSP3",
        "edtSP4", "edtSP5", "edtSP6", "sr", "edtSrk1", "uk", "mpv", "p4", "nameva", "datea",
        "npos", "kdpl", "edtKdvp", "tm", "nl", "b", "edtQfoz", "ipos", "edtNsl", "svps", "vsmin",
        "c", "c0", "c1", "lup", "vsup", "ncsh", "qvut", "qvut2", "qvut1", "sobn", "bzd",
        "edtTprov", "a2", "kpv", "kuv", "bm", "aa", "mba", "loza", "xa", "ha", "iozvix1",
        "iozvx1", "iozvx2", "ivuvix1", "ivuvx1", "Lvp", "Hl", "edtLdren", "edtLvp0", "Sdren",
        "edtCdren", "Ltr", "Dtr", "lzv", "edtKstpr", "Npov", "c_tr", "c_smk", "Lskv", "Dskv",
        "Skskv", "Nskv", "Rogp", "edtQvuDop", "TypGazUst"};
    // The data set's header, which every face is calculated and reported
    // with: a change voids the results of every face, not only of the one
    // shown.
    static const QStringList kEveryFace = {
        "OgrNagr",   "edtMetod",   "Prp",      "pri",     "pei",       "FormX",    "edtDatras",
        "edtRegnom", "edtNachwtb", "edtGling", "edtTown", "edtObjekt", "edtObjed_"};
    // What no figure of a series position came from: the header's texts
    // and the air unit (the figures are kept in m3/min), and the position
    // and count, which say which position is calculated next.
    static const QStringList kSeriesStand = {
        "pei",     "edtDatras", "edtRegnom", "edtNachwtb", "edtGling",
        "edtTown", "edtObjekt", "edtObjed_", "npos",       "ipos"};
    QStringList bound;
    for (const char* n : kBound)
        bound << QString::fromLatin1(n);
    // Every other input of the face the transfers read is its input as well:
    // a change of it is kept and voids the results the same way.
    auto more = [&](const auto& table) {
        for (const auto& f : table)
            bound << QString::fromLatin1(f.name);
    };
    more(kTechNums);
    more(kExtraNums);
    more(kShieldNums);
    more(kIsoNums);
    more(kAnalogNums);
    bound << QStringLiteral("edtPor") << QStringLiteral("N_vmp") << QStringLiteral("FormX");
    bound.removeDuplicates();
    for (const QString& n : std::as_const(bound))
        if (QLineEdit* e = Edit(n)) {
            const bool everyFace = kEveryFace.contains(n);
            const bool seriesStand = kSeriesStand.contains(n);
            connect(e, &QLineEdit::textChanged, this, [this, e, everyFace, seriesStand] {
                if (m_showing)
                    m_shownTexts.insert(e, e->text());
                const bool typed = !m_showing;
                if (typed) {
                    // A text its edit refuses is no input: leaving the edit
                    // puts back the value, and the results of that value stay.
                    if (m_leaveChecks.contains(e) &&
                        !OzEditError(e->objectName(), QString(), e->text(), true)
                             .isEmpty())
                        return;
                    keepForRefusal(e);
                }
                const QScopedValueRollback<const QObject*> changing(m_changingEdit,
                                                                    typed ? e : nullptr);
                InputChanged(everyFace, seriesStand);
            });
            // The checked edits take their text in their check.
            connect(e, &QLineEdit::editingFinished, this, [this, e] {
                if (!m_leaveChecks.contains(e))
                    takeLeftEdit(e);
            });
        }
}

void TOzMainForm::ID_Modified() {
    InputChanged(false);
}

void TOzMainForm::InputChanged(bool everyFace, bool seriesStand) {
    // The window filling its controls from the records changes no data; only
    // the user's input marks the data modified, and it voids the results
    // that the input before gave: on the result pages, in the records, and so
    // in what a save writes and what a later display or report shows.
    if (!m_showing) {
        // Another input than the text being typed: what it voided stays void.
        if (m_refusal.Edit != m_changingEdit)
            dropRefusal();
        ozd().OzModified = true;
        m_dirty = true;
        m_protocolStale = true;
        VoidResults(everyFace, seriesStand);
    }
    ClearResults();
}

TOzMainForm::TRefusalSnapshot TOzMainForm::inputNow() const {
    TRefusalSnapshot now;
    now.Faces = ozd().OzCoalfaces;
    now.SuiteText = MemoSw ? MemoSw->toPlainText() : QString();
    now.Modified = ozd().OzModified;
    now.Dirty = m_dirty;
    now.ProtocolStale = m_protocolStale;
    return now;
}

void TOzMainForm::keepForRefusal(const QLineEdit* edit) {
    if (m_refusal.Edit == edit)
        return;
    // Typing reaches the record only when taken, so the record holds now
    // what it held before; a pick has written its choice already, and the
    // data before the list opened are kept instead.
    m_refusal = m_beforePick ? m_beforePick->Input : inputNow();
    m_refusal.Held = heldText(edit);
    m_refusal.Edit = edit;
}

void TOzMainForm::takeLeftEdit(const QLineEdit* edit) {
    if (m_refusal.Edit != edit)
        return;
    // Left with the text the record held before the input began (the same
    // number, perhaps written otherwise): nothing was changed, and what the
    // input in between voided or marked comes back. Not so a text only the
    // window showed before: typed back after a run that took another value,
    // it is a change like any; nor a choice a pick list wrote into the
    // record, which is a change like typing.
    const QString typed = edit->text().trimmed();
    const QString held = m_refusal.Held.trimmed();
    double a = 0, b = 0;
    const bool same =
        typed == held || (TryTextToFloat(typed, a) && TryTextToFloat(held, b) && a == b);
    if (same)
        restoreRefused(edit);
    else
        dropRefusal();
}

void TOzMainForm::restoreRefused(const QObject* edit) {
    if (m_refusal.Edit != edit || m_refusal.Faces.size() != ozd().OzCoalfaces.size()) {
        dropRefusal();
        return;
    }
    // The records' input is as it was (typed input reaches them only when
    // taken); what the typing voided comes back.
    ozd().OzCoalfaces = std::move(m_refusal.Faces);
    ozd().OzModified = m_refusal.Modified;
    m_dirty = m_refusal.Dirty;
    m_protocolStale = m_refusal.ProtocolStale;
    const QString suite = m_refusal.SuiteText;
    dropRefusal();
    if (const TOzCoalface* face = faceAt(m_shownFace)) {
        const QScopedValueRollback showing(m_showing, true);
        ShowResults(*face);
        ShowAirLimit(face->Res);
        if (MemoSw)
            MemoSw->setPlainText(suite);
    }
}

void TOzMainForm::VoidResults(bool everyFace, bool seriesStand) {
    if (everyFace) {
        for (TOzCoalface& face : ozd().OzCoalfaces) {
            OzVoidResults(face);
            if (!seriesStand)
                OzVoidSeries(face, 1);
        }
    } else if (TOzCoalface* face = faceAt(m_shownFace)) {
        OzVoidResults(*face);
        // On the one record of a series its input is that of the position
        // shown: the earlier positions' figures came from the input it held
        // then, and stay.
        if (!seriesStand)
            OzVoidSeries(*face, inum(text(QStringLiteral("ipos"))));
    }
    // The suite's table, the advance rate and the mark of too much air were
    // results of that input too.
    if (!MemoSw)
        return;
    MemoSw->clear();
    setText(QStringLiteral("edtResVoz"), FloatToStrFixed(0, 2));
    ShowAirLimit(TOzRes{});
}

QList<QStringList> TOzMainForm::orderRows() const {
    QList<QStringList> rows;
    const TAStringGrid& order = ozd().OrderGrid();
    for (int r = 0; r < order.RowCount(); ++r)
        rows << order.Rows(r);
    return rows;
}

void TOzMainForm::ShowAirLimit(const TOzRes& res) {
    QLineEdit* maxEdit = Edit(QStringLiteral("edtResQvozMax"));
    if (!maxEdit)
        return;
    const bool over = res.Qoz > res.QozMax;
    maxEdit->setStyleSheet(
        over ? QStringLiteral("background: palette(highlighted-text); color: red;")
             : QStringLiteral("background: palette(highlighted-text);"));
    maxEdit->setProperty("overLimit", over);
}

// ============================================================== log

void TOzMainForm::AddToLog(const QString& t) {
    lbLog->addItem(t);
}

int TOzMainForm::AddError(const QString& t, int) {
    lbLog->addItem(QStringLiteral("Error: ") + t);
    m_runErrors << t;
    return 0;
}

int TOzMainForm::AddWarning(const QString& t, int) {
    lbLog->addItem(QStringLiteral("Warning: ") + t);
    return 0;
}

void TOzMainForm::ClearLog() {
    lbLog->clear();
}

// ============================================================== face list

int TOzMainForm::SelectedFace() const {
    return lbFace ? lbFace->currentRow() : -1;
}

void TOzMainForm::SetSelectedFace(int index) {
    m_filling = true;
    lbFace->setCurrentRow(index);
    m_filling = false;
}

void TOzMainForm::RefreshFaceList() {
    const int selected = SelectedFace();
    m_filling = true;
    lbFace->clear();
    for (const TOzCoalface& f : ozd().OzCoalfaces)
        lbFace->addItem(QString::number(f.ID.Number) + QLatin1Char(' ') + f.ID.Name);
    if (selected >= 0 && selected < lbFace->count())
        lbFace->setCurrentRow(selected);
    else if (lbFace->count() > 0 && selected >= lbFace->count())
        lbFace->setCurrentRow(lbFace->count() - 1);
    m_filling = false;
    SelectFace();
}

void TOzMainForm::SelectFace() {
    const int index = SelectedFace();
    // The input on screen belongs to the face shown before; it goes into
    // that face's record before any face is shown again, so neither a click
    // in the list nor a refresh of it drops an edit.
    CommitShownFace();
    ShowFace(index);
    SetBasinControls(ozd().OzConfig.Basin);
}

void TOzMainForm::CommitShownFace() {
    dropRefusal();
    TOzCoalface* face = faceAt(m_shownFace);
    if (!m_dirty || !face)
        return;
    m_dirty = false;
    FormToFace(*face);
    FormToConfig(ozd().OzConfig);
    const int selected = SelectedFace();
    // The grids belong to the shown face; the transfers work on the selected
    // one, so it is the shown one while they run.
    m_filling = true;
    lbFace->setCurrentRow(m_shownFace);
    GridToSuite();
    OrderGridToSuite();
    lbFace->setCurrentRow(selected);
    m_filling = false;
}

void TOzMainForm::ShowFace(int index) {
    TOzCoalface* shown = faceAt(index);
    if (!shown)
        return;
    TOzCoalface& face = *shown;
    dropRefusal();
    m_shownFace = index;
    const bool showing = m_showing;
    m_showing = true;
    FaceToForm(face);
    SuiteToGrid(index);
    // The name as written, blanks and all: it is a name, not a number.
    lblCurrentName->setText(face.ID.Name.leftJustified(40));
    ShowSchemeCode(index);
    ShowFaceProperties();
    m_orderShown = orderRows();
    // After the bound edits are filled: each change of one clears the results.
    ShowResults(face);
    ShowAirLimit(face.Res);
    // The suite's table is the shown face's, and only while its results are
    // those of a calculation.
    MemoSw->clear();
    if (face.Res.State == TOzResState::Held && ozd().OzConfig.SuiteFlag == 1) {
        QStringList lines;
        BuildSatelliteText(face.Suite, lines);
        MemoSw->setPlainText(lines.join(QLatin1Char('\n')));
    }
    // A face of an older file holds no limits and takes its support's from
    // the library; one left empty by the user stays empty.
    if (face.Mech.Mmin == 0 && !face.Mech.Name.isEmpty() && !OzNumberEmpty(face, &face.Mech.Mmin)) {
        QString refused;
        if (!FindMechByName(face.Mech.Name, face.Mech, QString(), &refused)) {
            // A row of the library whose ranges are no numbers is named as
            // such, not as a support the library lacks.
            const QString msg =
                !refused.isEmpty()
                    ? QStringLiteral("Средство механизации \"%1\" не взято из библиотеки: %2")
                          .arg(face.Mech.Name, refused)
                    : QStringLiteral("Указаное средство механизации не найден в библиотеке. ") +
                          QLatin1Char('"') + face.Mech.Name + QLatin1Char('"');
            OzShowMessage(msg);
            ozd().AddOzProtocolLine(msg);
        }
    }
    ShowMechanization(face.Mech);
    // The seam detail shows this face's seam, not the one shown before; the
    // protocol panel says when its run is another face's.
    if (Panel4)
        showSeamDetail(false);
    showProtocolPanel();
    m_showing = showing;
    m_dirty = false;
}

// ============================================================== transfers

namespace {

// Every number edit of the input pages with the face's field it shows (the
// pages "Технология", "Дополнительные", "ЩО, ПШО", "Из.отвод", "Аналог").
template <class Face, class Visit>
void forEachNumberEdit(Face& face, Visit visit) {
    auto table = [&](const auto& fields) {
        for (const TNumField& f : fields)
            visit(QString::fromLatin1(f.name), face.ID.*(f.field));
    };
    table(kTechNums);
    table(kExtraNums);
    table(kShieldNums);
    table(kIsoNums);
    for (const TAnalogField& f : kAnalogNums)
        visit(QString::fromLatin1(f.name), face.*(f.field));
    visit(QStringLiteral("edtQvuDop"), face.ID.QvuDop);
}

} // namespace

void TOzMainForm::FaceToForm(const TOzCoalface& face) {
    IDzToForm(face.ID);
    ShowFan(face.ID.Fan);
    setText(QStringLiteral("nameva"), face.AnalogName);
    setText(QStringLiteral("datea"), face.AnalogDate);
    for (const TAnalogField& f : kAnalogNums)
        setText(QString::fromLatin1(f.name), typedPic(face.*(f.field), f.dec));
    // A field left empty shows empty again, as it was typed: a 0 would read
    // as a value given, and the run would no longer ask for it.
    forEachNumberEdit(face, [this, &face](const QString& name, const double& field) {
        if (OzNumberEmpty(face, &field))
            setText(name, QString());
    });
    for (const TIntField& f : kCheckedInts)
        if (OzNumberEmpty(face, &(face.ID.*(f.field))))
            setText(QString::fromLatin1(f.name), QString());
}


void TOzMainForm::IDzToForm(const TIDz& id) {
    setText(QStringLiteral("edtNsl"), QString::number(id.LayerNo));
    setText(QStringLiteral("npo"), id.Direction);
    setText(QStringLiteral("npos"), QString::number(id.SeriesCount));
    setText(QStringLiteral("sr"), at(SystemShortNames, id.System));
    ShowWinningMeans(m_shownFace);
    setText(QStringLiteral("edtSrk1"), at(ShearerSchemeShortNames, id.ShearerScheme));
    for (const TNumField& f : kTechNums)
        setText(QString::fromLatin1(f.name), typedPic(id.*(f.field), f.dec));
    setText(QStringLiteral("ipos"), QString::number(id.SeriesNo));
    setText(QStringLiteral("uk"), at(RoofControlShortNames, id.RoofControl));
    setText(QStringLiteral("edtPor"), at(RoofRockShortNames, id.RoofRocks));
    setText(QStringLiteral("mpv"), gatePlaceText(id.GatePlace));
    for (const TNumField& f : kExtraNums)
        setText(QString::fromLatin1(f.name), typedPic(id.*(f.field), f.dec));
    setText(QStringLiteral("p4"), id.DustFlag);
    for (const TNumField& f : kShieldNums)
        setText(QString::fromLatin1(f.name), typedPic(id.*(f.field), f.dec));
    setText(QStringLiteral("N_vmp"), QString::number(id.Nvmp));
    for (const TNumField& f : kIsoNums)
        setText(QString::fromLatin1(f.name), typedPic(id.*(f.field), f.dec));
    setText(QStringLiteral("edtMdren"), QString::number(id.DrainKind));
    setText(QStringLiteral("edtMprit"), id.LeakPlace == 0 ? QStringLiteral("0") : QStringLiteral("1"));
    ShowChamberPlace(id.MixPlace);
    setText(QStringLiteral("Npov"), QString::number(id.Npov));
    setText(QStringLiteral("Skskv"), QString::number(id.BoreLining));
    setText(QStringLiteral("edtQvuDop"), typedPic(id.QvuDop, 2));
}

void TOzMainForm::FormToFace(TOzCoalface& face) {
    TIDz& id = face.ID;
    // Every number is read leniently: either decimal mark, blanks dropped, 0
    // for a text that is not a number.
    id.SeriesCount = inum(text(QStringLiteral("npos")));
    for (const TNumField& f : kTechNums)
        id.*(f.field) = num(text(QString::fromLatin1(f.name)));
    id.SeriesNo = inum(text(QStringLiteral("ipos")));
    id.LayerNo = inum(text(QStringLiteral("edtNsl")));
    for (const TNumField& f : kExtraNums)
        id.*(f.field) = num(text(QString::fromLatin1(f.name)));
    for (const TNumField& f : kShieldNums)
        id.*(f.field) = num(text(QString::fromLatin1(f.name)));
    id.Nvmp = inum(text(QStringLiteral("N_vmp")));
    for (const TAnalogField& f : kAnalogNums)
        face.*(f.field) = num(text(QString::fromLatin1(f.name)));
    id.Direction = cut(text(QStringLiteral("npo")).trimmed(), kOzWidthDirection);
    for (const TNumField& f : kIsoNums)
        id.*(f.field) = num(text(QString::fromLatin1(f.name)));
    id.QvuDop = num(text(QStringLiteral("edtQvuDop")));
    // What is left empty holds 0 and is kept empty, in the file too.
    forEachNumberEdit(face, [this, &face](const QString& name, double& field) {
        OzSetNumberEmpty(face, &field, TrimText(text(name)).isEmpty());
    });
    // A count left empty stays empty, as the other numbers do; so does the
    // layer, which the run then takes as the first and says so.
    for (const TIntField& f : kCheckedInts)
        OzSetNumberEmpty(face, &(id.*(f.field)),
                         TrimText(text(QString::fromLatin1(f.name))).isEmpty());
    id.Npov = inum(text(QStringLiteral("Npov")));
    id.DustFlag = cut(text(QStringLiteral("p4")).trimmed(), kOzWidthDustFlag);
    face.AnalogName = cut(text(QStringLiteral("nameva")).trimmed(), kOzWidthAnalogName);
    face.AnalogDate = cut(text(QStringLiteral("datea")).trimmed(), kOzWidthAnalogDate);
    // A code stays as the face holds it while its field shows it unchanged:
    // only what the user typed or picked is read back into a code.
    auto code = [this](const QString& name, const QString& shown, auto fromText, auto& value) {
        const QString typed = text(name);
        if (typed.trimmed() != shown.trimmed())
            value = fromText(typed);
    };
    code(QStringLiteral("sr"), at(SystemShortNames, id.System), SystemFromText, id.System);
    code(QStringLiteral("edtPor"), at(RoofRockShortNames, id.RoofRocks), RoofRocksFromText,
         id.RoofRocks);
    code(QStringLiteral("uk"), at(RoofControlShortNames, id.RoofControl), RoofControlFromText,
         id.RoofControl);
    code(QStringLiteral("mpv"), gatePlaceText(id.GatePlace), GatePlaceFromText, id.GatePlace);
}

void TOzMainForm::ConfigToForm() {
    const TOzConfig& c = ozd().OzConfig;
    const bool showing = m_showing;
    m_showing = true;
    setText(QStringLiteral("edtObjed_"), c.Association);
    setText(QStringLiteral("edtObjekt"), c.Mine);
    setText(QStringLiteral("edtTown"), c.Town);
    setText(QStringLiteral("edtGling"), c.ChiefEngineer);
    setText(QStringLiteral("edtNachwtb"), c.SectionChief);
    setText(QStringLiteral("edtRegnom"), c.RegNo);
    setText(QStringLiteral("edtDatras"), c.CalcDate);
    if (!m_heldTexts) {
        m_filling = true;
        cbBas->setCurrentIndex(c.Basin < kBasinItems.size() ? c.Basin : 0);
        m_filling = false;
    }
    // A field left empty shows empty again, as it was left.
    for (const TCodeField& f : kCodeFields)
        setText(QString::fromLatin1(f.name), codeShown(f, c));
    ShowMethod();
    setText(QStringLiteral("FormX"), c.FormulaX);
    setText(QStringLiteral("NameSh"), c.MineName);
    setText(QStringLiteral("NomerSkv"), c.BoreholeNo);
    setText(QStringLiteral("edtH0"), h0Text());
    m_showing = showing;
}

void TOzMainForm::FormToConfig(TOzConfig& c) {
    c.Association = cut(text(QStringLiteral("edtObjed_")).trimmed(), kOzWidthConfigText);
    c.Mine = cut(text(QStringLiteral("edtObjekt")).trimmed(), kOzWidthConfigText);
    c.Town = cut(text(QStringLiteral("edtTown")).trimmed(), kOzWidthConfigText);
    c.ChiefEngineer = cut(text(QStringLiteral("edtGling")).trimmed(), kOzWidthPerson);
    c.SectionChief = cut(text(QStringLiteral("edtNachwtb")).trimmed(), kOzWidthPerson);
    c.RegNo = cut(text(QStringLiteral("edtRegnom")).trimmed(), kOzWidthRegNo);
    c.CalcDate = cut(text(QStringLiteral("edtDatras")).trimmed(), kOzWidthCalcDate);
    c.Basin = uint8_t(std::max(0, cbBas->currentIndex()));
    // A code outside its list is no value: the header keeps the one it has.
    auto admitted = [this](const QString& name) {
        return OzEditError(name, QString(), text(name)).isEmpty();
    };
    // One left empty is empty in the header too (and so in the file), and
    // the run asks for it; it never stands for the value it had before.
    auto empty = [this, &c](const QString& name, const char* field) {
        const bool none = TrimText(text(name)).isEmpty();
        OzSetConfigNumberEmpty(c, QLatin1String(field), none);
        return none;
    };
    if (!empty(QStringLiteral("pei"), "Units") && admitted(QStringLiteral("pei")))
        SetOzUnits(c, inum(text(QStringLiteral("pei"))));
    if (!empty(QStringLiteral("pri"), "GasBasis") && admitted(QStringLiteral("pri")))
        c.GasBasis = GasBasisFromText(UpperCaseText(text(QStringLiteral("pri")).trimmed()));
    if (!empty(QStringLiteral("Prp"), "SuiteFlag") && admitted(QStringLiteral("Prp")))
        c.SuiteFlag = inum(text(QStringLiteral("Prp")));
    if (!empty(QStringLiteral("OgrNagr"), "LoadLimitMode") && admitted(QStringLiteral("OgrNagr")))
        c.LoadLimitMode = TextToByteDef(text(QStringLiteral("OgrNagr")));
    // A formula typed in place of the mine's gives the mine up: the run
    // takes the formula typed, not the preset's.
    const QString formula = text(QStringLiteral("FormX")).trimmed();
    if (!c.MineName.isEmpty() && formula != c.FormulaX.trimmed()) {
        c.MineName.clear();
        setText(QStringLiteral("NameSh"), QString());
    }
    c.FormulaX = formula;
}

void TOzMainForm::SuiteToGrid(int faceIndex) {
    const TOzCoalface* face = faceAt(faceIndex);
    if (!face)
        return;
    const TOzSvita& suite = face->Suite;
    if (suite.Count <= 0) {
        UI_ClearGrid(tblSw);
        return;
    }
    const int count = std::min(suite.Count, kOzMaxSeams);
    SwGrid->SetRowCount(count + 2);
    for (int i = 0; i < count; ++i) {
        const TOzPlastID& s = suite.Plast[size_t(i)].ID;
        const int row = 2 + i;
        // A number the file held as a text that is no whole number shows
        // as the file has it, so that the run names it as it stands.
        // One left empty stays empty.
        QString number = OzSeamNumberEmpty(s, &s.Number) ? QString() : QString::number(s.Number);
        for (const TOzUnreadNumber& u : face->UnreadNumbers)
            if (u.Seam == i && u.Field == QLatin1String("Number"))
                number = u.Text;
        SwGrid->SetCells(0, row, number);
        SwGrid->SetCells(1, row, s.Name);
        for (int c = 2; c <= 15; ++c) {
            if (auto f = seamField(c))
                // Every digit typed; a cell left empty stays empty.
                SwGrid->SetCells(c, row,
                                 OzSeamNumberEmpty(s, &(s.*f)) ? QString() : typedPic(s.*f, 2));
            else if (c == 10 || c == 13)
                SwGrid->SetCells(c, row, QString());
        }
    }
}

void TOzMainForm::GridRowToSeam(int seamIndex, TOzPlastID& seam) {
    const int row = SwGrid->FixedRows() + seamIndex;
    seam.Number = inum(SwGrid->Cells(0, row));
    OzSetSeamNumberEmpty(seam, &seam.Number, TrimText(SwGrid->Cells(0, row)).isEmpty());
    seam.Name = SwGrid->Cells(1, row);
    for (int c = 2; c <= 15; ++c)
        if (auto f = seamField(c)) {
            seam.*f = num(SwGrid->Cells(c, row));
            OzSetSeamNumberEmpty(seam, &(seam.*f), TrimText(SwGrid->Cells(c, row)).isEmpty());
        }
    seam.X = XdafToXgm(seam.Az, seam.W, seam.Xg);
    if (seam.Vg > 90)
        seam.Vg = seam.Vg / 30.0;
}

void TOzMainForm::GridToSuite() {
    TOzCoalface* face = faceAt(SelectedFace());
    if (!face)
        return;
    TOzSvita& suite = face->Suite;
    suite.Count = 0;
    // Rows left empty at the end (a grid without seams keeps one, a seam
    // added and not typed another) hold no seam.
    int rows = SwGrid->RowCount() - SwGrid->FixedRows();
    while (rows > 0 && blankSwRow(SwGrid->FixedRows() + rows - 1))
        --rows;
    const int taken = std::min(rows, kOzMaxSeams);
    for (int r = 0; r < taken; ++r) {
        GridRowToSeam(r, suite.Plast[size_t(r)].ID);
        suite.Count += 1;
    }
    if (rows > kOzMaxSeams)
        AddWarning(QStringLiteral("В свите больше %1 пластов; приняты первые %1.").arg(kOzMaxSeams),
                   0);
}

void TOzMainForm::OrderGridToSuite() {
    TOzCoalface* face = faceAt(SelectedFace());
    if (!face)
        return;
    TOzSvita& suite = face->Suite;
    ClearSeamOrder(suite);
    const TAStringGrid& order = ozd().OrderGrid();
    int positive = 0;
    for (int r = 0; r < order.RowCount(); ++r)
        for (int c = 0; c < order.ColCount(); ++c) {
            const int v = inum(order.Cells(c, r));
            if (v > 0)
                ++positive;
            AppendSeamOrder(suite, v);
        }
    if (positive > kOzMaxOrder)
        AddWarning(QStringLiteral("В порядке разработки больше %1 номеров; приняты первые %1.")
                       .arg(kOzMaxOrder),
                   0);
}

int TOzMainForm::GetSeamRow() const {
    return SwGrid->Row() - SwGrid->FixedRows();
}

void TOzMainForm::ShowSeamDetail() {
    showSeamDetail(true);
}

void TOzMainForm::showSeamDetail(bool intoSuite) {
    // The grid holds the suite of the face on screen.
    const int face = m_shownFace;
    const int seam = GetSeamRow();
    auto show = [&](const TOzPlastID& s, bool empty) {
        setText(QStringLiteral("edtPlastNum"), empty ? QString() : QString::number(s.Number));
        setText(QStringLiteral("edtPlastName"), empty ? QString() : s.Name);
        setText(QStringLiteral("edtPlastHi"), typedPic(s.Hi, 2));
        setText(QStringLiteral("edtMp"), typedPic(s.Mp, 2));
        setText(QStringLiteral("edtMb1"), typedPic(s.Mb1, 2));
        setText(QStringLiteral("edtMb2"), typedPic(s.Mb2, 2));
        setText(QStringLiteral("edtX"), pic(s.X, 1));
        setText(QStringLiteral("edtXg_new"), typedPic(s.Xg, 1));
        setText(QStringLiteral("edtVg"), typedPic(s.Vg, 1));
        setText(QStringLiteral("edtW"), typedPic(s.W, 1));
        setText(QStringLiteral("edtAz"), typedPic(s.Az, 1));
        setText(QStringLiteral("edtUpp"), typedPic(s.Dip, 0));
        setText(QStringLiteral("edtGama"), typedPic(s.Gama, 2));
        setText(QStringLiteral("edtPlastPu"), typedPic(s.Pu, 1));
        setText(QStringLiteral("edtPlastTob"), typedPic(s.Tob, 1));
        const double xo = empty ? 0.0 : OzXoByBasin(ozd().OzConfig.Basin, s.Vg);
        setText(QStringLiteral("edtXog"), FloatToStrFixed(xo, 2));
        setText(QStringLiteral("edtXo"), FloatToStrFixed(XdafToXgm(s.Az, s.W, xo), 2));
        if (!empty) {
            // A cell the grid holds empty shows empty: a 0,00 would read as
            // a value the seam has.
            const int row = SwGrid->FixedRows() + seam;
            for (int c = 0; c < int(std::size(kSeamColumns)); ++c)
                if (kSeamColumns[c] && SwGrid->Cells(c, row).trimmed().isEmpty())
                    setText(QLatin1String(kSeamColumns[c]), QString());
            // Nor do the gas contents worked out from an empty figure.
            for (int c = 6; c <= 9; ++c)
                if (SwGrid->Cells(c, row).trimmed().isEmpty())
                    for (const char* derived : {"edtX", "edtXog", "edtXo"})
                        setText(QLatin1String(derived), QString());
        }
        m_seamDetailShown.clear();
        for (const char* c : kSeamColumns)
            if (c)
                m_seamDetailShown.insert(QLatin1String(c), text(QLatin1String(c)));
    };
    TOzCoalface* shown = faceAt(face);
    if (!shown || seam < 0 || seam >= kOzMaxSeams) {
        show(TOzPlastID{}, true);
        return;
    }
    if (!intoSuite) {
        TOzPlastID s;
        GridRowToSeam(seam, s);
        show(s, false);
        return;
    }
    TOzPlastID& s = shown->Suite.Plast[size_t(seam)].ID;
    GridRowToSeam(seam, s);
    show(s, false);
}

void TOzMainForm::CommitSeamDetail(const QString& name) {
    const int row = SwGrid->Row();
    if (row < SwGrid->FixedRows() || row >= SwGrid->RowCount())
        return;
    const auto* column = std::find_if(std::begin(kSeamColumns), std::end(kSeamColumns),
                                      [&](const char* c) { return c && name == QLatin1String(c); });
    QLineEdit* e = Edit(name);
    if (column == std::end(kSeamColumns) || !e)
        return;
    const int col = int(column - std::begin(kSeamColumns));
    const QString typed = e->text();
    // Left as the seam shows it (rounded, perhaps): the cell keeps its own
    // text and nothing is marked.
    if (typed == m_seamDetailShown.value(name))
        return;
    const QString why = seamCellError(col, typed);
    if (!why.isEmpty()) {
        // The seam keeps its value, and the face its results.
        ShowSeamDetail();
        OzShowMessage(why);
        e->setFocus();
        return;
    }
    SwGrid->SetCells(col, row, typed);
    ShowSeamDetail();
}

void TOzMainForm::ShowSchemeCode(int faceIndex) {
    const TOzCoalface* face = faceAt(faceIndex);
    if (!face) {
        for (int i = 1; i <= 6; ++i)
            setText(QStringLiteral("edtSP%1").arg(i), QStringLiteral(" "));
        return;
    }
    const TOzSchemeCode& code = face->SchemeCode;
    auto letter = [](QChar ch) { return ch.unicode() == 0 ? QString() : QString(ch); };
    setText(QStringLiteral("edtSP1"), at(SchemePos1Texts, code[0].unicode()));
    setText(QStringLiteral("edtSP2"), letter(code[1]));
    setText(QStringLiteral("edtSP3"), at(SchemePos3Texts, code[2].unicode()));
    setText(QStringLiteral("edtSP4"), letter(code[3]));
    setText(QStringLiteral("edtSP5"), letter(code[4]));
    setText(QStringLiteral("edtSP6"), at(SchemePos6Texts, code[5].unicode()));
}

void TOzMainForm::ShowWinningMeans(int faceIndex) {
    if (const TOzCoalface* face = faceAt(faceIndex))
        setText(QStringLiteral("edtSpv"), at(WinningShortNames, face->ID.Winning));
}

void TOzMainForm::ShowChamberPlace(int code) {
    setText(QStringLiteral("edtMsmk"), at(MixPlaceNames, code & 0x7F));
}

void TOzMainForm::ShowInflowPlace(int faceIndex) {
    if (const TOzCoalface* face = faceAt(faceIndex))
        setText(QStringLiteral("edtMprit"),
                face->ID.LeakPlace == 0 ? QStringLiteral("0") : QStringLiteral("1"));
}

void TOzMainForm::ShowMechanization(const TOzSrMex& mech) {
    setText(QStringLiteral("edtInstrumentName"), mech.Name);
    // The shown face's limits left empty show empty.
    const TOzCoalface* face = faceAt(m_shownFace);
    const bool own = face && &face->Mech == &mech;
    for (const TMechLimit& m : kMechLimits)
        setText(QString::fromLatin1(m.name), own && OzNumberEmpty(*face, &(mech.*(m.field)))
                                                 ? QString()
                                                 : typedPic(mech.*(m.field), 2));
    setText(QStringLiteral("edtInstrumentA_"), QString(mech.Shield));
    ShowMechWidth();
}

void TOzMainForm::ShowMechWidth() {
    const TOzCoalface* selected = faceAt(SelectedFace());
    if (!selected)
        return;
    const TOzCoalface& face = *selected;
    const double s = OzSozMin(0, nullptr, MinedThickness(face), face.Mech.Mmin, face.Mech.Mmax,
                              face.Mech.Smin, face.Mech.Smax);
    setText(QStringLiteral("edtInstrumentS"), FloatToStrFixed(s, 2));
}

void TOzMainForm::commitMechLimit(const QString& name, bool left) {
    TOzCoalface* face = faceAt(SelectedFace());
    QLineEdit* e = Edit(name);
    if (!face || !e)
        return;
    const auto m = std::find_if(std::begin(kMechLimits), std::end(kMechLimits),
                                [&](const TMechLimit& l) { return name == QLatin1String(l.name); });
    if (m == std::end(kMechLimits))
        return;
    double& limit = face->Mech.*(m->field);
    const QString caption = QString::fromUtf8(m->caption);
    // Empty counts as 0 (and is refused by name at the run); a text that is
    // no number, or a negative range, is refused where it is typed: once the
    // edit is left it shows again the limit the face keeps, so that the edit
    // and the face never differ.
    double v = 0;
    QString why;
    if (!ReadNumberField(caption, e->text(), TNumberRange::NotNegative(), v, why, true)) {
        if (left) {
            {
                const QSignalBlocker block(e);
                // Every digit the face holds: left as shown, it gives back
                // the same limit.
                e->setText(OzNumberEmpty(*face, &limit) ? QString() : typedPic(limit, 2));
            }
            OzShowMessage(why);
            e->setFocus();
        }
        return;
    }
    // Left as it stands (the same figure, or empty as the face holds it):
    // nothing changed.
    const bool empty = TrimText(e->text()).isEmpty();
    if (empty ? OzNumberEmpty(*face, &limit) : v == limit && !OzNumberEmpty(*face, &limit))
        return;
    limit = v;
    // Left empty it stays empty, in the file too, and the run asks for it.
    OzForgetUnreadNumber(*face, &limit);
    OzSetNumberEmpty(*face, &limit, empty);
    ShowMechWidth();
    ID_Modified();
}

void TOzMainForm::ShowFan(const TVentilator& fan) {
    const QScopedValueRollback showing(m_showing, true);
    setText(QStringLiteral("TypGazUst"), fan.FanType);
    const auto values = fanNumbers(fan);
    // The shown face's figures left empty show empty.
    const TOzCoalface* face = faceAt(m_shownFace);
    const bool own = face && &face->ID.Fan == &fan;
    const auto places = fanPlaces(fan);
    // Coefficients the points give are the fit's: they take no typing.
    // Without a curve through the points they are typed as the fan has them.
    TVentilator probe = fan;
    const bool fitted = FitPumpCurve(probe);
    // The points as typed, every digit; the curve's coefficients, fitted
    // through them, to their field's decimals, and every digit where they
    // are typed, so that an edit left as shown gives back the fan's figure.
    for (size_t i = 0; i < std::size(kFanEdits); ++i) {
        const QString name = QString::fromLatin1(kFanEdits[i]);
        if (own && OzNumberEmpty(*face, places[i]))
            setText(name, QString());
        else
            setText(name, i < kFanFirstCoefficient || !fitted
                              ? typedPic(values[i], kFanDecimals[i])
                              : FloatToStrFixed(values[i], kFanDecimals[i]));
    }
    for (size_t i = kFanFirstCoefficient; i < std::size(kFanEdits); ++i)
        if (QLineEdit* e = Edit(QString::fromLatin1(kFanEdits[i]))) {
            e->setReadOnly(fitted);
            // Grey, as the window's other figures that take no typing.
            e->setStyleSheet(fitted ? QStringLiteral("background: #D4D0C8;") : QString());
            e->setToolTip(fitted ? QStringLiteral("Вычисляется по трем точкам характеристики")
                                 : QString());
        }
}

void TOzMainForm::connectFanEdits() {
    QStringList names{QStringLiteral("TypGazUst")};
    for (const char* n : kFanEdits)
        names << QString::fromLatin1(n);
    for (const QString& n : std::as_const(names))
        if (QLineEdit* e = Edit(n)) {
            m_leaveChecks.insert(e, [this, e] { return takeFanEdit(e); });
            connect(e, &QLineEdit::editingFinished, this, [this, e] { takeFanEdit(e); });
        }
}

bool TOzMainForm::takeFanEdit(QLineEdit* e) {
    TOzCoalface* face = faceAt(m_shownFace);
    if (!face || m_showing)
        return true;
    TVentilator& fan = face->ID.Fan;
    if (e->objectName() == QLatin1String("TypGazUst")) {
        const QString type = e->text().trimmed();
        if (type != fan.FanType) {
            fan.FanType = type;
            ID_Modified();
        }
        return true;
    }
    const auto* at = std::find_if(std::begin(kFanEdits), std::end(kFanEdits), [&](const char* n) {
        return e->objectName() == QLatin1String(n);
    });
    const TOzField* field = OzField(e->objectName());
    if (at == std::end(kFanEdits) || !field || e->isReadOnly())
        return true;
    const size_t i = size_t(at - std::begin(kFanEdits));
    double* place = fanPlaces(fan)[i];
    const QString typed = e->text();
    const QString why = OzFieldTextError(*field, typed, true);
    if (!why.isEmpty()) {
        // Refused: the face keeps its figure, and the edit shows it again.
        ShowFan(fan);
        OzShowMessage(why);
        e->setFocus();
        return false;
    }
    const bool empty = TrimText(typed).isEmpty();
    double v = 0;
    if (!empty)
        TryTextToFloat(TrimText(typed), v);
    if (v == *place && empty == OzNumberEmpty(*face, place))
        return true;
    *place = v;
    OzForgetUnreadNumber(*face, place);
    OzSetNumberEmpty(*face, place, empty);
    // A point typed moves the curve; a fan whose points give none keeps the
    // coefficients typed.
    if (i >= kFanFirstPoint && i < kFanFirstCoefficient)
        FitPumpCurve(fan);
    ShowFan(fan);
    ID_Modified();
    return true;
}

void TOzMainForm::RecalcFanCoefficients() {
    TOzCoalface* face = faceAt(SelectedFace());
    if (!face)
        return;
    // The flows and pressures as typed; one that is no number, or negative,
    // is named and nothing changes (an empty one counts as 0: a curve through
    // two points).
    static const char* const kCaptions[] = {"Qmin",
                                            "Qmax",
                                            "Точка 1: Q, м3/с",
                                            "Точка 2: Q, м3/с",
                                            "Точка 3: Q, м3/с",
                                            "Точка 1: H, даПа",
                                            "Точка 2: H, даПа",
                                            "Точка 3: H, даПа"};
    double typed[8] = {};
    for (int i = 0; i < 8; ++i) {
        const QString name = QString::fromLatin1(kFanEdits[i]);
        QString why;
        if (!ReadNumberField(QString::fromUtf8(kCaptions[i]), text(name),
                             TNumberRange::NotNegative(), typed[i], why, true)) {
            OzShowMessage(why);
            if (QLineEdit* e = Edit(name))
                e->setFocus();
            return;
        }
    }
    TVentilator& fan = face->ID.Fan;
    fan.FanType = text(QStringLiteral("TypGazUst")).trimmed();
    const auto fields = fanPlaces(fan);
    for (size_t i = 0; i < kFanFirstCoefficient; ++i) {
        *fields[i] = typed[i];
        OzForgetUnreadNumber(*face, fields[i]);
        OzSetNumberEmpty(*face, fields[i],
                         TrimText(text(QString::fromLatin1(kFanEdits[i]))).isEmpty());
    }
    FitPumpCurve(fan);
    ShowFan(fan);
    ID_Modified();
}

void TOzMainForm::showFanGraph() {
    if (!TakeEditInProgress())
        return;
    const TOzCoalface* selected = faceAt(SelectedFace());
    if (!selected)
        return;
    const TOzCoalface face = *selected;
    QVector<QPoint> points;
    for (int i = 0; i < 3; ++i) {
        const double q = num(text(QStringLiteral("edtVenQ%1").arg(i + 1)));
        const double h = num(text(QStringLiteral("edtVenH%1").arg(i + 1)));
        points << QPoint(int(std::lround(q)), int(std::lround(h)));
    }
    // The graph stays open beside the window and keeps its place in the
    // settings when it is closed, however much later: their object lives as
    // long as the module.
    static const std::unique_ptr<TAbstractSettings> settings(
        Settings_CreateRegistrySafe(kOzSettingsRoot));
    ShowFanCurveGraph(text(QStringLiteral("TypGazUst")), text(QStringLiteral("TypGazUst")), points,
                      0, 0, settings.get(), face.Res.GasUnitH, face.Res.GasUnitQ,
                      num(text(QStringLiteral("edtVenC"))), num(text(QStringLiteral("edtVenB"))),
                      num(text(QStringLiteral("edtVenA"))));
}

void TOzMainForm::ShowMethod() {
    const int method = ozd().OzConfig.Method;
    setText(QStringLiteral("edtMetod"), at(MethodNames, method));
    const bool enabled = method != 5;
    const char* const names[] = {"lblResIpov", "lblResIpovz", "edtResIpov", "edtResIpovz",
                                 "lblResIou",  "lblResIou1",  "lblResIou2", "edtResIou",
                                 "edtResIou1", "edtResIou2",  "lblR_qvoz11", "R_qvoz11",
                                 "lblResIpu",  "edtResIpu",   "lblResInsl", "edtResInsl"};
    for (const char* n : names)
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(n)))
            w->setEnabled(enabled);
}

void TOzMainForm::SetBasinControls(int basin) {
    const bool a2 = !(basin == 1 || basin == 2 || basin == 5);
    if (lblA2)
        lblA2->setVisible(a2);
    if (QLineEdit* e = Edit(QStringLiteral("a2")))
        e->setVisible(a2);
    Panel16->setVisible(basin == 3);
}

void TOzMainForm::basinChanged(int index) {
    const int previous = ozd().OzConfig.Basin;
    ozd().OzConfig.Basin = uint8_t(std::max(0, index));
    if (previous == index)
        return;
    SetBasinControls(index);
    // The basin's tables are those of every face's calculation.
    InputChanged(true);
}

void TOzMainForm::commitNomerSkv() {
    const QString t = text(QStringLiteral("NomerSkv"));
    if (t != ozd().OzConfig.BoreholeNo)
        ozd().OzConfig.BoreholeNo = cut(t, kOzWidthConfigText);
}

void TOzMainForm::commitH0() {
    TOzConfig& c = ozd().OzConfig;
    const double v = num(text(QStringLiteral("edtH0")));
    const bool empty = TrimText(text(QStringLiteral("edtH0"))).isEmpty();
    if (v != c.H0 || empty != OzConfigNumberEmpty(c, QStringLiteral("H0"))) {
        c.H0 = v;
        OzSetConfigNumberEmpty(c, QStringLiteral("H0"), empty);
        InputChanged(true);
    }
}

QString TOzMainForm::h0Text() const {
    const TOzConfig& c = ozd().OzConfig;
    return OzConfigNumberEmpty(c, QStringLiteral("H0")) ? QString() : typedPic(c.H0, 2);
}

void TOzMainForm::ShowFaceProperties() {
    if (const TOzCoalface* face = faceAt(m_shownFace))
        ShowOzFaceProperties(PropertyBox, *face);
}

void TOzMainForm::ShowOzPreparationTime() {
    if (const TOzCoalface* face = faceAt(SelectedFace()))
        ShowOzFacePreparationTime(PropertyBox, *face);
}

void TOzMainForm::connectNumberChecks() {
    // A typed text the field does not admit (no number, a negative length,
    // a code outside its list) is said where it is typed; the edit gets back
    // the value it stands for, so the calculation never takes it as 0. A
    // number typed replaces a text of the file that was no number.
    using Place = std::function<const void*(const TOzCoalface&)>;
    auto watch = [this](const char* name, const char* caption, std::function<QString()> held,
                        Place place) {
        QLineEdit* e = Edit(QString::fromLatin1(name));
        if (!e)
            return;
        const QString title = QString::fromUtf8(caption);
        m_numberEditTexts.insert(e, QString());
        e->installEventFilter(this);
        auto check = [this, e, title, held, place] {
            const QString typed = e->text();
            const QString error = OzEditError(e->objectName(), title, typed, true);
            if (error.isEmpty()) {
                takeLeftEdit(e);
                TOzCoalface* face = faceAt(m_shownFace);
                if (face && place && e->isModified())
                    OzForgetUnreadNumber(*face, place(*face));
                return true;
            }
            {
                const QSignalBlocker block(e);
                e->setText(held());
            }
            restoreRefused(e);
            OzShowMessage(error);
            e->setFocus();
            return false;
        };
        m_leaveChecks.insert(e, check);
        connect(e, &QLineEdit::editingFinished, this, check);
    };
    auto watchTable = [&](const auto& table) {
        for (const TNumField& f : table)
            watch(
                f.name, f.caption,
                [this, f] {
                    const TOzCoalface* face = faceAt(m_shownFace);
                    return face ? pic(face->ID.*(f.field), f.dec) : QString();
                },
                [f](const TOzCoalface& face) -> const void* { return &(face.ID.*(f.field)); });
    };
    watchTable(kTechNums);
    watchTable(kExtraNums);
    watchTable(kShieldNums);
    watchTable(kIsoNums);
    for (const TAnalogField& f : kAnalogNums)
        watch(
            f.name, f.caption,
            [this, f] {
                const TOzCoalface* face = faceAt(m_shownFace);
                return face ? pic(face->*(f.field), f.dec) : QString();
            },
            [f](const TOzCoalface& face) -> const void* { return &(face.*(f.field)); });
    for (const TIntField& f : kCheckedInts)
        watch(
            f.name, f.caption,
            [this, f] {
                const TOzCoalface* face = faceAt(m_shownFace);
                return face ? QString::number(face->ID.*(f.field)) : QString();
            },
            [f](const TOzCoalface& face) -> const void* { return &(face.ID.*(f.field)); });
    // The coded fields of the data set's header: what the header holds
    // comes back.
    for (const TCodeField& f : kCodeFields)
        watch(
            f.name, f.caption,
            [f] { return codeShown(f, ozd().OzConfig); }, nullptr);
}

bool TOzMainForm::TakeEditInProgress() {
    if (PropertyBox && !PropertyBox->TakeEditInProgress())
        return false;
    QWidget* w = QApplication::focusWidget();
    if (!w || !isAncestorOf(w))
        return true;
    if (const auto check = m_leaveChecks.value(w))
        return check();
    // A cell of a grid being edited.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(tblSw),
                                    static_cast<QAbstractItemView*>(Tabl_Mpr)})
        if (view && view != w && view->isAncestorOf(w)) {
            emit view->itemDelegate()->commitData(w);
            return true;
        }
    // Any other edit takes what it holds as leaving it does.
    auto* e = qobject_cast<QLineEdit*>(w);
    if (e && !e->isReadOnly() && m_edits.value(e->objectName()) == e)
        emit e->editingFinished();
    return true;
}

QString TOzMainForm::InputPageOf(const QString& name) const {
    const QWidget* control = findChild<QWidget*>(name);
    for (int i = 0; control && i < PageIsxDan->count(); ++i)
        if (PageIsxDan->widget(i)->isAncestorOf(control))
            return PageIsxDan->tabText(i);
    return QString();
}

QStringList TOzMainForm::InputErrors(int index) const {
    QStringList errors;
    // The header's codes as the window holds them: a text outside the list
    // would be read as 0.
    for (const TCodeField& f : kCodeFields) {
        const QString name = QString::fromLatin1(f.name);
        const QString caption = QString::fromUtf8(f.caption);
        const QString error = TypedValueError(caption, text(name), OzEditRule(name));
        if (!error.isEmpty())
            errors << OzCaptionOnPageText(error, caption, InputPageOf(name));
    }
    const TOzCoalface* face = faceAt(index);
    if (!face)
        return errors;
    auto add = [&](const QString& error) {
        if (!error.isEmpty())
            errors << error;
    };
    // The face's numbers as the face holds them (typed, or read from a
    // file): each within its range.
    // A row held empty (empty in the file read) is asked for as a row
    // never filled.
    for (int row = 0; row < ozrCount; ++row)
        if (const TOzField* f = OzFacePropertyField(row))
            add(f->Empty == TOzEmpty::Refused && OzFacePropertyEmpty(row, *face)
                    ? OzFieldNeededText(f->Name)
                    : OzFieldValueError(*f, OzFacePropertyValue(row, *face)));
    auto field = [&](const char* name, const char* caption, double v) {
        const QString n = QString::fromLatin1(name);
        const TOzField* f = OzField(n);
        // An emptied edit would be read as 0, a layer outside its list as
        // another: what was typed is judged.
        if (!f)
            add(OzCaptionOnPageText(
                TypedValueError(QString::fromUtf8(caption), text(n), OzEditRule(n)),
                QString::fromUtf8(caption), InputPageOf(n)));
        else if (f->Empty == TOzEmpty::Refused && TrimText(text(n)).isEmpty())
            add(OzFieldNeededText(n));
        else
            add(OzFieldValueError(*f, v));
    };
    auto table = [&](const auto& fields) {
        for (const TNumField& f : fields)
            field(f.name, f.caption, face->ID.*(f.field));
    };
    table(kTechNums);
    table(kExtraNums);
    table(kShieldNums);
    table(kIsoNums);
    for (const TAnalogField& f : kAnalogNums)
        field(f.name, f.caption, face->*(f.field));
    for (const TIntField& f : kCheckedInts)
        field(f.name, f.caption, face->ID.*(f.field));
    // The gas-suction unit's curve as the face holds it: a file may hold any
    // number there.
    const auto fan = fanNumbers(face->ID.Fan);
    for (size_t i = 0; i < fan.size(); ++i)
        if (const TOzField* f = OzField(QString::fromLatin1(kFanEdits[i])))
            add(OzFieldValueError(*f, fan[i]));
    // The fresh air must hold less methane than the air may leave with (an
    // allowed concentration of 0 stands for 1 %).
    const double allowed = face->ID.C == 0.0 ? 1.0 : face->ID.C;
    if (errors.isEmpty() && allowed - face->ID.Co <= 0.0)
        add(OzAllowedConcentrationText(allowed, face->ID.Co));
    // The mechanisation's ranges give the face's least section.
    for (const TMechLimit& m : kMechLimits) {
        const QString n = QString::fromLatin1(m.name);
        add(TrimText(text(n)).isEmpty()
                ? OzFieldNeededText(n)
                : OzFieldOnPageText(*OzField(n), OzEditError(n, QString::fromUtf8(m.caption), text(n))));
    }
    add(OzFieldOnPageText(*OzField(QStringLiteral("edtH0")),
                          OzEditError(QStringLiteral("edtH0"), QString(), text(QStringLiteral("edtH0")))));
    // A field the run needs that holds 0 where 0 is no value, as an empty
    // one: one message of all that is missing.
    for (const QString& e : OzZeroFieldErrors(*face, ozd().OzConfig, ozd().OzConfig.Method))
        if (!errors.contains(e))
            errors << e;
    errors << SuiteInputErrors(*face);
    return errors;
}

bool TOzMainForm::blankSwRow(int row) const {
    for (int c = 0; c < SwGrid->ColCount(); ++c)
        if (!TrimText(SwGrid->Cells(c, row)).isEmpty())
            return false;
    return true;
}

QStringList TOzMainForm::SuiteInputErrors(const TOzCoalface& face) const {
    QStringList errors;
    const bool suite = inum(text(QStringLiteral("Prp"))) == 1;
    const TAStringGrid& order = ozd().OrderGrid();
    QList<int> worked;
    for (int r = 0; r < order.RowCount(); ++r)
        for (int c = 0; c < order.ColCount(); ++c) {
            const QString cell = order.Cells(c, r);
            if (const QString why = OzFieldTextError(OzOrderField(), cell); !why.isEmpty())
                errors << why;
            else if (!TrimText(cell).isEmpty())
                worked << inum(cell);
        }
    // A seam's figures where the calculation reads them: every seam's with
    // the suite, the face's own seam's without it; a cell typed is checked
    // wherever it stands.
    static const QStringList kEverySeam = {"seam:Number", "seam:Hi", "seam:Mp", "seam:Xg",
                                           "seam:Vg",     "seam:W",  "seam:Az"};
    static const QStringList kWorkedSeam = {"seam:Number", "seam:Mp",  "seam:Mb1", "seam:Xg",
                                            "seam:Vg",     "seam:W",   "seam:Az",  "seam:Gama",
                                            "seam:Dip"};
    const int first = SwGrid->FixedRows();
    int last = SwGrid->RowCount() - 1;
    while (last >= first && blankSwRow(last))
        --last;
    for (int row = first; row <= last; ++row) {
        const int number = inum(SwGrid->Cells(0, row));
        const bool own = number == face.ID.SeamNo;
        const bool mined = own || (suite && worked.contains(number));
        QString where = TrimText(SwGrid->Cells(1, row));
        if (where.isEmpty())
            where = TrimText(SwGrid->Cells(0, row));
        where = QStringLiteral("Страница \"Свита\", строка %1").arg(row - first + 1) +
                (where.isEmpty() ? QString() : QStringLiteral(" (пласт \"%1\")").arg(where)) +
                QStringLiteral(": ");
        for (int col = 0; col < SwGrid->ColCount(); ++col) {
            const TOzField* f = OzSeamColumnField(col);
            if (!f)
                continue;
            const bool needed = (suite && kEverySeam.contains(f->Name)) ||
                                (mined && kWorkedSeam.contains(f->Name));
            const QString cell = SwGrid->Cells(col, row);
            double value = 0;
            if (const QString why = OzFieldTextError(*f, cell, !needed); !why.isEmpty())
                errors << where + why;
            else if (needed && f->ZeroIsNone && !TrimText(cell).isEmpty() &&
                     OzFieldNumber(*f, cell, value) && value == 0.0)
                // A 0 where 0 is no value (a coal of no density) is asked for
                // as an empty cell is.
                errors << where + OzFieldNeededText(f->Name);
        }
    }
    return errors;
}

bool TOzMainForm::facePropertyChanged(int row, const QString& value) {
    bool ok = true;
    if (TOzCoalface* face = faceAt(SelectedFace())) {
        // A negative length is refused as a text that is no number is: the
        // face keeps its value and the row its focus.
        const TOzField* field = OzFacePropertyField(row);
        const bool empty = TrimText(value).isEmpty();
        QString refused = field ? OzFieldTextError(*field, value, true) : QString();
        if (field && empty && field->Empty == TOzEmpty::Refused)
            refused = OzFieldTextError(*field, value);
        if (!refused.isEmpty()) {
            // Refused, nothing changed: the face keeps its value and results.
            OzShowMessage(refused);
            return false;
        }
        // An emptied row where empty means none, or the default, holds 0.
        const TOzPropertyEffect effect = ReadOzFaceProperty(
            row, field && empty ? QStringLiteral("0") : value, *face, ok);
        // It stays empty, in the file too, as it was typed.
        if (field && empty)
            SetOzFacePropertyEmpty(row, *face, true);
        if (!ok)
            OzShowMessage(BadNumberText(OzFacePropertyCaption(row), value));
        if (effect == TOzPropertyEffect::RefreshList) {
            RefreshFaceList();
        } else if (effect == TOzPropertyEffect::PreparationTime) {
            ShowOzPreparationTime();
        }
    }
    ID_Modified();
    return ok;
}

void TOzMainForm::ApplyBigFont(bool flag) {
    PropertyBox->SetLargeRows(flag);
}

bool TOzMainForm::BigFont() const {
    return PropertyBox->GetLargeRows();
}

// ============================================================== results

namespace {

QString flowText(double v) {
    return ozd().OzConfig.Units != 0 ? pic(v, 0) : pic(v, 2);
}
double unitValue(double v) {
    return ozd().OzConfig.Units != 0 ? v : v / 60.0;
}

} // namespace

void TOzMainForm::ShowFlowUnitCaptions() {
    // Every caption names the unit of the numbers under it: the unit chosen,
    // also for the gas-suction air, which is held in m3/s and shown in it.
    const QString unit = ozd().OzConfig.Units != 0 ? QStringLiteral("м3/мин") : QStringLiteral("м3/с");
    const std::pair<const char*, const char*> captions[] = {
        {"Label86", "Расчетный расход воздуха, "},
        {"Label66", "Требуемый расход воздуха, "},
        {"lblResQvozMax", "Максим.возможный расход воздуха в забое, "},
        {"lblR_qvr", "Расход воздуха, "},
        {"lblResQsmk", "Расход воздуха в смесительной камере, "},
        {"lblResQdopprit", "Дополнительные притечки, "}};
    for (const auto& [name, caption] : captions)
        if (auto* l = findChild<QLabel*>(QString::fromLatin1(name)))
            l->setText(QString::fromUtf8(caption) + unit);
}

void TOzMainForm::ShowResults(const TOzCoalface& face) {
    const TOzRes& r = face.Res;
    const bool perMinute = ozd().OzConfig.Units != 0;
    // A result the face does not hold (not calculated yet, its input changed
    // since, its run stopped, or a file that keeps only some) is shown as the
    // reports print it, never as a computed 0.
    auto show = [&](const char* name, double TOzRes::*field, const QString& text) {
        setText(QString::fromLatin1(name), !OzResultKnown(r, field) ? kOzNoResult : text);
    };
    auto flow = [&](const char* name, double TOzRes::*field) {
        show(name, field, flowText(r.*field));
    };
    auto unitFlow = [&](const char* name, double TOzRes::*field) {
        show(name, field, flowText(unitValue(r.*field)));
    };
    show("edtResVoz", &TOzRes::Voz, FloatToStrFixed(r.Voz, 2));
    ShowFlowUnitCaptions();
    show("edtResAgf", &TOzRes::ArGas, QString::number(roundEven(r.ArGas)));
    lblResAgf->setVisible(ozd().OzConfig.LoadLimitMode == 0);
    show("edtResAr", &TOzRes::Ar, QString::number(roundEven(r.Ar)));
    flow("edtResQin", &TOzRes::Qvx);
    flow("R_qvoz4", &TOzRes::QozDust);
    flow("R_qvoz5", &TOzRes::QozVmin);
    flow("R_hvr", &TOzRes::GasUnitH);
    unitFlow("edtResQoz", &TOzRes::Qoz);
    unitFlow("edtResQdop", &TOzRes::Qdop);
    unitFlow("edtResQvozMax", &TOzRes::QozMax);
    unitFlow("edtResQvu", &TOzRes::Quch);
    show("R_qvr", &TOzRes::GasUnitQ, flowText(perMinute ? r.GasUnitQ * 60.0 : r.GasUnitQ));
    unitFlow("edtResQsmk", &TOzRes::Qsmk);
    unitFlow("R_qvoz11", &TOzRes::QozAccum);
    unitFlow("edtResQvp", &TOzRes::Qvp);
    unitFlow("R_qvoz1", &TOzRes::QozCH4);
    unitFlow("R_qvoz2", &TOzRes::QozBlast);
    unitFlow("R_qvoz3", &TOzRes::QozPeople);
    flow("edtResQdopprit", &TOzRes::Qdopprit);
    setText(QStringLiteral("R_TypGazUst"), OzGasUnitKnown(r) ? r.GasUnitName : kOzNoResult);
    show("edtResX", &TOzRes::X, pic(r.X, 2));
    show("edtResXg", &TOzRes::Xdaf, pic(r.Xdaf, 2));
    show("edtResXo", &TOzRes::Xo, pic(r.Xo, 2));
    show("edtResXc", &TOzRes::Xc, pic(r.Xc, 2));
    const std::pair<const char*, double TOzRes::*> flows[] = {
        {"edtResIozpl", &TOzRes::Ipl},      {"edtResIdeg_pl", &TOzRes::IdegPl},
        {"edtResIpov", &TOzRes::Ipov},      {"edtResIpovz", &TOzRes::Iop},
        {"edtResIou", &TOzRes::Iou},        {"edtResIou1", &TOzRes::Iou1},
        {"edtResIou2", &TOzRes::Iou2},      {"edtResIvp", &TOzRes::Ivp},
        {"edtResIdeg_vp", &TOzRes::IvpDeg}, {"edtResIpu", &TOzRes::Iep},
        {"edtResInsl", &TOzRes::Insl},      {"edtResIsp", &TOzRes::Isp},
        {"edtResIdeg_sp", &TOzRes::IdegSp}, {"edtResIpor", &TOzRes::Ipor},
        {"edtResIoz", &TOzRes::Ioz},        {"edtResIvu", &TOzRes::Iuch},
        {"edtResIdeg", &TOzRes::Ideg},      {"edtResIdeg_nsl", &TOzRes::IdegNsl}};
    for (const auto& [n, field] : flows)
        show(n, field, FloatToStrFixed(r.*field, 2));
    show("R_knoz", &TOzRes::KnFace, FloatToStrFixed(r.KnFace, 2));
    show("R_knvu", &TOzRes::KnSection, FloatToStrFixed(r.KnSection, 2));
    showCauses(&face);
}

void TOzMainForm::showCauses(const TOzCoalface* face) {
    if (!lblResCauses)
        return;
    const QStringList causes = face ? OzResultCauses(ozd().OzConfig.Method, *face) : QStringList();
    lblResCauses->setText(causes.join(QLatin1Char('\n')));
    lblResCauses->setVisible(!causes.isEmpty());
}

void TOzMainForm::ClearResults() {
    if (!Label86)
        return;
    ShowFlowUnitCaptions();
    // No result until the face is calculated: "-" as a result a file does
    // not keep, never a 0 that reads as a computed figure.
    for (const char* n :
         {"edtResVoz",     "edtResAgf",      "edtResAr",       "R_hvr",         "edtResQoz",      "edtResQdop",
          "edtResQvu",     "edtResQin",      "R_qvoz1",       "R_qvoz11",       "R_qvoz2",
          "R_qvoz3",       "R_qvoz4",        "R_qvoz5",       "R_qvr",          "edtResQvp",
          "R_knoz",        "R_knvu",         "edtResX",       "edtResXg",       "edtResXo",
          "edtResXc",      "edtResQvozMax",  "edtResQsmk",    "edtResQdopprit", "edtResIozpl",
          "edtResIdeg_pl", "edtResIpov",     "edtResIpovz",   "edtResIou",      "edtResIou1",
          "edtResIou2",    "edtResIvp",      "edtResIdeg_vp", "edtResIpu",      "edtResInsl",
          "edtResIsp",     "edtResIdeg_sp",  "edtResIpor",    "edtResIoz",      "edtResIvu",
          "edtResIdeg",    "edtResIdeg_nsl", "R_TypGazUst"})
        setText(QString::fromLatin1(n), kOzNoResult);
    showCauses(nullptr);
}

void TOzMainForm::BuildSuiteText(QStringList& lines) const {
    lines.clear();
    lines << QStringLiteral("    ОПИСАНИЕ  СВИТЫ  ПЛАСТОВ  ")
          << QStringLiteral("----------------------------------------------------------------------------")
          << QStringLiteral("!Ном!  Наименование  !Расст.! Мощность пласта, м !Природ-!Выход!Влаж-!Золь-!")
          << QStringLiteral("!пл.!     пласта     !  от  !--------------------! ная   !лету-!ность!ность!")
          << QStringLiteral("!   !                ! верх-! сум- !выним.!выним.!метано-! чих,!     !     !")
          << QStringLiteral("!   !                ! него !марная! или  !2 слоя! обиль-!  %  !  %  !  %  !")
          << QStringLiteral("!   !                !      !      !1 слоя!      ! ность !     !     !     !")
          << QStringLiteral("!   !                !      !      !      !      ! Хг(Х) !     !     !     !")
          << QStringLiteral("!---!----------------!------!------!------!------!-------!-----!-----!-----!");
    if (SwGrid->RowCount() <= 2)
        return;
    const int widths[] = {6, 7, 7, 7, 8, 7, 6, 6};
    for (int r = 2; r < SwGrid->RowCount(); ++r) {
        // The empty row of a grid without seams is no seam.
        bool empty = true;
        for (int c = 0; c <= 9 && empty; ++c)
            empty = SwGrid->Cells(c, r).trimmed().isEmpty();
        if (empty)
            continue;
        QString line = QStringLiteral("!") + SwGrid->Cells(0, r).rightJustified(3) +
                       QLatin1Char(' ') + SwGrid->Cells(1, r).leftJustified(16);
        for (int c = 2; c <= 9; ++c)
            line += SwGrid->Cells(c, r).rightJustified(widths[c - 2]);
        line += QLatin1Char('!');
        lines << line;
    }
}

void TOzMainForm::ShowReport(const QString& t) {
    TReportForm report(this);
    report.Editor->clear();
    report.Editor->setPlainText(t);
    report.Editor->setFont(MemoSw->font());
    report.Editor->document()->setModified(false);
    // Saved beside the face file it reports on.
    if (!ozd().OzFileName.isEmpty())
        report.ReportEditor->DefaultFolder = QFileInfo(ozd().OzFileName).absolutePath();
    // As wide as its longest line, a page of text high, beside this window
    // rather than over its menu.
    report.FitToText(this);
    report.exec();
}

bool TOzMainForm::TextReportCommand(TOzTextReport kind) {
    // The reports print what the window shows, typed input included.
    if (!TakeEditInProgress())
        return false;
    CommitShownFace();
    QString t;
    if (!BuildOzTextReport(ozd(), SelectedFace(), kind, t))
        return false;
    ShowReport(t);
    return true;
}

bool TOzMainForm::WordReportCommand(TOzWordReport kind) {
    if (!TakeEditInProgress())
        return false;
    CommitShownFace();
    const TReportUi ui = WindowReportUi(this, [](const QString& t) { OzShowMessage(t); });
    TUIWaitCursor wait;
    const int face = SelectedFace();
    switch (kind) {
    case TOzWordReport::SuiteInitialData: {
        QString table;
        BuildSuiteTable(table);
        return WordSuiteInitialData(table, ui);
    }
    case TOzWordReport::FaceInitialData:
        return WordFaceInitialData(ozd(), face, ui);
    case TOzWordReport::SatelliteResults:
        return WordSatelliteResults(ozd(), face, ui);
    case TOzWordReport::FaceResults:
        return WordFaceResults(ozd(), face, ui);
    }
    return false;
}

namespace {

TOzWorkbookDialogProc& workbookDialog() {
    static TOzWorkbookDialogProc proc;
    return proc;
}

} // namespace

void SetOzWorkbookDialogProc(TOzWorkbookDialogProc proc) {
    workbookDialog() = std::move(proc);
}

bool TOzMainForm::btnUlmarkImportClick() {
    const QString file =
        workbookDialog()
            ? workbookDialog()(this)
            : QFileDialog::getOpenFileName(this, QStringLiteral("Открыть"), GetDataDir(),
                                           QStringLiteral("Файл Excel с колонками(xls) (*.xls *.xlsx)"));
    if (file.isEmpty())
        return false;
    // The number as the edit shows it, also when the edit was not left.
    commitNomerSkv();
    bool imported = false;
    {
        TUIWaitCursor wait;
        const bool showing = m_showing;
        m_showing = true; // the grid's rows are marked below, once
        imported = CheckUlmarkBorehole(QFileInfo(file).absoluteFilePath(),
                                       ozd().OzConfig.BoreholeNo.trimmed(), *SwGrid,
                                       [](const QString& t) { OzShowMessage(t); });
        m_showing = showing;
    }
    if (!imported)
        return false;
    // The rows go into the suite record as typed rows do, and void the
    // results of the suite before.
    ID_Modified();
    ShowSeamDetail();
    return true;
}

// ============================================================== calculation

namespace {

// A face as the protocol's notes name it: its number and name, and its row
// of the list, which tells apart copies of one face.
QString faceLabel(int number, const QString& name, int index) {
    QString label = QStringLiteral("забоя № %1 \"%2\"").arg(number).arg(name.trimmed());
    if (index >= 0)
        label += QStringLiteral(" (строка %1 списка забоев)").arg(index + 1);
    return label;
}

} // namespace

void TOzMainForm::showNoFace() {
    // The last face deleted: neither its name, its suite, its results nor
    // its seam stay on screen as if a face were shown.
    const QScopedValueRollback showing(m_showing, true);
    lblCurrentName->clear();
    UI_ClearGrid(tblSw);
    ShowSchemeCode(-1);
    ClearResults();
    ShowAirLimit(TOzRes{});
    MemoSw->clear();
    ShowSeamDetail();
    showProtocolPanel();
}

void TOzMainForm::faceInserted(int row) {
    // A face inserted at a row moves that row's face and those after it down.
    if (row >= 0 && m_run.Index >= row)
        ++m_run.Index;
}

void TOzMainForm::faceDeleted(int row) {
    if (m_run.Index == row) {
        m_run.Index = -1;
        m_run.Deleted = true;
    } else if (m_run.Index > row) {
        --m_run.Index;
    }
}

QString TOzMainForm::runFaceNote() const {
    if (m_run.Deleted) {
        QString note = QStringLiteral("  Примечание: это протокол расчета ") +
                       faceLabel(m_run.Number, m_run.Name, -1) +
                       QStringLiteral(", который удален из списка");
        if (const TOzCoalface* shown = faceAt(m_shownFace))
            note += QStringLiteral(", а не показанного ") +
                    faceLabel(shown->ID.Number, shown->ID.Name, m_shownFace);
        return note + QStringLiteral("\r\n\r\n");
    }
    if (m_run.Index < 0 || m_run.Index == m_shownFace)
        return QString();
    QString note = QStringLiteral("  Примечание: это протокол расчета ") +
                   faceLabel(m_run.Number, m_run.Name, m_run.Index);
    if (const TOzCoalface* shown = faceAt(m_shownFace))
        note += QStringLiteral(", а не показанного ") +
                faceLabel(shown->ID.Number, shown->ID.Name, m_shownFace) +
                QStringLiteral("; протокол показанного забоя дает его Расчет");
    return note + QStringLiteral("\r\n\r\n");
}

QString TOzMainForm::ProtocolReportText() const {
    const bool ofRun = !m_runProtocol.isEmpty() && ozd().OzProtocol.startsWith(m_runProtocol);
    const QString text = protocolReport(ozd().OzProtocol, ofRun, m_protocolStale);
    return ofRun ? runFaceNote() + text : text;
}

void TOzMainForm::showProtocolPanel() {
    if (!reProtocol || m_runProtocol.isEmpty() || !ozd().OzProtocol.startsWith(m_runProtocol))
        return;
    reProtocol->setPlainText(runFaceNote() + ozd().OzProtocol);
}

bool TOzMainForm::CalculateFace(int index) {
    dropRefusal();
    ClearLog();
    m_runErrors.clear();
    ozd().OzProtocol.clear();
    if (TOzCoalface* shown = faceAt(index)) {
        FormToFace(*shown);
    } else {
        reProtocol->clear();
        OzShowMessage(QStringLiteral("Выберите очистной забой для расчета"));
        return false;
    }
    ClearResults();
    // Input the calculation cannot take stops it before it starts: a code
    // outside its list would be read as 0, a negative length computed with.
    const QStringList refused = InputErrors(index);
    // A number the file held as text reads as 0, which a refusal may name:
    // the protocol says so first, as a run does.
    if (!refused.isEmpty())
        for (const QString& l : OzFieldsTakenAsZero(ozd().OzConfig, *faceAt(index)))
            ozd().AddOzProtocolLine(l);
    for (const QString& error : refused) {
        AddError(error, 0);
        ozd().AddOzProtocolLine(error);
    }
    FormToConfig(ozd().OzConfig);
    GridToSuite();
    OrderGridToSuite();
    // What the calculation has to say comes once the run is over: a run it
    // stops shows one message, its reasons first.
    QStringList said;
    bool ok = false;
    {
        const TOzMessageProc shown = OzMessageProc();
        SetOzMessageProc([&said](const QString& t) {
            if (!said.contains(t))
                said << t;
        });
        try {
            ok = refused.isEmpty() && CalculateOzFace(index, ozd().OzConfig.Method, this);
        } catch (...) {
            SetOzMessageProc(shown);
            throw;
        }
        SetOzMessageProc(shown);
    }
    if (ok)
        for (const QString& t : std::as_const(said))
            OzShowMessage(t);
    TOzCoalface& face = ozd().OzCoalfaces[size_t(index)];
    m_run = TRunFace{index, false, face.ID.Number, face.ID.Name};
    if (!ok) {
        // The stopped run leaves no figure: neither on the result pages nor
        // in the face's results that reports and later displays read, nor
        // of its position of a series (the earlier positions' stay).
        OzVoidResults(face);
        OzVoidSeries(face, face.ID.SeriesNo);
        ozd().AddOzProtocolLine(QStringLiteral(" ##### Ошибки в данных.Расчет прекращен."));
        // Which face stopped the run, and why, stays with the protocol.
        ozd().AddOzProtocolLine(
            QStringLiteral("Расчет ") + faceLabel(face.ID.Number, face.ID.Name, index) +
            QStringLiteral(" прекращен: ") +
            (m_runErrors.isEmpty() ? QStringLiteral("причина указана в строках протокола выше")
                                   : m_runErrors.join(QStringLiteral("; "))));
        // The reasons first, notes of the run ("Внимание. ...") after them.
        QStringList reasons, notes;
        for (const QString& t : std::as_const(said))
            (t.startsWith(QStringLiteral("Внимание")) ? notes : reasons) << t;
        for (const QString& e : std::as_const(m_runErrors))
            if (!reasons.contains(e))
                reasons << e;
        reasons << notes;
        QString message = QStringLiteral("Ошибки в данных");
        if (!reasons.isEmpty())
            message += QStringLiteral(":\n") + reasons.join(QLatin1Char('\n'));
        OzShowMessage(message);
        MemoSw->clear();
    }
    ShowAirLimit(face.Res);
    if (ok && ozd().OzConfig.SuiteFlag == 1) {
        QStringList lines;
        BuildSatelliteText(face.Suite, lines);
        MemoSw->setPlainText(lines.join(QLatin1Char('\n')));
    }
    // The input the run may have completed is shown as the record holds it:
    // no change of the user's, so the results just made stay.
    const bool showing = m_showing;
    m_showing = true;
    FaceToForm(face);
    ShowWinningMeans(index);
    ShowSchemeCode(index);
    // The rows of page "Забой" and the regional panel too: a default the
    // run took, or the preset's H0 and formula, is what they show.
    if (index == m_shownFace)
        ShowFaceProperties();
    setText(QStringLiteral("FormX"), ozd().OzConfig.FormulaX);
    setText(QStringLiteral("edtH0"), h0Text());
    // A stopped run's results are zeros by now: nothing of it is shown.
    ShowResults(face);
    m_showing = showing;
    m_dirty = false;
    m_protocolStale = false;
    m_runProtocol = ozd().OzProtocol;
    showProtocolPanel();
    return ok;
}

void TOzMainForm::CalculateSelectedCommand() {
    if (!TakeEditInProgress())
        return;
    TUIWaitCursor wait;
    CalculateFace(SelectedFace());
}

// ============================================================== modes

void TOzMainForm::SetModalEditMode(bool modal) {
    m_modal = modal;
    Item(QStringLiteral("miImport"))->setVisible(modal);
    for (const char* n : {"btnPerspectivaPv", "btnNew", "btnOpen"})
        m_buttons.value(QString::fromLatin1(n))->setEnabled(!modal);
    Item(QStringLiteral("miNew"))->setEnabled(!modal);
    Item(QStringLiteral("miOpen"))->setEnabled(!modal);
}

void TOzMainForm::UpdateCaption() {
    if (ozd().OzBranchNo > 0)
        setWindowTitle(QStringLiteral("Проветривание очистных забоев - Ветвь ") +
                       QString::number(ozd().OzBranchNo));
    else
        setWindowTitle(QStringLiteral("Проветривание очистных забоев ") + ozd().OzFileName);
}

// ============================================================== settings

void TOzMainForm::LoadSettings(TAbstractSettings* s) {
    if (!s)
        return;
    LoadFormGeometry(this, s);
    ApplyBigFont(s->ReadBool(QString(), QStringLiteral("UseBigFont"), false));
    ozd().OzFileName = s->readText(QString(), QStringLiteral("FileName"), ozd().OzFileName);
    const int h = s->ReadInteger(QString(), QStringLiteral("Bottom_Height"), 170);
    if (auto* split = qobject_cast<QSplitter*>(pnlBottom->parentWidget())) {
        QList<int> sizes = split->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        split->setSizes({std::max(100, total - h), h});
    }
    for (int c = 0; c < kSwCols; ++c)
        SwGrid->SetColWidths(c, s->ReadInteger(QString(), QStringLiteral("Tabl_Sw%1").arg(c),
                                               SwGrid->ColWidths(c)));
    auto font = [&](const char* key, QWidget* w) {
        const QString name = s->readText(QString(), QString::fromLatin1(key), w->font().family());
        QFont f = w->font();
        f.setFamily(name);
        w->setFont(f);
    };
    font("FontName", this);
    font("IsxDanFontName", PageIsxDan);
    font("ResDanFontName", PageResDan);
    font("MemoSwFontName", MemoSw);
}

void TOzMainForm::SaveSettings(TAbstractSettings* s) {
    if (!s)
        return;
    SaveFormGeometry(this, s);
    s->WriteBool(QString(), QStringLiteral("UseBigFont"), BigFont());
    if (ozd().OzBranchNo <= 0)
        s->WriteString(QString(), QStringLiteral("FileName"), ozd().OzFileName);
    s->WriteInteger(QString(), QStringLiteral("Bottom_Height"), pnlBottom->height());
    for (int c = 0; c < kSwCols; ++c)
        s->WriteInteger(QString(), QStringLiteral("Tabl_Sw%1").arg(c), SwGrid->ColWidths(c));
    s->WriteString(QString(), QStringLiteral("FontName"), font().family());
    s->WriteString(QString(), QStringLiteral("IsxDanFontName"), PageIsxDan->font().family());
    s->WriteString(QString(), QStringLiteral("ResDanFontName"), PageResDan->font().family());
    s->WriteString(QString(), QStringLiteral("MemoSwFontName"), MemoSw->font().family());
}

// ============================================================== events

void TOzMainForm::closeEvent(QCloseEvent* event) {
    // What is being typed belongs to the data the closing question is about.
    if (!TakeEditInProgress() || !OzCloseQuery()) {
        event->ignore();
        return;
    }
    {
        std::unique_ptr<TAbstractSettings> s(Settings_CreateRegistrySafe(kOzSettingsRoot));
        SaveSettings(s.get());
    }
    event->accept();
    if (OzModalRunning())
        OzEndModal(false);
}

void TOzMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    RefreshFaceList();
}

bool TOzMainForm::escapeEdit(QObject* watched) {
    if (m_numberEditTexts.contains(watched)) {
        auto* e = static_cast<QLineEdit*>(watched);
        {
            // Putting back what it held is no new input: nothing more is
            // cleared or marked.
            const QSignalBlocker block(e);
            e->setText(m_numberEditTexts.value(watched));
        }
        e->clearFocus();
        return true;
    }
    for (int row = 0; row < PropertyBox->RowCount(); ++row) {
        QLineEdit* e = PropertyBox->Rows[size_t(row)].Edit;
        if (e != watched)
            continue;
        // The face's value, not the text the box took the focus with: after
        // a refused text that would be the refused text again.
        const TOzCoalface* face = faceAt(SelectedFace());
        const QString held = face ? OzFacePropertyText(row, *face) : QString();
        PropertyBox->SetValue(row, held);
        PropertyBox->EnterText = held;
        PropertyBox->setFocus();
        if (row == ozrName)
            FitOzFaceNameRow(PropertyBox);
        return true;
    }
    return false;
}

bool TOzMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && escapeEdit(watched))
        return true;
    if (event->type() == QEvent::FocusIn && m_numberEditTexts.contains(watched))
        m_numberEditTexts[watched] = static_cast<QLineEdit*>(watched)->text();
    if (event->type() == QEvent::MouseButtonPress) {
        auto* label = qobject_cast<QLabel*>(watched);
        if (label && label->text() == QStringLiteral("*")) {
            StarClicked(label->objectName());
            return true;
        }
    }
    if (const auto box = m_starBoxes.constFind(watched); box != m_starBoxes.cend()) {
        const auto* e = static_cast<QLineEdit*>(watched);
        bool opens = false;
        if (event->type() == QEvent::MouseButtonPress)
            opens = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        else if (event->type() == QEvent::KeyPress) {
            // Enter, Space, F4 or a character: not Tab, arrows or a copy.
            const auto* k = static_cast<QKeyEvent*>(event);
            opens = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter ||
                    k->key() == Qt::Key_Space || k->key() == Qt::Key_F4 ||
                    (!k->text().isEmpty() && k->text().at(0).isPrint() &&
                     !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
        }
        if (opens && e->isReadOnly() && e->isEnabled()) {
            StarClicked(box.value());
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn) {
        if (watched == tblSw)
            Memo1->setPlainText(kHintSuite);
        else if (watched == Edit(QStringLiteral("edtQfoz")))
            Memo1->setPlainText(kHintQfoz);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TOzMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The input half takes half the window, once the splitters have their
    // new widths; on a window too narrow for that the results keep the width
    // their figures need, and the input pages (which scroll) the rest.
    QTimer::singleShot(0, this, [this] {
        auto* split = pnlData ? qobject_cast<QSplitter*>(pnlData->parentWidget()) : nullptr;
        if (!split || split->count() < 2)
            return;
        const int total = split->width() - split->handleWidth();
        const int half = int(std::lround(width() / 2.0 - 10));
        // The results take what the input half leaves; on a narrower window
        // as much as their captions want on one line while the input pages,
        // where the user types, keep the larger part, and never less than
        // their figures need (the captions then wrap).
        const int results = std::max({total - half, std::min(resultsWidth(false), total * 45 / 100),
                                      resultsWidth(true)});
        const int dataWidth = std::max(pnlData->minimumSizeHint().width(), total - results);
        split->setSizes({dataWidth, std::max(0, total - dataWidth)});
    });
}

int TOzMainForm::resultsWidth(bool least) const {
    // The widest page of figures, with its scroll bar, inside the tab frame
    // and the margins of the results pane.
    int need = 0;
    for (int i = 0; i < PageResDan->count(); ++i)
        if (auto* area = qobject_cast<QScrollArea*>(PageResDan->widget(i)); area && area->widget())
            need = std::max(need, (least ? area->widget()->minimumSizeHint().width()
                                         : area->widget()->sizeHint().width()) +
                                      2 * area->frameWidth() +
                                      area->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    const QWidget* pane = PageResDan->parentWidget();
    const QMargins margins = pane && pane->layout() ? pane->layout()->contentsMargins() : QMargins();
    const int tabFrame = 2 * PageResDan->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 4;
    return need + margins.left() + margins.right() + tabFrame;
}

// ============================================================== pick lists

void TOzMainForm::StarClicked(const QString& name) {
    const int index = SelectedFace();
    TOzCoalface* face = faceAt(index);
    TOzConfig& config = ozd().OzConfig;
    // The lists of a face's own fields need a selected face.
    static const QStringList kNeedFace = {
        QStringLiteral("Label146"), QStringLiteral("Label172"), QStringLiteral("lblMsmkEdit"),
        QStringLiteral("Label61"),  QStringLiteral("Label149"), QStringLiteral("Label78"),
        QStringLiteral("Label59"),  QStringLiteral("Label9"),   QStringLiteral("Label107"),
        QStringLiteral("Label148")};
    if (!face && kNeedFace.contains(name))
        return;
    // The list or dialog took the focus from the edit that had it, and that
    // edit, left, may have put back the faces: the face is found again once
    // the choice is made. A pick writes its choice into the record or the
    // header before its edit shows it, so the data as they stand then are
    // kept for the edit to compare with, not its own choice.
    const auto picked = qScopeGuard([this] { m_beforePick.reset(); });
    const auto taken = [&] {
        face = faceAt(index);
        m_beforePick = TBeforePick{inputNow(), heldTexts()};
        return face != nullptr || !kNeedFace.contains(name);
    };
    // The value already chosen, picked again, changes nothing.
    QString t;
    int32_t v = 0;
    if (name == QStringLiteral("Label146")) {
        v = face->ID.DrainKind;
        if (VentOzApp_ChooseDrainageWorking(&v) && taken() && v != face->ID.DrainKind) {
            face->ID.DrainKind = v;
            setText(QStringLiteral("edtMdren"), QString::number(v));
            ID_Modified();
        }
    } else if (name == QStringLiteral("Label129")) {
        v = config.Method;
        if (ChooseOzRemovalMethod(v) && taken()) {
            config.Method = MethodFromCode(v);
            ShowMethod();
        }
    } else if (name == QStringLiteral("Label187")) {
        QString mine;
        t = text(QStringLiteral("FormX")).trimmed();
        const auto held = [&] {
            return t == config.FormulaX && mine == config.MineName &&
                   t == text(QStringLiteral("FormX")).trimmed() &&
                   mine == text(QStringLiteral("NameSh"));
        };
        if (ChooseOzGasFormula(t, mine) && !held()) {
            config.FormulaX = t;
            config.MineName = mine;
            setText(QStringLiteral("FormX"), t);
            setText(QStringLiteral("NameSh"), mine);
            InputChanged(true);
        }
    } else if (name == QStringLiteral("Label172")) {
        v = face->ID.LeakPlace;
        if (ChooseOzInflowPlace(v) && taken() && v != face->ID.LeakPlace) {
            face->ID.LeakPlace = uint8_t(v);
            ShowInflowPlace(index);
            ID_Modified();
        }
    } else if (name == QStringLiteral("Label53")) {
        if (ChooseOzDriftPlacement(t))
            setText(QStringLiteral("mpv"), t);
    } else if (name == QStringLiteral("lblMsmkEdit")) {
        v = face->ID.MixPlace;
        if (ChooseOzChamberPlace(v) && taken() && v != face->ID.MixPlace) {
            face->ID.MixPlace = uint8_t(v);
            ShowChamberPlace(v);
            ID_Modified();
        }
    } else if (name == QStringLiteral("Label61")) {
        v = face->ID.Direction == QStringLiteral("ПР") ? 0 : 1;
        if (ChooseOzMiningDirection(v) && taken()) {
            face->ID.Direction = v == 0 ? QStringLiteral("ПР") : QStringLiteral("ПД");
            setText(QStringLiteral("npo"), face->ID.Direction);
        }
    } else if (name == QStringLiteral("Label171")) {
        if (ChooseOzLoadLimit(v) && taken()) {
            config.LoadLimitMode = uint8_t(v);
            setText(QStringLiteral("OgrNagr"), QString::number(v));
        }
    } else if (name == QStringLiteral("Label119")) {
        if (ChooseOzUnits(t) && taken()) {
            setText(QStringLiteral("pei"), t);
            SetOzUnits(config, TextToIntDef(t, 0));
        }
    } else if (name == QStringLiteral("lblPor")) {
        if (ChooseOzRoofRocks(t))
            setText(QStringLiteral("edtPor"), t);
    } else if (name == QStringLiteral("Label111")) {
        if (ChooseOzGasBasis(v) && taken()) {
            config.GasBasis = uint8_t(v);
            setText(QStringLiteral("pri"), v == 0 ? QStringLiteral("П") : QStringLiteral("Ф"));
        }
    } else if (name == QStringLiteral("Label116")) {
        if (ChooseOzSuiteFlag(v))
            setText(QStringLiteral("Prp"), QString::number(v));
    } else if (name == QStringLiteral("Label149")) {
        v = face->ID.BoreLining;
        if (VentOzApp_ChooseBoreholeLining(&v) && taken()) {
            face->ID.BoreLining = uint8_t(v);
            setText(QStringLiteral("Skskv"), QString::number(v));
        }
    } else if (name == QStringLiteral("Label78")) {
        v = face->ID.Winning;
        if (ChooseOzWinningMeans(v) && taken() && v != face->ID.Winning) {
            face->ID.Winning = uint8_t(v);
            ShowWinningMeans(index);
            ID_Modified();
        }
    } else if (name == QStringLiteral("Label1")) {
        if (ChooseOzMiningSystem(t))
            setText(QStringLiteral("sr"), t);
    } else if (name == QStringLiteral("Label59")) {
        // The list of the selected face's scheme, as VentOzApp_ChooseShearerScheme
        // shows it; the choice is written here, after the data before it are kept.
        v = face->ID.ShearerScheme;
        if (ChooseOzShearerScheme(v) && taken()) {
            face->ID.ShearerScheme = uint8_t(v);
            setText(QStringLiteral("edtSrk1"), at(ShearerSchemeShortNames, face->ID.ShearerScheme));
        }
    } else if (name == QStringLiteral("Label77")) {
        if (ChooseOzRoofControl(t))
            setText(QStringLiteral("uk"), t);
    } else if (name == QStringLiteral("Label9")) {
        // The dialogs work on copies: the face is found again when they end.
        TOzSchemeCode code = face->SchemeCode;
        if (EditSchemeCode(code, kOzSettingsRoot) && taken() && code != face->SchemeCode) {
            face->SchemeCode = code;
            ShowSchemeCode(index);
            ID_Modified();
        }
    } else if (name == QStringLiteral("Label107")) {
        TOzSrMex chosen = face->Mech;
        QString mech = chosen.Name;
        // The row the face holds already, every limit its own: nothing changes
        // (the row's R columns are neither computed with nor kept by the face).
        const auto held = [&] {
            const TOzSrMex& m = face->Mech;
            if (chosen.Name != m.Name || chosen.Shield != m.Shield)
                return false;
            for (const TMechLimit& l : kMechLimits)
                if (chosen.*(l.field) != m.*(l.field) || OzNumberEmpty(*face, &(m.*(l.field))))
                    return false;
            return true;
        };
        if (ChooseMech(kOzSettingsRoot, mech, chosen) && taken() && !held()) {
            face->Mech = chosen;
            // The library's row: every limit is its own, none left empty.
            for (const TMechLimit& m : kMechLimits)
                OzSetNumberEmpty(*face, &(face->Mech.*(m.field)), false);
            ShowMechanization(face->Mech);
            ID_Modified();
        }
    } else if (name == QStringLiteral("Label148")) {
        TVentilator fan = face->ID.Fan;
        // The unit the face holds already, every figure its own: nothing changes.
        const auto held = [&] {
            const TVentilator& h = face->ID.Fan;
            if (fan.Text1 != h.Text1 || fan.FanType != h.FanType || fan.Text3 != h.Text3 ||
                fan.BladeAngle != h.BladeAngle || fanNumbers(fan) != fanNumbers(h))
                return false;
            for (const double* place : fanPlaces(h))
                if (OzNumberEmpty(*face, place))
                    return false;
            return true;
        };
        if (ChooseOzFan(fan) && taken() && !held()) {
            face->ID.Fan = fan;
            // The library's unit: every figure is its own, none left empty.
            for (const double* place : fanPlaces(face->ID.Fan))
                OzSetNumberEmpty(*face, place, false);
            ShowFan(face->ID.Fan);
            ID_Modified();
        }
    }
}

void TOzMainForm::BuildSuiteTable(QString& text) const {
    text += QStringLiteral(
        "Ном. плас-та\tНаименование пласта\tРасст. от верхнего\tМощн. пласта полн., м\t"
        "Мощн. пласта выним (1сл.), м\tМощн. пласта выним (2сл.), м\t"
        "Мета-ноно-сность с.б.м., м3/т\tВыход лету-чих, %\tВлажн., %\tЗоль-ность, %\t"
        "Объем ный вес, м3/т\tУгол паде-ния, град.\n");
    const TOzCoalface* face = faceAt(SelectedFace());
    if (!face)
        return;
    const TOzSvita& suite = face->Suite;
    for (int i = 0; i < std::min(suite.Count, kOzMaxSeams); ++i) {
        const TOzPlastID& s = suite.Plast[size_t(i)].ID;
        // A figure left empty in the suite grid is printed empty, not as 0.
        auto fig = [&s](const double& v, int decimals) {
            return OzSeamNumberEmpty(s, &v) ? QString() : pic(v, decimals);
        };
        const QStringList cells = {QString::number(s.Number), s.Name,         fig(s.Hi, 2),
                                   fig(s.Mp, 2),              fig(s.Mb1, 2),  fig(s.Mb2, 2),
                                   fig(s.Xg, 1),              fig(s.Vg, 1),   fig(s.W, 1),
                                   fig(s.Az, 1),              fig(s.Gama, 2), fig(s.Dip, 0)};
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
}
