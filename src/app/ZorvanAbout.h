#pragma once
// The program's about box: the base about window with a button that shows the
// permit for the program's use.

// The UI's about procedure.
void ShowAboutProc();
void ShowAboutWithResolution();
