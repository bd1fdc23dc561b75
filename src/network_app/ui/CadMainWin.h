#pragma once
// The scheme window as the program's main window, and the documents it
// opens and saves: the main-window factory, the editor's preparation, the
// start-up document, the scene's change notifications, the open dispatcher
// by file kind, the new scheme, saving, and the question before closing.
//
// Every read goes into a fresh document and tables; the open document, its
// tables and its file name change only when the read succeeded. Every save is
// atomic, and a failed save is shown and reported to the caller.

#include "CadData.h"
#include "GTypes.h"

#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QWidget;
class TAbstractSettings;

// ---- window-level state
extern TModifiedFlag DataGridModified; // TablData edited
extern TModifiedFlag TablesModified;   // TablVen edited
extern int RouteMode;         // 0 none, 1 miners, 2 rescuers
extern TGRect StartViewRect;  // what a new scheme shows
extern QStringList PropertyNames;
extern QStringList PropertyValues;
// The scheme file name was made from another document's name (a data file
// opened): Save asks for the name instead of writing over a file there.
extern bool SchemeFileDerived;
extern TAbstractSettings* SchemeRegistry; // "Software\Vezodozadiz\1.8\", may be null

// The scheme window's file dialogs; tests replace them. Each returns the
// chosen name, empty on Cancel.
struct TDocumentDialogs {
    // folder, file name, filter, in/out filter index (1-based)
    std::function<QString(const QString&, const QString&, const QString&, int&)> Open;
    // folder, proposed file name; asks before overwriting
    std::function<QString(const QString&, const QString&)> Save;
};
TDocumentDialogs& DocumentDialogs();
// "Name (*.a)|*.a|..." as the file dialog's name filters.
QStringList DialogNameFilters(const QString& filter);

// ---- the main window
int InstallMainWindowFactory();
int MainWindowFactory();
// 0 when the window exists or was made; -2 creating, -3 initialising failed.
int CreateMainWindow();
// Frees the scheme window (and with it the scene); nothing without one.
void FreeMainWindow();
void InitSchemeEditor();
int LocateDataFolders();
// Reads the window's registry values; the last file's name.
QString ReadSchemeWindowSettings(TAbstractSettings* settings);
void SaveSchemeWindowSettings(TAbstractSettings* settings);
// The favourites' paths under BOOKMARKS (Count, Path0, ...).
QStringList ReadFavourites(TAbstractSettings* settings);
void SaveFavourites(TAbstractSettings* settings);
void FillLayerCombo();

// A window's note line about what a field did with a typed character (";"
// and "#" replaced): shown beside the fields, it takes no keys, so the
// typing goes on into the field. Hidden until a note is shown.
QLabel* CreateFieldNote(QWidget* parent, const QString& name);
void ShowFieldNote(QLabel* note, const QString& text);
int CurrentLayer();
void FitViewportToPaintBox();

// ---- start-up document
// The "BeforeRun" handler (weight 100).
void StartupDocumentHandler(int32_t owner, int32_t param);
// The name made from the command-line words: from the first word that does
// not begin with "-", every later non-empty word joined by one blank.
QString CommandLineDocumentName(const QStringList& params);
// Opens the named document, else the last one, else the example scheme.
void OpenStartupDocument(const QStringList& params);

// ---- scene notifications
void OnSchemeFigureDeleted(int32_t index);
void OnSchemeBranchChanged(int32_t number);
void OnSchemeNodeChanged(int32_t number);

// ---- opening
// Kind 1 scheme file, 2 workbook (not handled here), 3 data file, 4 the
// Ruxel kind; true when the document was opened.
bool LoadDocument(const QString& fileName, int kind, bool resetLists);
bool OpenDocumentByName(const QString& fileName);
bool OpenDocumentCommand();
// The open dialog at the filter, and the file chosen opened by the filter
// the user left it at; with `onlyThisKind` read as the filter's kind
// whatever filter was chosen (a command that adds to the open scheme never
// replaces it by another kind of file).
bool OpenDocumentDialog(int filterIndex, bool resetLists, bool onlyThisKind = false);
bool OpenSchemeDocument(const QString& fileName);
bool LoadSchemeDocument(const QString& fileName);
void NewScheme();
// Reads a data file chosen in a dialog into the tables (the drawing stays).
bool OpenDataFileDialog();
void ClearNetworkTables();
void ClearSchemeDocument();
void ZoomToFit();

// ---- saving
// File/Save: true only when the file was written.
bool SaveSchemeCommand();
// File/Save as: true only when a name was chosen and the file was written.
bool SaveSchemeAsCommand();
// Writes the scheme to the name; on success it becomes the current scheme
// and document file. Shows the error and gives false when the save failed.
bool SaveSchemeToName(const QString& fileName);
// Writes the document with the texts atomically; 0, or -1 with the reason in
// error (nothing shown here).
int SaveSchemeDocument(const QString& fileName, const QString& tablesText,
                       const QString& legendText, int version, QString* error = nullptr);
// What File/Save would write for the open scheme now, its tables and legend
// included (empty without a document). A command that stores settings takes
// it before and hands it to MarkSchemeIfSavedChanged afterwards: the scheme
// is marked for saving exactly when the command changed what is saved. The
// mark leaves every result current: such a command changes what is shown or
// kept, not what an analysis reads.
QByteArray SchemeSaveBytes();
void MarkSchemeIfSavedChanged(const QByteArray& before);

// ---- closing
// Any of the three modified flags.
bool DocumentModifiedAny();
// Asks "Сохранить данные?" when something changed: Yes saves and allows the
// close only when the save succeeded, No allows it, Cancel refuses it.
bool QueryCloseScheme();
// The same question before a command replaces the open document (New, Open,
// a favourite, a data file): true when the command may go on.
bool QueryReplaceDocument();
// File/New as the user gives it: asks first, then makes the empty scheme.
bool NewSchemeCommand();
// Opens a favourite after the question; true when it was opened.
bool OpenFavouriteCommand(const QString& path);

// Branch on the scheme: selected, centred; 0.
int ShowBranchOnScheme(int32_t number);
