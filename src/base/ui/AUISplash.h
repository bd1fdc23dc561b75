#pragma once
// The splash window of the start-up: title, picture, a progress bar and a
// memo that every start-up step adds a line to. It stays at least one second
// on a monotonic clock and is closed by the last "BeforeRun" handler.

#include <QString>
#include <QStringList>
#include <cstdint>

class QWidget;
class TAbstractSettings;

int32_t UISplash_Boot();
int32_t UISplash_ModuleInit();
void UISplash_ModuleDone();

// 0; -1 System or UI initialisation failed; -2 Utils initialisation failed.
int ShowSplash();
// Advances the bar and adds the text as a memo line (none for an empty text);
// the bar's new position, or -1 without a splash window.
int SplashStep(const QString& text);
// The command line holds "-NOSPLASH" (any case), or [App] "NoSplash" is true.
bool IsSplashDisabled();
bool IsSplashDisabledFor(const QStringList& params, TAbstractSettings* config);
// The "BeforeRun" handler, connected with the greatest weight.
void SplashBeforeRun(int32_t ownerId, int32_t param);
int WaitAndCloseSplash();
int CloseSplash();

// Title font size and left edge by the title's length.
struct TSplashTitleFont {
    int size;
    int left;
};
TSplashTitleFont SplashTitleFont(const QString& title);

// The splash window and its controls while it exists (tests).
QWidget* SplashWindow();
// Milliseconds since the splash was last shown; -1 when it never was.
qint64 SplashShownMilliseconds();
