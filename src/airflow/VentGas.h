#pragma once
// Methane concentrations: the emissions of column 16 (m3/min) carried
// downstream with the computed flows and mixed perfectly at the nodes; the
// concentration of every branch in per cent goes into column 17. A surface
// node mixes nothing: the air sent there leaves the mine with its methane,
// and the air taken from there is fresh.

#include "NetworkTables.h"

#include <functional>

// Returns the number of mixing passes run.
int CalcGasConcentrations(TAStringGrid& branches, int arcCount);

class TGCollFigure;
class TNetworkTables;

// Why "Стрелки: свежая - исходящая" colours nothing while the arrays hold
// no solve of the data as they stand: what to do first.
QString ArrowsNeedRunText();

// "Стрелки: свежая - исходящая": every branch arrow red for fresh air, blue
// for outgoing air (methane above 0). The methane comes from a spread over
// the last computed flows in which faces ("ОЗ") without an emission give
// 50 m3/min and gas sources ("ТВ") 10 m3/min; it is spread in a scratch copy,
// so the branch table keeps its own column 17. Without such branches, and
// when the user goes on, column 17 of the table decides. ask gets the two
// questions; false when the user stopped, and at once, asking nothing and
// changing nothing, when the arrays hold no solve of the data as they stand
// (SolvedArraysOfDataAsTheyStand): gas spread over flows of 0, or of other
// data, would colour the arrows of no mine.
bool ColourFreshAndOutgoingArrows(TGCollFigure& doc, const TNetworkTables& tables,
                                  const std::function<bool(const QString&)>& ask);
