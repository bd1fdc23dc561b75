#pragma once
// What the face window starts outside itself: the desktop's calculator, the
// document "Vent.doc", the help file, the scheme window and the heading
// window. Each gives a clear message when there is nothing to start.

#include <QString>

void RunOzCalculator();
void RunOzWord();
// "Doc/Oz.hlp" below the data folder.
QString OzHelpFile();
void ShowOzHelp();
// The program's main window (the scheme) made visible and brought to front.
void ShowOzMainWindow();
// The heading module's window through its table (slot 1); nothing when the
// module is not part of the program.
void ShowOzHeadingWindow();
