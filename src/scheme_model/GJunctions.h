#pragma once
// Double-line junctions: the geometric core of the document's junction pass
// (TGCollFigure::ComputeJunctions).

#include <QPoint>

// Intersection of the line through P1, P2 with the line through P3, P4, where
// P2 and P4 are the corners at the joint. beyond: the point lies past P2 seen
// from P1 or past P4 seen from P3; within (only computed when not beyond): it
// lies inside both segments' ranges on one axis.
QPoint IntersectSideLines(QPoint P1, QPoint P2, QPoint P3, QPoint P4, bool& beyond, bool& within);
