#pragma once
// The parts of the example data that the example scheme's generator builds
// besides the drawing and its tables.

#include <QString>

#include <cstdint>
#include <map>

class TOzDataSet;
class TNetworkTables;

// The face branch whose comment carries the example face's data.
constexpr int32_t kExampleFaceBranch = 18;

// The example longwall face with its seam suite and isolated methane removal.
void BuildExampleFaceDataSet(TOzDataSet& data);

// Reads the scheme file just written, computes its normal distribution and,
// for a fire in the branch of each emergency-plan position (branch number to
// position), the miners' and the rescue teams' routes, which go into the
// route tables of `out`. False with the reason when a step fails.
bool StoreExampleRoutes(const QString& schemeFile, const std::map<int, int>& positions,
                        TNetworkTables& out, QString& error);
