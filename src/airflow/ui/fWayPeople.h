#pragma once
// "Маршруты вывода горнорабочих": the escape routes of miners for one
// emergency-plan position. Each start branch has a pair of rows, the route
// from its start node and the route from its end node, towards the nearest
// surface node, a node of a branch picked on the scheme, or fresh air. Routes
// are built in fire mode only; otherwise the stored ones are viewed.

#include "fWayBase.h"

#include <QPointer>
#include <QVector>

class TFormPeople : public TRouteForm {
    Q_OBJECT
public:
    explicit TFormPeople(QWidget* parent = nullptr);

    static const QStringList& TargetKinds();

protected:
    void SelectCell(int col, int row) override;
    QString SaveWindowSettings() override;
    void AfterClose() override;
    bool ListColumn(int col, int row) const override;
    void UpdateBuildTool() override;
    bool event(QEvent* e) override;
    QStringList ChoiceCells(int row) const override;
    int32_t RouteStartNode(int row) const override;
    int SpeedFamily() const override;
    void AfterRouteDropped(int row) override;

public:
    bool ViewRoute() override;
    // The working heights of the branch grid for the route search: an empty
    // cell keeps the old height, one that is no number counts 0 with a
    // warning in the log.
    void FormActivate();
    bool ClearRow();
};

extern QPointer<TFormPeople> FormPeople;
// The configuration file of the section "WayPeople": in the user's
// configuration folder unless a path is set here (tests).
extern QString WayPeopleIniPath;
QString WayPeopleSettingsFile();
// Where earlier versions kept it, beside the program; only read.
QString OldWayPeopleSettingsFile();

// The operations the scheme window calls.
void OpenMinersRoutes(const QString& heading);
void LoadMinersRoutes(int position, const TAStringGrid& table);
bool StoreMinersRoutes(TAStringGrid& table);
int CalcMinersRoutes(uint8_t activeWindow, QVector<int32_t>& routeList);
void ShowMinersRoute();
bool ViewMinersRoute();
void EditMinersRoute();
// "Выбрать ветвь из списка" into the current cell when it is empty.
void PickMinersRouteBranch();
bool ClearMinersRouteRow();
void RestoreMinersRoutes();
// With force no question; the close handling runs either way. False when
// the window stays.
bool CloseMinersRoutes(bool force);
void WriteMinersRouteResult(const QVector<int32_t>& branches, int32_t startNode, double length,
                            double time);
