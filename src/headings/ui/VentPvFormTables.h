#pragma once
// The input controls of the heading window, one table per input tab: the
// control's name, its caption, the field it shows, how the text is stored,
// the edit's maximum length and what ClearInput writes. The window builds its
// tabs from these tables and moves texts between the controls and the
// heading records through them.

#include "ANumberField.h"
#include "AUIPropertyBox.h"
#include "VentPvData.h"

#include <QDate>
#include <QString>

#include <vector>

// How a control's text goes into its field.
enum class TPvStore {
    Normalised, // commas to points, blanks dropped, trimmed
    Typed       // unchanged
};

// What ClearInput writes into a control.
enum class TPvDefault {
    None,    // nothing (the control keeps its text)
    Pattern, // the zero of the field's number pattern, with the user's separator
    Text,    // the default text itself
    Date     // today, "dd/mm/yy" with the user's date separator
};

struct TPvFieldDef {
    const char* Control;
    const char* Caption; // empty: no caption beside it
    int Limit;           // 0: no limit
    TPvStore Store;
    TPvDefault Default;
    QString (*Get)(const TPvFace& face);
    void (*Set)(TPvFace& face, const QString& text);
    // Placed beside the previous control (the second duct of "Трубопровод").
    bool SameRow = false;
    // A heading line above the control.
    const char* Section = nullptr;
};

struct TPvTabDef {
    const char* Caption;
    std::vector<TPvFieldDef> Fields;
    // The edits of the tab run ID_Modified.
    bool Modifies;
};

// The characters the field of the heading keeps (0: no limit); the edit's
// limit in the tables is this width.
int PvFieldWidth(const TPvFieldDef& field);

// The tabs "Техн." to "Дизелевозы" in their order (the tab "Общие" is the
// common table below). The special controls `edtLtr`, `cbVent10`, `edtX0`
// and the grid `TablKwer` are not in the tables.
const std::vector<TPvTabDef>& PvInputTabs();

// The tab "Общие".
struct TPvCommonDef {
    const char* Control;
    const char* Caption;
    int Limit;
    QString TPvCommonTexts::*Field;
    // A name or a date: stored with its inner blanks, only the ends trimmed.
    // The codes are stored as numbers are.
    bool Text = false;
};
// The text a common field stores from its edit.
QString PvCommonStoredText(const TPvCommonDef& field, const QString& text);
const std::vector<TPvCommonDef>& PvCommonFields();

// Whether the control holds a number (its default is a number): it shows
// the user's separator and takes only a number or an empty text.
bool PvNumberField(const TPvFieldDef& field);
// The text a control stores from what it holds.
QString PvStoredText(const QString& text, TPvStore store);
// The text ClearInput writes into the control of the field (today given).
QString PvDefaultText(const TPvFieldDef& field, const QDate& today);

// What a control of the input tabs or of the tab "Общие" admits: a code of
// its list, a required field. Any text for the others; the numbers a
// number control admits are PvFieldRange's.
TTypedValueRule PvFieldRule(const QString& control);

// The values a number control of the input tabs can take: a finite number,
// never negative where a negative value means nothing (only the rock
// temperature may be below 0), and never above what the quantity can be in
// a mine (a power of 1e300 gives results of the same order). The
// locomotive library bounds its columns by the heading's diesel fields.
TNumberRange PvFieldRange(const QString& control);

// The decimals a number control's quantity is given with (whole numbers
// for counts, days, minutes, degrees and numbers of headings), and the
// longest text of its range with them, the sign of a negative bound
// included: its field's width holds that text.
int PvFieldDecimals(const QString& control);
QString PvLongestNumberText(const QString& control);

// Whether the heading's other input makes an empty text or 0 of the number
// control impossible at the run: a division by it follows, or the air or
// methane it gives would silently be none (the seam's thickness; a part's
// section where its length is given; the face zone where coal is cut; an
// engine's data where the exhaust is worked out from them; a locomotive's
// count where one is named; the advance and the machine's output where the
// coal gives off methane; with the common data, the methane content or the
// analog's measurements the release is reckoned from). Where 0 means
// something (no degassing, the calculation's own default) it is not.
bool PvFieldNeeded(const QString& control, const TPvFace& face,
                   const TPvCommonTexts* common = nullptr);

// The message for the text of a number control; empty when taken. At the
// run an empty text is refused when required, and 0 too when aboveZero;
// leaving the edit (onLeaving), both pass, as only the run needs more.
QString PvNumberFieldError(const QString& control, const QString& caption, const QString& text,
                           bool required, bool aboveZero, bool onLeaving);

// Whether the number control counts things (people, bends, crosscuts,
// locomotives, cylinders) or holds a number or flag read as a whole
// number: a fraction is refused by PvNumberFieldError.
bool PvWholeNumberField(const QString& control);

// The crosscut grid `TablKwer`: its columns of numbers (1 the distance to a
// crossed seam, 2 the seam's thickness) by the names PvFieldRange knows
// them, and the caption naming the cell of seam `seam` (from 1).
QString PvCrosscutControl(int col);
QString PvCrosscutCaption(int col, int seam);
// The messages for the crossed seams of a crosscut heading at the run: each
// cell a number of its range, a seam at a distance with a thickness above 0.
// None for a heading that is no crosscut: it does not read them.
QStringList PvCrosscutErrors(const TPvFace& face);
