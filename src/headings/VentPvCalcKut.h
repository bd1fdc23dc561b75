#pragma once
// Duct leakage and resistance of a heading's ducts: the leakage coefficient
// Kут.тр of a duct of one or two sections, the specific resistance of each
// section and the aerodynamic resistance Rтр of the duct.

#include "VentPvTypes.h"

#include <QString>

class TAStringGrid;

// The least air at the face end of a duct whose leakage the new flexible
// duct's formula computes, m³/s.
inline constexpr double kPvLeastDuctAir = 0.001;

inline constexpr int PvLeakageRows = 56;
inline constexpr int PvLeakageCols = 15;
// The leakage table of standard flexible ducts of 0.6 m and more: rows 0-15
// for 0.6 m, 16-35 for 0.8 m, 36-55 for 1.0 m (and every other diameter from
// 0.6 m); within a block row i stands for the face flow i/2 + 0.5 m³/s.
extern const double PvLeakageTable[PvLeakageRows][PvLeakageCols];
// The duct lengths of the table's columns, m.
extern const double PvLeakageLengths[PvLeakageCols];

// One duct (1 or 2) of the heading: kut receives its leakage coefficient
// (9.0 when a section cannot be computed); storeResistance 1 writes `Rtr1`
// or `Rtr2`. fanGrid is the fan library grid (15 columns, 2 caption rows)
// that the new flexible duct needs. notDetermined becomes 1 when the leakage
// is not determined. False when a section cannot be computed.
bool ComputeDuct(const TPvID& id, TPvRD& rd, int duct, int storeResistance,
                 const TAStringGrid& fanGrid, int& notDetermined, double& kut, double qz,
                 double defaultDiameter, double ductLength);
// One section; kut 1.0 and rud 0 unless the type gives them.
bool ComputeDuctSection(const TPvID& id, int typeCode, const QString& jointMethod, double& kut,
                        int& notDetermined, const TAStringGrid& fanGrid, QString& typeName,
                        double& rud, double linkLength, double permeability, double diameter,
                        double length, double q);
// Standard flexible duct: [7.93] below 0.6 m, the table from 0.6 m.
double FlexibleDuctLeakage(int& notDetermined, double q, double diameter, double length);
// New flexible duct; 0, or -1 to -4 for a missing Hmax, permeability, length
// or flow.
int NewFlexibleDuctLeakage(bool isJointRP, double& kut, double hmax, double linkLength,
                           double permeability, double q, double length);
// The largest pressure of the fan type's curves in the library grid: 500 for
// no type, 0 when the type has no curve with a positive top.
double FanMaxPressure(const QString& fanType, const TAStringGrid& fanGrid);
double SpecificResistanceFlexible(double d);
double SpecificResistanceRigid(double d);
double SpecificResistanceSleeve(double d);
// [7.97] with the bends of `id` on the first section (from the fan), whose
// diameter is bendDiameter.
double DuctResistance(const TPvID& id, double bendDiameter, double rud2, double rud1,
                      double length2, double length1);
// The diameter of the first section of duct 1 or 2 as the duct is computed:
// the diameter typed for it, else the heading's `Dtr` of `rd`, as typed.
double PvDuctDiameter(const TPvID& id, const TPvRD& rd, int duct);
// Whether the specific-resistance table of the duct type (code 1 to 4)
// gives the diameter d, m: 0.5, 0.6, 0.8 and 1.0 m for each type, every
// diameter above 1.0 m for the new flexible, rigid and sleeved ducts and
// every one below 0.6 m for the rigid and sleeved ones.
bool PvDuctTablesHoldDiameter(int typeCode, double d);
// The message that stops a heading whose duct section would be computed
// with a diameter the tables do not give (a section's own, else the
// heading's headingDiameter): it names the field and the diameters the
// tables hold; empty when every section can be computed.
QString PvDuctDiameterError(const TPvID& id, double headingDiameter);
// The duct diameter the results show: that of duct 1, and that of duct 2
// after a slash when a second fan has a duct of another diameter.
QString PvDuctDiameterText(const TPvID& id, const TPvRD& rd);
