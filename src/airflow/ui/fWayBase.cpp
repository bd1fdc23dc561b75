/*
 * Keeps evacuation routes in a grid, one per row below the header, and moves them to and from a
 * route table whose column 0 holds the position. Beside the grid runs m_rowChoices, indexed by
 * grid row, which remembers the cells and codes a route was chosen by; FollowChoices compares that
 * with the present choice and empties the route when they differ. WorkOutRouteFigures then sorts
 * the remaining routes by whether their length and time fit the present data, and StoreRoutes runs
 * both before it files anything. Derived windows supply the choice cells, codes, start node and
 * speed family through virtual methods. The scheme is reached through the hooks of RouteSchemeLink
 * alone.
 */
#include "fWayBase.h"

#include "AAbstractSettings.h"
#include "ASettings.h"
#include "ASystem.h"
#include "AUIConstants.h"
#include "AUIGrid.h"
#include "NetworkTables.h"
#include "VentInput.h"
#include "VentSearchRoads.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QLayout>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

// The hooks start out empty, so each call made through the link here tests its hook first; a new
// call must do the same, because calling an empty std::function throws.
TRouteSchemeLink RouteSchemeLink;

int32_t RouteCellNumber(const QString& cell) {
    // Static, so the pattern is compiled once. "12 Лава 2" captures "12"; a cell starting with a
    // minus or a letter does not match and gives 0. Digits too large for an int also give 0,
    // because toInt returns 0 on overflow.
    static const QRegularExpression leading(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch m = leading.match(cell);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QString RouteHeading(bool fire, int32_t branch, const QString& name, int position) {
    // In fire mode a position of 0 or below reads as "не задана". Outside it the branch and name
    // are ignored and the position is printed as given.
    if (fire)
        return QStringLiteral("Ветвь ") + QString::number(branch) + QStringLiteral("  ") + name +
               (position > 0 ? QStringLiteral("             Позиция ПЛА №") + QString::number(position)
                             : QStringLiteral("             Позиция ПЛА не задана")) +
               QStringLiteral("   Пожар");
    return QStringLiteral("Позиция ПЛА № ") + QString::number(position);
}

// The grid starts with a header and two blank rows. The route column must be 2 or more, since the
// length and the time are addressed throughout as the two columns before it.
TRouteForm::TRouteForm(const QString& caption, const QStringList& captions, int routeColumn,
                       QWidget* parent)
    : QWidget(parent, Qt::Window), m_routeColumn(routeColumn),
      m_grid(int(captions.size()), 3, 0, 1) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    TextMain = new QLabel(this);
    TextMain->setObjectName(QStringLiteral("TextMain"));
    QPalette red = TextMain->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    TextMain->setPalette(red);
    layout->addWidget(TextMain);
    // Notes under the heading, shown only while they say something.
    auto note = [&](const QString& name) {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        label->setWordWrap(true);
        label->setPalette(red);
        label->hide();
        layout->addWidget(label);
        return label;
    };
    FiguresNote = note(QStringLiteral("FiguresNote"));
    RouteNote = note(QStringLiteral("RouteNote"));
    // The rows' notes may name hundreds of branches on a large mine: past a
    // few lines they scroll, so that the routes' grid keeps the window.
    layout->removeWidget(RouteNote);
    // note() has already put RouteNote into the window's layout, which is why it is taken out
    // again before the scroll area becomes its parent. The area takes its place between the
    // heading notes and the tabs.
    m_routeNoteArea = new QScrollArea(this);
    m_routeNoteArea->setObjectName(QStringLiteral("RouteNoteArea"));
    m_routeNoteArea->setFrameShape(QFrame::NoFrame);
    // The label follows the area's width, so its word wrap works and the text grows downwards
    // only; with the horizontal bar switched off, text beyond the width could not be reached
    // otherwise.
    m_routeNoteArea->setWidgetResizable(true);
    m_routeNoteArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_routeNoteArea->setWidget(RouteNote);
    m_routeNoteArea->hide();
    layout->addWidget(m_routeNoteArea);
    PageWay = new QTabWidget(this);
    PageWay->setObjectName(QStringLiteral("PageWay"));
    layout->addWidget(PageWay, 1);

    auto* routes = new QWidget(PageWay);
    auto* routesLayout = new QVBoxLayout(routes);
    routesLayout->setContentsMargins(0, 0, 0, 0);
    m_grid.SetName(QStringLiteral("InfoWayPeopleGrid"));
    for (int c = 0; c < captions.size(); ++c)
        m_grid.SetCells(c, 0, captions[c]);
    InfoWayPeople = new TAUIStringGrid(&m_grid, routes);
    InfoWayPeople->setObjectName(QStringLiteral("InfoWayPeople"));
    routesLayout->addWidget(InfoWayPeople);
    // A child of the viewport, not of the grid: visualRect gives viewport coordinates, and
    // ShowChoiceList uses them directly as the list's geometry.
    ComboBox1 = new QComboBox(InfoWayPeople->viewport());
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->hide();
    // activated comes from the user's choice only, even of the item already shown. The
    // setCurrentIndex in ShowChoiceList therefore does not write anything into the grid.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    PageWay->addTab(routes, QStringLiteral("Маршруты"));
    // An open list is settled before SelectCell runs. SelectCell may open a list for the new cell,
    // and that would overwrite m_listCol and m_listRow while the old cell still waits for its
    // item. SelectCell is pure virtual here, so the current cell must not change while this
    // constructor is still running after the connection.
    connect(&m_grid, &TAStringGrid::CurrentChanged, this, [this](int col, int row) {
        if (ComboBox1->isVisible())
            ComboBox1Exit();
        SelectCell(col, row);
    });
}

void TRouteForm::AddWeightPage(QWidget* page) {
    auto* box = new QGroupBox(QStringLiteral("Брать в качестве весов ветви"), page);
    box->setObjectName(QStringLiteral("TypeWayGraph"));
    auto* v = new QVBoxLayout(box);
    TypeWayGraph = new QButtonGroup(box);
    const QStringList items{QStringLiteral("время проходжения людей по ветви"),
                            QStringLiteral("длину ветви")};
    // The button's id is its index, and WeightKind reads it: 0 is time, 1 is length. The order of
    // the texts is thus part of the logic.
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], box);
        b->setObjectName(QStringLiteral("TypeWayGraph%1").arg(i));
        TypeWayGraph->addButton(b, i);
        v->addWidget(b);
    }
    TypeWayGraph->button(0)->setChecked(true);
    // The page must already have a layout when it is passed in; its layout is used without a test.
    page->layout()->addWidget(box);
    // Other weights find other routes: those built on the earlier ones go.
    connect(TypeWayGraph, &QButtonGroup::idClicked, this, [this] { FollowChoices(); });
}

int TRouteForm::WeightKind() const {
    // A window that never called AddWeightPage has no button group and weighs by time.
    return TypeWayGraph && TypeWayGraph->checkedId() == 1 ? wkLength : wkTime;
}

// The position only selects table rows here. m_position stays as it was, so the caller has to set
// it for StoreRoutes to file under the right one.
void TRouteForm::LoadRoutes(int position, const TAStringGrid& table) {
    const QString key = QString::number(position);
    // Cutting back to the header drops the routes of the earlier position; the matching rows are
    // then appended one by one.
    m_grid.SetRowCount(1);
    int rows = 0;
    for (int r = 0; r < table.RowCount(); ++r) {
        if (table.Cells(0, r).trimmed() != key)
            continue;
        m_grid.SetRowCount(m_grid.RowCount() + 1);
        // The table's column 0 is the position, so its column c + 1 becomes grid column c.
        for (int c = 0; c < m_grid.ColCount(); ++c)
            m_grid.SetCells(c, m_grid.RowCount() - 1, table.Cells(c + 1, r));
        ++rows;
    }
    // Blank rows make up for missing ones: with no stored route the count goes from 1 to 3, a
    // header and two rows. One stored row with m_minRows 2 already satisfies neither limit and
    // also ends at 3.
    if (rows < m_minRows)
        m_grid.SetRowCount(std::max(3, m_grid.RowCount()));
    m_grid.SetFixedRows(1);
    m_grid.SetCurrent(0, 1);
    m_rowNotes.clear();
    showRowNotes();
    // A stored row's route is of the cells it was stored with; the window's
    // codes it was built with are not kept.
    m_rowChoices.clear();
    // With CodesKnown off, choiceHolds compares the cells alone. A click on another weight
    // therefore leaves a loaded route in place, while a changed start cell drops it.
    for (int r = 1; r <= rows; ++r) {
        NoteRowBuilt(r);
        m_rowChoices[r].CodesKnown = false;
    }
}

// Does nothing for a position below 1 or when the window already has one, so the stored rows
// cannot be appended twice.
void TRouteForm::AdoptPosition(int position, const TAStringGrid& table) {
    if (position <= 0 || m_position > 0)
        return;
    // The window's rows up to its last filled one (pairs stay pairs), then
    // those stored under the position.
    int last = 0;
    for (int r = 1; r < m_grid.RowCount(); ++r)
        if (!m_grid.Cells(0, r).isEmpty())
            last = r;
    // Where rows go in pairs starting at row 1, an odd last row is half a pair. A last filled row
    // of 3 becomes 4, and the stored rows begin at 5, the first row of a new pair.
    if (m_minRows == 2 && last % 2 == 1)
        ++last;
    const QString key = QString::number(position);
    QList<QStringList> stored;
    for (int r = 0; r < table.RowCount(); ++r)
        if (table.Cells(0, r).trimmed() == key)
            stored << table.Rows(r).mid(1);
    // Blank rows after the last filled one are given up. With row 1 filled and two stored rows the
    // count is 4: the header, row 1 and the stored rows 2 and 3.
    const int rows = std::max(3, last + 1 + int(stored.size()));
    if (m_rowChoices.size() < rows)
        m_rowChoices.resize(rows);
    m_grid.SetRowCount(rows);
    for (int k = 0; k < stored.size(); ++k) {
        const int r = last + 1 + k;
        // value(c) gives an empty text past the end, so a stored row shorter than the grid fills
        // the remaining cells with blanks.
        for (int c = 0; c < m_grid.ColCount(); ++c)
            m_grid.SetCells(c, r, stored[k].value(c));
        NoteRowBuilt(r);
        m_rowChoices[r].CodesKnown = false;
    }
    m_position = position;
}

// A snapshot of everything that decides a row's route. The cells belong to the row, but the
// weight, atmosphere and work are the window's, so changing one of these affects every route built
// with known codes.
TRouteForm::TRowChoice TRouteForm::currentChoice(int row) const {
    TRowChoice c;
    c.Set = true;
    c.Cells = ChoiceCells(row);
    c.CodesKnown = true;
    c.Weight = WeightKind();
    WindowCodes(c.Atmosphere, c.Work);
    return c;
}

void TRouteForm::NoteRowBuilt(int row) {
    if (row < 1)
        return;
    // The index is the grid row and row 0 is the header. Entries skipped by the resize have Set
    // off, which choiceHolds takes as nothing to compare.
    if (m_rowChoices.size() <= row)
        m_rowChoices.resize(row + 1);
    m_rowChoices[row] = currentChoice(row);
}

// A length or time left without a route counts too, so FollowChoices clears the three cells
// together.
bool TRouteForm::rowHasRoute(int row) const {
    for (int c = m_routeColumn - 2; c <= m_routeColumn; ++c)
        if (!m_grid.Cells(c, row).trimmed().isEmpty())
            return true;
    return false;
}

bool TRouteForm::choiceHolds(int row) const {
    // A route the window did not build or load (none noted) is left alone.
    if (row >= m_rowChoices.size() || !m_rowChoices[row].Set)
        return true;
    const TRowChoice& built = m_rowChoices[row];
    const TRowChoice now = currentChoice(row);
    if (built.Cells != now.Cells)
        return false;
    // A window without atmosphere and work gets -1 for both from WindowCodes, then and now, so
    // there only the weight can differ.
    return !built.CodesKnown || (built.Weight == now.Weight &&
                                 built.Atmosphere == now.Atmosphere && built.Work == now.Work);
}

bool TRouteForm::FollowChoices() {
    bool dropped = false;
    for (int r = 1; r < m_grid.RowCount(); ++r) {
        if (!rowHasRoute(r) || choiceHolds(r))
            continue;
        // A route built by time goes here as soon as the length is chosen as the weight, even
        // though its cells are unchanged.
        for (int c = m_routeColumn - 2; c <= m_routeColumn; ++c)
            m_grid.SetCells(c, r, QString());
        AfterRouteDropped(r);
        // The index is within range: for a row past the end choiceHolds answers true and the loop
        // has moved on. Resetting the entry follows AfterRouteDropped, which still finds the old
        // choice.
        m_rowChoices[r] = TRowChoice();
        m_rowNotes.remove(r);
        dropped = true;
    }
    // The figures are worked out again after the loop so that the heading no longer names rows
    // that have just lost their routes.
    if (dropped) {
        showRowNotes();
        m_changed = true;
        WorkOutRouteFigures();
    }
    return dropped;
}

void TRouteForm::WorkOutRouteFigures() {
    // The heights as the grid holds them now: one typed since the window
    // came up counts.
    LoadBranchHeights(NetworkTables().TablData);
    const int lengthCol = m_routeColumn - 2;
    QStringList changed, unchecked, earlier;
    // Rebuilt on each run, and read by StoreRoutes to decide which figures get the mark. The set
    // is therefore only as fresh as the last call.
    m_rowsNotChecked.clear();
    for (int r = 1; r < m_grid.RowCount(); ++r) {
        const TRowChoice* built =
            r < m_rowChoices.size() && m_rowChoices[r].Set ? &m_rowChoices[r] : nullptr;
        QList<std::pair<int, int>> codes;
        // The miners' family has one fixed pair of codes. A rescuers' route built in this window
        // is checked with the codes noted for it, not with those now selected.
        if (SpeedFamily() == sfMiners)
            codes << std::pair(kAtmosphereBreathable, kWorkExploration);
        else if (built && built->CodesKnown)
            codes << std::pair(built->Atmosphere, built->Work);
        else
            // A stored team's route keeps no atmosphere and work: its time is
            // of these data when one of theirs gives it.
            codes = RescuerCodePairs();
        const TRouteRowFigures f =
            WorkOutRouteRowFigures(m_grid, r, lengthCol, RouteStartNode(r), SpeedFamily(), codes);
        const QString rowName = QString::number(r);
        switch (f.State) {
        case TRouteFiguresState::NoRoute:
        case TRouteFiguresState::WorkedOut:
            // This continues the row loop, not the switch, and so passes by the insert below. The
            // other states leave by break and reach it.
            continue;
        case TRouteFiguresState::Unchecked:
            // Figures filed as not checked, or kept since the data changed,
            // or with nothing read that could check them.
            if (f.Marked || !BranchGeometryEarlier())
                unchecked << rowName;
            else
                changed << rowName;
            break;
        case TRouteFiguresState::Earlier:
            earlier << rowName;
            break;
        }
        m_rowsNotChecked.insert(r);
    }
    QStringList notes;
    if (!changed.isEmpty())
        notes << QStringLiteral("Данные изменены после расчета: длина и время маршрутов (строки ") +
                     changed.join(QStringLiteral(", ")) +
                     QStringLiteral(") получены до изменения. Выполните расчет, и они будут "
                                    "пересчитаны.");
    if (!unchecked.isEmpty())
        notes << QStringLiteral("Длина и время маршрутов (строки ") +
                     unchecked.join(QStringLiteral(", ")) +
                     QStringLiteral(") не проверены на данных схемы. Выполните расчет, и они "
                                    "будут пересчитаны.");
    if (!earlier.isEmpty())
        notes << QStringLiteral("Длина и время маршрутов (строки ") +
                     earlier.join(QStringLiteral(", ")) +
                     QStringLiteral(") получены по прежним данным схемы. Постройте эти маршруты "
                                    "заново в режиме \"Пожар\".");
    if (FiguresNote) {
        FiguresNote->setText(notes.join(QLatin1Char('\n')));
        FiguresNote->setVisible(!notes.isEmpty());
    }
}

bool TRouteForm::StoreRoutes(TAStringGrid& table) {
    // Positions are numbered from 1; a fire branch outside every position
    // has none, and its routes would be filed where no position finds them.
    if (m_position <= 0)
        return false;
    // Comes before the rows are gathered, so that a route whose choice has changed is already
    // empty when its row is copied.
    FollowChoices();
    const QString key = QString::number(m_position);
    QList<QStringList> rows;
    // Rows of other positions are kept in their order, and this position's rows follow them at the
    // end. Rows without a position are left out, which also removes the closing empty row;
    // otherwise one more would pile up with each store.
    for (int r = 0; r < table.RowCount(); ++r) {
        const QString p = table.Cells(0, r).trimmed();
        if (!p.isEmpty() && p != key)
            rows << table.Rows(r);
    }
    // Figures the window could not work out on the data as they stand are
    // filed with the mark, so that no reopening takes them as current.
    WorkOutRouteFigures();
    // A row counts as filled by its column 0 alone; with that cell empty, whatever else it holds
    // is not filed.
    for (int r = 1; r < m_grid.RowCount(); ++r) {
        if (m_grid.Cells(0, r).isEmpty())
            continue;
        QStringList row{key};
        row << m_grid.Rows(r);
        // The position in front shifts the row by one: with route column 6 the length in grid
        // column 4 is row[5] and the time is row[6]. The mark goes into the filed copy, and the
        // grid keeps its texts.
        if (m_rowsNotChecked.contains(r))
            for (int c : {m_routeColumn - 2, m_routeColumn - 1})
                row[c + 1] = RouteFigureMarked(row[c + 1]);
        rows << row;
    }
    // The table keeps one empty row at its end, as the tables text leaves it.
    table.SetRowCount(int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r)
        table.SetRows(r, rows[r]);
    table.SetRows(int(rows.size()), {});
    return true;
}

namespace {

// The window's cells that name a branch ("18 Лава 1-В"): those the route
// table keeps one column to the right. The length and the time ("98 мин")
// read alike and are no branch.
QList<int> branchColumns(int routeColumn) {
    // The route column is the only thing that tells the two windows apart here. If both came to
    // use the same one, the renaming and renumbering would look in the wrong columns.
    if (routeColumn == kRouteMColCount - 2)
        return {kRouteMStartCol - 1, kRouteMTargetCol - 1};
    return {kRouteSStartCol - 1, kRouteSTargetCol - 1};
}

} // namespace

void TRouteForm::RenameBranch(int32_t number, const QString& name) {
    if (number <= 0)
        return;
    // The blank belongs to the prefix: without it, renaming branch 1 would also overwrite "18 Лава
    // 1-В".
    const QString prefix = QString::number(number) + QLatin1Char(' ');
    const QString text = prefix + name;
    // The noted choices are not renewed, which relies on ChoiceCells giving branch numbers. If it
    // gave whole cell texts, the next FollowChoices would drop the routes of a renamed branch.
    for (int r = m_grid.FixedRows(); r < m_grid.RowCount(); ++r)
        for (int c : branchColumns(m_routeColumn))
            if (m_grid.Cells(c, r).trimmed().startsWith(prefix) && m_grid.Cells(c, r) != text)
                m_grid.SetCells(c, r, text);
}

void TRouteForm::RenumberBranch(int32_t oldNumber, int32_t newNumber) {
    // The same branch under a new number: a route chosen by it stays chosen.
    QVector<bool> held(m_grid.RowCount());
    // Asked before the numbers change; afterwards each row naming the branch would look like a
    // changed choice. If 18 becomes 20, the noted cells still say 18 until the loop below renews
    // them.
    for (int r = 1; r < m_grid.RowCount(); ++r)
        held[r] = r < m_rowChoices.size() && m_rowChoices[r].Set && choiceHolds(r);
    RenumberBranchInRoutes(m_grid, m_grid.FixedRows(), branchColumns(m_routeColumn), m_routeColumn,
                           oldNumber, newNumber);
    // Only rows whose choice held are renewed. Renewing the others would make an outdated route
    // pass for one built by the present choice.
    for (int r = 1; r < held.size(); ++r)
        if (held[r])
            m_rowChoices[r].Cells = ChoiceCells(r);
}

void TRouteForm::CutBranch(const TRouteCut& cut) {
    CutBranchInRoutes(m_grid, m_grid.FixedRows(), m_routeColumn, cut);
}

QString TRouteForm::CurrentRouteText() const {
    return m_grid.Cells(m_routeColumn, m_grid.Row());
}

// Changes the route cell alone; the length and time beside it stay as they were until they are
// worked out again.
void TRouteForm::SetCurrentRouteText(const QString& text) {
    m_grid.SetCells(m_routeColumn, m_grid.Row(), text);
}

// Branches 12, 15 and 7 are written as "12,15,7", and an empty list empties the cell. The result
// goes to the row that is current now, so the current row must not move between the search and
// this call. The choice is not noted here; NoteRowBuilt has to follow for the same row.
void TRouteForm::WriteRouteResult(const QVector<int32_t>& branches, double length, double time) {
    const int row = m_grid.Row();
    QStringList numbers;
    for (int32_t n : branches)
        numbers << QString::number(n);
    m_grid.SetCells(m_routeColumn, row, numbers.join(QLatin1Char(',')));
    m_grid.SetCells(m_routeColumn - 1, row, RouteTimeText(time));
    m_grid.SetCells(m_routeColumn - 2, row, RouteLengthText(length));
}

void TRouteForm::ShowRoute() {
    ParseRouteText(CurrentRouteText(), RouteBranchList);
}

// Fills the route list and minimizes the window so that the scheme can be seen. The link's
// ViewRoute hook is not called here.
bool TRouteForm::ViewRoute() {
    if (CurrentRouteText().isEmpty())
        return false;
    ShowRoute();
    showMinimized();
    return true;
}

void TRouteForm::EditRoute() {
    if (CurrentRouteText().isEmpty()) {
        ShowMsgBoxSafe(QStringLiteral("Невозможно редактировать маршрут. Нет маршрута."),
                       windowTitle(), MB::OK | MB::ICONERROR);
        return;
    }
    // The route list is filled before the tool mode changes, since in mode 17 a click on the
    // scheme excludes a branch from the route.
    ShowRoute();
    showMinimized();
    if (RouteSchemeLink.SetToolMode)
        RouteSchemeLink.SetToolMode(17);
    ShowMessageText(QStringLiteral("Выберите исключаемую ветвь"));
}

// True means that the cell is free for a pick, because it was empty or the user agreed to clear
// it. False means that the user refused, and the caller should leave the row alone.
bool TRouteForm::ClearCells(bool withRowBelow) {
    const int row = m_grid.Row(), col = m_grid.Col();
    if (m_grid.Cells(col, row).isEmpty())
        return true;
    if (ShowMsgBoxSafe(QStringLiteral("Данные по маршруту будут уничтожены.Продолжить?"),
                       windowTitle(), MB::YESNO | MB::ICONWARNING) != ID::YES) {
        activateWindow();
        return false;
    }
    // The whole row goes, not just the current cell. With withRowBelow, row 3 takes row 4 along,
    // unless the grid ends at 3. The noted choice may stay, since FollowChoices skips rows without
    // a route.
    for (int r = row; r <= row + (withRowBelow ? 1 : 0) && r < m_grid.RowCount(); ++r) {
        for (int c = 0; c < m_grid.ColCount(); ++c)
            m_grid.SetCells(c, r, QString());
        m_rowNotes.remove(r);
    }
    showRowNotes();
    return true;
}

void TRouteForm::SetRowNote(int row, const QString& note) {
    if (note.isEmpty())
        m_rowNotes.remove(row);
    else
        m_rowNotes.insert(row, note);
    showRowNotes();
}

void TRouteForm::showRowNotes() {
    QStringList lines;
    // QMap walks its keys in ascending order, so the notes appear in row order whatever order they
    // were set in. The note's text is substituted last, so a percent sign followed by a digit in
    // it stays as written.
    for (auto it = m_rowNotes.cbegin(); it != m_rowNotes.cend(); ++it)
        lines << QStringLiteral("Строка %1: %2").arg(it.key()).arg(it.value());
    if (RouteNote) {
        RouteNote->setText(lines.join(QLatin1Char('\n')));
        RouteNote->setVisible(!lines.isEmpty());
        // As high as the text, up to six lines.
        const int width = std::max(this->width() - 24, 200);
        const int high = RouteNote->heightForWidth(width);
        // heightForWidth can return -1, hence the lower limit of 0. With a line spacing of 16 the
        // upper limit is 100: three lines take 48 as they are, while ten lines are held at 100 and
        // scroll.
        m_routeNoteArea->setFixedHeight(
            std::min(std::max(high, 0), RouteNote->fontMetrics().lineSpacing() * 6 + 4));
        m_routeNoteArea->setVisible(!lines.isEmpty());
    }
}

void TRouteForm::PutPickedBranch(int32_t number, const QString& name) {
    // Number, blank and name is the form that RouteCellNumber and RenameBranch read back.
    m_grid.SetCells(m_grid.Col(), m_grid.Row(), QString::number(number) + QLatin1Char(' ') + name);
    FollowChoices();
    showNormal();
    raise();
    activateWindow();
    UpdateBuildTool();
}

void TRouteForm::PickBranchFromList() {
    // The cell is remembered before the branch list opens, so the answer goes to the cell it was
    // asked for. A filled cell is not overwritten from the list.
    const int row = m_grid.Row(), col = m_grid.Col();
    if (!m_grid.Cells(col, row).isEmpty() || !RouteSchemeLink.PickBranch)
        return;
    QString text;
    if (!RouteSchemeLink.PickBranch(text))
        return;
    m_grid.SetCells(col, row, text);
    FollowChoices();
    UpdateBuildTool();
}

void TRouteForm::ShowChoiceList(const QStringList& items) {
    ComboBox1->clear();
    ComboBox1->addItems(items);
    const QString text = m_grid.Cells(m_grid.Col(), m_grid.Row());
    // A text that is not among the items gives -1, which becomes the first item, as for an empty
    // cell. Leaving the list without choosing then writes that first item, because putListChoice
    // stores the text shown while the cell is still unchanged.
    ComboBox1->setCurrentIndex(text.isEmpty() ? 0 : std::max(0, int(items.indexOf(text))));
    // The list belongs to this cell: what it gives goes here, whichever
    // cell is current when it closes.
    m_listCol = m_grid.Col();
    m_listRow = m_grid.Row();
    m_listCellText = text;
    const QModelIndex index = m_grid.index(m_grid.Row(), m_grid.Col());
    // The upper left corner moves in by 1 pixel and the lower right one out by 2, which makes the
    // list one pixel larger than the cell each way.
    ComboBox1->setGeometry(InfoWayPeople->visualRect(index).adjusted(1, 1, 2, 2));
    ComboBox1->show();
    ComboBox1->setFocus();
}

void TRouteForm::putListChoice(bool chosen) {
    // Left without a choice, the list gives back what it showed; a cell
    // written otherwise since it opened keeps that.
    if (m_listCol >= 0 && m_listRow >= 0 && m_listRow < m_grid.RowCount() &&
        m_listCol < m_grid.ColCount() &&
        (chosen || m_grid.Cells(m_listCol, m_listRow) == m_listCellText))
        m_grid.SetCells(m_listCol, m_listRow, ComboBox1->currentText());
    // Marks the item as delivered. If hiding the list or moving the focus leads to ComboBox1Exit,
    // the second call finds -1 and writes nothing.
    m_listCol = m_listRow = -1;
    // Runs once the cell has its new text, so a route chosen by the former text is dropped at
    // once.
    FollowChoices();
}

void TRouteForm::hideList() {
    // The grid takes the focus first: a focused list that hides hands the
    // focus on as Tab does, and the grid would move its current cell one
    // column on, away from the cell the user chose.
    if (ComboBox1->hasFocus())
        InfoWayPeople->setFocus();
    ComboBox1->hide();
}

void TRouteForm::ComboBox1Change() {
    putListChoice(true);
    hideList();
    // hideList moves the focus only when the list had it; after a choice the grid is to have it in
    // either case.
    InfoWayPeople->setFocus();
    UpdateBuildTool();
}

// Unlike ComboBox1Change, this does not draw the focus to the grid, since the user may be on the
// way to another control.
void TRouteForm::ComboBox1Exit() {
    putListChoice(false);
    UpdateBuildTool();
    hideList();
}

bool TRouteForm::QuerySaveRoutes() {
    if (!m_changed)
        return true;
    const int answer = ShowMsgBoxSafe(QStringLiteral("Сохранить изменения в файл?"), windowTitle(),
                                      MB::YESNOCANCEL | MB::ICONQUESTION);
    // Cancel keeps the window and its routes.
    if (answer != ID::YES && answer != ID::NO)
        return false;
    if (answer == ID::YES) {
        if (RouteSchemeLink.SaveRoutes)
            RouteSchemeLink.SaveRoutes();
        // Cleared after Yes only. After No the flag stays set, so a later call asks again;
        // CloseHandling clears it itself once the user has agreed to close.
        m_changed = false;
    }
    return true;
}

bool TRouteForm::CloseHandling() {
    if (!QuerySaveRoutes())
        return false;
    m_changed = false;
    // A settings file that cannot be written costs only the sizes: said,
    // and the window closes.
    const QString notStored = SaveWindowSettings();
    if (!notStored.isEmpty())
        ShowMsgBoxSafe(QStringLiteral("Размеры окна не сохранены.\n%1").arg(notStored),
                       windowTitle(), MB::OK | MB::ICONEXCLAMATION);
    // Reached only when the window really closes: after Cancel the method has returned already,
    // and the route view stays as it is.
    AfterClose();
    return true;
}

void TRouteForm::closeEvent(QCloseEvent* event) {
    // With m_closing set the event is accepted without the question, without storing the sizes and
    // without AfterClose, because CloseHandling is not called at all.
    if (m_closing || CloseHandling())
        event->accept();
    else
        event->ignore();
}

int TRouteForm::DefaultColumnWidth(int col) const {
    const QFontMetrics fm(InfoWayPeople->font());
    // The wider of caption and sample text, plus padding: with 80 and 110 pixels and an average
    // character of 7, the width is 110 + 14 + 6 = 130. A column without a sample goes by its
    // caption.
    int text = fm.horizontalAdvance(m_grid.Cells(col, 0));
    if (col < m_sampleTexts.size())
        text = std::max(text, fm.horizontalAdvance(m_sampleTexts[col]));
    return text + 2 * fm.averageCharWidth() + 6;
}

void LoadRouteFormSettings(TRouteForm& form, TAbstractSettings* settings, const QString& section) {
    // What the user sized stays; what is not stored is made to show the
    // columns whole.
    for (int c = 0; c < form.Grid().ColCount(); ++c) {
        const int stored = Settings_ReadIntegerSafe(
            settings, section, QStringLiteral("ColWidths") + QString::number(c), -1);
        // The default of -1 stands for a missing entry, and a stored 0 or negative width is
        // treated the same, so no column can come up invisible.
        form.Grid().SetColWidths(c, stored > 0 ? stored : form.DefaultColumnWidth(c));
    }
    const int w = Settings_ReadIntegerSafe(settings, section, QStringLiteral("Width"), -1);
    const int h = Settings_ReadIntegerSafe(settings, section, QStringLiteral("Height"), -1);
    const int margins = form.layout() ? form.layout()->contentsMargins().left() +
                                            form.layout()->contentsMargins().right() + 8
                                      : 24;
    // Comes after the column loop because the default width is taken from the columns as just set,
    // with 730 as the least. Width and height are judged separately, so one may be stored and the
    // other not.
    form.resize(w > 0 ? w : std::max(730, WindowWidthForColumns(*form.InfoWayPeople, margins)),
                h > 0 ? h : 480);
}

QString SaveRouteFormSettings(TRouteForm& form, TAbstractSettings* settings,
                              const QString& section) {
    // Without settings there is nothing to write and nothing to report, so the answer is the same
    // as for success.
    if (!settings)
        return QString();
    try {
        // A refused write becomes an exception so that it ends in the same handler as one thrown
        // by the settings themselves. The first failure stops the rest, but values written before
        // it remain.
        auto write = [&](const QString& key, int value) {
            if (!settings->WriteInteger(section, key, value))
                throw std::runtime_error("настройки программы недоступны для записи");
        };
        for (int c = 0; c < form.Grid().ColCount(); ++c)
            write(QStringLiteral("ColWidths") + QString::number(c), form.Grid().ColWidths(c));
        write(QStringLiteral("Width"), form.width());
        write(QStringLiteral("Height"), form.height());
        return QString();
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what());
    }
}
