#pragma once
// The heading store (headings 1 to 100), the defaults of a new heading, the
// data set that a .PVI file holds, and the working records of a calculation.

#include "VentPvTypes.h"

#include <QDate>
#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

class TAStringGrid;

inline constexpr int PvMaxHeadings = 100;

// Addressing a heading outside 1 to 100.
class EPvHeadingRange : public std::out_of_range {
public:
    explicit EPvHeadingRange(int number);
};

// The 100 headings of a data set, numbered 1 to 100.
class TPvFaces {
public:
    TPvFaces();
    // Throws EPvHeadingRange for a number outside 1 to 100.
    TPvFace& operator[](int number);
    const TPvFace& operator[](int number) const;
    static bool IsValid(int number) { return number >= 1 && number <= PvMaxHeadings; }

    bool operator==(const TPvFaces&) const = default;

private:
    std::vector<TPvFace> m_faces;
};

// Empties heading n: its input texts, `Number`, `Ltr`, `Vent10`, and every
// stored result, the fan curves and the length texts, so that no result of
// another heading is shown or saved with it.
void ClearPvFace(TPvFaces& faces, int n);
// Copies the input of heading src (tables 1 to 4) into heading dest; the
// results of dest stay.
void CopyPvFaceInput(TPvFaces& faces, int dest, int src);
// Copies heading src into heading dest whole: input, every stored result, the
// fan curves and the length texts travel with their heading.
void MovePvFace(TPvFaces& faces, int dest, int src);
// Forgets what the heading's last calculation (or its file) left: the stored
// results, the residual methane content X0 that the calculation writes among
// the input, the chosen fans' curves and the results along its length. Used
// when its input changes, since they belong to an input it no longer has;
// the input itself stays.
void ClearPvFaceResults(TPvFace& face);
// Whether the heading holds results, of a calculation or read from a file.
bool PvFaceHasResults(const TPvFace& face);
// Whether the stored results carry a chosen fan: a heading for which none
// was found keeps "не подо-" (or, from a file, no type at all).
bool PvFanChosen(const TPvRD_M& results);
// The fans of the heading as the panel, the tables and the reports name
// them: each chosen fan's whole library name ("ВМ-6 + ВМ-5"); "не подо-"
// when none was chosen; words of their own when the first of two was
// found and no second (the second type then holds "не подо-").
QString PvFanTypesText(const QString& tipVmp, const QString& tipVmp2);
inline QString PvFanTypesText(const TPvRD_M& results) {
    return PvFanTypesText(results.TipVmp, results.TipVmp2);
}
// The text a second fan's type holds when none was found for its duct.
inline QString PvNoSecondFan() {
    return QStringLiteral("не подо-");
}
// What a table shows in place of a fan's figure when no fan was chosen.
inline QString PvNoFanFigure() {
    return QStringLiteral("-");
}
// The line under a table that shows a heading without a fan.
inline QString PvNoFanNote() {
    return QStringLiteral("\"не подо- бран\": вентилятор не подобран; расход воздуха в "
                          "призабойном пространстве и в устье тупика - требуемый");
}

// The input texts that a new heading starts with (as the heading window's
// ClearInput leaves them): the zero of each edit's number pattern with a
// decimal point, "20.0" for `Lpu`, "0" for `Ksb` and `Ustreg`, today's date for
// the two measurement dates, empty for the rest; the crosscut pairs empty.
// `Number` and `Name` come from the headings list and are left alone.
void ApplyPvInputDefaults(TPvFace& face, const QDate& today);
void ApplyPvInputDefaults(TPvFace& face);
// Today as the dates of the analog headings hold it: "dd/mm/yy" with the
// user's date separator.
QString PvDefaultDateText(const QDate& date);
// A text as the window stores it from its edits: commas to points, blanks
// dropped, trimmed.
QString PvNormalisedText(const QString& text);
// A length kept as a number (the duct's) as a text with a point: at least
// `minDecimals` decimals and as many more, up to six, as give the value
// back whole when the text is read (12.35 stays 12.35).
QString PvLengthText(double value, int minDecimals);

// The texts of the tab "Общие" as the window's edits hold them.
struct TPvCommonTexts {
    QString Objed, Objekt, Town, Gling, Nachwtb, Regnom, Datras, Prvdoc, Bas, Pei, Prm;

    bool operator==(const TPvCommonTexts&) const = default;
};

// A whole data set: the headings, the headings list (two columns: number and
// name; row n is heading n) and the common texts.
class TPvDataSet {
public:
    TPvDataSet();
    ~TPvDataSet();
    TPvDataSet(const TPvDataSet&) = delete;
    TPvDataSet& operator=(const TPvDataSet&) = delete;

    TPvFaces& Faces() { return *m_faces; }
    const TPvFaces& Faces() const { return *m_faces; }
    TAStringGrid& List() { return *m_list; }
    const TAStringGrid& List() const { return *m_list; }
    TPvCommonTexts Common;
    // The heading the window shows.
    int CurrentHeading = 0;

    // Number of headings in the list (rows below the header), at most 100.
    int HeadingCount() const;
    void Swap(TPvDataSet& other) noexcept;

private:
    std::unique_ptr<TPvFaces> m_faces;
    std::unique_ptr<TAStringGrid> m_list;
};

// The working records of the heading being calculated.
struct TPvWork {
    TPvCommon Common;
    TPvID ID;
    TPvIDAnalog IDA;
    TPvIDCO IDCO;
    TPvKwer IDKwer;
    TPvRD RD;
};
