/*
 * Shows a scrolling list of captions with value edits and offers each changed value to the
 * OnValueChange handler. Leaving a row, pressing Enter or a command calling TakeEditInProgress all
 * lead to takeValue, which compares the text with EnterText, the text the row had on entry, and
 * asks the handler. A refused row is remembered with its earlier text until a value is taken or
 * set there. The UI_ functions wrap the box for the procedure table and turn exceptions into
 * failure values, and TypedValueError checks a typed text against a rule.
 */
#include "AUIPropertyBox.h"

#include "ANumberField.h"
#include "AUtils.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>

#include <exception>

namespace {

constexpr int SmallPitch = 16;
constexpr int LargePitch = 28;

QFont valueFont() {
    QFont f(QStringLiteral("System"), 10);
    f.setBold(true);
    return f;
}

} // namespace

TPropertyBox1::TPropertyBox1(QWidget* owner) : QScrollArea(owner) {
    setObjectName(QStringLiteral("PropertyBox"));
    // The content widget gets its size from updateContentSize; a resizable setting would let the
    // scroll area size it instead.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("PropertyBoxContent"));
    setWidget(content);
    content->resize(viewport()->width(), viewport()->height());
}

TPropertyBox1::~TPropertyBox1() = default;

int TPropertyBox1::AddProperty(const QString& caption, const QString& value, bool readOnly,
                               int valueWidth, const QString& hint) {
    const int n = int(Rows.size());
    QWidget* content = widget();

    auto* edit = new QLineEdit(content);
    edit->setObjectName(QStringLiteral("Value%1").arg(n));
    edit->setFrame(false);
    edit->setFont(valueFont());
    edit->setText(value);
    edit->setReadOnly(readOnly);
    // Button face when read-only, the window colour (the edit's base) otherwise.
    QPalette pal = edit->palette();
    if (readOnly)
        pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    edit->setPalette(pal);
    edit->installEventFilter(this);
    // Enter takes the value there and then, the focus staying in the edit.
    connect(edit, &QLineEdit::returnPressed, this, [this, edit] {
        const int row = rowOf(edit);
        if (row >= 0)
            TakeValue(row);
    });
    // Anchored to the right: the gap to the box's right edge is kept.
    const int left = width() - valueWidth - 10;
    // With a box 300 wide and a value 100 wide, left is 190 and the gap 10. The gap is kept on the
    // edit so that layoutRow and resizeEvent can find the left position again at any box width.
    edit->setProperty("rightGap", width() - (left + valueWidth));
    edit->setGeometry(left, 0, valueWidth, 14);

    QString text = caption;
    // The 180 dots are meant to overrun: the label has a fixed width, which cuts them off just
    // before the edit.
    if (DotLeaders)
        text += QString(90, QLatin1Char('.')) + QString(90, QLatin1Char('.'));
    auto* label = new QLabel(text, content);
    label->setObjectName(QStringLiteral("Caption%1").arg(n));
    if (!hint.isEmpty())
        label->setToolTip(hint);

    Rows.push_back({edit, label});
    layoutRow(n);
    // A new row was added with the add-time heights of its kind.
    if (LargeRows) {
        edit->setFixedHeight(20);
        label->setFixedHeight(20);
    }
    label->setFixedWidth(std::max(0, width() - valueWidth - 25));
    updateContentSize();
    // A child added to a parent that is already visible stays hidden until it is shown.
    edit->show();
    label->show();
    return n;
}

int TPropertyBox1::AddCaption(const QString& caption) {
    return AddProperty(caption, QString(), false, 100, QString());
}

QString TPropertyBox1::GetValue(int row) const {
    if (row < 0 || row >= RowCount())
        return QString();
    return Rows[row].Edit->text();
}

void TPropertyBox1::SetValue(int row, const QString& text) {
    if (row < 0 || row >= RowCount())
        return;
    // The new text replaces the refused one, so TakeEditInProgress must no longer offer this row
    // again. The handler is not called for a text set here.
    if (row == m_refusedRow)
        m_refusedRow = -1;
    Rows[row].Edit->setText(text);
}

void TPropertyBox1::SetLargeRows(bool flag) {
    if (flag == LargeRows)
        return;
    LargeRows = flag;
    for (int i = 0; i < RowCount(); ++i) {
        layoutRow(i);
        Rows[i].Edit->setFont(valueFont());
    }
    updateContentSize();
}

void TPropertyBox1::layoutRow(int i) {
    const TRow& row = Rows[i];
    // Row 3 starts at 3 * 16 + 4 = 52 with small rows and at 3 * 28 + 4 = 88 with large ones.
    const int top = i * (LargeRows ? LargePitch : SmallPitch) + 4;
    const int editHeight = LargeRows ? 24 : 14;
    const int labelHeight = LargeRows ? 24 : 16;
    const int gap = row.Edit->property("rightGap").toInt();
    const int w = row.Edit->width();
    row.Edit->setFixedHeight(editHeight);
    row.Edit->move(width() - gap - w, top);
    row.Label->setFixedHeight(labelHeight);
    row.Label->move(4, top);
}

void TPropertyBox1::updateContentSize() {
    const int pitch = LargeRows ? LargePitch : SmallPitch;
    // Ten small rows need 168 pixels. The content is never made lower than the viewport, so a
    // short list still fills it.
    const int needed = RowCount() * pitch + 8;
    widget()->resize(viewport()->width(), std::max(needed, viewport()->height()));
}

void TPropertyBox1::Resizing() {
    for (const TRow& row : Rows)
        row.Label->setFixedWidth(std::max(0, width() - row.Edit->width() - 25));
}

void TPropertyBox1::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    updateContentSize();
    for (int i = 0; i < RowCount(); ++i) {
        const TRow& row = Rows[i];
        const int gap = row.Edit->property("rightGap").toInt();
        row.Edit->move(width() - gap - row.Edit->width(), row.Edit->y());
    }
    Resizing();
}

int TPropertyBox1::rowOf(const QObject* edit) const {
    for (int i = 0; i < RowCount(); ++i)
        if (Rows[i].Edit == edit)
            return i;
    return -1;
}

// True means the caller may go on, which includes having nothing to take: a read-only or unchanged
// row, no handler, or a call made while the handler is running. False means the handler refused;
// the text stays and the focus goes back to the edit.
bool TPropertyBox1::takeValue(int row, bool refocusLater) {
    if (m_taking || row < 0 || row >= RowCount())
        return true;
    QLineEdit* edit = Rows[size_t(row)].Edit;
    if (edit->isReadOnly() || edit->text() == EnterText || !OnValueChange)
        return true;
    bool ok = true;
    {
        // A handler that opens a message box moves the focus and would start another take; the
        // flag stops that. It is restored even if the handler throws.
        const QScopedValueRollback taking(m_taking, true);
        ok = OnValueChange(this, row, edit->text());
    }
    if (ok) {
        // Taken: what the row shows now is what a later leaving compares with.
        if (row == m_refusedRow)
            m_refusedRow = -1;
        // The text is read again because the handler may have rewritten it, for example through
        // SetValue.
        EnterText = edit->text();
        return true;
    }
    if (row != m_refusedRow) {
        // Only the first refusal stores the earlier text. If "5" becomes "a" and then "b", both
        // refused, the row still compares with "5".
        m_refusedRow = row;
        m_refusedEnterText = EnterText;
    }
    if (refocusLater) {
        // Back into the edit once the focus change is over.
        QPointer<QLineEdit> guard(edit);
        QTimer::singleShot(0, this, [guard] {
            if (guard) {
                guard->selectAll();
                guard->setFocus();
            }
        });
    } else {
        edit->selectAll();
        edit->setFocus();
    }
    return false;
}

bool TPropertyBox1::TakeValue(int row) {
    return takeValue(row, false);
}

bool TPropertyBox1::TakeEditInProgress() {
    for (int row = 0; row < RowCount(); ++row)
        if (Rows[size_t(row)].Edit->hasFocus())
            return takeValue(row, false);
    // A text refused as the focus left its row (a menu opening) still
    // stands: the command does not run past it.
    if (m_refusedRow >= 0 && m_refusedRow < RowCount()) {
        // Entering another row has overwritten EnterText. Without the earlier text back in place,
        // the refused text could look unchanged and pass.
        EnterText = m_refusedEnterText;
        return takeValue(m_refusedRow, false);
    }
    return true;
}

bool TPropertyBox1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const int row = rowOf(watched);
        // The window losing or regaining the activation (another window, a
        // message box, a menu, the window closing) leaves no row: what is
        // typed stays in progress until the row is left or a command takes it.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool activation =
            reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        if (row >= 0 && !m_taking) {
            QLineEdit* edit = Rows[size_t(row)].Edit;
            if (event->type() == QEvent::FocusIn) {
                // A refused row taking the focus back compares with the text
                // it had before the refused one.
                if (!activation || row != m_editRow)
                    EnterText = row == m_refusedRow ? m_refusedEnterText : edit->text();
                m_editRow = row;
            } else if (!activation) {
                // The focus is still moving during this event, so a refused row gets it back from
                // a timer and not at once.
                takeValue(row, true);
            }
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

namespace {

// The result is null for a null handle and for an object of another class, which the entries below
// treat as failure.
TPropertyBox1* boxOf(void* box) {
    return qobject_cast<TPropertyBox1*>(static_cast<QObject*>(box));
}

} // namespace

int32_t UI_PropertyBoxAdd(void* box, const AWideChar* caption) {
    try {
        if (TPropertyBox1* b = boxOf(box))
            return b->AddCaption(AWideToQString(caption));
    } catch (...) {
    }
    return -1;
}

int32_t UI_PropertyBoxAddEx(void* box, const AWideChar* caption, const AWideChar* value,
                            const AWideChar* hint, int32_t valueWidth) {
    try {
        if (TPropertyBox1* b = boxOf(box))
            return b->AddProperty(AWideToQString(caption), AWideToQString(value), false, valueWidth,
                                  AWideToQString(hint));
    } catch (...) {
    }
    return -1;
}

void UI_PropertyBoxGetValue(AWideStr* out, void* box, int32_t row) {
    try {
        const TPropertyBox1* b = boxOf(box);
        AWideAssign(out, b ? b->GetValue(row) : QString());
    } catch (...) {
    }
}

void UI_PropertyBoxSetValue(void* box, int32_t row, const AWideChar* text) {
    try {
        if (TPropertyBox1* b = boxOf(box))
            b->SetValue(row, AWideToQString(text));
    } catch (...) {
    }
}

void* UI_CreatePropertyBox(void* parent) {
    try {
        auto* p = qobject_cast<QWidget*>(static_cast<QObject*>(parent));
        auto* box = new TPropertyBox1(p);
        // boxOf reads the handle as a QObject*, so it has to leave here as one. With a null or
        // non-widget parent the box is still created, but has no owner.
        return static_cast<QObject*>(box);
    } catch (...) {
    }
    return nullptr;
}

// Returns the message to show, or an empty text when the value passes. An empty field fails only
// if it is required and the check is not made on leaving the edit.
QString TypedValueError(const QString& caption, const QString& text, const TTypedValueRule& rule,
                        bool onLeaving) {
    const QString t = TrimText(text);
    if (t.isEmpty()) {
        if (rule.Required && !onLeaving)
            return QStringLiteral("Поле \"%1\" не заполнено. Введите значение.").arg(caption);
        return QString();
    }
    // A list of allowed values decides alone, and no number check follows. AlsoAllowed values pass
    // as well but are not named in the message; they count only when Allowed has entries.
    if (!rule.Allowed.isEmpty()) {
        const QString key = rule.CaseSensitive ? t : t.toUpper();
        for (const QStringList* list : {&rule.Allowed, &rule.AlsoAllowed})
            for (const QString& a : *list)
                if ((rule.CaseSensitive ? a : a.toUpper()) == key)
                    return QString();
        return QStringLiteral("Поле \"%1\": \"%2\" не допускается. Допустимые значения: %3.")
            .arg(caption, t, rule.Allowed.join(QStringLiteral(", ")));
    }
    // A rule with a range is checked as a number even when Number is not set.
    if (!rule.Number && rule.Range == TTypedValueRule::AnyNumber)
        return QString();
    // Leaving the edit, 0 passes where only the calculation needs more.
    TNumberRange range;
    if (rule.Range == TTypedValueRule::Positive && !onLeaving)
        range = TNumberRange::Positive();
    else if (rule.Range != TTypedValueRule::AnyNumber)
        range = TNumberRange::NotNegative();
    range.Max = rule.Limit;
    // With a limit of 100 any number from -100 to 100 fits; the other ranges keep their own lower
    // bound.
    if (rule.Range == TTypedValueRule::AnyNumber)
        range.Min = -rule.Limit;
    double value = 0;
    QString message;
    ReadNumberField(caption, t, range, value, message);
    return message;
}
