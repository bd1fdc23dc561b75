#pragma once
// The text reports of the face window's menu "Отчет": one entry that builds
// the chosen table from the data set, for the window to show in its report
// window with the font of its suite memo.

#include "VentOzData.h"

#include <QString>

enum class TOzTextReport {
    FaceInitialData, // "Таблица исх.данных по забою"
    FaceResults,     // "Полные результаты по забою"
    LoadAndAir,      // "Результаты по всем забоям"
    AirByFactors,    // "Расход воздуха по факторам"
    Satellites       // "Метановыделение по свите"
};

// The report needs the selected face (all but the two all-face tables).
bool OzTextReportNeedsFace(TOzTextReport kind);
// The report's lines, each followed by CR LF, into `text`. A report that
// needs a face gets none when faceIndex is no face: false, and `text` is
// left empty, so that the command does nothing.
bool BuildOzTextReport(const TOzDataSet& data, int faceIndex, TOzTextReport kind, QString& text);
