#pragma once
// The property box: a scrolling list of captioned value edits, one row each.

#include "AWideString.h"

#include <QScrollArea>
#include <QString>

#include <functional>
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
};

// UI table slots 89 to 93. The box is a QObject* as void*; every entry
// catches every exception (null, -1 or nothing then).
int32_t UI_PropertyBoxAdd(void* box, const AWideChar* caption);
int32_t UI_PropertyBoxAddEx(void* box, const AWideChar* caption, const AWideChar* value,
                            const AWideChar* hint, int32_t valueWidth);
void UI_PropertyBoxGetValue(AWideStr* out, void* box, int32_t row);
void UI_PropertyBoxSetValue(void* box, int32_t row, const AWideChar* text);
// A new TPropertyBox1 on parent (a QWidget); not registered.
void* UI_CreatePropertyBox(void* parent);
