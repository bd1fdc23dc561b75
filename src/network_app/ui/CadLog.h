#pragma once
// How the network-scheme module reports to the user: the log lists of the
// scheme and data windows (one line per message, with its kind and the
// branch or node it is about), the status text above the scheme, the zoom
// panel, the result-view and scheme-kind check marks, and the repaint of the
// scheme.

#include "NetworkTables.h"

#include <QColor>
#include <QString>

#include <cstdint>

class QListWidget;

// The text of a log line: kind prefix, object reference, message.
QString FormatLogLine(const QString& text, int flags, int number);
// The colour a line is drawn in, by its kind prefix.
QColor LogLineColor(const QString& line);

// The data window's list, which receives every line as well (may be unset).
void SetSecondLogList(QListWidget* list);
// Appends the line to both lists; its index in the scheme window's list (-1
// without the window). The lists are laid out and show their last line once
// per batch of lines (FlushLog), not per line.
int AddLogLine(const QString& text);
// Lays both lists out and scrolls them to their last line, when lines came
// since the last time. The command that wrote them calls it when it ends
// (TSchemeCommand); otherwise it runs when the event loop next runs or a
// window with a list is next painted, whichever comes first.
void FlushLog();
int AddLogLineAlias(const QString& text);
void ClearLog();
// The grids hold flows of a run (or of a file), which the scheme and the
// left panel show.
bool GridsHoldFlows();
// The scheme window's log callback; installed as LogMessageCallback, the
// message callback of every check, loader and calculation.
void SchemeLogCallback(const QString& text, int flags, int number);
// The reference of a log line: 'B' or 'N' and the number; false when the
// line refers to nothing or its number does not parse.
bool ParseLogReference(const QString& line, QChar& kind, int32_t& number);
void FollowLogEntry(QListWidget* list);
void FollowSelectedLogLine();

// The header above the scheme naming a result: it keeps what the result
// was made on, and once the data changed it says so after the text
// (kDataChangedSince). The header read back from the window and set again
// keeps what it was made on.
void SetStatusText(const QColor& colour, const QString& text);
void SetStatusTextAlias(const QColor& colour, const QString& text);
// The view shown named in the header: the flows the scheme shows stand
// under it, so it says when the data changed since their run (as the
// header of a result does). A result's header put back stays that result's.
void SetViewStatusText(const QColor& colour, const QString& text);
// The header of the run whose figures the scheme shows ("" for none).
QString ShownRunHeader();
// A run's progress in the header, as it comes.
void SetProgressStatusText(const QColor& colour, const QString& text);
// The goaf's methane figure in panel 3 of the status bar, a result as well;
// an empty text takes the figure away (a lattice not computed has none).
void ShowGoafMethaneText(const QString& text);
// The header, the goaf's figure, the route windows and the fan graph say
// whether the data changed since their results were made (the data-changed
// hook of the window; also run when the scheme takes the grids' flows).
void RefreshResultTexts();
// Another document opened: the texts of the results of the one before go.
void ForgetResultTexts();
// The result the header last named, for the reports that print the flows
// the scheme shows; empty when it named none. `earlier` is set when the
// data changed since.
QString ResultHeaderText(bool* earlier = nullptr);
// The run whose figures the grids (and so the scheme) hold, as its header
// named it, also while a refusal's header or a view stands above them;
// empty when the grids hold no flows or no header named their run.
QString ShownRunText(bool* earlier = nullptr);
inline const QString kDataChangedSince = QStringLiteral(" (данные изменены после расчета)");

void RedrawScheme();
void RefreshSchemeAll();
void RedrawAndRefresh();
void RefreshPropertyGrid();
void UpdateVisibleFigures();
void ShowSchemeView(int kind);
// The status text of a scheme shown without results: "Все объекты" when every
// object is shown, else the kind's name.
void ShowSchemeKindStatus(int kind);
void SetResultView(int k);
// The scheme header values into the data window (when it exists).
void ShowSchemeHeader();
