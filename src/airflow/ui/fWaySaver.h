#pragma once
// "Маршруты движения горноспасателей": the routes of the mine-rescue teams
// for one emergency-plan position, one row per team assignment from a start
// branch to a target branch, on the rescue-team speed tables chosen by the
// atmosphere and the kind of work.

#include "fWayBase.h"

#include <QPointer>
#include <QVector>

class QGroupBox;

class TFormSaver : public TRouteForm {
    Q_OBJECT
public:
    explicit TFormSaver(QWidget* parent = nullptr);

    QButtonGroup* RGAtmosohera = nullptr;
    QButtonGroup* RGWork = nullptr;
    QGroupBox* RGWorkBox = nullptr;

    // Codes of the route search: atmosphere 6 unbreathable, 1 breathable;
    // work 0 exploration, 5 accident liquidation, 3 transport of a casualty.
    int AtmosphereCode() const;
    int WorkCode() const;
    void RGAtmosoheraClick();
    void FormActivate();
    bool ClearRouteRow();

protected:
    void SelectCell(int col, int row) override;
    QString SaveWindowSettings() override;
    void AfterClose() override;
    bool ListColumn(int col, int row) const override;
    void UpdateBuildTool() override;
    bool event(QEvent* e) override;
    QStringList ChoiceCells(int row) const override;
    void WindowCodes(int& atmosphere, int& work) const override;
    int32_t RouteStartNode(int row) const override;
    int SpeedFamily() const override;
};

extern QPointer<TFormSaver> FormSaver;
// The settings store of the section "WaySaver" (the scheme window's).
extern TAbstractSettings* WaySaverSettings;

void OpenRescuerRoutes(const QString& heading, int position, const TAStringGrid& table, bool load);
void LoadRescuerRoutes(int position, const TAStringGrid& table);
bool StoreRescuerRoutes(TAStringGrid& table);
bool CalcRescuerRoutes(uint8_t activeWindow, QVector<int32_t>& routeList);
void ShowRescuerRoute();
bool ViewRescuerRoute();
void EditRescuerRoute();
// "Выбрать ветвь из списка" into the current cell when it is empty.
void PickRescuerRouteBranch();
bool BeginRescuerStartChoice();
void RestoreRescuerRoutes();
bool CloseRescuerRoutes(bool force);
void WriteRescuerRouteResult(const QVector<int32_t>& branches, double length, double time);
