#pragma once
// What the two route windows share: the heading line, the route grid with its
// drop-down list, the weight choice, the store into and the load from the
// document's route table, the close question and the branch picked on the
// scheme. The scheme window is reached through TRouteSchemeLink, which it
// installs, so that the ui targets form no cycle.

#include "AStringGrid.h"

#include <QMap>
#include <QSet>
#include <QVector>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QScrollArea;
class QTabWidget;
class TAUIStringGrid;
class TAbstractSettings;
struct TRouteCut;

// The scheme window's side of the route windows. Every hook may be unset.
struct TRouteSchemeLink {
    // Switches a group of route tools (0..4) in a calculation mode.
    std::function<void(int group, int mode, bool on)> EnableRouteTools;
    // The miners' window closed: route lists emptied, route mode 0, redraw.
    std::function<void()> ResetRouteView;
    // The rescuers' window closed: every route tool off, then as above.
    std::function<void(int mode)> CloseRouteView;
    // "Сохранить маршрут" of the scheme: the document modified, the routes
    // stored into the route table.
    std::function<void()> SaveRoutes;
    // "Показать маршрут" of the scheme: the route list drawn.
    std::function<void()> ViewRoute;
    // The scheme's tool mode (17: a clicked branch is excluded from the route).
    std::function<void(int)> SetToolMode;
    // The document's modified flag.
    std::function<void()> SetModified;
    // The branch list of the scheme window: on OK text is the chosen branch's
    // number, a blank and its name.
    std::function<bool(QString& text)> PickBranch;
    // The route table of the document (TempTableM, TempTableS).
    std::function<TAStringGrid*()> MinersTable;
    std::function<TAStringGrid*()> RescuersTable;
    // The scheme window, which owns the route windows.
    QWidget* Owner = nullptr;
};
extern TRouteSchemeLink RouteSchemeLink;

// The leading integer of a branch cell ("12 Лава 2" gives 12); 0 when the
// cell starts with none.
int32_t RouteCellNumber(const QString& cell);

class TRouteForm : public QWidget {
    Q_OBJECT
public:
    QLabel* TextMain = nullptr;
    QTabWidget* PageWay = nullptr;
    TAUIStringGrid* InfoWayPeople = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QButtonGroup* TypeWayGraph = nullptr;

    TAStringGrid& Grid() { return m_grid; }
    bool Changed() const { return m_changed; }
    void SetChanged(bool on) { m_changed = on; }
    int Position() const { return m_position; }
    void SetPosition(int position) { m_position = position; }
    // The weight kind: 0 travel time, 1 length.
    int WeightKind() const;

    // The rows of a position from the table: table columns 1.. into grid
    // columns 0..; one empty row pair (miners) or row (rescuers) at least.
    void LoadRoutes(int position, const TAStringGrid& table);
    // The position's rows of the table replaced by the grid's filled rows;
    // false, with the table untouched, when the window has no emergency-plan
    // position to file them under. A row whose choice changed since its
    // route was built is filed without that route.
    bool StoreRoutes(TAStringGrid& table);
    // The cells that name the branch ("18 Лава 1-В") take its new name, so
    // that storing the window's routes keeps it.
    void RenameBranch(int32_t number, const QString& name);
    // The branch renumbered: the cells naming it and the routes through it
    // name the new number.
    void RenumberBranch(int32_t oldNumber, int32_t newNumber);
    // A branch cut in two: the routes through it name both pieces.
    void CutBranch(const TRouteCut& cut);
    // The route cell of the current row.
    QString CurrentRouteText() const;
    void SetCurrentRouteText(const QString& text);
    // A found route into the current row: its branch numbers, its time in
    // whole minutes and its length in metres (the two columns before the
    // route column).
    void WriteRouteResult(const QVector<int32_t>& branches, double length, double time);
    // The route of the current row into the route list.
    void ShowRoute();
    // The current route shown on the scheme and the window minimized; false
    // without a route.
    virtual bool ViewRoute();
    // Branch exclusion on the scheme for the current route.
    void EditRoute();
    // A branch picked on the scheme goes into the current cell as number,
    // blank and name; the window comes back.
    void PutPickedBranch(int32_t number, const QString& name);
    // "Выбрать ветвь из списка": an empty current cell takes the branch
    // chosen in the scheme window's branch list.
    void PickBranchFromList();
    // The close handling of the close box: the question about unsaved routes
    // (Cancel keeps the window: false), the settings, the route view reset.
    bool CloseHandling();
    // The question about routes not yet stored, alone: Yes stores them
    // with the scheme, No leaves them to go with the window; false on Cancel.
    bool QuerySaveRoutes();

    // A route was just built (or not found) in the row: what chose it is
    // noted, so that a later change of that choice drops it.
    void NoteRowBuilt(int row);
    // Every row whose choice (its start, its target, the window's weights,
    // atmosphere and work) is no longer the one its route was built for
    // loses its route, length and time; true when one did. Run as a choice
    // changes and before the rows are stored.
    bool FollowChoices();
    // The length and time of every route shown worked out again on the
    // calculation's arrays when they are of the data as they stand; a row
    // that cannot be so checked, or whose figures are not of these data, is
    // named under the heading (FiguresNote).
    void WorkOutRouteFigures();
    // The adopted position: the window had none (a fire outside every
    // position) and the fire's branch has one now. The rows stored under it
    // join the window's, so that storing keeps them.
    void AdoptPosition(int position, const TAStringGrid& table);
    QLabel* FiguresNote = nullptr;
    // What the search said of the route it wrote into the row (fire gases
    // on it, branches taken as level, why none was found); empty: nothing.
    // Every row's note is shown, with the row, under the heading.
    void SetRowNote(int row, const QString& note);
    QString RowNote(int row) const { return m_rowNotes.value(row); }
    QLabel* RouteNote = nullptr;

    // The list over the current cell, as the cell selection shows it.
    void ShowChoiceList(const QStringList& items);
    void ComboBox1Change();
    void ComboBox1Exit();

protected:
    TRouteForm(const QString& caption, const QStringList& captions, int routeColumn,
               QWidget* parent);
    void closeEvent(QCloseEvent* event) override;
    virtual void SelectCell(int col, int row) = 0;
    // Stores the window's sizes: empty, or why they could not be stored.
    virtual QString SaveWindowSettings() = 0;
    virtual void AfterClose() = 0;
    virtual bool ListColumn(int col, int row) const = 0;
    virtual void UpdateBuildTool() = 0;
    // The list's item into the cell it was opened for; chosen: the user
    // chose it in the list.
    void putListChoice(bool chosen);
    // The list hidden, the grid's current cell left where it is.
    void hideList();
    // A cell the user may clear for a pick: its question and what it empties.
    bool ClearCells(bool withRowBelow);
    void AddWeightPage(QWidget* page);
    // What chooses a row's route: the cells (branch numbers, the target
    // kind) and the window's codes (-1 where the window has none).
    virtual QStringList ChoiceCells(int row) const = 0;
    virtual void WindowCodes(int& atmosphere, int& work) const {
        atmosphere = work = -1;
    }
    // The node the row's route leaves from (0: not known) and the speed
    // family and codes its time is worked out with; false when the row's
    // codes are not known (a stored rescue team's route).
    virtual int32_t RouteStartNode(int row) const = 0;
    virtual int SpeedFamily() const = 0;
    // The row lost its route: what else belongs to the route goes too.
    virtual void AfterRouteDropped(int row) { (void)row; }
    struct TRowChoice {
        bool Set = false;
        QStringList Cells;
        bool CodesKnown = false;
        int Weight = -1, Atmosphere = -1, Work = -1;
    };
    TRowChoice currentChoice(int row) const;
    bool choiceHolds(int row) const;
    bool rowHasRoute(int row) const;
    QVector<TRowChoice> m_rowChoices;
    // The rows whose length and time the last check could not work out on
    // the data as they stand (named under the heading).
    QSet<int> m_rowsNotChecked;
    QMap<int, QString> m_rowNotes;
    QScrollArea* m_routeNoteArea = nullptr; // RouteNote, scrolled past six lines
    void showRowNotes();
    // The pair of rows that starts at row 1 after a load: 3 rows (miners) or
    // 2 (rescuers) at least.
    int m_minRows = 3;
    // Per column a text the column shows whole when no width is stored.
    QStringList m_sampleTexts;

public:
    // The width of a column that shows its caption and its sample text.
    int DefaultColumnWidth(int col) const;

protected:
    int m_routeColumn = 6;
    TAStringGrid m_grid;
    // The cell the shown list was opened for (-1: none).
    int m_listCol = -1;
    int m_listRow = -1;
    QString m_listCellText; // what that cell held then
    bool m_changed = false;
    int m_position = -1;
    bool m_closing = false;
};

// The settings of a window: grid size and column widths of a section. A
// window without stored sizes gets columns that show their texts and is as
// wide as its columns (up to the screen).
void LoadRouteFormSettings(TRouteForm& form, TAbstractSettings* settings, const QString& section);
// Returns empty, or why the sizes could not be stored (the first write that
// failed; none is thrown on).
QString SaveRouteFormSettings(TRouteForm& form, TAbstractSettings* settings,
                              const QString& section);

// The heading line of a route window: in fire mode the fire branch with its
// name and position ("не задана" for a branch without one), else the
// position.
QString RouteHeading(bool fire, int32_t branch, const QString& name, int position);
