#pragma once
// Air for a heading: the face air by five factors, the heading air by methane
// and by diesel locomotives, the fan supply into the ducts, the duct
// depression and the air at the mouth of paired headings.

#include "VentPvTypes.h"

class TAStringGrid;

// The air of one pass over a heading. leakFlag is the driver's flag that the
// duct leakage is not determined (set by the duct steps); fanGrid the loaded
// fan library; quMet receives the heading air by methane (the driver passes
// `Qu_met` of `rd`); c0x the methane concentration at the fan, %.
bool CalcPvAir(int basin, const TPvFace& face, TPvID& id, int& leakFlag,
               const TAStringGrid& fanGrid, double& quMet, double c0x, const TPvIDCO& co,
               TPvRD& rd);
// The fan supply into one duct [7.101] from `Qzp`, `Kuttr` and `Kol_trub`,
// raised so that the dead end gets `Qpt` as well; `Qpt` and `Qvk` rounded.
void FanSupplyWithCheck(TPvRD& rd);
// Kн of sublevel hydraulic mining by the face-space release, m³/min.
double KnHydraulic(double izp);
// Air for the diesel locomotives, m³/s; ok false (with a message) when the
// engine data cannot give it.
double DieselAir(int count, double kobv, double cno2, double ano2, double nob, double v,
                 double ncyl, double nmax, double qvg, bool& ok);
// [7.104], daPa.
double DuctDepression(double kut, double r, double qv);
// The air at the mouth of the kinds 2 to 5; false when the concentration at
// the fan is not below C.
bool PairedMouthAir(int kind, double& qupark, double& qupar, double iptupik, double ipovu_v,
                    double c0, double c0Vmp, double c, double ksb);
// [7.16], m³/min.
double PairedMouthAirByMethane(double c0x, double c, double iptupik, double ipovu_v);
// [3.58], m³/min.
double PairedMethane(double iptupik, double ipovu_v);
// The second heading of a pair after the fan choice: the air at the mouth and
// at the fan location from the supplies `Qvr1`, `Qvr2` of the chosen fans.
// False when C is not above C0.
bool CalcPairedHeadingsAir(TPvFace& face, const TPvID& id, TPvRD& rd);
bool Paired2PMouthAir(double& qupar, double& qupark, double c0, double c, double iptupik,
                      double ipovu_v, double a, double b, double ksb, double qvs);
