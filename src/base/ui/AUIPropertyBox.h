#pragma once
// The property box: a scrolling list of captioned value edits, one row each.

#include "AWideString.h"

#include <QScrollArea>
#include <QString>
#include <QStringList>

#include <functional>
#include <limits>
#include <stdint.h>
#include <vector>

class QLabel;
class QLineEdit;

class TPropertyBox1 : public QScrollArea {
    Q_OBJECT
public:
    struct TRow {
        QLineEdit* Edit = nullptr;
        QLabel* Label = nullptr;
    };
    // (box, row index, new text) -> false rejects the change: the edit keeps
    // the focus with its text selected.
    using TValueChange = std::function<bool(TPropertyBox1*, int, const QString&)>;

    // A box owned by and placed on owner.
    explicit TPropertyBox1(QWidget* owner);
    ~TPropertyBox1() override;

    // Adds a row; returns its index.
    int AddProperty(const QString& caption, const QString& value, bool readOnly, int valueWidth,
                    const QString& hint);
    // An editable row with an empty value of width 100 and no hint.
    int AddCaption(const QString& caption);
    // The row's value; empty for a row out of range.
    QString GetValue(int row) const;
    // A row out of range is ignored.
    void SetValue(int row, const QString& text);
    bool GetLargeRows() const { return LargeRows; }
    // Takes the row's value as leaving it does: OnValueChange is called when
    // the text differs from the one the row had when it took the focus.
    // False when the handler refused it: the edit keeps the focus with its
    // text selected. Enter in a row takes its value so.
    bool TakeValue(int row);
    // Takes the value of the row that has the focus, if any: a command runs
    // it first, so that it works on what was typed. False when the value was
    // refused; the command then stops.
    bool TakeEditInProgress();
    void SetLargeRows(bool flag);

    int RowCount() const { return int(Rows.size()); }

    std::vector<TRow> Rows;
    bool DotLeaders = false;
    TValueChange OnValueChange;
    QString EnterText;
    bool LargeRows = false;

protected:
    // After the box's own resizing, fits the captions between the left edge
    // and their edits.
    virtual void Resizing();
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutRow(int i);
    void updateContentSize();
    int rowOf(const QObject* edit) const;
    // refocusLater: the focus is moving (a focus-out), so the refused edit
    // takes it back once the move is over.
    bool takeValue(int row, bool refocusLater);

    // The handler runs: a focus change it makes (a message box) takes nothing.
    bool m_taking = false;
    // The row whose text was refused keeps the text it had before: taking
    // the focus back must not make the refused text the one to compare with.
    int m_refusedRow = -1;
    QString m_refusedEnterText;
    // The row that last took the focus.
    int m_editRow = -1;
};

// What a typed value admits, and the Russian message naming the field when
// it does not. Texts are compared trimmed (upper-cased unless CaseSensitive);
// numbers are read and refused by ReadNumberField.
struct TTypedValueRule {
    bool Required = false; // an empty text is refused
    bool Number = false;   // the text must be a number
    enum { AnyNumber, NotNegative, Positive } Range = AnyNumber;
    // The largest size a number may have (of either sign where negatives
    // are admitted); none by default.
    double Limit = std::numeric_limits<double>::infinity();
    QStringList Allowed; // the only texts admitted (when not empty)
    QStringList AlsoAllowed; // admitted as well, but not named in the message
    bool CaseSensitive = false;
};
// Empty when the text is admitted; else the message. With onLeaving, an
// empty or zero text that only a calculation cannot take (a required field,
// a value that must be above 0) is let pass: it is refused at the run.
QString TypedValueError(const QString& caption, const QString& text, const TTypedValueRule& rule,
                        bool onLeaving = false);

// UI table slots 89 to 93. The box is a QObject* as void*; every entry
// catches every exception (null, -1 or nothing then).
int32_t UI_PropertyBoxAdd(void* box, const AWideChar* caption);
int32_t UI_PropertyBoxAddEx(void* box, const AWideChar* caption, const AWideChar* value,
                            const AWideChar* hint, int32_t valueWidth);
void UI_PropertyBoxGetValue(AWideStr* out, void* box, int32_t row);
void UI_PropertyBoxSetValue(void* box, int32_t row, const AWideChar* text);
// A new TPropertyBox1 on parent (a QWidget); not registered.
void* UI_CreatePropertyBox(void* parent);
