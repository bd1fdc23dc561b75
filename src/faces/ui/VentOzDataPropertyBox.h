#pragma once
// The property box of page "Забой": the face's main numbers row by row.

#include "AUIPropertyBox.h"

#include <QString>

class QWidget;
class TPropertyBox1;
struct TOzCoalface;
struct TOzField;

// Rows (0-based indexes of the box).
enum TOzFaceRow {
    ozrNumber, ozrName, ozrSeamNo, ozrDepth, ozrLoz, ozrLst, ozrLptk, ozrLmlc, ozrAr, ozrCoalLoss,
    ozrKextr, ozrVconv, ozrVconvGate, ozrVptk, ozrTn, ozrTost, ozrTpr, ozrPreparation, ozrVdev,
    ozrSdev, ozrIob, ozrCount
};

// What the window does after a row was read.
enum class TOzPropertyEffect { None, RefreshList, PreparationTime };

// The box with its 21 rows on the parent, large rows and dot leaders on.
TPropertyBox1* CreateOzFacePropertyBox(QWidget* parent);
// Every row's value from the face.
void ShowOzFaceProperties(TPropertyBox1* box, const TOzCoalface& face);
// The text a row shows for the face.
QString OzFacePropertyText(int row, const TOzCoalface& face);
// The name row's edit as wide as the name (within the box), its beginning
// in view, the whole name as its hint.
void FitOzFaceNameRow(TPropertyBox1* box);
// Row 18: the rounded sum of Tost and Tpr.
void ShowOzFacePreparationTime(TPropertyBox1* box, const TOzCoalface& face);
// The caption of a row, as the box shows it.
QString OzFacePropertyCaption(int row);
// The face's field of a number row, with its range and what empty means
// for it; null for the name and the rows of no number.
const TOzField* OzFacePropertyField(int row);
// Whether a number row is held empty (nothing typed, or empty in the file
// read); marking it so keeps it empty in the file.
bool OzFacePropertyEmpty(int row, const TOzCoalface& face);
void SetOzFacePropertyEmpty(int row, TOzCoalface& face, bool empty);
// The number a row stands for (0 for the name and the rows of no number).
double OzFacePropertyValue(int row, const TOzCoalface& face);
// Reads the row's text into the face; ok is false when the text is not a
// number (the field then keeps its value). A number read replaces a text of
// the file that was no number.
TOzPropertyEffect ReadOzFaceProperty(int row, const QString& text, TOzCoalface& face, bool& ok);
