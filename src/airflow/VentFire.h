#pragma once
// Fire in a branch: the spread of the fire gases along the air from the fire
// branch, as travel times (minutes) of the branches downstream.

#include "NetworkArrays.h"
#include "NetworkTables.h"

#include <array>

// The fire gases from the fire branch (its array position, or -1 for the one
// branch of type "ПЖ"), over the emergency flows, lengths, sections and
// velocities of the branch grid (columns 12, 5, 6, 13). Column 19 gets the
// time at which the gases reach each branch; rows they do not reach are
// emptied. marks[i] is i for every branch reached, else 0. False, with its
// message in the log, when there is no fire branch or more than one.
bool SetupFireBranch(TAStringGrid& branches, int fireIndex, const TLogMessageProc& log,
                     std::array<int32_t, kMaxBranches + 1>& marks);

// The smallest spread time, given to the fire branch's downstream end when
// the air in it stands.
constexpr double kMinSpreadTime = 0.0001;
