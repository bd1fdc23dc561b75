#pragma once

#include <cstddef>
// State that the network-scheme module shares between its windows and the
// drawing model, the arrays through which a workbook import hands a foreign
// scheme over, the solver precision codes, and the file kinds of the CadCore
// module with its procedure table.

#include "AWideString.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <functional>

// ---- the data as they stand
// Every change of the mine's data (each one that marks the document
// modified) advances the data generation. A result remembers the generation
// it was made on: once the number moved on, the result is of earlier data.
extern uint64_t DataGeneration;
// Told after every change of the data, so that what shows a result can say
// that the data changed since. May be unset.
extern std::function<void()> DataChangedHook;
// Advances the generation and tells the hook.
void NoteDataChanged();

// A modified mark of the document: setting it is a change of the data, so
// every result made before it becomes earlier. Only a change of what an
// analysis reads sets it so (the network, its tables and values, the fans,
// regulators, required flows, the settings a run reads; not the flow unit,
// whose switch takes every flow into the new unit).
// What only changes how the scheme is shown or what its file keeps beside
// the data (views, styles, labels, layers, names, the routes computed on
// it) marks it with SetForSaving: closing asks, every result stays current.
class TModifiedFlag {
public:
    TModifiedFlag& operator=(bool set) {
        if (set)
            NoteDataChanged();
        m_set = set;
        return *this;
    }
    TModifiedFlag& operator=(const TModifiedFlag& other) { return *this = bool(other); }
    operator bool() const { return m_set; }
    void SetForSaving() { m_set = true; }

private:
    bool m_set = false;
};

// ---- module-wide state
extern QString CurrentSchemeFile;   // the current document's scheme file; empty for a new one
extern QString CurrentDocumentFile; // the file last opened or saved
extern TModifiedFlag SchemeModified; // the figures changed since the scheme was loaded
extern QString ImgFolder;           // pictures and legend signs, ending with a separator
extern QString LoadedLegendText;    // the legend text of the last scheme read

struct TBranchRuxel {
    int32_t Number = 0;
    int32_t StartKey = 0;
    int32_t EndKey = 0;
    int32_t Group = 0; // emergency-plan position, 0 none
    int32_t Value = 0; // marker colour
    int32_t Flag = 0;  // nonzero: red style, else blue
    int32_t Kind = 0;  // 1 and 14 are drawn dashed
    QString Name;
};

struct TImportedNode {
    int32_t Key = 0;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Z = 0;
    int32_t Extra = 0;
};

struct TPolyRec {
    int32_t A = 0;
    int32_t B = 0;
    QVector<int32_t> Items;
};

extern QVector<TBranchRuxel> ImportedBranches;
extern QVector<TImportedNode> ImportedNodes;
extern QVector<TPolyRec> ImportedPolyRecs;

// The letters of the solver precisions 0, 1, 2 and their values in the
// order of the settings dialog's choices.
extern const QString PrecisionCodes[3];
extern const int PrecisionValues[3];
int PrecisionFromCode(const QString& code);
int PrecisionFromIndex(int value);

// ---- file kinds
extern QStringList FileTypes; // registered extensions: ".GRH", ...; kind = position + 1
extern int FileTypeGrh;
extern int FileTypeXls;
extern int FileTypeDan;
extern int FileTypeRuxel;
extern bool FileTypesRegistered;

int RegisterFileType(const QString& extension);
// Exact, case-sensitive; 0 when none.
int FindFileType(const QString& extension);
// The kind of a file name by its extension (trimmed, in capitals); 0 unknown.
int FileTypeOfName(const QString& fileName);
// FileTypeOfName, -1 on an exception.
int GetSchemeFileType(const QString& fileName);
QString GetCurrentFileFolder();
int CadCore_Init();
int ClearFileTypes();

// ---- the CadCore module
constexpr uint32_t kCadCoreVersion = 0x01090000;

extern "C" {
typedef struct TCadCoreProcs {
    void (*GetFileName)(AWideStr* out);
    void (*GetFileFolder)(AWideStr* out);
    int32_t (*GetFileType)(const AWideChar* fileName);
    void* Reserved[5]; // slots 3 to 7 stay empty
} TCadCoreProcs;

void CadCore_GetFileName(AWideStr* out);
void CadCore_GetFileFolder(AWideStr* out);
int32_t CadCore_GetFileType(const AWideChar* fileName);
int32_t CadCore_ModuleInit(void);
void CadCore_ModuleDone(void);
}

static_assert(sizeof(TCadCoreProcs) == 8 * sizeof(void*), "eight slots, three used");
static_assert(offsetof(TCadCoreProcs, GetFileType) == 2 * sizeof(void*));

// The table in slot order.
const TCadCoreProcs* CadCore_Procs();
// Registers the module record "CadCore" (version 1.9.0.0) with its table; the
// registry index, or -1 when "CadCore" is registered already. Its Init runs
// once until its Done, which also removes the record from the registry.
int CadCore_Boot();
