#pragma once
// "Проверка и исправление схемы": nodes left with negative (temporary)
// numbers take positive ones.

#include "NetworkTables.h"

class TGCollFigure;

// Every node with a negative number -m takes m, or, when m is taken, the
// next number above the largest (a log line names both); the branch ends at
// the node follow it. Returns the number of nodes renamed.
int RepairNegativeNodeNumbers(TGCollFigure& doc, const TLogMessageProc& log);
