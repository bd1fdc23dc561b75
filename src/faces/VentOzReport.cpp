/*
 * Turns one of five report kinds into a single text for display. The kind picks a builder, which
 * fills a list of lines from the whole data set or from one face, and the lines are then joined
 * with CR LF. Kinds that need a face are refused before a builder runs, so the face index is
 * checked before it is used.
 */
#include "VentOzReport.h"

#include "VentOzWriteDanMemo.h"

bool OzTextReportNeedsFace(TOzTextReport kind) {
    return kind != TOzTextReport::LoadAndAir && kind != TOzTextReport::AirByFactors;
}

bool BuildOzTextReport(const TOzDataSet& data, int faceIndex, TOzTextReport kind, QString& text) {
    text.clear();
    const bool hasFace = faceIndex >= 0 && faceIndex < int(data.OzCoalfaces.size());
    if (OzTextReportNeedsFace(kind) && !hasFace)
        return false;
    QStringList lines;
    const TOzConfig& c = data.OzConfig;
    switch (kind) {
    case TOzTextReport::FaceInitialData:
        BuildFaceInitialDataText(data.OzCoalfaces[size_t(faceIndex)], lines);
        break;
    case TOzTextReport::FaceResults:
        BuildFaceResultsText(c.Units, c.UnitDivisor, c.GasBasis, lines,
                             data.OzCoalfaces[size_t(faceIndex)]);
        break;
    case TOzTextReport::LoadAndAir:
        BuildLoadAndAirText(data, lines);
        break;
    case TOzTextReport::AirByFactors:
        BuildAirByFactorsText(data, lines);
        break;
    case TOzTextReport::Satellites: {
        const TOzCoalface& face = data.OzCoalfaces[size_t(faceIndex)];
        // The suite is stored inside the face record, so this report needs a face too.
        BuildSatelliteText(face.Suite, lines);
        // The suite's values come from a calculation only; no file keeps them.
        if (face.Res.State != TOzResState::Held)
            lines << OzResultsMissingNote(face.Res.State, false);
        break;
    }
    }
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return true;
}
