#pragma once
// The numbers a face is calculated with, each with the name the window
// shows, the values the quantity can have and what an empty field means.
// The window's checks as a field is typed, the check before a calculation
// and the reading of a suite cell all take their rule from here, so that a
// field is judged alike wherever it is read.

#include "ANumberField.h"

#include <QString>

// What an empty field or cell stands for.
enum class TOzEmpty {
    Refused, // no value of the quantity: it must be typed
    None,    // 0, meaning none of it (no degassing, no limit, no second layer)
    Default, // the value the calculation puts in place of 0
};

struct TOzField {
    QString Name;    // the control's name; "seam:" and the seam field for the suite's columns
    QString Caption; // as the window shows it
    TNumberRange Range;
    TOzEmpty Empty = TOzEmpty::None;
    bool Whole = false; // a count or a number of something: no fraction
    QString Group;      // the heading shown above it where its page repeats a caption
    QString Page;       // the window's page the field is on
    // 0 is no value of the quantity (no people, no rock strength): a field
    // the run reads holding 0 is asked for as an empty one is.
    bool ZeroIsNone = false;
};

// The field of that name; null for a name the table does not hold (a text,
// a code of a list).
const TOzField* OzField(const QString& name);

// The field of the suite grid's column (0 the seam number, 2..15 the seam's
// figures); null for a column of text. The seam-order grid's cells are the
// field OzOrderField.
const TOzField* OzSeamColumnField(int col);
const TOzField& OzOrderField();

// Empty when the text may stand in the field; else the message naming the
// field and the text as typed. With onLeaving an empty text is let pass
// (it is refused at the calculation, where it is still empty).
QString OzFieldTextError(const TOzField& field, const QString& text, bool onLeaving = false);

// Empty when a value the face holds (typed, or read from a file) lies in the
// field's range; else the message naming the field and the value.
QString OzFieldValueError(const TOzField& field, double value);

// The number of a field's text (0 for an empty one); false when the text is
// refused.
bool OzFieldNumber(const TOzField& field, const QString& text, double& value);

// The message of a calculation that needs the field of that name on the page
// and finds it 0, which is how the face holds a field left empty. A field
// whose caption the page repeats is named with the heading it stands under.
QString OzFieldNotGivenText(const QString& name, const QString& page);
// "<caption>" (страница "<page>"), with the heading it stands under where
// the page repeats its caption: a field named where a message speaks of it.
QString OzFieldPlaceText(const QString& name, const QString& page);
// A message about the field (a check's, "Поле \"<caption>\": ...") with the
// field named on its page, so that a refusal at the run says where it is.
QString OzFieldOnPageText(const TOzField& field, const QString& message);
// The same for a field the table does not hold (a code of a list), by the
// caption the message names it with and the page it is on.
QString OzCaptionOnPageText(const QString& message, const QString& caption, const QString& page);
// The message of a field the calculation needs and finds empty, or 0 where
// 0 is no value: named by its caption and its own page.
QString OzFieldNeededText(const QString& name);
// The protocol line of a field the calculation reads as 0 where 0 is a value
// it can have (no methane in a stream), for a field left empty.
QString OzFieldTakenAsZeroText(const QString& name, const QString& page);
// A list of the scheme dialog (1 to 6, as the dialog numbers them) named
// where the user finds it: the dialog behind "Схема вентиляции" on page
// "Технология", with the control that opens it (the "*" at the row's end,
// or the row's boxes); `choices`, when given, follow the list's name.
QString OzSchemeListPlaceText(int list, const QString& choices = QString());
// How the scheme dialog opens ("диалог открывает ..."), for a message that
// names the field "Схема вентиляции" and sends the user to its dialog.
QString OzSchemeDialogOpenText();
// The refusal of an allowed methane concentration (c) not above the fresh
// air's (c0): both fields named with their page and the values.
QString OzAllowedConcentrationText(double c, double c0);
