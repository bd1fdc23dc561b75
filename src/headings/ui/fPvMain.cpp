/*
 * Runs the heading window: it builds the input tabs, the heading list, the result panes and the
 * log from field tables, moves texts between the edits and the data set, starts calculations and
 * feeds files and reports. The edits show one heading, `m_data.CurrentHeading`; a switch, a save
 * and a run store them into `m_data` before going on. Typing snapshots the state and then forgets
 * the results that no longer fit; leaving the edit keeps the change or puts the snapshot back.
 * `m_showing` marks the window's own writes, and `m_selecting` keeps its own list changes from
 * switching the heading.
 */
#include "fPvMain.h"

#include "AAbstractSettings.h"
#include "AFormGeometryWidget.h"
#include "AModule.h"
#include "AReportDocs.h"
#include "AStringGrid.h"
#include "ASystem.h"
#include "AUIConstants.h"
#include "AUIDialogs.h"
#include "AUIGrid.h"
#include "AUIReportUi.h"
#include "AUIShell.h"
#include "AUIWaitCursor.h"
#include "AUIWrapLabel.h"
#include "AUtils.h"
#include "VentPvApp.h"
#include "VentPvCalc.h"
#include "VentPvConsts.h"
#include "VentPvDataUtils.h"
#include "VentPvFormTables.h"
#include "VentPvPassport.h"
#include "VentPvProtocol.h"
#include "VentPvReportAll.h"
#include "VentPvReportText.h"
#include "VentPvReportWord.h"
#include "fPvDialogs.h"
#include "fPvReport.h"
#include "fVentBkVent.h"
#include "fVentGrafic.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

// Read by the file dialogs at the moment they open, as their parent. The destructor resets it only
// while it still points to the window being destroyed, so the end of another instance leaves it
// alone.
TPvMainForm* PvMainForm = nullptr;

namespace {

// Both the object name of the window and the settings section its file name and fonts are kept
// under. LoadPvSettings and WritePvSettings must use the same text, or the stored values are not
// found again.
const QString kSection = QStringLiteral("PvMainForm");
const QString kAskSave = QStringLiteral("Сохранить данные?");
const QString kPviFilter = QStringLiteral("Данные(pvi) |*.pvi");
const QColor kRose(255, 240, 240);       // 15790335
const QColor kHintYellow(255, 255, 192); // 12648447
const QColor kResultYellow(255, 255, 180);

// Joins every filter that FilterToQt yields, in spite of the name, with the ";;" QFileDialog
// expects between two filters.
QString firstFilter(const QString& filter) {
    const QStringList qt = FilterToQt(filter);
    return qt.join(QStringLiteral(";;"));
}

// Sets two palette roles because the callers pass different widgets: a label paints its background
// with Window, a text edit its page with Base. A plain label paints no background of its own,
// hence the auto fill.
void setBackground(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Base, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Kinds of the value controls of the tab "Основные".
enum class TResKind { Heading, Text, FlowA, FlowB, FlowC, Fixed2, Fixed3, QzpVmp, TipVmp, Kuttr };

// One line of the results tab. Text and Field exclude each other: RES_TEXT fills the first and
// leaves the second null, RES_NUM the reverse, and headings, QzpVmp and TipVmp rows have neither.
// showResultsPanel picks the member to read by Kind without testing it for null, so a Text or
// Kuttr row must have Text and a Flow or Fixed row must have Field.
struct TResRow {
    const char* CaptionName;
    const char* Caption;
    const char* ValueName;
    TResKind Kind;
    bool Yellow;
    QString (*Text)(const TPvRD_M& r);
    double TPvRD_M::*Field; // the number shown
};

// Each macro expands to two initialisers, for Text and for Field, so a table row closes right
// after it. The lambda captures nothing, which lets it convert to the plain function pointer in
// TResRow.
#define RES_TEXT(f) [](const TPvRD_M& r) { return QString(r.f); }, nullptr
#define RES_NUM(f) nullptr, &TPvRD_M::f

// Built on the first call and shared by three users: buildResultsTab makes the labels,
// PrepareWindow writes the captions and showResultsPanel fills in the values, the last two finding
// the labels by the names given here. A row with an empty ValueName is a heading and gets no value
// label. The order here is the order on the screen.
const std::vector<TResRow>& resultRows() {
    static const std::vector<TResRow> rows = {
        {"Label60", "Метановыделение, м3/мин :", "", TResKind::Heading, false, nullptr, nullptr},
        {"Label62", "- в призабойное пространство", "RD_izpp", TResKind::Text, false,
         RES_TEXT(Izp)},
        {"Label142", "- в тупиковую часть", "RD_ipt", TResKind::Text, false, RES_TEXT(Iptupik)},
        {"Label64", "- суммарное на устье воздуховыдающей выработки", "RD_ipp", TResKind::Text,
         false, RES_TEXT(Ip)},
        {"Label66", "Требуемый расход воздуха, м3/с :", "", TResKind::Heading, false, nullptr,
         nullptr},
        {"Label68", "- в забое :", "edtResQzp", TResKind::Text, true, RES_TEXT(Qzp)},
        {"Label58", "  -- по миним.скорости воздуха", "RD_qzpf1", TResKind::FlowA, false,
         RES_NUM(Qzp1)},
        {"Label83", "  -- по выделению метана", "RD_qzpf2", TResKind::FlowA, false, RES_NUM(Qzp2)},
        {"Label145", "--- (с учетом метана у ВМП)", "RD_Qzp_Vmp", TResKind::QzpVmp, false, nullptr,
         nullptr},
        {"Label84", "  -- по газам, образ.при взрывах", "RD_qzpf3", TResKind::FlowA, false,
         RES_NUM(Qzp3)},
        {"Label85", "  -- по макс.числу людей в выр-ке", "RD_qzpf4", TResKind::FlowA, false,
         RES_NUM(Qzp4)},
        {"Label121", "- по углекислому газу", "RD_qzpf5", TResKind::FlowA, false, RES_NUM(Qzp5)},
        {"Label146", "- в устье тупика", "edtResQu_prin", TResKind::Fixed2, true, RES_NUM(Qu_prin)},
        {"Label147", "  -- по дизелевозам (в тупике и выработке)", "RD_QpDzv", TResKind::FlowB,
         false, RES_NUM(QpDzv)},
        {"Label148", "- по остальным параметрам", "edtResQu_met", TResKind::Fixed2, false,
         RES_NUM(Qu_met)},
        {"Label70", "- в устье выработки (участка)", "RD_pr_qpp", TResKind::FlowB, true,
         RES_NUM(Pr_qpp)},
        {"Label86", "Расход воздуха по произв. вентилятора, м3/с:", "", TResKind::Heading, false,
         nullptr, nullptr},
        {"Label87", "- в забое", "p_qzprp", TResKind::Text, false, RES_TEXT(QzprAll)},
        {"Label123", "- в устье тупика", "p_qtupik", TResKind::FlowC, false, RES_NUM(Qtupik)},
        {"Label88", "Расход в устье воздуховыдающей выработки", "p_qpp", TResKind::FlowB, false,
         RES_NUM(Qpp)},
        {"Label71", "Подача вентиляционной установки, м3/с", "p_qvr", TResKind::Text, false,
         RES_TEXT(Qvr)},
        {"Label72", "Расход воздуха в месте устан. ВМП, м3/с", "p_qvs", TResKind::FlowB, false,
         RES_NUM(Qvs)},
        {"Label73", "Депрессия трубопровода, даПа", "p_hvr", TResKind::Text, false, RES_TEXT(Hvr)},
        {"Label74", "Тип ВМП ", "RD_TipVmp", TResKind::TipVmp, false, nullptr, nullptr},
        {"Label82", "Способ соединения", "RD_Sxema", TResKind::Text, false, RES_TEXT(Sxema1)},
        {"Label75", "Диаметр  трубопровода, м", "RD_dtr", TResKind::Text, false, RES_TEXT(Dtr)},
        {"Label92", "Коэф.утечек трубопровода", "RD_Kuttr", TResKind::Kuttr, false,
         RES_TEXT(Kuttr)},
        {"Label144", "Концентрация метана у вентилятора", "edtC0_Vmp_Res", TResKind::Fixed3, false,
         RES_NUM(C0vmp)},
    };
    return rows;
}

// The values of the tab "Основные" that a chosen fan gives.
bool isFanFigure(const char* valueName) {
    // These repeat ValueName entries of resultRows letter for letter. A fan figure missing here,
    // or spelled otherwise, would show its stored number even when no fan was chosen.
    static const char* const names[] = {"p_qzprp", "p_qtupik", "p_qpp", "p_qvr", "p_qvs", "p_hvr"};
    for (const char* n : names)
        if (qstrcmp(n, valueName) == 0)
            return true;
    return false;
}

// The standard icons of the tool bar.
QToolButton* toolButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon,
                        const QString& hint, const QString& text = QString()) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    // A text takes the place of the icon: "OZ" and "PV" are passed a standard icon as well, but it
    // is not set for them.
    if (text.isEmpty())
        b->setIcon(parent->style()->standardIcon(icon));
    else
        b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setIconSize(QSize(20, 20));
    b->setMinimumHeight(26);
    return b;
}

// Whether two headings have the same input, their numbers and names aside.
bool sameInput(const TPvFace& a, const TPvFace& b) {
    // The copy of a's input gets b's number and name, so the comparison of the whole records
    // cannot differ on those two. The analog, CO and crosscut data lie outside Input and are
    // compared apart. BitBtnCopyClick decides by this whether the results a heading holds still
    // belong to it.
    TPvID_M in = a.Input;
    in.Number = b.Input.Number;
    in.Name = b.Input.Name;
    return in == b.Input && a.Analog == b.Analog && a.CO == b.CO && a.Kwer == b.Kwer;
}

QString linesText(const QStringList& lines) {
    return lines.join(QLatin1Char('\n'));
}

// The text comes by value, so the replacement in place does not touch the caller's string. A lone
// carriage return stays as it is.
QString crlfToLf(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The face module's "show" procedure (slot 0 of its table), when it is part
// of the program.
using TShowProc = int32_t (*)(void);
TShowProc faceShowProc() {
    // Asks the module registry anew on each call, so the answer follows what is registered at that
    // moment. PrepareWindow enables the "OZ" button by it, and the click asks once more before it
    // calls.
    AModuleRecord rec;
    if (!ModuleRegistry_Get(QStringLiteral("VentOzApp"), rec) || !rec.rec.Procs)
        return nullptr;
    // The table is untyped, so the order of the module's procedures is a contract: slot 0 has to
    // match TShowProc. A null stored in the slot is passed on as null, which the callers take as
    // "no procedure".
    return reinterpret_cast<TShowProc*>(rec.rec.Procs)[0];
}

// The lists behind the "*" labels: label, target edit, title, items, kind.
struct TPickDef {
    // Target ties the star to the edit it stands beside, Label is the star's own object name, and
    // Kind tells the pick dialog which edit to write into. Kind 0 marks a star that runs a command
    // instead of showing Items. For kind 6 the order of Items matters as well, since PickPlaceAt
    // preselects a row by the number PvPlaceCode gives.
    const char* Label;
    const char* Target;
    const char* Title;
    QStringList Items;
    int Kind;
};

// One list for the four duct edits. The code stands at the start and a one-letter code is padded
// with blanks ("Ж  -"), because a pick takes a fixed number of leading characters and must end
// before the dash.
const QStringList& ductTypes() {
    static const QStringList items = {"СТ - гибкий стандартный",
                                      "ГП - гибкий с полиэтиленовым рукавом", "ГН - гибкий новый",
                                      "Ж  - жесткий"};
    return items;
}
const QStringList& joints() {
    static const QStringList items = {"РП - с резиновыми прокладками", "БП - без прокладок"};
    return items;
}

// Looked up from two sides: by Target while the tabs are built, to see whether an edit gets a
// star, and by Label when a star is clicked. The labels "L21abel78", "Label132" and "L28abel76"
// are written out again in PickClick and PickPlaceAt, so a change of name has to be made there
// too.
const std::vector<TPickDef>& pickDefs() {
    static const std::vector<TPickDef> defs = {
        {"L13abel81", "prvdoc", "Вид расчета :", {"1 - 1 выработка", "0 - все выработки"}, 2},
        {"L09abel89",
         "bas",
         "Бассейн :",
         {"1  - Донецкий", "2  - Львовско-Волынский", "3  - Ульмаркинское месторождение",
          "4  - Карагандинское", "5  - Кузнецкий", "6  - Партизанский", "7  - Угловский",
          "8  - Печорский", "9  - Подмосковный"},
         1},
        {"L19abel90", "pei", "Единица измерения :", {"0 - м3/сек", "1  - м3/мин"}, 3},
        {"L34abel91",
         "prm",
         "Признак расчета по факт.газообр. :",
         {"Г  - по природ.газоносности", "Ф  - по факт.метановыделению"},
         9},
        {"L31abel1",
         "spv",
         " Средства проведения забоев   :",
         {"К  - Комбайн", "М  - Отбойный молоток", "Б  - Выбуривание", "ВВ - Буровзрывной метод",
          "Г  - Гидравлический"},
         8},
        {"L28abel76",
         "mpv",
         "Место проведения выработки :",
         {"У  - по углю", "П  - по породе", "СБ - по углю с присечкой породы",
          "УВ - по углю в присечку с выраб.пространством",
          "ПВ - по породе в присечку с выраб.пространством",
          "СВ - по углю с присечкой пор.в присечку с выб.пр.", "К  - квершлаг",
          "ОУ - очистная по углю (подэтажная гидроотбойка)"},
         6},
        {"L29abel77",
         "edtPpv",
         "Способ проведения выработки :",
         {"ОД  - одинарная", "СП  - спаренная (2 выработки)", "ОС  - одинарная со сбойками",
          "1П  - 1-я спаренная (подающая)", "2П  - 2-я спаренная "},
         7},
        {"L22abel55",
         "prx",
         "Признак газоносности :",
         {"Е  - на естественный уголь", "Г  - на горючую массу"},
         5},
        {"L41abel130", "tiptr1_1", "Тип трубопровода :", ductTypes(), 10},
        {"L42abel128", "tiptr2_1", "Тип трубопровода :", ductTypes(), 11},
        {"L43abel136", "tiptr1_2", "Тип трубопровода :", ductTypes(), 12},
        {"L44abel137", "tiptr2_2", "Тип трубопровода :", ductTypes(), 13},
        {"L45Label55", "spstr1_1", "Способ соединения труб :", joints(), 14},
        {"L46Label76", "spstr2_1", "Способ соединения труб :", joints(), 15},
        {"L47Label81", "spstr1_2", "Способ соединения труб :", joints(), 16},
        {"L48Label78", "spstr2_2", "Способ соединения труб :", joints(), 17},
        // Commands of their own: the fan library and the diesel library.
        {"L21abel78", "pvv", "", {}, 0},
        {"Label132", "TipDzv", "", {}, 0},
    };
    return defs;
}

// The pointer leads into the static table and stays valid while the program runs. Null means that
// the edit has no list, and it is then laid out without a star.
const TPickDef* pickForTarget(const QString& target) {
    for (const TPickDef& d : pickDefs())
        if (target == QLatin1String(d.Target))
            return &d;
    return nullptr;
}

const TPickDef* pickForLabel(const QString& label) {
    for (const TPickDef& d : pickDefs())
        if (label == QLatin1String(d.Label))
            return &d;
    return nullptr;
}

// A purple "*" that runs its pick when clicked.
class TPvStarLabel : public QLabel {
public:
    // A callback does the work of a clicked signal, which QLabel does not have; the class declares
    // no signal or slot of its own and so does without Q_OBJECT. An empty callback leaves a star
    // that does nothing.
    TPvStarLabel(const QString& name, QWidget* parent, std::function<void()> click)
        : QLabel(QStringLiteral("*"), parent), m_click(std::move(click)) {
        setObjectName(name);
        setStyleSheet(QStringLiteral("color: purple; font-weight: bold;"));
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Выбор из списка"));
    }

protected:
    // Runs on the press, with whichever mouse button, and does not call the base handler, which
    // would ignore the event and let it travel on to the parent widget.
    void mousePressEvent(QMouseEvent*) override {
        if (m_click)
            m_click();
    }

private:
    std::function<void()> m_click;
};

} // namespace

// ---- TPvEdit -----------------------------------------------------------------

void TPvEdit::keyPressEvent(QKeyEvent* event) {
    // Swallows a printable key once the text has reached its limit; a limit of 0 means none.
    // Backspace, arrows and Ctrl or Alt combinations reach QLineEdit as usual. With a limit of 3
    // and "125" in the edit, a typed "0" is dropped; with "25" selected it is let through, since
    // it replaces the selection and gives "10". A pasted text is not cut here: leftEditError
    // judges its length when the edit is left.
    const QString typed = event->text();
    const bool inserts = !typed.isEmpty() && typed.at(0).isPrint() &&
                         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (inserts && m_limit > 0 && !hasSelectedText() && text().size() >= m_limit) {
        // Accepted although nothing is inserted, so that the key is not offered to the parent
        // widget.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// Hands out one static pair of functions by reference, so that a caller can replace either and
// every later open or save goes through the replacement. An empty result means the user cancelled,
// which is how Dan_LoadClick and miDanSaveAsClick read it. The parent window is read when a dialog
// opens, not when the pair is made.
TPvFileDialogs& PvFileDialogs() {
    static TPvFileDialogs dialogs{
        [](const QString& filter) {
            return QFileDialog::getOpenFileName(PvMainForm, QStringLiteral("Открыть"), QString(),
                                                firstFilter(filter));
        },
        [](const QString& filter, const QString& proposed) {
            return QFileDialog::getSaveFileName(PvMainForm, QStringLiteral("Сохранить как"),
                                                proposed, firstFilter(filter));
        }};
    return dialogs;
}

namespace {

// Gives the results column, the first time its splitter is laid out, the
// width its captions and values need; the input takes the rest. The
// splitter's stretch keeps that width while the window is resized. A
// window too small for both narrows the column down to what its values
// need beside their captions wrapped (the input pages scroll), and sizes it
// again when it grows.
class TResultsColumnSizer : public QObject {
public:
    // The splitter is passed as the QObject parent and deletes the sizer with itself, which is why
    // buildWorkView creates it without keeping a pointer.
    TResultsColumnSizer(QSplitter* splitter, QScrollArea* results)
        : QObject(splitter), m_splitter(splitter), m_results(results) {
        splitter->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Waits for a resize that gives the splitter a real width while the scroll area already
        // holds its page; before that there is nothing to measure or to divide.
        if (watched == m_splitter && event->type() == QEvent::Resize && m_splitter->width() > 0 &&
            m_results->widget()) {
            const int total = m_splitter->width() - m_splitter->handleWidth();
            // What the column needs beyond its page: the frame on both sides, a vertical scroll
            // bar and 16 pixels to spare, so that the bar, when it appears, does not cover the
            // values.
            const int frame = 2 * m_results->frameWidth() +
                              m_results->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 16;
            // Say the column would like 460, needs at least 300, and the input needs at least 500.
            // A total of 1100 gives min(460, max(300, 600)) = 460 and the input 640. A total of
            // 800 gives 300 and 500. A total of 700 still gives 300, and the input has to scroll
            // in its 400.
            const int need = m_results->widget()->sizeHint().width() + frame;
            const int least = m_results->widget()->minimumSizeHint().width() + frame;
            const int inputLeast = m_splitter->widget(0)->minimumSizeHint().width();
            const int results = std::min(need, std::max(least, total - inputLeast));
            // The input's width is held at 0 or more for a splitter narrower than the results
            // column alone.
            m_splitter->setSizes({std::max(0, total - results), results});
            // Done once the column got its width; a window laid out smaller
            // first is sized again when it grows.
            if (results >= need)
                m_splitter->removeEventFilter(this);
        }
        // The resize is not consumed, because the splitter still has to lay out its children for
        // the new size.
        return QObject::eventFilter(watched, event);
    }

private:
    QSplitter* m_splitter;
    QScrollArea* m_results;
};

} // namespace

// ---- construction --------------------------------------------------------------

TPvMainForm::TPvMainForm(QWidget* parent)
    : QMainWindow(parent), m_kwer(std::make_unique<TAStringGrid>(3, 9, 1, 2)) {
    setObjectName(kSection);
    setWindowTitle(QStringLiteral("Проветривание подготовительных выработок"));
    // Shown maximised; its normal size is the design's, or on a smaller
    // screen nine tenths of its work area, so that the frame fits as well.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize design(1280, 860);
    // boundedTo takes the smaller value of each side by itself. A work area of 1366 by 728 allows
    // 1229 by 655, and both sides shrink to that; one of 1920 by 1040 allows 1728 by 936, and the
    // design size stays. Without a screen the design size is taken as it is.
    resize(s ? design.boundedTo(s->availableGeometry().size() * 9 / 10) : design);
    setWindowState(Qt::WindowMaximized);
    m_views = new QStackedWidget(this);
    m_views->setObjectName(QStringLiteral("pnlClient"));
    setCentralWidget(m_views);
    // Needs m_views, because both pages are created as its children. It also fills the pointers to
    // buttons, edits and panes that the other methods use without testing them.
    buildWorkView();
    buildMenus();
    SetPvMessageSink([](const QString& text, TPvMessageKind) { ShowMsgSafe(text); });
}

// The child widgets are destroyed by the Qt base classes, after the members of this class are
// gone. An edit losing its focus at that point would still send editingFinished and run CheckEdit
// on a window half destroyed, so the connections are cut while everything still stands.
TPvMainForm::~TPvMainForm() {
    // An edit left as its window goes (its focus lost) checks nothing.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        disconnect(e, nullptr, this, nullptr);
    // The sink is shared by the whole program and was set in the constructor, so it is withdrawn
    // with the window that showed its messages.
    SetPvMessageSink(nullptr);
    FreePvWordServer();
    if (PvMainForm == this)
        PvMainForm = nullptr;
}

// findChild descends through the whole window and returns the first match, so edit names have to
// be unique over the tabs. It gives null for a name without an edit, which writeEdit and the
// storing loops take as "skip this field".
TPvEdit* TPvMainForm::Edit(const QString& name) const {
    return findChild<TPvEdit*>(name);
}

QLabel* TPvMainForm::ResultLabel(const QString& name) const {
    // An empty name would find any label of the window (a caption of the
    // input tabs), not a value of the results.
    return name.isEmpty() ? nullptr : findChild<QLabel*>(name);
}

QAction* TPvMainForm::MenuItem(const QString& name) const {
    return findChild<QAction*>(name);
}

TAStringGrid& TPvMainForm::KwerGrid() {
    return *m_kwer;
}

// Makes the buttons and connects those whose commands stand by themselves. The graph button and
// the "go to the report" button are connected at the end of buildWorkView, after the report panel
// has been made. Wyr_Tek shows the name of the current heading and is written by showHeading and
// by the list commands.
void TPvMainForm::buildToolBar(QWidget* parent) {
    pnlTools = new QFrame(parent);
    pnlTools->setObjectName(QStringLiteral("pnlTools"));
    pnlTools->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(pnlTools);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(1);
    BitBtnLoad = toolButton(pnlTools, "BitBtnLoad", QStyle::SP_DialogOpenButton,
                            QStringLiteral("Загрузить данные"));
    BitBtnSave = toolButton(pnlTools, "BitBtnSave", QStyle::SP_DialogSaveButton,
                            QStringLiteral("Сохранить"));
    btnCalc = toolButton(pnlTools, "btnCalc", QStyle::SP_MediaPlay, QStringLiteral("Расчет"));
    ButonGrafic = toolButton(pnlTools, "ButonGrafic", QStyle::SP_FileDialogContentsView,
                             QStringLiteral("График ВМП"));
    BitBtnCalc =
        toolButton(pnlTools, "BitBtnCalc", QStyle::SP_ComputerIcon, QStringLiteral("Калькулятор"));
    BitBtnWord =
        toolButton(pnlTools, "BitBtnWord", QStyle::SP_FileIcon, QStringLiteral("Запуск Word"));
    BitBtn1 = toolButton(pnlTools, "BitBtn1", QStyle::SP_FileDialogDetailedView,
                         QStringLiteral("Перейти к отчету"));
    for (QToolButton* b :
         {BitBtnLoad, BitBtnSave, btnCalc, ButonGrafic, BitBtnCalc, BitBtnWord, BitBtn1})
        row->addWidget(b);
    Wyr_Tek = new QPushButton(pnlTools);
    Wyr_Tek->setObjectName(QStringLiteral("Wyr_Tek"));
    Wyr_Tek->setFlat(true);
    Wyr_Tek->setMinimumWidth(360);
    Wyr_Tek->setStyleSheet(QStringLiteral("text-align: left; font-weight: bold;"));
    row->addSpacing(8);
    row->addWidget(Wyr_Tek, 1);

    auto* persp = new QFrame(pnlTools);
    persp->setObjectName(QStringLiteral("pnlPerspectiva"));
    auto* pr = new QHBoxLayout(persp);
    pr->setContentsMargins(0, 0, 0, 0);
    pr->setSpacing(1);
    btnPerspectivaDraw = toolButton(persp, "btnPerspectivaDraw", QStyle::SP_DesktopIcon,
                                    QStringLiteral("Перейти к схеме"));
    btnPerspectivaOz =
        toolButton(persp, "btnPerspectivaOz", QStyle::SP_DesktopIcon,
                   QStringLiteral("Вентиляция очистных забоев"), QStringLiteral("OZ"));
    btnPerspectivaPv =
        toolButton(persp, "btnPerspectivaPv", QStyle::SP_DesktopIcon,
                   QStringLiteral("Вентиляция подготовительных забоев"), QStringLiteral("PV"));
    btnPerspectivaPv->setCheckable(true);
    btnPerspectivaPv->setChecked(true);
    for (QToolButton* b : {btnPerspectivaDraw, btnPerspectivaOz, btnPerspectivaPv})
        pr->addWidget(b);
    row->addWidget(persp);

    connect(BitBtnLoad, &QToolButton::clicked, this, [this] { Dan_LoadClick(); });
    connect(BitBtnSave, &QToolButton::clicked, this, [this] { Dan_SaveClick(); });
    connect(btnCalc, &QToolButton::clicked, this, [this] { Calculate(); });
    connect(BitBtnCalc, &QToolButton::clicked, this, [this] { Serv_CalcClick(); });
    connect(BitBtnWord, &QToolButton::clicked, this, [this] { Serv_wordClick(); });
    connect(btnPerspectivaDraw, &QToolButton::clicked, this, [this] { btnPerspectivaDrawClick(); });
    // Looked up at the click and not kept from the start, so a module that is absent at that
    // moment simply gives no action.
    connect(btnPerspectivaOz, &QToolButton::clicked, this, [] {
        if (TShowProc show = faceShowProc())
            show();
    });
}

void TPvMainForm::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto menu = [&](const char* name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    // The handler is copied into the connection, since the parameter ends with this call while the
    // action lives on. A null handler makes an item without a command, which the caller then
    // disables. The object name is what MenuItem finds: DisableCalculation reaches the calculation
    // item by "Rascet".
    auto item = [&](QMenu* m, const char* name, const QString& caption,
                    std::function<void()> handler) {
        QAction* a = m->addAction(caption);
        a->setObjectName(QLatin1String(name));
        if (handler)
            connect(a, &QAction::triggered, this, [handler] { handler(); });
        return a;
    };
    QMenu* dan = menu("miDan", QStringLiteral("&Данные"));
    item(dan, "Dan_New", QStringLiteral("Новые"), [this] { Dan_NewClick(); });
    item(dan, "Dan_Load", QStringLiteral("Загрузить"), [this] { Dan_LoadClick(); });
    item(dan, "Dan_Save", QStringLiteral("Сохранить "), [this] { Dan_SaveClick(); });
    item(dan, "miDanSaveAs", QStringLiteral("Сохранить как"), [this] { miDanSaveAsClick(); });
    dan->addSeparator();
    item(dan, "Dan_KoefVent", QStringLiteral("Коэф-ты вент."), [this] { PickFanType(); });
    item(dan, "Dan_KoefUt", QStringLiteral("Коэф-ты утечек"), nullptr)->setEnabled(false);
    dan->addSeparator();
    // Closes the window as its close box does: the questions about a report
    // and data not saved first.
    item(dan, "Dan_Exit", QStringLiteral("Выход"), [this] {
        if (TakeEditInProgress())
            close();
    });

    QMenu* tasks = menu("miTasks", QStringLiteral("Задачи"));
    item(tasks, "Rascet", QStringLiteral("Расчет"), [this] { Calculate(); });

    QMenu* report = menu("miReport", QStringLiteral("Отчет"));
    QMenu* word = report->addMenu(QStringLiteral("Word"));
    word->setObjectName(QStringLiteral("miReportWord"));
    item(word, "OtchWordID1W", QStringLiteral("Исходные данные по выработке"),
         [this] { OtchWordID1WClick(); });
    item(word, "OtchWordR1WO", QStringLiteral("Общие результаты по выработке"),
         [this] { OtchWordR1WOClick(); });
    item(word, "OtchWordR1W100", QStringLiteral("Результаты по длине через 100м"),
         [this] { OtchWordR1W100Click(); });
    item(word, "OtchWordR1WVse", QStringLiteral("Результаты по всем выработкам"),
         [this] { OtchWordR1WVseClick(); });

    QMenu* internal = report->addMenu(QStringLiteral("Внутренний"));
    internal->setObjectName(QStringLiteral("miReportInternal"));
    item(internal, "miReportID", QStringLiteral("Исходные данные"), [this] { miReportIDClick(); });
    item(internal, "miReportRes1", QStringLiteral("Результаты по 1 выработке"),
         [this] { miReportRes1Click(); });
    item(internal, "miReportResOb", QStringLiteral("Результаты по всем вырработкам"),
         [this] { miReportResObClick(); });
    item(internal, "miReportPasport", QStringLiteral("Текст паспорта"),
         [this] { miReportPasportClick(); });
    item(report, "Rez_Protokol", QStringLiteral("Протокол"), [this] { Rez_ProtokolClick(); });

    QMenu* serv = menu("miServ", QStringLiteral("Сервис"));
    item(serv, "Serv_word", QStringLiteral("Запуск Word"), [this] { Serv_wordClick(); });
    item(serv, "Serv_Calc", QStringLiteral("Калькулятор"), [this] { Serv_CalcClick(); });
    item(serv, "Nastr", QStringLiteral("Настройка"), [this] { NastrClick(); });

    QMenu* help = menu("miHelp", QStringLiteral("Справка"));
    QAction* manual = item(help, "N2", QStringLiteral("Руководство"), [this] { N2Click(); });
    // F1 opens the manual; the help file stand-in has no topic to jump to.
    manual->setShortcut(QKeySequence::HelpContents);
    item(help, "N3", QStringLiteral("О программе"), [] { ShowDefaultAboutBox(); });
}

// Builds both pages of m_views: the work view and the report panel. The splitters of the work view
// nest: Splitter1 sets the list beside Splitter3, and Splitter3 puts Splitter2, the input beside
// the results, above the log.
void TPvMainForm::buildWorkView() {
    pnlBase0 = new QWidget(m_views);
    pnlBase0->setObjectName(QStringLiteral("pnlBase0"));
    m_views->addWidget(pnlBase0);
    auto* v = new QVBoxLayout(pnlBase0);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    buildToolBar(pnlBase0);
    v->addWidget(pnlTools);

    // The hint line under the tool bar. It is filled by eventFilter when one of the two fresh-air
    // concentration edits is pressed.
    Memo1 = new QPlainTextEdit(pnlBase0);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFixedHeight(41);
    setBackground(Memo1, kHintYellow);
    v->addWidget(Memo1);

    auto* Splitter1 = new QSplitter(Qt::Horizontal, pnlBase0);
    Splitter1->setObjectName(QStringLiteral("pnlBase1"));

    // The headings list.
    auto* pnlLeft = new QWidget(Splitter1);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    auto* lv = new QVBoxLayout(pnlLeft);
    lv->setContentsMargins(2, 2, 2, 2);
    auto* header = new QLabel(QStringLiteral("Список выработок"), pnlLeft);
    header->setAlignment(Qt::AlignCenter);
    header->setStyleSheet(QStringLiteral("font-weight: bold;"));
    lv->addWidget(header);
    auto* buttons = new QHBoxLayout;
    BitBtnIns = new QPushButton(QStringLiteral("+"), pnlLeft);
    BitBtnIns->setObjectName(QStringLiteral("BitBtnIns"));
    BitBtnIns->setToolTip(QStringLiteral("Добавить выработку"));
    BitBtnDel = new QPushButton(QStringLiteral("−"), pnlLeft);
    BitBtnDel->setObjectName(QStringLiteral("BitBtnDel"));
    BitBtnDel->setToolTip(QStringLiteral("Удалить выработку"));
    BitBtnCopy = new QPushButton(QStringLiteral("Копия"), pnlLeft);
    BitBtnCopy->setObjectName(QStringLiteral("BitBtnCopy"));
    BitBtnCopy->setToolTip(QStringLiteral("Копировать выработку"));
    for (QPushButton* b : {BitBtnIns, BitBtnDel, BitBtnCopy})
        buttons->addWidget(b);
    lv->addLayout(buttons);
    List().SetEditable(true);
    // The widget only displays the grid that List() returns, and the code changes that grid
    // directly. Its row numbers are the heading numbers of m_data: row 0 is the header and row n
    // belongs to Faces()[n].
    TablWyr = new TAUIStringGrid(&List(), pnlLeft);
    TablWyr->setObjectName(QStringLiteral("TablWyr"));
    lv->addWidget(TablWyr, 1);
    Splitter1->addWidget(pnlLeft);
    connect(BitBtnIns, &QPushButton::clicked, this, [this] { BitBtnInsClick(); });
    connect(BitBtnDel, &QPushButton::clicked, this, [this] { BitBtnDelClick(); });
    connect(BitBtnCopy, &QPushButton::clicked, this, [this] { BitBtnCopyClick(); });
    // Moving to another row of the list is what switches the heading. Commands that move the row
    // themselves hold m_selecting, so that the switch does not run in the middle of their work.
    connect(&List(), &TAStringGrid::CurrentChanged, this,
            [this](int col, int row) { onListCurrentChanged(col, row); });
    // A number or name typed into the list is data to be saved, and the
    // table of every heading prints it at once.
    connect(&List(), &TAStringGrid::dataChanged, this, [this] {
        if (m_showing)
            return;
        // Set even while m_selecting is held, since rows that a command adds or removes are
        // changes to the data too. Only the transfer of the names waits then: list and records are
        // out of step until the command has finished with both.
        m_otherEdits = true;
        if (!m_selecting)
            takeListNames();
    });

    auto* Splitter3 = new QSplitter(Qt::Vertical, Splitter1);
    Splitter3->setObjectName(QStringLiteral("pnlBase2"));
    Splitter1->addWidget(Splitter3);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({230, 1000});

    auto* Splitter2 = new QSplitter(Qt::Horizontal, Splitter3);
    Splitter2->setObjectName(QStringLiteral("pnlMain"));
    Splitter3->addWidget(Splitter2);

    auto* pnlID = new QWidget(Splitter2);
    pnlID->setObjectName(QStringLiteral("pnlID"));
    auto* iv = new QVBoxLayout(pnlID);
    iv->setContentsMargins(0, 0, 0, 0);
    auto* idHeader = new QLabel(QStringLiteral("Исходные данные"), pnlID);
    idHeader->setAlignment(Qt::AlignCenter);
    idHeader->setObjectName(QStringLiteral("pnlIDHeader"));
    idHeader->setFrameShape(QFrame::StyledPanel);
    idHeader->setAutoFillBackground(true);
    iv->addWidget(idHeader);
    PageControl1 = new QTabWidget(pnlID);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(buildCommonTab(), QStringLiteral("Общие"));
    for (const TPvTabDef& tab : PvInputTabs())
        PageControl1->addTab(buildInputTab(tab), QString::fromUtf8(tab.Caption));
    iv->addWidget(PageControl1, 1);
    Splitter2->addWidget(pnlID);

    auto* pnlRes = new QWidget(Splitter2);
    pnlRes->setObjectName(QStringLiteral("pnlRes"));
    auto* rv = new QVBoxLayout(pnlRes);
    rv->setContentsMargins(0, 0, 0, 0);
    Panel9 = new QLabel(QStringLiteral("Результаты расчета"), pnlRes);
    Panel9->setObjectName(QStringLiteral("Panel9"));
    Panel9->setAlignment(Qt::AlignCenter);
    Panel9->setFrameShape(QFrame::StyledPanel);
    Panel9->setAutoFillBackground(true);
    rv->addWidget(Panel9);
    PageRez = new QTabWidget(pnlRes);
    PageRez->setObjectName(QStringLiteral("PageRez"));
    QScrollArea* resultsScroll = buildResultsTab();
    PageRez->addTab(resultsScroll, QStringLiteral("Основные"));
    QFont mono(QStringLiteral("Courier New"), 9);
    mono.setStyleHint(QFont::Monospace);
    MemoOb = new QPlainTextEdit(PageRez);
    MemoOb->setObjectName(QStringLiteral("MemoOb"));
    MemoOb->setFont(mono);
    MemoOb->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoOb->setStyleSheet(QStringLiteral("color: navy;"));
    PageRez->addTab(MemoOb, QStringLiteral("Все выработки"));
    Memo1w = new QPlainTextEdit(PageRez);
    Memo1w->setObjectName(QStringLiteral("Memo1w"));
    Memo1w->setFont(mono);
    Memo1w->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1w->setStyleSheet(QStringLiteral("color: navy;"));
    PageRez->addTab(Memo1w, QStringLiteral("По длине выработки"));
    rv->addWidget(PageRez, 1);
    Splitter2->addWidget(pnlRes);
    Splitter2->setChildrenCollapsible(false);
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setStretchFactor(1, 0);
    Splitter2->setSizes({600, 465});
    // Replaces the starting sizes set above at the first resize that has a width, and again at
    // later ones until the results column has got the width it needs.
    new TResultsColumnSizer(Splitter2, resultsScroll);

    auto* pnlLog = new QWidget(Splitter3);
    pnlLog->setObjectName(QStringLiteral("pnlLog"));
    auto* logv = new QVBoxLayout(pnlLog);
    logv->setContentsMargins(0, 0, 0, 0);
    Editor = new QTextEdit(pnlLog);
    Editor->setObjectName(QStringLiteral("Editor"));
    Editor->setFont(mono);
    Editor->setTextColor(QColor(0, 0, 128));
    Editor->setStyleSheet(QStringLiteral("color: navy;"));
    Editor->setLineWrapMode(QTextEdit::NoWrap);
    Editor->setAcceptRichText(false);
    logv->addWidget(Editor);
    Splitter3->addWidget(pnlLog);
    Splitter3->setStretchFactor(0, 1);
    Splitter3->setSizes({600, 115});

    v->addWidget(Splitter1, 1);

    pnlReport = new TPvReportPanel(m_views);
    m_views->addWidget(pnlReport);
    // A second name for the panel's own editor, so that fonts and focus can be set from here; the
    // panel made it.
    RepEditor = pnlReport->RepEditor;
    pnlReport->ShowWorkView = [this] { ShowWorkPanel(); };
    // The panel reports a new file name through this callback. The shared variable is updated
    // before the caption, which is composed from it.
    pnlReport->FileNameChanged = [this] {
        PvReportFileName = pnlReport->FileName;
        UpdateCaption();
    };
    connect(BitBtn1, &QToolButton::clicked, this, [this] { ShowReportPanel(); });
    connect(ButonGrafic, &QToolButton::clicked, this, [this] { ButtonGrafikClick(); });
}

// Makes one grid row for each entry of PvCommonFields. The object name of the edit is the entry's
// Control, and that name is the only link between edit and data: StoreCommonData, ShowCommonData
// and heldText all find the pair by it.
QWidget* TPvMainForm::buildCommonTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsCommon"));
    auto* grid = new QGridLayout(page);
    int r = 0;
    for (const TPvCommonDef& f : PvCommonFields()) {
        auto* label = new QLabel(QString::fromUtf8(f.Caption), page);
        auto* edit = new TPvEdit(page);
        edit->setObjectName(QLatin1String(f.Control));
        edit->SetLimit(f.Limit);
        // A limit of 0 means a text of free length and gets a wide edit; the limited ones hold
        // short codes.
        const bool wide = f.Limit == 0;
        edit->setFixedWidth(wide ? 240 : 40);
        if (QLatin1String(f.Control) == QLatin1String("regnom") ||
            QLatin1String(f.Control) == QLatin1String("datras")) {
            edit->setEnabled(false);
        }
        label->setBuddy(edit);
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1, Qt::AlignLeft);
        // The two connections share the work: textChanged takes the snapshot at the first key and
        // forgets results, editingFinished judges the finished text and may need that snapshot to
        // go back.
        watchLeaving(edit, QString::fromUtf8(f.Caption));
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { onCommonEdit(edit); });
        if (QWidget* star = pickStar(page, QLatin1String(f.Control)))
            grid->addWidget(star, r, 2, Qt::AlignLeft);
        ++r;
    }
    // Kept from the design; nothing reads or writes them.
    auto* hiddenLabel = new QLabel(QStringLiteral("Возможность уст. регулятора"), page);
    auto* Ustreg1 = new TPvEdit(page);
    Ustreg1->setObjectName(QStringLiteral("Ustreg1"));
    hiddenLabel->hide();
    Ustreg1->hide();
    grid->setRowStretch(r, 1);
    grid->setColumnStretch(3, 1);
    return page;
}

// Lays out one tab from its field table. Column 0 holds the captions, column 1 the control of the
// row, and the columns after it the controls marked SameRow. The whole page sits in a scroll area,
// which lets the results column keep its width in a small window.
QWidget* TPvMainForm::buildInputTab(const TPvTabDef& tab) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    scroll->setWidget(page);
    auto* grid = new QGridLayout(page);
    grid->setVerticalSpacing(3);
    // The last row in use. It starts at -1 because a section title and addRow both step forward
    // before they place anything.
    int r = -1;
    int col = 1;
    QString rowCaption;
    // Opens a new row. Setting col back to 1 makes the next SameRow field land in column 2 of this
    // row and not further right, where the row before had ended.
    auto addRow = [&](QWidget* caption, QWidget* control) {
        ++r;
        col = 1;
        if (caption)
            grid->addWidget(caption, r, 0);
        grid->addWidget(control, r, 1, Qt::AlignLeft);
    };
    for (const TPvFieldDef& f : tab.Fields) {
        if (f.Section) {
            ++r;
            auto* section = new QLabel(QString::fromUtf8(f.Section), page);
            section->setStyleSheet(QStringLiteral("font-weight: bold; color: #404080;"));
            grid->addWidget(section, r, 0, 1, 3);
        }
        auto* edit = new TPvEdit(page);
        edit->setObjectName(QLatin1String(f.Control));
        edit->SetLimit(f.Limit);
        // A field without a caption that starts a row of its own is a name: it gets the widest
        // edit, and its messages need a caption given by hand, since rowCaption still holds that
        // of an earlier row.
        const bool nameEdit = QLatin1String(f.Caption).isEmpty() && !f.SameRow;
        edit->setFixedWidth(nameEdit ? 260 : (f.Limit == 0 || f.Limit > 6 ? 110 : 80));
        // What the typing changes is kept before the mark is set, so that a
        // text left as it stood changes nothing.
        connect(edit, &QLineEdit::textChanged, this, [this, edit, modifies = tab.Modifies] {
            onHeadingEdit(edit);
            if (modifies)
                ID_Modified();
        });
        // For edits that watchLeaving does not cover: a text left as it was must still bring back
        // what the typing forgot. Covered edits do this inside CheckEdit, so the property keeps it
        // from running twice. The property is read when the edit is left and not here, because
        // watchLeaving is called only further down.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
            if (edit->property("caption").isNull())
                takeLeftEdit(edit);
        });
        // The second control of a row shares the caption of the first.
        if (!QLatin1String(f.Caption).isEmpty())
            rowCaption = QString::fromUtf8(f.Caption);
        // Decides how the edit is judged when it is left: by value for numbers, for fields with a
        // list of allowed texts and for required ones; otherwise by length alone, if there is a
        // limit. A field with none of these gets no check.
        const TTypedValueRule rule = PvFieldRule(QLatin1String(f.Control));
        if (PvNumberField(f) || !rule.Allowed.isEmpty() || rule.Required)
            watchLeaving(edit, rowCaption);
        else if (f.Limit > 0)
            // A name or a code without a list: only its length is judged.
            watchLeaving(edit, QLatin1String(f.Caption).isEmpty() && !f.SameRow
                                   ? QStringLiteral("Наименование выработки-аналога")
                                   : rowCaption);
        QWidget* cellWidget = edit;
        // Edit and star are put into one small widget, so that they take a single grid cell and a
        // following SameRow control still finds its column free.
        if (QWidget* star = pickStar(page, QLatin1String(f.Control))) {
            cellWidget = new QWidget(page);
            auto* h = new QHBoxLayout(cellWidget);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(3);
            h->addWidget(edit);
            h->addWidget(star);
        }
        if (f.SameRow) {
            ++col;
            // A control beside another with a caption of its own ("у ВМП")
            // shows it before the edit.
            if (!QLatin1String(f.Caption).isEmpty()) {
                auto* pair = new QWidget(page);
                auto* h = new QHBoxLayout(pair);
                h->setContentsMargins(0, 0, 0, 0);
                h->setSpacing(3);
                auto* caption = new QLabel(QString::fromUtf8(f.Caption), pair);
                caption->setBuddy(edit);
                h->addWidget(caption);
                h->addWidget(cellWidget);
                cellWidget = pair;
            }
            grid->addWidget(cellWidget, r, col, Qt::AlignLeft);
        } else {
            QLabel* caption = nullptr;
            if (!QLatin1String(f.Caption).isEmpty()) {
                caption = new QLabel(QString::fromUtf8(f.Caption), page);
                caption->setBuddy(edit);
            }
            addRow(caption, cellWidget);
        }
        // Some controls have no entry in the field table and are set in behind the field they
        // belong to: the checkbox, the duct length, X0 and the crosscut grid. The loops over the
        // table do not reach them, so ShowHeadingInput and StoreHeadingInput treat them one by
        // one, and a control added here needs a line there.
        const QString name = QLatin1String(f.Control);
        if (name == QLatin1String("pvv")) {
            cbVent10 = new QCheckBox(QStringLiteral("Раст. между вент. больше 10м"), page);
            cbVent10->setObjectName(QStringLiteral("cbVent10"));
            cbVent10->setToolTip(
                QStringLiteral("Вентиляторы устанавливаются дальше 10 м друг от друга"));
            cbVent10->setEnabled(false);
            // Hidden at the start; UpdateVent10Visibility shows it when the method of drivage is
            // "СП".
            cbVent10->hide();
            addRow(nullptr, cbVent10);
        } else if (name == QLatin1String("lpt")) {
            edtLtr = new TPvEdit(page);
            edtLtr->setObjectName(QStringLiteral("edtLtr"));
            edtLtr->setFixedWidth(110);
            // The longest length its range has, with its centimetres.
            edtLtr->SetLimit(int(PvLongestNumberText(QStringLiteral("edtLtr")).size()));
            connect(edtLtr, &QLineEdit::textChanged, this, [this] {
                onHeadingEdit(edtLtr);
                ID_Modified();
            });
            watchLeaving(edtLtr, QStringLiteral("Длина трубопровода, м"));
            addRow(new QLabel(QStringLiteral("Длина трубопровода, м"), page), edtLtr);
        } else if (name == QLatin1String("x")) {
            edtX0 = new TPvEdit(page);
            edtX0->setObjectName(QStringLiteral("edtX0"));
            // The residual content the calculation writes, as wide as kept.
            edtX0->SetLimit(PvWidth::X0);
            edtX0->setFixedWidth(80);
            // The calculation writes it, whatever it held: shown, not typed.
            edtX0->setReadOnly(true);
            edtX0->setEnabled(false);
            auto* caption = new QLabel(QStringLiteral("Ост. метаноносность (Х0 )"), page);
            caption->setEnabled(false);
            addRow(caption, edtX0);
        } else if (name == QLatin1String("upp")) {
            // Makes the grid widget without a parent; adding it to the layout two lines on hands
            // it to the page.
            buildKwerGrid();
            ++r;
            grid->addWidget(TablKwer, r, 0, 1, 3, Qt::AlignLeft);
        } else if (name == QLatin1String("aNO2")) {
            auto* grey = new QLabel(
                QStringLiteral("(") + FloatToStrFixed(0.00025, 5) + QStringLiteral(")"), page);
            grey->setStyleSheet(QStringLiteral("color: gray;"));
            grid->addWidget(grey, r, 2, Qt::AlignLeft);
            auto* note = new QLabel(
                QStringLiteral("Примечание: Выход выхлопных газов и макс. концентрация NO2 "
                               "принимается по данным заводов изготовителей. При отсутствии "
                               "данных (выход=0),  расход воздуха определяется из рсчета 5м3/мин "
                               "на 1л.с. (РД 05-312-99)"),
                page);
            note->setWordWrap(true);
            note->setStyleSheet(QStringLiteral("color: gray;"));
            ++r;
            grid->addWidget(note, r, 0, 1, 3);
        } else if (name == QLatin1String("edtC0") || name == QLatin1String("edtC0_1")) {
            // Together with the test in eventFilter this shows the hint about the concentration in
            // the fresh air. The two names are compared in both places and have to agree.
            edit->installEventFilter(this);
        }
    }
    // The empty row after the last one takes the spare height, so the fields stay together at the
    // top.
    grid->setRowStretch(r + 1, 1);
    grid->setColumnStretch(3, 1);
    return scroll;
}

// The grid has three columns and nine rows. Rows 0 and 1 are a header of two lines and rows 2 to 8
// are the seams, so grid row 2 is seam 1: messages count with row - 1, and the stored records,
// counted from 0, with row - 2.
void TPvMainForm::buildKwerGrid() {
    TAStringGrid& g = *m_kwer;
    g.SetName(QStringLiteral("TablKwer"));
    g.SetEditable(true);
    g.SetDefaultRowHeight(24);
    g.SetColWidths(0, 74);
    g.SetColWidths(1, 94);
    g.SetColWidths(2, 106);
    TablKwer = new TAUIStringGrid(&g);
    TablKwer->setObjectName(QStringLiteral("TablKwer"));
    // A crossed seam's distance and thickness: a number of its range as
    // typed; empty and 0 are judged at the run, by the heading they serve.
    TablKwer->setItemDelegate(new TAUICheckedCellDelegate(
        &g, TablKwer,
        [](int col, int row, const QString& text) {
            const QString control = PvCrosscutControl(col);
            // A column without a field of its own is not judged; an empty answer tells the
            // delegate that the text may stand.
            if (control.isEmpty())
                return QString();
            // A cell takes no more than its field keeps.
            const int width = col == 1 ? PvWidth::KwerDistance : PvWidth::KwerThickness;
            // The length is tested before the number, so a text that is too long is answered with
            // the number of characters allowed and the range together.
            if (text.size() > width)
                return QStringLiteral("Поле \"%1\": не более %2 знаков, число %3.")
                    .arg(PvCrosscutCaption(col, row - 1))
                    .arg(width)
                    .arg(PvFieldRange(control).Text());
            return PvNumberFieldError(control, PvCrosscutCaption(col, row - 1), text, false, false,
                                      true);
        },
        [](const QString& why) { ShowMsgBoxSafe(why, QString(), MB::OK | MB::ICONWARNING); }));
    connect(&g, &TAStringGrid::dataChanged, this, [this] { onKwerEdit(); });
    // The sums repeat the three column widths and the nine rows of 24 set above, with 6 pixels
    // over, which makes 280 by 222. A change of a width or of the row height has to be made here
    // too, or the grid scrolls or leaves a gap.
    TablKwer->setFixedSize(74 + 94 + 106 + 6, 9 * 24 + 6);
}

// Makes the labels and their look only. The caption texts come from PrepareWindow and, with the
// unit of the air flow, from showResultsPanel; the values stay empty until there are results.
QScrollArea* TPvMainForm::buildResultsTab() {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsResults"));
    scroll->setWidget(page);
    auto* grid = new QGridLayout(page);
    grid->setVerticalSpacing(2);
    int r = 0;
    for (const TResRow& row : resultRows()) {
        // On a narrow column the caption wraps, whole beside its value.
        auto* caption = new TAUIWrapLabel(page);
        caption->setObjectName(QLatin1String(row.CaptionName));
        grid->addWidget(caption, r, 0);
        if (row.Kind == TResKind::Heading) {
            caption->setStyleSheet(QStringLiteral("font-weight: bold;"));
        } else {
            auto* value = new QLabel(page);
            value->setObjectName(QLatin1String(row.ValueName));
            value->setMinimumWidth(110);
            value->setFrameShape(QFrame::StyledPanel);
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            setBackground(value, row.Yellow ? kResultYellow : QColor(Qt::white));
            // A row as tall as its wrapped caption keeps its value one line
            // high, level with the caption's middle.
            grid->addWidget(value, r, 1, Qt::AlignVCenter);
            if (QLatin1String(row.ValueName) == QLatin1String("RD_pr_qpp")) {
                value->setEnabled(false);
                caption->setEnabled(false);
            }
        }
        ++r;
    }
    grid->setRowStretch(r, 1);
    // These three are kept as pointers because they are also written outside the loop over the
    // rows: the first after a run, the other two for the red colour of an undetermined leakage.
    RD_Qzp_Vmp = page->findChild<QLabel*>(QStringLiteral("RD_Qzp_Vmp"));
    RD_Kuttr = page->findChild<QLabel*>(QStringLiteral("RD_Kuttr"));
    RD_dtr = page->findChild<QLabel*>(QStringLiteral("RD_dtr"));
    return scroll;
}

// Only writes the hint and passes the press on, so the edit still gets its focus and its caret.
bool TPvMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        (watched->objectName() == QLatin1String("edtC0") ||
         watched->objectName() == QLatin1String("edtC0_1"))) {
        Memo1->setPlainText(QStringLiteral(
            "Концентрация в свежей струе используется для расчета концентрации перед ВМП. Если "
            "в исходных данных указана концентрация перед ВМП, то в расчет принимается большая "
            "из расчетной и указанной."));
    }
    return QMainWindow::eventFilter(watched, event);
}

void TPvMainForm::PrepareWindow() {
    // Held for the whole method: the texts written below change edits and grids, and without the
    // flag they would count as typing, mark the data as changed and forget results.
    const QScopedValueRollback showing(m_showing, true);
    m_views->setCurrentWidget(pnlBase0);
    // The headings list: number and name.
    TAStringGrid& list = List();
    list.SetColWidths(0, 61);
    list.SetColWidths(1, 263);
    list.SetDefaultRowHeight(18);
    list.SetCells(0, 0, QStringLiteral(" № "));
    list.SetCells(1, 0, QStringLiteral("Наименование выработки"));
    for (int r = 1; r < list.RowCount(); ++r)
        list.SetCells(1, r, QString());
    // The crosscut grid.
    TAStringGrid& k = *m_kwer;
    k.SetCells(0, 0, QStringLiteral("  №    "));
    k.SetCells(0, 1, QStringLiteral(" пласта"));
    k.SetCells(1, 0, QStringLiteral(" Расстояние"));
    k.SetCells(1, 1, QStringLiteral(" до пласта"));
    k.SetCells(2, 0, QStringLiteral(" Мощность"));
    k.SetCells(2, 1, QStringLiteral(" пласта"));
    for (int r = 2; r < 9; ++r) {
        k.SetCells(0, r, QStringLiteral("      %1").arg(r - 1));
        k.SetCells(1, r, QString());
        k.SetCells(2, r, QString());
    }
    // Index 0 is the common page, so the window opens on the first tab of heading input.
    PageControl1->setCurrentIndex(1);
    if (TPvEdit* lpu = Edit(QStringLiteral("lpu"))) {
        writeEdit(lpu, QStringLiteral("20.0"));
        lpu->setToolTip(
            QStringLiteral("Может быть либо 20, либо 50 м (при нагнетательно-всасывающем "
                           "способе с применением пылеулавливающих установок)."));
    }
    // The plain captions, for a window that has shown no heading yet. showResultsPanel writes them
    // again with the unit the values are in.
    for (const TResRow& row : resultRows())
        if (QLabel* caption = findChild<QLabel*>(QLatin1String(row.CaptionName)))
            caption->setText(QString::fromUtf8(row.Caption));
    btnPerspectivaOz->setEnabled(faceShowProc() != nullptr);
}

// ---- transfer -------------------------------------------------------------------

void TPvMainForm::writeEdit(TPvEdit* edit, const QString& text) {
    if (edit)
        edit->setText(text);
}

// The counterpart of StoreHeadingInput: what one writes the other reads back, first the fields of
// the table, then the controls outside it. X0 is the exception, as it is shown here and never
// stored from its edit. A heading number outside the records leaves the window as it is.
void TPvMainForm::ShowHeadingInput() {
    const int n = m_data.CurrentHeading;
    if (!TPvFaces::IsValid(n))
        return;
    const TPvFace& face = m_data.Faces()[n];
    const QScopedValueRollback showing(m_showing, true);
    // Numbers are stored with a point; the edits show the user's separator,
    // as the results beside them do.
    for (const TPvTabDef& tab : PvInputTabs())
        for (const TPvFieldDef& f : tab.Fields)
            writeEdit(Edit(QLatin1String(f.Control)),
                      PvNumberField(f) ? ShownNumberText(f.Get(face)) : f.Get(face));
    cbVent10->setChecked(face.Input.Vent10);
    UpdateVent10Visibility();
    // An empty length and a length of 0 are two things, though the number is 0 for both. LtrEmpty
    // keeps them apart, so that an edit left empty is shown empty again.
    writeEdit(edtLtr,
              face.Input.LtrEmpty ? QString() : ShownNumberText(PvLengthText(face.Input.Ltr, 0)));
    writeEdit(edtX0, ShownNumberText(face.Input.X0));
    for (int i = 0; i < PvKwerRows; ++i) {
        m_kwer->SetCells(1, i + 2, ShownNumberText(face.Kwer.Kwer[size_t(i)].Distance));
        m_kwer->SetCells(2, i + 2, ShownNumberText(face.Kwer.Kwer[size_t(i)].Thickness));
    }
}

// Reads the number and the name from list row `row` and the rest from the edits, and writes them
// into `face`. StoreCurrentHeading passes the same heading for both; giving another row would mix
// two headings in one record.
void TPvMainForm::StoreHeadingInput(TPvFace& face, int row) {
    face.Input.Number = TextToIntDef(List().Cells(0, row), 0);
    face.Input.Name = List().Cells(1, row);
    for (const TPvTabDef& tab : PvInputTabs())
        for (const TPvFieldDef& f : tab.Fields)
            if (TPvEdit* e = Edit(QLatin1String(f.Control)))
                f.Set(face, PvStoredText(e->text(), f.Store));
    // A text that is no number is stored as 0.0. The flag on the next line looks at the text
    // itself, blanks aside, so "" gives 0 with LtrEmpty set and "0" gives 0 without it.
    face.Input.Ltr = TextToFloatDef(edtLtr->text(), 0.0);
    face.Input.LtrEmpty = TrimText(edtLtr->text()).isEmpty();
    face.Input.Vent10 = cbVent10->isChecked();
    // Stored normalised, which is why onKwerEdit normalises the cells as well before it compares
    // them with the records.
    for (int i = 0; i < PvKwerRows; ++i) {
        face.Kwer.Kwer[size_t(i)].Distance = PvNormalisedText(m_kwer->Cells(1, i + 2));
        face.Kwer.Kwer[size_t(i)].Thickness = PvNormalisedText(m_kwer->Cells(2, i + 2));
    }
    // The data still differ from the file: the mark stays until they are
    // saved, whatever heading is shown next.
}

void TPvMainForm::StoreCurrentHeading() {
    // The data take what the edits hold: results forgotten stay forgotten.
    dropRefusal();
    // Heading 0 means that none has been shown yet; what the edits hold then goes to the first
    // one.
    if (m_data.CurrentHeading == 0)
        m_data.CurrentHeading = 1;
    const int n = m_data.CurrentHeading;
    if (!TPvFaces::IsValid(n))
        return;
    StoreHeadingInput(m_data.Faces()[n], n);
}

void TPvMainForm::StoreCommonData() {
    dropRefusal();
    // Field is a pointer to a member of Common, so the table alone decides which text an edit
    // fills. ConvertPvCommon reads these stored texts and not the edits, so a command that needs
    // the unit or the scope as typed has to call this method first.
    for (const TPvCommonDef& f : PvCommonFields())
        if (TPvEdit* e = Edit(QLatin1String(f.Control)))
            m_data.Common.*(f.Field) = PvCommonStoredText(f, e->text());
}

void TPvMainForm::ShowCommonData() {
    const QScopedValueRollback showing(m_showing, true);
    for (const TPvCommonDef& f : PvCommonFields())
        writeEdit(Edit(QLatin1String(f.Control)), m_data.Common.*(f.Field));
}

// Writes the controls only; the records in m_data are cleared by the caller. The flag keeps the
// defaults from counting as typing.
void TPvMainForm::ClearInput() {
    const QScopedValueRollback showing(m_showing, true);
    // Taken once, so that every default made in this pass is given the same day.
    const QDate today = QDate::currentDate();
    for (const TPvTabDef& tab : PvInputTabs())
        for (const TPvFieldDef& f : tab.Fields)
            if (f.Default != TPvDefault::None)
                writeEdit(Edit(QLatin1String(f.Control)), PvDefaultText(f, today));
            else
                writeEdit(Edit(QLatin1String(f.Control)), QString());
    writeEdit(edtLtr, QStringLiteral("0"));
    writeEdit(edtX0, FloatToStrPicture(0.0, 2));
    cbVent10->setChecked(false);
    cbVent10->hide();
}

// Called after a heading is shown and after a method of drivage is picked. Hiding the box does not
// untick it, and StoreHeadingInput stores its state whether it is visible or not.
void TPvMainForm::UpdateVent10Visibility() {
    const TPvEdit* ppv = Edit(QStringLiteral("edtPpv"));
    cbVent10->setVisible(ppv && ppv->text() == QStringLiteral("СП"));
}

void TPvMainForm::watchLeaving(TPvEdit* edit, const QString& caption) {
    // The property serves twice: it names the field in messages, and its presence marks the edit
    // as one that is judged when left. refusedText, TakeEditInProgress and the handler in
    // buildInputTab all test for it.
    edit->setProperty("caption", caption);
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] { CheckEdit(edit); });
}

// Gives the stored value in the form the edit would show it, numbers with the user's separator
// included, so that it can be compared with the edit's text and also be written back. The common
// fields are searched first, then the duct length, then the tabs. An edit with no stored field
// behind it gives an empty text.
QString TPvMainForm::heldText(const QLineEdit* edit) {
    const QString name = edit->objectName();
    for (const TPvCommonDef& f : PvCommonFields())
        if (name == QLatin1String(f.Control))
            return m_data.Common.*(f.Field);
    const int n = m_data.CurrentHeading;
    if (!TPvFaces::IsValid(n))
        return QString();
    const TPvFace& face = m_data.Faces()[n];
    if (edit == edtLtr)
        return face.Input.LtrEmpty ? QString() : ShownNumberText(PvLengthText(face.Input.Ltr, 0));
    for (const TPvTabDef& tab : PvInputTabs())
        for (const TPvFieldDef& f : tab.Fields)
            if (name == QLatin1String(f.Control))
                return PvNumberField(f) ? ShownNumberText(f.Get(face)) : f.Get(face);
    return QString();
}

bool TPvMainForm::refusedText(const QLineEdit* edit) const {
    // Only an edit that judges its text when left refuses one.
    if (edit->property("caption").isNull())
        return false;
    // The caption is left empty because only the presence of a message matters here, not its
    // words.
    return !leftEditError(edit, QString()).isEmpty();
}

QString TPvMainForm::leftEditError(const QLineEdit* edit, const QString& caption) const {
    // Judges the text in steps, and the first that applies answers: too long, then the range for a
    // number without a list, then free texts, which pass, and last the list or the rule of the
    // field. An empty result means the text may be taken. The caption only goes into the message.
    TTypedValueRule rule = PvFieldRule(edit->objectName());
    const auto* pv = qobject_cast<const TPvEdit*>(edit);
    const bool number = pv && isNumberEdit(pv);
    // A text put in whole (pasted) may be longer than the keys would type:
    // the heading would keep only its start.
    if (pv && pv->Limit() > 0 && edit->text().size() > pv->Limit()) {
        QString why =
            QStringLiteral("Поле \"%1\": не более %2 знаков").arg(caption).arg(pv->Limit());
        if (number)
            why += QStringLiteral(", число ") + PvFieldRange(edit->objectName()).Text();
        return why + QLatin1Char('.');
    }
    // While typing neither a value nor one above zero is demanded, hence the two `false`: an empty
    // field may be filled later. InputErrors asks for both before a run, when the whole heading is
    // known.
    if (number && rule.Allowed.isEmpty())
        return PvNumberFieldError(edit->objectName(), caption, edit->text(), false, false, true);
    rule.Number = rule.Number || rule.Allowed.isEmpty();
    // A text field without a list (a name) takes any text.
    if (rule.Allowed.isEmpty() && !rule.Required && rule.Range == TTypedValueRule::AnyNumber &&
        pv && !number)
        return QString();
    return TypedValueError(caption, edit->text(), rule, true);
}

// Tells whether the edit was left without a real change; if so, the snapshot comes back. A
// snapshot that belongs to another edit, or none at all, gives false at once.
bool TPvMainForm::takeLeftEdit(const QLineEdit* edit) {
    if (m_refusal.Edit != edit)
        return false;
    // Left with the text the heading holds (the same number, perhaps
    // written otherwise): nothing was changed, and what typing in between
    // forgot or marked comes back.
    const QString typed = edit->text().trimmed();
    const QString held = heldText(edit).trimmed();
    double a = 0, b = 0;
    // Texts are compared first and numbers second, so writing "5.0" over a stored "5" is no change
    // and the results stay. Two texts of which one is no number can only match as texts.
    if (typed == held || (TryTextToFloat(typed, a) && TryTextToFloat(held, b) && a == b)) {
        restoreRefused(edit);
        return true;
    }
    return false;
}

// Runs when an edit is left and when a command needs its text at once. True lets the caller go on,
// with the text unchanged or admissible; false means it was refused and put back, and a command
// has to stop.
bool TPvMainForm::CheckEdit(QLineEdit* edit) {
    if (takeLeftEdit(edit))
        return true;
    const QString error = leftEditError(edit, edit->property("caption").toString());
    if (error.isEmpty()) {
        // The new text is taken, so the results forgotten while typing are rightly gone and the
        // snapshot must not bring them back.
        if (m_refusal.Edit == edit)
            dropRefusal();
        return true;
    }
    // The value is not taken: the edit gets back what the heading holds
    // before the message is shown, so that leaving it again finds a value
    // it admits; and the results of that value are the heading's again.
    {
        // Blocked so that writing the old text back does not pass for typing and forget results or
        // set the change mark. The block ends with these braces, before the message is shown.
        const QSignalBlocker block(edit);
        edit->setText(heldText(edit));
    }
    // Has to follow the text put back above: the snapshot fits the stored value, not the refused
    // one.
    restoreRefused(edit);
    ShowMsgBoxSafe(error, QString(), MB::OK | MB::ICONWARNING);
    // The message box took the focus; it goes back to the field that needs another value.
    edit->setFocus();
    return false;
}

// The duct length is tested by itself because it has no entry in the tab tables. An edit found in
// neither place, such as one of the common page, counts as text.
bool TPvMainForm::isNumberEdit(const TPvEdit* edit) const {
    if (edit == edtLtr)
        return true;
    for (const TPvTabDef& tab : PvInputTabs())
        for (const TPvFieldDef& f : tab.Fields)
            if (edit->objectName() == QLatin1String(f.Control))
                return PvNumberField(f);
    return false;
}

// Menus, shortcuts and tool buttons can run a command without taking the focus from the edit,
// whose text has then not been judged. Commands that store or replace data call this first. An
// edit goes through CheckEdit and may stop the command; a cell editor's text is committed to its
// grid and the command goes on. With the focus outside this window there is nothing to take.
bool TPvMainForm::TakeEditInProgress() {
    QWidget* w = QApplication::focusWidget();
    if (!w || !isAncestorOf(w))
        return true;
    auto* edit = qobject_cast<TPvEdit*>(w);
    if (edit && !edit->property("caption").isNull())
        return CheckEdit(edit);
    // A cell of the list or of the crosscut grid being edited.
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(TablWyr), static_cast<QAbstractItemView*>(TablKwer)})
        if (view && view != w && view->isAncestorOf(w))
            emit view->itemDelegate()->commitData(w);
    return true;
}

namespace {

// A message about a field of the window with the page the field is on.
QString OnPage(QString error, const QString& caption, const QString& page) {
    // Looks for the words `Поле "caption"` and adds the page behind them; a message worded
    // otherwise comes back unchanged. namedAlready in InputErrors searches for exactly this form,
    // so the two have to change together.
    const QString field = QStringLiteral("Поле \"%1\"").arg(caption);
    return error.replace(field, field + QStringLiteral(" на странице \"%1\"").arg(page));
}

} // namespace

// Checks the stored texts in m_data, not the edits, so the caller stores both the heading and the
// common data first. The list holds the errors of the common page and then, for each heading with
// errors, a title line with its number and name followed by its own. An empty list lets the run
// start.
QStringList TPvMainForm::InputErrors(int first, int last) {
    QStringList errors;
    for (const TPvCommonDef& f : PvCommonFields()) {
        const QString caption = QString::fromUtf8(f.Caption);
        const QString error = TypedValueError(caption, m_data.Common.*(f.Field),
                                              PvFieldRule(QLatin1String(f.Control)));
        if (!error.isEmpty())
            errors << OnPage(error, caption, QStringLiteral("Общие"));
    }
    // A start below 1 is raised to 1, and the loop ends at the first number that is no heading,
    // whatever `last` says.
    for (int n = std::max(first, 1); n <= last && TPvFaces::IsValid(n); ++n) {
        const TPvFace& face = m_data.Faces()[n];
        QStringList own;
        auto check = [&](const QString& caption, const QString& text, TTypedValueRule rule) {
            const QString error = TypedValueError(caption, text, rule);
            if (!error.isEmpty())
                own << error;
        };
        // Each field named where the user finds it: with the page it is on.
        for (const TPvTabDef& tab : PvInputTabs()) {
            QString rowCaption;
            const QString page = QString::fromUtf8(tab.Caption);
            for (const TPvFieldDef& f : tab.Fields) {
                if (!QLatin1String(f.Caption).isEmpty())
                    rowCaption = QString::fromUtf8(f.Caption);
                // Remembers where this field's messages begin, so that the loop below adds the
                // page to them and not to those of earlier fields.
                const qsizetype before = own.size();
                // A field of numbers takes a number of its range, as its
                // edit does: the run would read any other text as 0 (a pick
                // from the locomotive library, a file written elsewhere),
                // and 0 where the heading cannot have it.
                const QString control = QLatin1String(f.Control);
                const TTypedValueRule rule = PvFieldRule(control);
                if (PvNumberField(f) && rule.Allowed.isEmpty()) {
                    // Whether a field must hold a value above zero can depend on the rest of the
                    // heading and on the common data, which is why both are passed. Such a field
                    // refuses an empty text too.
                    const bool aboveZero = PvFieldNeeded(control, face, &m_data.Common);
                    const QString error =
                        PvNumberFieldError(control, rowCaption, f.Get(face),
                                           rule.Required || aboveZero, aboveZero, false);
                    if (!error.isEmpty())
                        own << error;
                } else {
                    check(rowCaption, f.Get(face), rule);
                }
                for (qsizetype i = before; i < own.size(); ++i)
                    own[i] = OnPage(own[i], rowCaption, page);
            }
        }
        // A local work record: the conversion serves the checks on the duct and on the empty
        // fields, and the records of the last calculation stay untouched.
        TPvWork work;
        ConvertHeadingInput(m_data.Common, face, work);
        QString ductLength =
            PvNumberFieldError(QStringLiteral("edtLtr"), QStringLiteral("Длина трубопровода, м"),
                               FloatToStrFixed(face.Input.Ltr, 0), false, false, false);
        // A fan needs a duct: a length of 0 is named with its page, and the
        // first section's length typed on "Трубопровод" with it.
        if (ductLength.isEmpty())
            ductLength = PvDuctLengthError(work);
        if (!ductLength.isEmpty())
            own << OnPage(ductLength, QStringLiteral("Длина трубопровода, м"),
                          QStringLiteral("Техн."));
        for (const QString& error : PvCrosscutErrors(face)) {
            // Takes the text between the first pair of quotes. From `Поле "X": ...` it gets X, the
            // caption OnPage then needs to find the place for the page.
            const QString seam = error.section(QLatin1Char('"'), 1, 1);
            own << OnPage(error, seam, QStringLiteral("Квершлаг"));
        }
        // What the run would ask for besides, in the same message: the
        // fields it needs that the heading leaves empty or at a 0 that is no
        // value of theirs. The checks of the values given stay the run's,
        // which names the heading it stops at.
        const TPvEmptyFields empty = PvEmptyFields(face, work);
        // A field the window's own check named already is not named twice.
        auto namedAlready = [&](const QString& why) {
            // Captures caption and page of each field a message names in the form OnPage gives. A
            // message that names several fields is dropped as soon as one of them already begins a
            // message of this heading.
            static const QRegularExpression field(
                QStringLiteral("\"([^\"]+)\" на странице \"([^\"]+)\""));
            for (auto it = field.globalMatch(why); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                const QString start = QStringLiteral("Поле \"%1\" на странице \"%2\"")
                                          .arg(m.captured(1), m.captured(2));
                if (std::any_of(own.cbegin(), own.cend(),
                                [&](const QString& e) { return e.startsWith(start); }))
                    return true;
            }
            // A message that names no field in that form is compared as a whole text.
            return own.contains(why);
        };
        for (const QString& why : empty.Refused)
            if (!namedAlready(why))
                own << why;
        // The title line is written only for a heading that has errors, so the headings in order
        // leave no trace in the message.
        if (!own.isEmpty())
            errors << QStringLiteral("Выработка %1 \"%2\":")
                          .arg(face.Input.Number)
                          .arg(face.Input.Name)
                   << own;
    }
    return errors;
}

// Marks the data as unsaved and tints the title of the results rose: what is shown below may be
// older than the input. showHeading and Calculate take the tint away again, and restoreRefused
// brings back the colour from before the typing.
void TPvMainForm::ID_Modified() {
    // The window showing a heading changes no input.
    if (m_showing)
        return;
    PvModified = true;
    QPalette p = Panel9->palette();
    p.setColor(QPalette::Window, kRose);
    Panel9->setPalette(p);
}

void TPvMainForm::onListCurrentChanged(int, int row) {
    if (m_selecting || row < 1)
        return;
    SelectHeadingRow(row);
}

// The edits still hold the heading shown so far, so they are stored before the new one overwrites
// them. BitBtnDelClick calls showHeading directly instead: there the records have already moved,
// and storing would write the deleted heading over the one that took its place.
void TPvMainForm::SelectHeadingRow(int row) {
    if (!TPvFaces::IsValid(row))
        return;
    StoreCurrentHeading();
    showHeading(row);
}

void TPvMainForm::showHeading(int row) {
    dropRefusal();
    Wyr_Tek->setText(List().Cells(1, row));
    // Set before the two calls below, which take the heading to show from it.
    m_data.CurrentHeading = row;
    ShowHeadingInput();
    ShowCurrentResults();
    // The window's own writes are no change of the shown results.
    Panel9->setPalette(QPalette());
}

void TPvMainForm::onHeadingEdit(QLineEdit* edit) {
    // Picks and libraries write into the edits for the user; showing a
    // heading does not.
    if (m_showing)
        return;
    // Has to come before forgetResults: the snapshot is what a refused or unchanged text goes back
    // to, and it must still hold the results.
    keepForRefusal(edit);
    // A text that equals the stored one, or that would be refused, leaves the results alone. In a
    // field that starts at 5, typing "15" passes through "1", which is refused and forgets
    // nothing; the "5" after it makes the text admissible, and then the results go.
    if (edit->text() == heldText(edit) || refusedText(edit))
        return;
    m_otherEdits = true;
    forgetResults(m_data.CurrentHeading, m_data.CurrentHeading);
}

// Compares the whole grid with the stored seams, since the signal is handled without asking which
// cell changed. Both sides are normalised, so the same number written in another way is no change.
void TPvMainForm::onKwerEdit() {
    const int n = m_data.CurrentHeading;
    if (m_showing || !TPvFaces::IsValid(n))
        return;
    const TPvKwerText& kwer = m_data.Faces()[n].Kwer;
    bool differs = false;
    for (int i = 0; i < PvKwerRows; ++i)
        differs = differs ||
                  PvNormalisedText(m_kwer->Cells(1, i + 2)) != kwer.Kwer[size_t(i)].Distance ||
                  PvNormalisedText(m_kwer->Cells(2, i + 2)) != kwer.Kwer[size_t(i)].Thickness;
    if (!differs)
        return;
    // A snapshot taken for some edit holds results that belong to the seams before this change;
    // bringing it back later would attach them to other input.
    dropRefusal();
    m_otherEdits = true;
    forgetResults(n, n);
}

void TPvMainForm::onCommonEdit(QLineEdit* edit) {
    if (m_showing)
        return;
    // The same order as in onHeadingEdit: first the snapshot, then the test, then the forgetting.
    // Only the three fields listed below cost the headings their results; another common field
    // merely marks the data as changed.
    keepForRefusal(edit);
    if (edit->text() == heldText(edit) || refusedText(edit))
        return;
    m_otherEdits = true;
    // Every heading's numbers depend on these, and the stored air texts are
    // in the unit they were calculated in.
    static const QStringList everyHeading = {QStringLiteral("bas"), QStringLiteral("pei"),
                                             QStringLiteral("prm")};
    if (everyHeading.contains(edit->objectName()))
        forgetResults(1, m_data.HeadingCount());
}

// Clears the results of the headings first to last that hold some, the range being cut to the
// list. Whatever was made from them follows: graphs, the mark of the last calculated heading, the
// protocol's validity and the panes. When there was nothing to clear it returns before redrawing,
// so later keys in the same field redraw nothing.
void TPvMainForm::forgetResults(int first, int last) {
    bool forgot = false;
    for (int n = std::max(first, 1); n <= std::min(last, m_data.HeadingCount()); ++n) {
        TPvFace& face = m_data.Faces()[n];
        if (!PvFaceHasResults(face))
            continue;
        // Nor are the fan graphs of its calculation those of its input.
        dropFanGraphs(face, n);
        ClearPvFaceResults(face);
        forgot = true;
        // Nor do the working records of its calculation describe it now.
        if (LastCalculatedHeading == n)
            LastCalculatedHeading = 0;
    }
    if (!forgot)
        return;
    m_protocolStale = true;
    const int shown = m_data.CurrentHeading;
    // The results pane is redrawn only if the heading it shows lies in the range; another
    // heading's change does not concern it.
    if (shown >= first && shown <= last && TPvFaces::IsValid(shown)) {
        showResultsPanel(m_data.Faces()[shown]);
        // The edits being typed into keep their texts; X0 is only shown.
        showX0(m_data.Faces()[shown]);
    }
    // Two ranges overlap when each begins no later than the other ends. With headings 2 to 5 in
    // the table, a change of heading 3 redraws it and one of heading 6 does not. A
    // FirstCalcHeading of 0 means there is no table to redraw.
    if (FirstCalcHeading > 0 && first <= LastCalcHeading && last >= FirstCalcHeading)
        showAllHeadingsTable();
}

bool TPvMainForm::graphsOfAnother(const QString& name, int heading) {
    // The graphs know their heading by its name only.
    for (int k = 1; k <= m_data.HeadingCount(); ++k)
        if (k != heading && m_data.Faces()[k].Input.Name == name &&
            PvFaceHasResults(m_data.Faces()[k]))
            return true;
    return false;
}

// Removes the graphs stored under the heading's name, unless another heading of that name still
// holds results and may be their owner. It reads the name from the record, so it has to run before
// the record is cleared or overwritten.
void TPvMainForm::dropFanGraphs(const TPvFace& face, int heading) {
    const QString name = face.Input.Name;
    if (graphsOfAnother(name, heading))
        return;
    TVentGrafics& graphs = PvVentGrafics();
    // Fields[15] is where a graph keeps the name of its heading. remove_if gathers the graphs to
    // keep at the front and erase cuts off the rest.
    graphs.erase(std::remove_if(graphs.begin(), graphs.end(),
                                [&](const TVentGrafic& g) { return g.Fields[15] == name; }),
                 graphs.end());
}

// Called after the record already has its new name, with the old one passed in. Nothing happens
// when the name is the same, when the heading has no results and so no graphs of its own, or when
// another heading with results still goes by the old name.
void TPvMainForm::renameFanGraphs(int heading, const QString& old) {
    const TPvFace& face = m_data.Faces()[heading];
    const QString now = face.Input.Name;
    if (now == old || !PvFaceHasResults(face) || graphsOfAnother(old, heading))
        return;
    for (TVentGrafic& g : PvVentGrafics())
        if (g.Fields[15] == old)
            g.Fields[15] = now;
}

namespace {

// A range of heading numbers (none while `last` is below `first`, or
// `first` is 0) after a heading is inserted at `at`: the headings from `at`
// on move down one. With `keepWhole`, a range that held the whole list holds
// it still (a heading added after the last one included).
void rangeAfterInsert(int& first, int& last, int at, int countBefore, bool keepWhole) {
    if (first < 1)
        return;
    // Take headings 2 to 4. Inserting at 2 gives 3 to 5, at 3 gives 2 to 5, and at 5 changes
    // nothing. Had the range been 1 to 4 of a list of 4, inserting at 5 with keepWhole would give
    // 1 to 5, so that a table of the whole list remains one.
    const bool whole = keepWhole && first == 1 && last >= countBefore;
    if (at <= first) {
        ++first;
        ++last;
    } else if (at <= last || whole) {
        ++last;
    }
}

// The same after heading `at` is deleted: the headings below it move up one.
void rangeAfterDelete(int& first, int& last, int at) {
    if (first < 1)
        return;
    // Take headings 2 to 4 again. Deleting 1 gives 1 to 3, deleting 3 gives 2 to 3, and deleting 5
    // changes nothing. Deleting 3 from a range of 3 to 3 leaves 3 to 2, an empty range that
    // followDeletedHeading recognises by its end lying below its start.
    if (at < first) {
        --first;
        --last;
    } else if (at <= last) {
        --last;
    }
}

} // namespace

// Keeps three things in step with a heading inserted in the list: the range of the table, the
// range the protocol tells of and the heading that stopped the run. `countBefore` is the length
// before the insertion, needed to tell whether the table covered the whole list.
void TPvMainForm::followInsertedHeading(int heading, int countBefore) {
    rangeAfterInsert(FirstCalcHeading, LastCalcHeading, heading, countBefore, true);
    // A heading added is calculated in no run; one added between the
    // headings a run calculated is not either, but stands in their range,
    // so the protocol is no longer that of the list's headings.
    rangeAfterInsert(m_run.First, m_run.Last, heading, countBefore, false);
    // Compared after the range was moved. A heading put in front of the first calculated one
    // shifts the whole range and leaves it intact; one that now lies inside it has broken it up.
    if (heading > m_run.First && heading <= m_run.Last)
        m_protocolStale = true;
    if (m_run.Stopped >= heading)
        ++m_run.Stopped;
    showAllHeadingsTable();
}

// Runs after the records have moved up, so Faces()[n] for n below countBefore are the headings
// that remain. The test for a stale protocol comes first, while m_run still counts as it did
// before the deletion.
void TPvMainForm::followDeletedHeading(int heading, int countBefore) {
    // The protocol tells of the heading deleted: it is the run's before.
    if ((heading >= m_run.First && heading <= m_run.Last) || heading == m_run.Stopped)
        m_protocolStale = true;
    if (countBefore <= 1) {
        // The only heading was emptied: no heading holds results.
        FirstCalcHeading = LastCalcHeading = 0;
        m_run = TProtocolRun();
    } else {
        rangeAfterDelete(FirstCalcHeading, LastCalcHeading, heading);
        rangeAfterDelete(m_run.First, m_run.Last, heading);
        // A stopping heading that is itself deleted leaves no number, and one below it moves up by
        // one with its record.
        if (m_run.Stopped == heading)
            m_run.Stopped = 0;
        else if (m_run.Stopped > heading)
            --m_run.Stopped;
        // The scope of a run over the heading deleted alone: the table and
        // the report keep the results the other headings hold.
        if (LastCalcHeading < FirstCalcHeading || FirstCalcHeading < 1) {
            FirstCalcHeading = LastCalcHeading = 0;
            for (int n = 1; n < countBefore; ++n)
                if (PvFaceHasResults(m_data.Faces()[n])) {
                    FirstCalcHeading = 1;
                    LastCalcHeading = countBefore - 1;
                    break;
                }
        }
    }
    showAllHeadingsTable();
}

// Writes the table anew from the records each time, for the range the last run or the loaded file
// set; 0 to 0 stands for none. The last argument asks for flows per minute, which holds for a
// stored unit code other than 0.
void TPvMainForm::showAllHeadingsTable() {
    MemoOb->setPlainText(linesText(PvAllHeadingsTable(m_data, FirstCalcHeading, LastCalcHeading,
                                                      ConvertPvCommon(m_data.Common).Pei != 0)));
}

// Keeps whatever typing may change before the text is judged: records, graphs, table, flags and
// the title's colour. There is room for one snapshot, so starting on another edit replaces it.
void TPvMainForm::keepForRefusal(const QLineEdit* edit) {
    // Taken at the first change of an edit only. A second key must not overwrite it, since by then
    // the results may already be forgotten and the copy would hold nothing to go back to.
    if (m_refusal.Edit == edit && m_refusal.Faces)
        return;
    m_refusal.Edit = edit;
    // The whole set of records is copied and not just the shown heading, because a change of the
    // unit or the basin forgets the results of every heading.
    m_refusal.Faces = std::make_unique<TPvFaces>(m_data.Faces());
    m_refusal.Graphs = PvVentGrafics();
    m_refusal.LastCalculated = LastCalculatedHeading;
    m_refusal.Table = MemoOb->toPlainText();
    m_refusal.OtherEdits = m_otherEdits;
    m_refusal.Modified = PvModified;
    m_refusal.Panel = Panel9->palette();
    m_refusal.ProtocolStale = m_protocolStale;
}

// Puts the snapshot back if it belongs to this edit. If it belongs to another or there is none, it
// is dropped and nothing else happens. The caller has the edit showing the stored value already;
// this method does not write its text.
void TPvMainForm::restoreRefused(const QLineEdit* edit) {
    if (m_refusal.Edit != edit || !m_refusal.Faces) {
        dropRefusal();
        return;
    }
    // Only what the typing forgot comes back: the input is as it was, the
    // edit shows the value stored.
    m_data.Faces() = *m_refusal.Faces;
    PvVentGrafics() = m_refusal.Graphs;
    LastCalculatedHeading = m_refusal.LastCalculated;
    MemoOb->setPlainText(m_refusal.Table);
    m_otherEdits = m_refusal.OtherEdits;
    PvModified = m_refusal.Modified;
    Panel9->setPalette(m_refusal.Panel);
    m_protocolStale = m_refusal.ProtocolStale;
    // Released only after everything has been copied back from it. The panes are then drawn from
    // the restored records.
    dropRefusal();
    if (TPvFaces::IsValid(m_data.CurrentHeading)) {
        showResultsPanel(m_data.Faces()[m_data.CurrentHeading]);
        showX0(m_data.Faces()[m_data.CurrentHeading]);
    }
}

// Forgets everything that tells of a calculation but does not touch the headings' records: New
// calls it after clearing them and OpenDataFile after putting new ones in place, so that the empty
// table drawn here already belongs to the new data.
void TPvMainForm::forgetRun() {
    dropRefusal();
    FirstCalcHeading = 0;
    LastCalcHeading = 0;
    LastCalculatedHeading = 0;
    m_run = TProtocolRun();
    PvWork() = TPvWork();
    PvVentGrafics().clear();
    ClearPvProtocol();
    m_protocolStale = false;
    showAllHeadingsTable();
    Editor->clear();
    // This label is filled from the working records of a run and not from a heading, so it has to
    // be emptied along with them.
    RD_Qzp_Vmp->clear();
}

void TPvMainForm::takeListNames() {
    const int count = m_data.HeadingCount();
    // The old names are collected first, because SyncHeadingNames overwrites them and the graphs
    // can only be found by the name they were stored under.
    QStringList before;
    for (int n = 1; n <= count; ++n)
        before << m_data.Faces()[n].Input.Name;
    SyncHeadingNames();
    for (int n = 1; n <= count; ++n)
        renameFanGraphs(n, before.at(n - 1));
    if (TPvFaces::IsValid(m_data.CurrentHeading) && m_data.CurrentHeading <= count)
        Wyr_Tek->setText(List().Cells(1, m_data.CurrentHeading));
    showAllHeadingsTable();
}

// The list leads for number and name: after it was edited or its rows moved, this copies both into
// the records. A number that cannot be read becomes 0.
void TPvMainForm::SyncHeadingNames() {
    const int n = m_data.HeadingCount();
    for (int i = 1; i <= n; ++i) {
        TPvFace& face = m_data.Faces()[i];
        face.Input.Number = TextToIntDef(List().Cells(0, i), 0);
        face.Input.Name = List().Cells(1, i);
    }
}

// ---- list commands ---------------------------------------------------------------

void TPvMainForm::numberListRows() {
    TAStringGrid& list = List();
    for (int i = 1; i <= m_data.HeadingCount(); ++i)
        list.SetCells(0, i, QString::asprintf("%2d", i));
}

// Adds an empty heading below the current row, moves the later ones down and shows the new one.
// List, records, graphs and ranges refer to headings by number or name, so each has to follow; the
// steps below depend on their order.
void TPvMainForm::BitBtnInsClick() {
    if (!TakeEditInProgress())
        return;
    dropRefusal();
    TAStringGrid& list = List();
    const int n = m_data.HeadingCount();
    if (n >= PvMaxHeadings) {
        ShowMsgSafe(QStringLiteral("Список содержит %1 выработок: больше добавить нельзя.")
                        .arg(PvMaxHeadings));
        return;
    }
    // A current row in the header or past the end is brought into the list; in an empty list it
    // gives 1.
    const int r = std::clamp(list.Row(), 1, std::max(n, 1));
    TPvFaces& faces = m_data.Faces();
    // Goes from the end towards the gap, so that no record is overwritten before it has been
    // moved. With 4 headings and row 2 current, 4 goes to 5 and 3 to 4, after which 3 is free to
    // be cleared. The limit tested above leaves room for the last step.
    for (int k = n; k >= r + 1; --k)
        MovePvFace(faces, k + 1, k);
    ClearPvFace(faces, r + 1);
    // A heading added starts from the values of a new data set: a field
    // whose 0 stands for a default or for none shows it, and its run asks
    // for every other 0 it would read.
    ApplyPvInputDefaults(faces[r + 1]);
    // The working records of the last calculation follow their heading.
    if (LastCalculatedHeading > r)
        ++LastCalculatedHeading;
    {
        // Without it, inserting the row and moving the cursor could switch the heading while the
        // list and the records do not match yet.
        QScopedValueRollback guard(m_selecting, true);
        list.InsertRows(r + 1, 1);
        // Every heading keeps one number, its row's, in the list, the
        // messages and every report.
        numberListRows();
        list.SetCurrent(0, r + 1);
    }
    SyncHeadingNames();
    // Stores the edits into the heading shown so far before it shows the new one. While that
    // heading is row r, its record lies above the gap and has not moved, so its number still leads
    // to it.
    SelectHeadingRow(r + 1);
    followInsertedHeading(r + 1, n);
    // A heading more is a change to be saved.
    PvModified = true;
}

// Removes the current heading, or empties it if it is the only one. The edits are not stored
// first, since what they hold belongs to the heading that goes.
void TPvMainForm::BitBtnDelClick() {
    if (!TakeEditInProgress())
        return;
    dropRefusal();
    TAStringGrid& list = List();
    const int n = m_data.HeadingCount();
    if (n < 1)
        return;
    const int r = std::clamp(list.Row(), 1, n);
    TPvFaces& faces = m_data.Faces();
    int selected = r;
    // The working records of the last calculation follow their heading, or
    // go with it.
    if (LastCalculatedHeading == r || n == 1)
        LastCalculatedHeading = 0;
    else if (LastCalculatedHeading > r)
        --LastCalculatedHeading;
    // Done while the record still holds its name, by which the graphs are found; the move below
    // overwrites it.
    if (PvFaceHasResults(faces[r]))
        dropFanGraphs(faces[r], r);
    if (n == 1) {
        // The list keeps one heading: the only one is emptied instead.
        ClearPvFace(faces, 1);
        ApplyPvInputDefaults(faces[1]);
        numberListRows();
        list.SetCells(1, 1, QString());
        selected = 1;
    } else {
        // Goes upwards, the reverse of the insertion: with 4 headings and row 2 deleted, 3 goes to
        // 2 and then 4 to 3. The other way round a record would be overwritten before it had
        // moved.
        for (int k = r; k <= n - 1; ++k)
            MovePvFace(faces, k, k + 1);
        QScopedValueRollback guard(m_selecting, true);
        list.RemoveRows(r, 1);
        numberListRows();
        // The heading that moved up into the gap becomes the current one; after deleting the last
        // row it is the new last row.
        selected = std::min(r, n - 1);
        list.SetCurrent(list.Col(), selected);
    }
    SyncHeadingNames();
    showHeading(selected);
    // Given the count from before the deletion, and called after the records have moved, as it
    // searches the remaining ones for results.
    followDeletedHeading(r, n);
    // The heading is gone from the data, not yet from the file.
    PvModified = true;
}

// Copies into the current heading the input of the heading whose number was typed into the current
// row. If "2" is written as the number of row 4, heading 4 takes the input and the name of heading
// 2, and the rows are then numbered 1, 2, 3, 4 again.
void TPvMainForm::BitBtnCopyClick() {
    if (!TakeEditInProgress())
        return;
    // What was typed for the shown heading is kept, as a switch keeps it.
    StoreCurrentHeading();
    TAStringGrid& list = List();
    const int r = list.Row();
    const int n = m_data.HeadingCount();
    // The first row, a row past the end and an empty number copy nothing; the heading is merely
    // shown again below.
    if (r > 1 && r <= n && !list.Cells(0, r).isEmpty()) {
        TPvFaces& faces = m_data.Faces();
        const TPvFace before = faces[r];
        const QString key = PvNormalisedText(list.Cells(0, r));
        // Numbers are compared normalised, so the blank that pads " 2" does not matter. If several
        // rows carry the number, each is copied in turn and the last one stands.
        auto consider = [&](int k) {
            if (PvNormalisedText(list.Cells(0, k)) != key)
                return;
            CopyPvFaceInput(faces, r, k);
            list.SetCells(1, r, list.Cells(1, k));
            SyncHeadingNames();
        };
        {
            // The names are taken below, once.
            QScopedValueRollback guard(m_selecting, true);
            for (int k = 1; k < r; ++k)
                consider(k);
            for (int k = r + 1; k <= n; ++k)
                consider(k);
            numberListRows();
        }
        SyncHeadingNames();
        // The list is renumbered at least.
        PvModified = true;
        // The comparison leaves number and name aside: a copy that brought the same input keeps
        // the results, and only its graphs take the new name.
        if (!sameInput(faces[r], before)) {
            // Heading r has another input now: what it held was not its
            // result, nor are the fan graphs of the name it had.
            if (PvFaceHasResults(before))
                dropFanGraphs(before, r);
            ID_Modified();
            forgetResults(r, r);
        } else {
            renameFanGraphs(r, before.Input.Name);
        }
        // The numbers and the name the table prints are the list's now, and
        // the tool bar names the heading by its new name.
        Wyr_Tek->setText(list.Cells(1, r));
        showAllHeadingsTable();
    }
    if (TPvFaces::IsValid(r)) {
        m_data.CurrentHeading = r;
        ShowHeadingInput();
    }
}

// ---- results -----------------------------------------------------------------------

// X0 is set by the calculation and only shown: the window's own write.
void TPvMainForm::showX0(const TPvFace& face) {
    const QScopedValueRollback showing(m_showing, true);
    writeEdit(edtX0, ShownNumberText(face.Input.X0));
}

// Shows a heading's results in the pane and also in two input edits, since X0 and the exhaust
// output lie in the record's input although a calculation can set them.
void TPvMainForm::ShowHeadingResults(const TPvFace& face) {
    showResultsPanel(face);
    showX0(face);
    const QScopedValueRollback showing(m_showing, true);
    // The calculation may set the exhaust output; it is shown, not typed.
    writeEdit(Edit(QStringLiteral("qvgdzv")), ShownNumberText(face.Input.Qvgdzv));
}

// Fills the results tab and the table by length from one record. Three tests can leave a value
// empty before it is formatted: the heading has no results, the file it came from does not keep
// this number, or it is a fan figure and no fan was chosen. The captions are written in each case,
// so they carry the unit at all times.
void TPvMainForm::showResultsPanel(const TPvFace& face) {
    const TPvRD_M& rd = face.Results;
    // A heading whose input changed after its calculation has no results.
    const bool none = !PvFaceHasResults(face);
    const unsigned char pei = ConvertPvCommon(m_data.Common).Pei;
    const bool perMinute = pei != 0;
    const bool fanChosen = PvFanChosen(rd);
    for (const TResRow& row : resultRows()) {
        // The captions say the unit the values below them are in.
        if (QLabel* caption = findChild<QLabel*>(QLatin1String(row.CaptionName)))
            caption->setText(PvAirCaption(QString::fromUtf8(row.Caption), pei));
        QLabel* value = ResultLabel(QLatin1String(row.ValueName));
        if (!value)
            continue;
        if (none) {
            value->clear();
            continue;
        }
        // A number the data file did not keep is unknown until the heading
        // is calculated: shown empty, not as a zero.
        if (row.Field && !rd.Complete && !PviFileKeepsResult(row.Field)) {
            value->clear();
            continue;
        }
        // No fan chosen gives no fan figures: none stands as a 0.
        if (!fanChosen && isFanFigure(row.ValueName)) {
            value->clear();
            continue;
        }
        switch (row.Kind) {
        case TResKind::Heading:
            break;
        case TResKind::Text:
        case TResKind::Kuttr:
            value->setText(PvShownNumbers(row.Text(rd)));
            break;
        case TResKind::FlowA:
            // Flows are stored in m³/s. For display per minute they are multiplied by 60 and cut
            // to one decimal, so 2.5 becomes 150; per second they keep three decimals here and two
            // in the kinds below.
            value->setText(perMinute ? FloatToStrPicture(rd.*row.Field * 60, 1)
                                     : FloatToStrPicture(rd.*row.Field, 3));
            break;
        case TResKind::FlowB:
            value->setText(perMinute ? FloatToStrPicture(rd.*row.Field * 60, 1)
                                     : FloatToStrPicture(rd.*row.Field, 2));
            break;
        case TResKind::FlowC:
            value->setText(perMinute ? FloatToStrFixed(rd.*row.Field * 60, 1)
                                     : FloatToStrFixed(rd.*row.Field, 2));
            break;
        case TResKind::Fixed2:
            value->setText(FloatToStrFixed(rd.*row.Field, 2));
            break;
        case TResKind::Fixed3:
            value->setText(FloatToStrFixed(rd.*row.Field, 3));
            break;
        case TResKind::QzpVmp:
            // Only emptied here. Calculate writes the number after a successful run, from the
            // working records, so showing a heading afresh clears it.
            value->clear();
            break;
        case TResKind::TipVmp:
            value->setText(PvFanTypesText(rd));
            break;
        }
    }
    // An undetermined leakage stands out in red.
    QPalette p = RD_Kuttr->palette();
    // The other colour is borrowed from a neighbouring label, which is not recoloured here, so
    // that the label goes back to normal as soon as a leakage is known again.
    p.setColor(QPalette::WindowText, QString(rd.Kuttr) == QStringLiteral("не_опред")
                                         ? QColor(Qt::red)
                                         : RD_dtr->palette().color(QPalette::WindowText));
    RD_Kuttr->setPalette(p);
    const QString text = linesText(PvLengthTableLines(face, perMinute));
    Memo1w->setPlainText(text);
}

void TPvMainForm::ShowCurrentResults() {
    if (TPvFaces::IsValid(m_data.CurrentHeading))
        ShowHeadingResults(m_data.Faces()[m_data.CurrentHeading]);
}

// ---- commands ------------------------------------------------------------------------

void TPvMainForm::UpdateCaption() {
    if (ReportViewVisible()) {
        setWindowTitle(PvReportFileName.isEmpty()
                           ? QStringLiteral("Отчет")
                           : QStringLiteral("Отчет  - ") + QFileInfo(PvReportFileName).fileName());
        return;
    }
    const QString base = QStringLiteral("Проветривание подготовительных забоев");
    setWindowTitle(PvFileName.isEmpty() ? base : base + QStringLiteral(" - ") + PvFileName);
}

// More than a question: it moves the mark of m_otherEdits into PvModified, so that a single flag
// remains afterwards. The first covers changes that do not go through ID_Modified, such as an
// edited list or common field. markSaved has to clear both.
bool TPvMainForm::DataChanged() {
    if (m_otherEdits) {
        PvModified = true;
        m_otherEdits = false;
    }
    return PvModified;
}

void TPvMainForm::markSaved() {
    PvModified = false;
    m_otherEdits = false;
}

// Asked before New and Load. False keeps the open data: a refused edit, a cancelled question, a
// cancelled file dialog or a failed write. "Yes" goes through the save-as dialog even when the
// file has a name, which is then proposed there.
bool TPvMainForm::mayReplaceData() {
    if (!TakeEditInProgress())
        return false;
    if (!DataChanged())
        return true;
    const int answer = ShowMsgBoxSafe(kAskSave, PvModuleTitle(), MB::YESNOCANCEL | MB::ICONWARNING);
    // Only a data set that was written may be replaced.
    if (answer == ID::YES)
        return miDanSaveAsClick();
    return answer == ID::NO;
}

// Starts an empty data set with one heading. The steps go from records to edits to the run and
// then to the list, so that nothing drawn on the way still reads the old headings; the change mark
// is cleared last.
void TPvMainForm::Dan_NewClick() {
    if (!mayReplaceData())
        return;
    // Nothing of the old data set may come back through a record.
    TPvFaces& faces = m_data.Faces();
    for (int n = 1; n <= PvMaxHeadings; ++n)
        ClearPvFace(faces, n);
    ApplyPvInputDefaults(faces[1]);
    ClearInput();
    {
        // A new data set (the window started without a file) is calculated
        // for all its headings, in m³/s, by the natural gas content, unless
        // the data before said otherwise; the basin is the user's choice.
        const QScopedValueRollback showing(m_showing, true);
        const std::pair<const char*, const char*> defaults[] = {
            {"prvdoc", "0"}, {"pei", "0"}, {"prm", "Г"}};
        // Fills a common field only if its edit is blank, so a choice made for the previous data
        // set lives on. The text goes into the edit and into Common, because the pane drawn below
        // takes its unit from the stored data and not from the edits.
        for (const TPvCommonDef& f : PvCommonFields())
            for (const auto& [control, text] : defaults)
                if (TPvEdit* e = Edit(QLatin1String(control));
                    e && QLatin1String(f.Control) == QLatin1String(control) &&
                    TrimText(e->text()).isEmpty()) {
                    e->setText(QString::fromUtf8(text));
                    m_data.Common.*(f.Field) = e->text();
                }
    }
    forgetRun();
    TAStringGrid& list = List();
    {
        QScopedValueRollback guard(m_selecting, true);
        list.SetCells(0, 0, QStringLiteral(" Номер"));
        list.SetCells(1, 0, QStringLiteral(" Наименование выработки"));
        // One header row and one heading, the least the list ever shows.
        list.SetRowCount(2);
        list.SetCells(0, 1, QStringLiteral(" 1"));
        list.SetCells(1, 1, QString());
        list.SetCurrent(0, 1);
    }
    m_data.CurrentHeading = 1;
    Wyr_Tek->setText(QString());
    // The new heading has no results: nothing is shown for them, not zeros.
    showResultsPanel(faces[1]);
    PvFileName.clear();
    UpdateCaption();
    // New data hold nothing yet that a question before replacing them
    // could keep.
    markSaved();
}

void TPvMainForm::Dan_LoadClick() {
    if (!mayReplaceData())
        return;
    const QString name = PvFileDialogs().Open(kPviFilter);
    if (name.isEmpty())
        return;
    // Made absolute, so that a later save reaches the same file even if the working directory has
    // changed.
    OpenDataFile(QFileInfo(name).absoluteFilePath());
}

bool TPvMainForm::OpenDataFile(const QString& fileName) {
    // The file is read into a set of its own and copied over only when that succeeded.
    TPvDataSet fresh;
    const TPvReadResult read = ReadPviFile(fileName, fresh);
    if (!read.Ok) {
        // The open data set, the list and the file name stay as they were.
        ShowMsgBoxSafe(QStringLiteral("Неверный формат файла или файл отсутствует"), QString(),
                       MB::OK | MB::ICONINFORMATION);
        UpdateCaption();
        return false;
    }
    m_data.Faces() = fresh.Faces();
    m_data.Common = fresh.Common;
    TAStringGrid& list = List();
    {
        // Held while the rows are exchanged: a switch of heading at this point would store the old
        // edits into the records just loaded.
        QScopedValueRollback guard(m_selecting, true);
        const TAStringGrid& from = fresh.List();
        list.SetRowCount(std::max(from.RowCount(), 2));
        for (int r = 0; r < from.RowCount(); ++r)
            list.SetRows(r, from.Rows(r));
        list.SetCurrent(0, 1);
    }
    PvFileName = fileName;
    // Nothing of the data set before stays: its run, table, protocol and
    // graphs. What the file holds of results is the table of its headings.
    forgetRun();
    const int count = m_data.HeadingCount();
    // If one heading of the file holds results, the table covers the whole list; without any it
    // stays empty.
    for (int n = 1; n <= count; ++n)
        if (PvFaceHasResults(m_data.Faces()[n])) {
            FirstCalcHeading = 1;
            LastCalcHeading = count;
            showAllHeadingsTable();
            break;
        }
    ShowCommonData();
    // Not SelectHeadingRow, which would first store the edits, and these still hold the data set
    // from before.
    showHeading(1);
    // Comes after the list was filled, since changes of the list set m_otherEdits even while
    // m_selecting is held.
    markSaved();
    UpdateCaption();
    return true;
}

// Stores the edits and writes the file. The name of the open file is not changed here:
// miDanSaveAsClick takes the new one over only after this has succeeded, so a failed write leaves
// the old name in place.
bool TPvMainForm::saveTo(const QString& fileName) {
    StoreCurrentHeading();
    StoreCommonData();
    QString reason;
    if (!WritePviFile(fileName, m_data, &reason)) {
        // Nothing was written: the data stay marked as changed.
        PvModified = true;
        ShowMsgSafe(QStringLiteral("Не удалось сохранить файл %1: %2").arg(fileName, reason));
        return false;
    }
    markSaved();
    // The shown heading's number and name as stored and written.
    showAllHeadingsTable();
    return true;
}

bool TPvMainForm::Dan_SaveClick() {
    if (!TakeEditInProgress())
        return false;
    if (PvFileName.isEmpty())
        return miDanSaveAsClick();
    return saveTo(PvFileName);
}

bool TPvMainForm::miDanSaveAsClick() {
    if (!TakeEditInProgress())
        return false;
    QString name = PvFileDialogs().Save(kPviFilter, PvFileName);
    if (name.isEmpty())
        return false;
    // A name typed without an ending gets ".pvi": "mine" becomes "mine.pvi", while "mine.txt" is
    // left as typed.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".pvi");
    name = QFileInfo(name).absoluteFilePath();
    if (!saveTo(name))
        return false;
    PvFileName = name;
    UpdateCaption();
    return true;
}

// Stores the edits, checks the input of the headings in scope, runs the calculation and shows the
// outcome. Refused input takes the same way to the end as a failed run, so the protocol, the run's
// range and the panes are brought up to date in either case.
void TPvMainForm::Calculate() {
    // The flag is tested here as well, because the command can also be reached without the
    // disabled button and menu item.
    if (m_calculationDisabled || !TakeEditInProgress())
        return;
    TUIWaitCursor wait;
    ClearPvProtocol();
    StoreCurrentHeading();
    StoreCommonData();
    // The panel keeps what the heading shown holds until the run has ended:
    // a message about another heading's input stops the run half way, and
    // the heading shown holds then what it held before.
    CalculationScope(FirstCalcHeading, LastCalcHeading);
    // Input a calculation cannot take stops it before it starts, with the
    // fields named: an empty or negative text would be read as 0.
    const QStringList refused = InputErrors(FirstCalcHeading, LastCalcHeading);
    if (!refused.isEmpty()) {
        AddPvProtocolLine(0, QStringLiteral("Ошибки в данных. Расчет прекращен."));
        for (const QString& line : refused)
            AddPvProtocolLine(0, line);
        ShowMsgBoxSafe(QStringLiteral("Ошибки в данных. Расчет прекращен.\n") +
                           refused.join(QLatin1Char('\n')),
                       QString(), MB::OK | MB::ICONWARNING);
    }
    int stopped = 0;
    // The calculation is not started when input was refused, as the condition ends at its first
    // part; `stopped` then stays 0.
    const bool ok = refused.isEmpty() &&
                    CalculatePvHeadings(m_data, FirstCalcHeading, LastCalcHeading,
                                        GetDataDir() + QStringLiteral("pv7k25.pvs"), &stopped);
    LastCalculatedHeading = ok ? LastCalcHeading : 0;
    // The headings the protocol tells of, and the one that stopped it.
    m_run = TProtocolRun();
    m_run.First = FirstCalcHeading;
    // For a run over 1 to 5 that stops at 3, the protocol covers 1 to 2 and Stopped is 3. If it
    // never started, Last is First - 1, an empty range, and Rez_ProtokolClick finds each heading
    // to lie outside it.
    m_run.Last = ok ? LastCalcHeading : (stopped > 0 ? stopped - 1 : FirstCalcHeading - 1);
    m_run.Stopped = stopped;
    // The name is copied, so the note about the stop still names that heading after it was renamed
    // or deleted.
    if (TPvFaces::IsValid(stopped))
        m_run.StoppedName = m_data.Faces()[stopped].Input.Name;
    // What the headings hold after the run: a heading the run failed on
    // holds no results (nor an X0 of an earlier run), shown empty, not as
    // zeros.
    ShowCurrentResults();
    showAllHeadingsTable();
    Editor->setPlainText(crlfToLf(GetPvProtocolText()));
    m_protocolStale = false;
    // Has to follow ShowCurrentResults, which empties this label each time it draws the pane.
    if (ok)
        RD_Qzp_Vmp->setText(FloatToStrFixed(PvWork().RD.Qzp_Vmp, 3));
    Panel9->setPalette(QPalette());
}

// Reads the stored common data, so a choice just typed counts only after StoreCommonData. Without
// it the scope would be that of the choice before.
void TPvMainForm::CalculationScope(int& first, int& last) {
    // The current heading alone, or every heading of the list.
    if (ConvertPvCommon(m_data.Common).Prvdoc == 1) {
        first = last = m_data.CurrentHeading;
    } else {
        first = List().FixedRows();
        // The header rows are taken off: 5 rows with 1 header give the headings 1 to 4.
        last = List().RowCount() - List().FixedRows();
    }
}

// Sets the flag that Calculate tests, besides greying the button and the menu item, so that the
// command is stopped by whichever way it comes.
void TPvMainForm::DisableCalculation() {
    m_calculationDisabled = true;
    btnCalc->setEnabled(false);
    if (QAction* a = MenuItem(QStringLiteral("Rascet")))
        a->setEnabled(false);
}

void TPvMainForm::Serv_wordClick() {
    const QString doc = GetProgramDir() + QStringLiteral("Vent.doc");
    if (!OpenExistingDocument(doc))
        ShowMsgSafe(
            QStringLiteral("Проверьте наличие WinWord или файла Vent.doc в рабочем каталоге"));
}

void TPvMainForm::Serv_CalcClick() {
    if (!StartDesktopCalculator())
        ShowMsgSafe(NoDesktopCalculatorMessage());
}

void TPvMainForm::N2Click() {
    const QString help = GetProgramDir() + QStringLiteral("Doc/Pv.hlp");
    if (!OpenExistingDocument(help))
        ShowMsgSafe(QStringLiteral("Файл справки не найден: ") + help);
}

void TPvMainForm::btnPerspectivaDrawClick() {
    if (QWidget* main = UIMainWindow()) {
        main->show();
        main->raise();
        main->activateWindow();
        main->setFocus();
    }
}

// ---- settings ---------------------------------------------------------------------------

void TPvMainForm::LoadPvSettings(TAbstractSettings* settings) {
    if (!settings)
        return;
    LoadFormGeometry(this, settings);
    PvFileName = settings->readText(kSection, QStringLiteral("FileName"), QString());
    IsxDanFontName =
        settings->readText(kSection, QStringLiteral("IsxDanFontName"), QStringLiteral("System"));
    ResDanFontName =
        settings->readText(kSection, QStringLiteral("ResDanFontName"), QStringLiteral("System"));
    MemoObFontName = settings->readText(kSection, QStringLiteral("MemoObFontName"),
                                        QStringLiteral("Courier New"));
    OtchetFontName = settings->readText(kSection, QStringLiteral("OtchetFontName"),
                                        QStringLiteral("Courier New"));
    // Only the family is replaced in a copy of the present font, so the size and the fixed-pitch
    // hint stay.
    QFont f = MemoOb->font();
    f.setFamily(MemoObFontName);
    MemoOb->setFont(f);
    QFont r = RepEditor->font();
    r.setFamily(OtchetFontName);
    RepEditor->setFont(r);
    RepEditor->document()->setDefaultFont(r);
    // A font of the settings is no edit of the report.
    RepEditor->document()->clearUndoRedoStacks();
    pnlReport->SetModified(false);
    // "System" stands for no choice made: the results then keep the font they were built with.
    if (ResDanFontName != QLatin1String("System")) {
        QFont p = PageRez->font();
        p.setFamily(ResDanFontName);
        PageRez->setFont(p);
    }
}

// The dialogs exist only after CreateDialogs has run; each that does stores its own place. The
// font of the table is read from the widget itself, which the font dialog writes to directly.
void TPvMainForm::WritePvSettings(TAbstractSettings* settings) {
    if (!settings)
        return;
    SaveFormGeometry(this, settings);
    settings->WriteString(kSection, QStringLiteral("FileName"), PvFileName);
    settings->WriteString(kSection, QStringLiteral("IsxDanFontName"), IsxDanFontName);
    settings->WriteString(kSection, QStringLiteral("ResDanFontName"), ResDanFontName);
    settings->WriteString(kSection, QStringLiteral("MemoObFontName"), MemoOb->font().family());
    settings->WriteString(kSection, QStringLiteral("OtchetFontName"), OtchetFontName);
    if (FWybor)
        FWybor->SavePlace();
    if (FNastr)
        FNastr->SavePlace();
    if (FBkDzv)
        FBkDzv->SavePlace();
}

bool TPvMainForm::CanClose() {
    // What is being typed belongs to the data the question is about.
    return TakeEditInProgress() && AskSavePvData();
}

// Asks about the report first and about the data second, and either answer can keep the window
// open. The report is asked about only while it is in view. The settings are stored last, when it
// is certain that the window closes.
void TPvMainForm::closeEvent(QCloseEvent* event) {
    if (ReportViewVisible() && pnlReport->Modified()) {
        const int answer = ShowMsgBoxSafe(QStringLiteral("Сохранить отчет?"), QString(),
                                          MB::YESNOCANCEL | MB::ICONWARNING);
        // Only a report that was written lets the window close.
        if (answer == ID::CANCEL || (answer == ID::YES && !pnlReport->SaveReport()) ||
            (answer != ID::YES && answer != ID::NO)) {
            event->ignore();
            return;
        }
    }
    if (!CanClose()) {
        event->ignore();
        return;
    }
    VentPv_SaveSettings();
    event->accept();
}

// ---- pick lists -----------------------------------------------------------------------------

QWidget* TPvMainForm::pickStar(QWidget* parent, const QString& control) {
    const TPickDef* def = pickForTarget(control);
    if (!def)
        return nullptr;
    const QString label = QLatin1String(def->Label);
    return new TPvStarLabel(label, parent, [this, label] { PickClick(label); });
}

void TPvMainForm::PickClick(const QString& labelName) {
    const TPickDef* def = pickForLabel(labelName);
    if (!def)
        return;
    // Two stars open a library in place of a list; they have to be caught before the dialog is
    // filled, since their entries have no items.
    if (labelName == QLatin1String("L21abel78")) {
        PickFanType();
        return;
    }
    if (labelName == QLatin1String("Label132")) {
        VentPv_ShowDieselLibrary();
        return;
    }
    // The pick dialog is made by CreateDialogs; until then a click does nothing.
    if (!FWybor)
        return;
    FWybor->SetList(QString::fromUtf8(def->Title), def->Items);
    // The place of drivage is asked for in a modal dialog at the mouse pointer and written by
    // PickPlaceAt. The other kinds leave the writing to the dialog, which knows its target edit
    // from the kind.
    if (def->Kind == 6) {
        const QPoint at = QCursor::pos();
        PickPlaceAt(at.x(), at.y());
        return;
    }
    FWybor->ShowForKind(def->Kind);
}

void TPvMainForm::PickPlaceAt(int x, int y) {
    const TPickDef* def = pickForLabel(QStringLiteral("L28abel76"));
    TPvEdit* mpv = Edit(QStringLiteral("mpv"));
    if (!FWybor || !def || !mpv)
        return;
    // Filled here again although PickClick has just done so, because the method can also be called
    // directly with a position.
    FWybor->SetList(QString::fromUtf8(def->Title), def->Items);
    FWybor->sp_wyb->setCurrentRow(PvPlaceCode(mpv->text()));
    if (FWybor->ShowModalAt(6, x, y) == QDialog::Accepted) {
        // The code is the first two characters of the line: "СБ" from "СБ - по углю с присечкой
        // породы", and "У " with its padding blank from "У  - по углю". A cancelled dialog leaves
        // the edit alone.
        if (const QListWidgetItem* item = FWybor->sp_wyb->currentItem())
            mpv->setText(item->text().left(2));
    }
}

// Opens the fan library as a modal window and takes the type of the chosen row. The menu item and
// the star beside the edit both lead here.
void TPvMainForm::PickFanType() {
    // The library window keeps its place and column widths under "FBkVent".
    TPvSettings settings = OpenPvSettings(QStringLiteral("FBkVent"));
    TVentBkVentForm form(this);
    form.OpenLibrary(GetDataDir() + QStringLiteral("pv7k25.pvs"), 0, true, settings.get());
    if (form.exec() != QDialog::Accepted)
        return;
    PvModified = true;
    const TAStringGrid& g = form.Grid();
    // A detail row (a blade angle) takes the type of its group row above.
    for (int r = g.Row(); r >= g.FixedRows(); --r) {
        const QString type = g.Cells(1, r).trimmed();
        if (!type.isEmpty()) {
            // Written without m_showing, so it counts as typed: a type other than the stored one
            // forgets the heading's results. The search goes up from the chosen row and ends at
            // the first row that names a type.
            Edit(QStringLiteral("pvv"))->setText(type);
            break;
        }
    }
}

// Makes each dialog once; a second call finds them and changes nothing. It needs the finished
// window, because the pick dialog and the diesel library look up the edits they fill by name.
void TPvMainForm::CreateDialogs() {
    if (!FWybor) {
        FWybor = new TFWybor(this);
        FWybor->MethodChanged = [this] { UpdateVent10Visibility(); };
        FWybor->RestorePlace(PvRegistryRoot);
    }
    if (!FNastr) {
        FNastr = new TFNastr(this);
        FNastr->GetInputFont = [this] {
            QFont f = PageControl1->font();
            if (IsxDanFontName != QLatin1String("System"))
                f.setFamily(IsxDanFontName);
            return f;
        };
        FNastr->SetInputFont = [this](const QFont& f) { IsxDanFontName = f.family(); };
        FNastr->GetResultsFont = [this] { return PageRez->font(); };
        FNastr->SetResultsFont = [this](const QFont& f) {
            PageRez->setFont(f);
            ResDanFontName = f.family();
        };
        FNastr->GetReportsFont = [this] { return MemoOb->font(); };
        FNastr->SetReportsFont = [this](const QFont& f) {
            MemoOb->setFont(f);
            MemoObFontName = f.family();
        };
        FNastr->RestorePlace(PvRegistryRoot);
    }
    if (!FBkDzv) {
        FBkDzv = new TFBkDzv(this);
        FBkDzv->Open(PvRegistryRoot, GetDataDir() + QStringLiteral("pvdzv.pvs"));
    }
}

// The setters given in CreateDialogs apply a chosen font at once, so the fonts of the results and
// of the table change while the dialog is still open. OK then carries the table's font over to the
// table by length and to the report; cancelling leaves those two as they were.
void TPvMainForm::NastrClick() {
    if (!FNastr)
        return;
    FNastr->ShowFontNames();
    if (FNastr->exec() == QDialog::Accepted) {
        Memo1w->setFont(MemoOb->font());
        RepEditor->setFont(MemoOb->font());
        RepEditor->document()->setDefaultFont(MemoOb->font());
        OtchetFontName = MemoOb->font().family();
    }
}

// ---- report view --------------------------------------------------------------------------

bool TPvMainForm::ReportViewVisible() const {
    return m_views->currentWidget() == pnlReport;
}

void TPvMainForm::ShowReportPanel() {
    m_views->setCurrentWidget(pnlReport);
    pnlReport->ShowReportCaretPos();
    // Dropping a report file works from the first showing on and stays possible after going back
    // to the work view.
    m_acceptDrops = true;
    setAcceptDrops(true);
    pnlReport->UpdateReportEditState();
    RepEditor->setFocus();
}

void TPvMainForm::ShowWorkPanel() {
    m_views->setCurrentWidget(pnlBase0);
}

// A window shown again with the report in front goes through ShowReportPanel once more, which sets
// the caret, the editing state and the focus.
void TPvMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (ReportViewVisible())
        ShowReportPanel();
}

void TPvMainForm::miReportIDClick() {
    if (!TakeEditInProgress())
        return;
    // The current heading's own input, converted as a calculation would.
    StoreCurrentHeading();
    StoreCommonData();
    if (!TPvFaces::IsValid(m_data.CurrentHeading))
        return;
    const TPvFace& face = m_data.Faces()[m_data.CurrentHeading];
    // A record of its own, so that printing the input does not disturb the working records of the
    // last calculation, from which Xr is read just below.
    TPvWork work;
    work.Common = ConvertPvCommon(m_data.Common);
    ConvertHeadingInput(m_data.Common, face, work);
    work.Common = ConvertPvCommon(m_data.Common);
    // The distance between partitions is the heading's own input; Xr is
    // known only from this heading's own calculation, still standing.
    const bool same = LastCalculatedHeading == m_data.CurrentHeading && PvFaceHasResults(face);
    // Stays empty unless the last calculation was of this very heading and its results still
    // stand; the report then gets no value at all instead of one from another heading.
    std::optional<double> xr;
    if (same)
        xr = PvWork().RD.Xr;
    QStringList lines;
    ReportPvInputData(lines, work.Common, work.ID, work.IDA, work.ID.Lpt, xr, face.Input.Ltr);
    pnlReport->AppendLines(lines);
    ShowReportPanel();
}

void TPvMainForm::miReportRes1Click() {
    pnlReport->InsertText(Memo1w->toPlainText());
    ShowReportPanel();
}

void TPvMainForm::miReportResObClick() {
    pnlReport->InsertText(MemoOb->toPlainText());
    ShowReportPanel();
}

// Built from the edits of the window for the names, and from the first heading of the list for the
// rest, whichever heading is shown.
void TPvMainForm::miReportPasportClick() {
    if (!TakeEditInProgress())
        return;
    // The texts as the controls hold them, blanks included.
    auto control = [this](const char* name) {
        TPvEdit* e = Edit(QLatin1String(name));
        return e ? e->text() : QString();
    };
    const QString firstHeading = List().RowCount() > 1 ? List().Cells(1, 1) : QString();
    const QString text =
        BuildPassportText(PvPassportTemplatePath(), control("objed"), control("objekt"),
                          control("gling"), firstHeading, control("nachwtb"), control("town"),
                          [](const QString& t) { ShowMsgSafe(t); });
    // The figures of the heading it is for follow the template's text.
    QString figures;
    // An empty text means that no passport could be made, and figures without it would stand alone
    // in the report.
    if (!text.isEmpty() && m_data.HeadingCount() >= 1)
        figures = PvPassportResultsText(m_data.Faces()[1], ConvertPvCommon(m_data.Common).Pei != 0);
    pnlReport->InsertText(crlfToLf(text + figures));
    ShowReportPanel();
}

namespace {

TReportUi pvReportUi(QWidget* owner) {
    return WindowReportUi(owner, [](const QString& t) { ShowMsgSafe(t); });
}

} // namespace

// The four Word commands begin alike: take the edit in progress, then store heading and common
// data, since the reports read m_data and not the edits. False means that no report was made, be
// it for a refused edit or a failure further on.
bool TPvMainForm::OtchWordID1WClick() {
    // The input as the tabs show it.
    if (!TakeEditInProgress())
        return false;
    StoreCurrentHeading();
    StoreCommonData();
    TUIWaitCursor wait;
    return WordHeadingInputData(m_data, m_data.CurrentHeading, pvReportUi(this));
}

bool TPvMainForm::OtchWordR1WOClick() {
    if (!TakeEditInProgress())
        return false;
    StoreCurrentHeading();
    StoreCommonData();
    TUIWaitCursor wait;
    return WordHeadingResults(m_data, m_data.CurrentHeading, pvReportUi(this));
}

bool TPvMainForm::OtchWordR1W100Click() {
    if (!TakeEditInProgress())
        return false;
    StoreCurrentHeading();
    StoreCommonData();
    int first = 0, last = 0;
    // Takes the scope as it is chosen now, which may differ from that of the last run; the report
    // of all headings below goes by the range of the last run instead.
    CalculationScope(first, last);
    TUIWaitCursor wait;
    return WordHeadingResultsByLength(m_data, first, last, pvReportUi(this));
}

bool TPvMainForm::OtchWordR1WVseClick() {
    if (!TakeEditInProgress())
        return false;
    StoreCurrentHeading();
    StoreCommonData();
    TUIWaitCursor wait;
    return WordAllHeadingsResults(m_data, FirstCalcHeading, LastCalcHeading, pvReportUi(this));
}

// Puts a note before the protocol when it does not simply tell of the heading shown. The cases
// exclude each other in this order: no protocol at all, one older than the present input, and a
// current one, which can carry a note on the stop, a note on the heading shown, or both.
void TPvMainForm::Rez_ProtokolClick() {
    // Without a run the report says there is none; after an input change
    // it says whose protocol it is.
    QString text = GetPvProtocolText();
    QStringList notes;
    const int shown = m_data.CurrentHeading;
    if (text.trimmed().isEmpty()) {
        text = QStringLiteral("Протокол расчета\n") + kPvNoResults;
    } else if (m_protocolStale) {
        notes << QStringLiteral("Примечание: протокол предыдущего расчета; исходные данные "
                                "изменены после него, нужен \"Расчет\"");
    } else {
        // Whose run it is, when it is not (all) of the heading shown.
        if (m_run.Stopped > 0)
            notes << QStringLiteral("Примечание: расчет прекращен на выработке %1 \"%2\"; "
                                    "причина - в конце протокола.")
                         .arg(TPvFaces::IsValid(m_run.Stopped)
                                  ? m_data.Faces()[m_run.Stopped].Input.Number
                                  : m_run.Stopped)
                         .arg(m_run.StoppedName);
        // A run over 1 to 5 that stopped at 3 covers 1 to 2. With heading 4 in the window both
        // notes appear: the run stopped at 3, and 4 was not calculated in it.
        if (TPvFaces::IsValid(shown) && (shown < m_run.First || shown > m_run.Last)) {
            notes << QStringLiteral("Примечание: выработка %1 \"%2\", показанная в окне, в этом "
                                    "расчете не рассчитана")
                             .arg(m_data.Faces()[shown].Input.Number)
                             .arg(m_data.Faces()[shown].Input.Name) +
                         (PvFaceHasResults(m_data.Faces()[shown])
                              ? QStringLiteral("; ее результаты - из предыдущего расчета.")
                              : QStringLiteral("."));
        }
    }
    if (!notes.isEmpty())
        text = notes.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + text;
    // Replaces the whole report text, where the other internal reports add to what is there.
    pnlReport->SetWholeText(crlfToLf(text));
    ShowReportPanel();
}

// Asks about an unsaved report only when a file can be taken at all; declining that question keeps
// the report and gives false.
bool TPvMainForm::DropReportFile(const QString& fileName) {
    // Files are taken from the first time the report view was shown on.
    if (!m_acceptDrops || fileName.isEmpty() || !pnlReport->AskSaveReport())
        return false;
    return pnlReport->LoadReportFile(fileName);
}

void TPvMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (m_acceptDrops && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

// Takes the first of the dropped items, and only if it is a local file; the others are passed
// over.
void TPvMainForm::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    DropReportFile(urls.first().toLocalFile());
    event->acceptProposedAction();
}

void TPvMainForm::ButtonGrafikClick() {
    // The graphs come from a calculation and go with the results they belong to, so the list can
    // be empty again after the input was changed.
    if (PvVentGrafics().isEmpty()) {
        ShowMsgSafe(QStringLiteral("Графиков вентиляторов нет: сначала выполните расчет."));
        return;
    }
    TPvSettings settings = OpenPvSettings();
    ShowFanGraphList(this, settings.get(), PvVentGrafics());
}
