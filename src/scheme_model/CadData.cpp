/*
 * Holds the state the scheme module shares and keeps the list of file kinds behind the CadCore
 * module. A kind is the 1-based position of an extension in FileTypes, so 0 is free to mean
 * unknown, and a lookup in the empty list gives 0. CadCore_Boot puts a record into the module
 * registry; its Init fills the list and its Done empties it again. The exported getters turn an
 * exception into an empty text or -1, so that none leaves through the C interface.
 */
#include "CadData.h"

#include "ACodePage.h"
#include "AModule.h"
#include "AUtils.h"

#include <cstddef>

QString CurrentSchemeFile;
QString CurrentDocumentFile;
TModifiedFlag SchemeModified;
uint64_t DataGeneration = 0;
std::function<void()> DataChangedHook;

void NoteDataChanged() {
    // The number advances before the hook runs, so a hook that compares generations already finds
    // earlier results outdated.
    ++DataGeneration;
    if (DataChangedHook)
        DataChangedHook();
}
QString ImgFolder;
QString LoadedLegendText;

QVector<TBranchRuxel> ImportedBranches;
QVector<TImportedNode> ImportedNodes;
QVector<TPolyRec> ImportedPolyRecs;

const QString PrecisionCodes[3] = {QStringLiteral("D"), QStringLiteral("S"), QStringLiteral("T")};
const int PrecisionValues[3] = {0, 1, 2};

// An unknown code gives 0, the same answer as "D".
int PrecisionFromCode(const QString& code) {
    for (int i = 0; i < 3; ++i)
        if (PrecisionCodes[i] == code)
            return i;
    return 0;
}

int PrecisionFromIndex(int value) {
    for (int i = 0; i < 3; ++i)
        if (PrecisionValues[i] == value)
            return i;
    return 0;
}

QStringList FileTypes;
int FileTypeGrh = 0;
int FileTypeXls = 0;
int FileTypeDan = 0;
int FileTypeRuxel = 0;
bool FileTypesRegistered = false;

int RegisterFileType(const QString& extension) {
    FileTypes.append(extension);
    // The size after the append is the new 1-based position: the first extension gets kind 1.
    return int(FileTypes.size());
}

int FindFileType(const QString& extension) {
    const int i = int(FileTypes.indexOf(extension));
    return i < 0 ? 0 : i + 1;
}

// For "net.xls " the extension is trimmed and raised to ".XLS", the second one registered, so the
// kind is 2.
int FileTypeOfName(const QString& fileName) {
    const QString ext = UpperCaseText(ExtractFileExt(fileName).trimmed());
    if (ext.isEmpty())
        return 0;
    // Once through the 8-bit code page, as the names were compared there.
    return FindFileType(CodePage1251::decode(CodePage1251::encode(ext)));
}

int GetSchemeFileType(const QString& fileName) {
    try {
        return FileTypeOfName(fileName);
    } catch (...) {
        return -1;
    }
}

QString GetCurrentFileFolder() {
    return ExtractFilePath(CurrentSchemeFile);
}

int CadCore_Init() {
    if (FileTypesRegistered)
        return 0;
    // The order fixes the numbers: from an empty list these become kinds 1 to 4. The flag above
    // keeps a second call from appending them again.
    FileTypeGrh = RegisterFileType(QStringLiteral(".GRH"));
    FileTypeXls = RegisterFileType(QStringLiteral(".XLS"));
    FileTypeDan = RegisterFileType(QStringLiteral(".DAN"));
    FileTypeRuxel = RegisterFileType(QStringLiteral(".RUXEL"));
    FileTypesRegistered = true;
    return 0;
}

int ClearFileTypes() {
    FileTypes.clear();
    FileTypesRegistered = false;
    return 0;
}

namespace {
bool g_cadCoreInitialised = false;
}

extern "C" {

void CadCore_GetFileName(AWideStr* out) {
    try {
        AWideAssign(out, CurrentSchemeFile);
    } catch (...) {
        AWideAssign(out, QString());
    }
}

void CadCore_GetFileFolder(AWideStr* out) {
    try {
        AWideAssign(out, GetCurrentFileFolder());
    } catch (...) {
        AWideAssign(out, QString());
    }
}

int32_t CadCore_GetFileType(const AWideChar* fileName) {
    try {
        return FileTypeOfName(AWideToQString(fileName));
    } catch (...) {
        return -1;
    }
}

int32_t CadCore_ModuleInit(void) {
    // Several modules initialise CadCore; only the first call does the work.
    if (g_cadCoreInitialised)
        return 0;
    int result = -1;
    try {
        result = CadCore_Init();
    } catch (...) {
        result = -1;
    }
    g_cadCoreInitialised = true;
    return result;
}

void CadCore_ModuleDone(void) {
    try {
        ClearFileTypes();
    } catch (...) {
    }
    // With the flag down and the record removed, the module can be booted and initialised again.
    g_cadCoreInitialised = false;
    ModuleRegistry_Remove(QStringLiteral("CadCore"));
}
}

const TCadCoreProcs* CadCore_Procs() {
    static const TCadCoreProcs procs = {CadCore_GetFileName, CadCore_GetFileFolder,
                                        CadCore_GetFileType, {}};
    return &procs;
}

int CadCore_Boot() {
    if (ModuleRegistry_Find(QStringLiteral("CadCore")) >= 0)
        return -1;
    AWideHolder name(QStringLiteral("CadCore"));
    AModule02_Type rec{};
    rec.Version = kCadCoreVersion;
    rec.Init = CadCore_ModuleInit;
    rec.Done = CadCore_ModuleDone;
    rec.Name = name.get();
    rec.Procs = const_cast<TCadCoreProcs*>(CadCore_Procs());
    return System_RegisterModule(&rec);
}
