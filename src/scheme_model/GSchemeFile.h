#pragma once
// The scheme file (.grh): a 204-byte header with the magic "W415" and the
// format version, then blocks of id, length and payload, ending with -1.
//
// Readers exist for versions 0 to 28; the writer writes version 28 (22 to 28
// are accepted for the layouts that share the modern common record). A read
// goes into a fresh document that LoadSchemeFile hands over only on success;
// a foreign, truncated or corrupted file is a failure with a message, and the
// open document stays as it was.

#include "GCollFigure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

constexpr int32_t kSchemeFileVersion = 28;
extern const char kSchemeMagic[4]; // "W415"

// Block ids of the document level.
enum TSchemeBlockId : int32_t {
    blkDrawPictures = 1,
    blkNegativeNodeNumbers = 15,
    blkNamesFont = 2001,
    blkNodeNumberFont = 2002,
    blkBranchNumberFont = 2003,
    blkDataFont = 2004,
    blkTextFont = 2005,
    blkSignSize = 3001,
    blkDefaultLineType = 4001,
    blkArrowSize = 4002,
    blkNodeSize = 4003,
    blkDefaultWidth = 4004,
    blkDataOffset = 4005,
    blkArrowScale = 4006,
    blkArrowInside = 4007,
    blkLabelFlow = 4008,
    blkLabelSection = 4009,
    blkLabelLength = 4010,
    blkLabelVelocity = 4011,
    blkFrame = 4012,
    blkLeaderLength = 4013,
    blkFrameColor = 4014,
    blkShowCalcData = 4015,
    blkArrowShift = 4016,
    blkPlaFolder = 4017,
    blkPhotoFolder = 4018,
    blkViews = 4019,
    blkLayers = 4020,
    blkTablesText = 4021,
    blkLegendText = 4022,
    blkWorkingTypes = 4023,
    blkSeams = 4024,
    blkComment = 4025,
    blkLabelConcentration = 4026,
    blkEnd = -1
};

struct TSchemeReadResult {
    bool Ok = false;
    QString Error;  // the user's message when the read failed
    QString Detail; // what exactly was wrong (also sent to the log)
    QString TablesText;
    QString LegendText;
    int32_t SchemeKind = 0;
    int32_t Version = 0;
    // Messages that the window shows after the read (outdated version,
    // missing signs, missing pictures).
    QStringList Messages;
};

// Reads the file's bytes into doc, which should be a fresh read target
// (TGCollFigure::CreateReadTarget). Figures are created on the given layer
// before their records are read.
TSchemeReadResult ReadSchemeBytes(TGCollFigure& doc, const QByteArray& bytes, int layer,
                                  const TLogProc& log = {});

// Reads the file into a fresh copy of current; returns it only on success.
std::unique_ptr<TGCollFigure> LoadSchemeFile(const QString& path, const TGCollFigure& current,
                                             int layer, const TLogProc& log,
                                             TSchemeReadResult& result);

// The file's bytes at the version (22..28; others write 28). A document with
// a coordinate or size beyond TSchemeFileBounds, which the reader would
// refuse, gives no bytes (empty) and the message naming the first figure,
// node or setting beyond them in error.
QByteArray WriteSchemeBytes(TGCollFigure& doc, const QString& tablesText, const QString& legendText,
                            int version = kSchemeFileVersion, QString* error = nullptr);

// How a save names a figure in its messages: the branch by number, a text by
// its words, a sign or picture by name, other figures by kind.
QString SchemeFigureTitle(const TGCustomFigure& f);

// Rebuilds the node use (unused nodes go), then writes the file atomically:
// a failed save leaves the old file whole and returns false with a message;
// a document beyond the file's bounds is refused before the old file is
// touched.
bool SaveSchemeFile(const QString& path, TGCollFigure& doc, const QString& tablesText,
                    const QString& legendText, QString* error = nullptr);
