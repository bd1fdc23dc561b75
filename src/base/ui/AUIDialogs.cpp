/*
 * Runs the library's modal windows and Qt's common dialogs, and gives them C entry points. The
 * plain functions work on Qt types: they fill a window from the in-out arguments, run it and copy
 * the fields back after Ok. The UI_ functions above them check the pointers they write through,
 * work on local copies converted from wide strings or day numbers, and convert the results back
 * once the user has agreed. The dialog frame and the wait window are different: they are built
 * here, registered, and handed out to live on after the call.
 */
#include "AUIDialogs.h"
#include "AGuard.h"

#include "ASystem.h"
#include "AUIControls.h"
#include "AUIShell.h"
#include "AUtils.h"
#include "fAbout.h"
#include "fCalendar.h"
#include "fDateFilter.h"
#include "fError.h"
#include "fInputDialog.h"
#include "fLogin.h"
#include "fPasswordDialog.h"
#include "fWait.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QColorDialog>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <memory>

namespace {

QString wide(const AWideChar* s) {
    return AWideToQString(s);
}

// Asks for the active window at the moment of the call. With none active this is null, and the
// dialog then opens as a top-level window without an owner.
QWidget* dialogParent() {
    return QApplication::activeWindow();
}

// A bit button on the panel or form of a dialog frame.
QWidget* frameButton(QObject* parent, int left, const QString& caption, int kind) {
    QWidget* button = CreateBitButton(parent);
    SetBitButtonKind(button, kind);
    // An empty caption leaves the button with whatever text it has by now; the second button of
    // dialog kind 1 is made that way.
    if (!caption.isEmpty())
        static_cast<QPushButton*>(button)->setText(caption);
    // The buttons stand in one row. Callers pass left edges of 5, 90 and 175, so with a width of
    // 75 there are 10 pixels between neighbours. Top 5 and height 25 leave 5 pixels below in a
    // panel 35 high.
    button->setGeometry(left, 5, 75, 25);
    return button;
}

} // namespace

// Builds a form, a frame that points to it and a bottom panel, then adds the buttons for the kind.
// The result is the frame and not the form: code that wants to show or destroy the window has to
// go through its Form field.
TAUIDialog* CreateAUIDialog(int kind) {
    auto* form = new TUIForm;
    RegisterUIObject(form);
    // The frame lives as long as its form.
    auto* frame = new TAUIDialog;
    // The lambda puts the frame into a unique_ptr that ends with the call, so destroying the form
    // deletes the frame. From then on the pointer returned below and the one kept in the property
    // must not be used.
    QObject::connect(form, &QObject::destroyed, [frame] { std::unique_ptr<TAUIDialog> f(frame); });
    frame->Form = form;
    TUIPanel* panel = CreatePanel(form);
    panel->setObjectName(QStringLiteral("Panel"));
    panel->resize(100, 35);
    SetWidgetAlign(panel, UIAlign::Bottom);
    frame->Panel = panel;
    // Lets code that holds only the form find its frame again. The property carries an untyped
    // pointer, so the reader has to cast it back to TAUIDialog.
    form->setProperty("vzDialogFrame", QVariant::fromValue(static_cast<void*>(frame)));
    // The last argument of frameButton is the kind of the button, not of the dialog: OK gets 1,
    // the cancelling button 2 and the apply button 0.
    switch (kind) {
    case 0:
        frameButton(form, 5, QStringLiteral("OK"), 1);
        break;
    case 1:
        frameButton(panel, 5, QStringLiteral("OK"), 1);
        frameButton(panel, 90, QString(), 2);
        break;
    case 6:
        frameButton(panel, 5, QStringLiteral("Применить"), 0);
        frameButton(panel, 90, QStringLiteral("OK"), 1);
        frameButton(panel, 175, QStringLiteral("Отмена"), 2);
        break;
    default:
        break;
    }
    return frame;
}

void ShowErrorForm(const QString& caption, const QString& shortText, const QString& details) {
    TErrorForm form(dialogParent());
    form.setWindowTitle(caption);
    form.ShortText = shortText;
    form.DetailText = details;
    // Both texts are stored before Prepare, and Prepare runs before exec, so it can work from them
    // while the window is not yet up.
    form.Prepare();
    form.exec();
}

// The prompt goes into a text box and may run over several lines. An empty text confirmed with Ok
// is a valid answer: the function returns true and the value becomes empty.
bool ShowInputForm(const QString& caption, const QString& prompt, QString& value) {
    TInputForm form(dialogParent());
    form.setWindowTitle(caption);
    form.Memo->setPlainText(prompt);
    form.Edit1->setText(value);
    if (form.exec() != UIModal::Ok)
        return false;
    value = form.Edit1->text();
    return true;
}

// Mind the argument order: the label of the second field comes before the label of the first,
// while the values come first and then second. All four are strings, so the compiler won't notice
// a swap.
bool ShowPasswordForm(const QString& caption, const QString& secondLabel, const QString& firstLabel,
                      QString& firstValue, QString& secondValue) {
    TDialogForm1 form(dialogParent());
    form.setWindowTitle(caption);
    form.lblValue2->setText(secondLabel);
    form.lblValue1->setText(firstLabel);
    form.edtValue1->setText(firstValue);
    form.edtValue2->setText(secondValue);
    // With a first value already given, the focus is put into its field; otherwise the form's own
    // starting focus stands.
    if (!firstValue.isEmpty())
        form.edtValue1->setFocus();
    if (form.exec() != UIModal::Ok)
        return false;
    firstValue = form.edtValue1->text();
    secondValue = form.edtValue2->text();
    return true;
}

// The user name is offered for editing, but a password passed in is not put into the form. It
// serves as output only and is replaced on Ok, even by an empty text.
bool ShowLoginForm(QString& userName, QString& password) {
    TLoginForm form(dialogParent());
    form.edtUserName->setText(userName);
    if (form.exec() != UIModal::Ok)
        return false;
    userName = form.edtUserName->text();
    password = form.edtPassword->text();
    return true;
}

bool SelectDate(QDate& date, int x, int y) {
    TCalendarForm form(dialogParent());
    form.MonthCalendar1->setSelectedDate(date);
    form.resize(205, form.height());
    // The point is the wanted centre of the window, so half the size is taken off; the resize has
    // to come first because the width enters the sum. At a width of 205 and x = 500 the left edge
    // is 500 - 102 = 398. At x = 50 it would be -52, and qMax makes it 0.
    form.move(qMax(0, x - form.width() / 2), qMax(0, y - form.height() / 2));
    if (form.exec() != UIModal::Ok)
        return false;
    date = form.MonthCalendar1->selectedDate();
    return true;
}

// The choice and both ends of the range are copied out together after Ok, so the caller never gets
// a new choice with old dates.
bool SelectDateRange(int& choice, QDateTime& from, QDateTime& to) {
    TFilterForm form(dialogParent());
    form.setChoice(choice);
    form.DateTimePicker1->setDateTime(from);
    form.DateTimePicker2->setDateTime(to);
    if (form.exec() != UIModal::Ok)
        return false;
    choice = form.choice();
    from = form.DateTimePicker1->dateTime();
    to = form.DateTimePicker2->dateTime();
    return true;
}

bool SelectColor(int32_t& colour) {
    QColor chosen = QColorDialog::getColor(AColorToQColor(colour), dialogParent());
    // An invalid colour is the dialog's sign for Cancel; black and every other real colour are
    // valid.
    if (!chosen.isValid())
        return false;
    colour = QColorToAColor(chosen);
    return true;
}

bool SelectFont(QString& fontName, int& size, int32_t& colour) {
    QFont initial(fontName);
    // A font's point size must be above zero, so for 0 or less the dialog starts from the default
    // size.
    if (size > 0)
        initial.setPointSize(size);
    bool ok = false;
    // The platform's font dialog has no colour; the colour passes through.
    QFont chosen = QFontDialog::getFont(&ok, initial, dialogParent());
    if (!ok)
        return false;
    fontName = chosen.family();
    size = chosen.pointSize();
    (void)colour;
    return true;
}

// Splits the text at the bars and joins label and patterns two by two, with the semicolons between
// patterns turned into the spaces Qt expects. "Text|*.txt;*.log" gives "Text (*.txt *.log)".
QStringList FilterToQt(const QString& filter) {
    QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    // The bound i + 1 < size drops a last label that has no patterns after it: of three parts only
    // the first two make a filter.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        result << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    // A text without any bar makes no pair and is taken whole as a filter in Qt's own form. An
    // empty text gives an empty list.
    if (result.isEmpty() && !filter.isEmpty())
        result << filter;
    return result;
}

namespace {
// Settings shared by the open and save dialogs. Folder and filter are applied only when given, so
// that empty ones leave the dialog's defaults.
void setupFileDialog(QFileDialog& dialog, const QString& folder, const QString& filter,
                     const QString& defaultExt, int filterIndex) {
    dialog.setOption(QFileDialog::DontUseNativeDialog, false);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    QStringList filters = FilterToQt(filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // Filter indexes count from 1; 0 means the first.
        int index = qBound(1, filterIndex, int(filters.size()));
        // qBound has brought the index into the list: with three filters 0 selects the first and 7
        // the third. The check for an empty list above is needed, since there would be nothing to
        // select.
        dialog.selectNameFilter(filters[index - 1]);
    }
    // The extension may come as "txt" or ".txt"; one leading dot is dropped.
    QString ext = defaultExt;
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    dialog.setDefaultSuffix(ext);
}

// Goes back from the selected filter's text to an index counted from 1, so that the result can be
// passed in again next time. Of two filters with the same text the first is reported, and a text
// not in the list gives 1.
int chosenFilterIndex(const QFileDialog& dialog) {
    int index = int(dialog.nameFilters().indexOf(dialog.selectedNameFilter()));
    return index < 0 ? 1 : index + 1;
}
} // namespace

// The file name is output only: its old text does not preselect a file. Name and filter index
// change together, and only when a file was chosen.
bool OpenFileDialog(const QString& folder, const QString& filter, const QString& defaultExt,
                    const QString& title, QString& fileName, int& filterIndex) {
    QFileDialog dialog(dialogParent(), title.isEmpty() ? QStringLiteral("Открыть") : title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    setupFileDialog(dialog, folder, filter, defaultExt, filterIndex);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().first();
    filterIndex = chosenFilterIndex(dialog);
    return true;
}

// There is no result to test, so the empty file name is what tells the caller of a Cancel. The
// filter index keeps its value in that case. To suggest a name use defaultName; what fileName
// holds on entry is not looked at.
void SaveFileDialog(QString& fileName, const QString& folder, const QString& defaultExt,
                    const QString& defaultName, const QString& filter, int& filterIndex,
                    const QString& title) {
    QFileDialog dialog(dialogParent(), title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    setupFileDialog(dialog, folder, filter, defaultExt, filterIndex);
    if (!defaultName.isEmpty())
        dialog.selectFile(defaultName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        fileName.clear();
        return;
    }
    fileName = dialog.selectedFiles().first();
    filterIndex = chosenFilterIndex(dialog);
}

bool SelectFolder(QString&) {
    return false;
}

// Cancel returns the default, so the caller can't tell it from an unchanged text that was
// confirmed. Where that matters, ShowInputQuery reports the two apart.
QString ShowInputBox(const QString& caption, const QString& prompt, const QString& def) {
    bool ok = false;
    QString text =
        QInputDialog::getText(dialogParent(), caption, prompt, QLineEdit::Normal, def, &ok);
    return ok ? text : def;
}

bool ShowInputQuery(const QString& caption, const QString& prompt, QString& text) {
    bool ok = false;
    QString edited =
        QInputDialog::getText(dialogParent(), caption, prompt, QLineEdit::Normal, text, &ok);
    if (ok)
        text = edited;
    return ok;
}

void ShowAboutForm(int width, int height) {
    TAboutForm form(dialogParent());
    form.Setup(width, height);
    form.exec();
}

extern "C" {

// Only the date part of the day number is used, and the chosen date is written back as midnight. A
// time of day held in the value is therefore lost on Ok and kept on Cancel.
bool UI_SelectDate(double* date, int32_t x, int32_t y) {
    return guarded(false, [&] {
        if (!date)
            return false;
        QDate d = DaysToDateTime(*date).date();
        if (!SelectDate(d, x, y))
            return false;
        *date = DateTimeToDays(QDateTime(d, QTime(0, 0)));
        return true;
    });
}

// The null check stands first in the condition, so without a place for the result no dialog opens.
bool UI_SelectColor(int32_t* colour) {
    return guarded(false, [&] { return colour && SelectColor(*colour); });
}

bool UI_SelectDateRange(int32_t* choice, double* from, double* to) {
    return guarded(false, [&] {
        if (!choice || !from || !to)
            return false;
        int c = *choice;
        QDateTime f = DaysToDateTime(*from), t = DaysToDateTime(*to);
        if (!SelectDateRange(c, f, t))
            return false;
        *choice = c;
        *from = DateTimeToDays(f);
        *to = DateTimeToDays(t);
        return true;
    });
}

// The colour comes by value: SelectFont gets a reference to this function's own copy, and the
// caller's colour can't change.
bool UI_SelectFont(AWideStr* fontName, int32_t* size, int32_t colour) {
    return guarded(false, [&] {
        if (!fontName || !size)
            return false;
        QString name = AWideToQString(*fontName);
        int s = *size;
        if (!SelectFont(name, s, colour))
            return false;
        AWideAssign(fontName, name);
        *size = s;
        return true;
    });
}

// The handle is cast to TAUIDialog without a check, so it has to be one that UI_CreateDialog
// returned. A form's handle won't do; null gives null.
AUIObject UI_GetDialogForm(AUIObject dialog) {
    return guarded<AUIObject>(nullptr, [&]() -> AUIObject {
        auto* frame = static_cast<TAUIDialog*>(dialog);
        return frame ? UIHandle(frame->Form) : nullptr;
    });
}

// The same window as in UI_InputStringEx, with the title taken from GetTitle instead of an
// argument.
bool UI_InputString(const AWideChar* prompt, AWideStr* value) {
    return guarded(false, [&] {
        if (!value)
            return false;
        QString v = AWideToQString(*value);
        if (!ShowInputForm(GetTitle(), wide(prompt), v))
            return false;
        AWideAssign(value, v);
        return true;
    });
}

// Takes the labels in the same crossed order as ShowPasswordForm, the second before the first.
// Both value pointers are required, and both are written only after Ok.
bool UI_InputPassword(const AWideChar* caption, const AWideChar* secondLabel,
                      const AWideChar* firstLabel, AWideStr* firstValue, AWideStr* secondValue) {
    return guarded(false, [&] {
        if (!firstValue || !secondValue)
            return false;
        QString a = AWideToQString(*firstValue), b = AWideToQString(*secondValue);
        if (!ShowPasswordForm(wide(caption), wide(secondLabel), wide(firstLabel), a, b))
            return false;
        AWideAssign(firstValue, a);
        AWideAssign(secondValue, b);
        return true;
    });
}

bool UI_InputStringEx(const AWideChar* caption, const AWideChar* prompt, AWideStr* value) {
    return guarded(false, [&] {
        if (!value)
            return false;
        QString v = AWideToQString(*value);
        if (!ShowInputForm(wide(caption), wide(prompt), v))
            return false;
        AWideAssign(value, v);
        return true;
    });
}

bool UI_Login(AWideStr* userName, AWideStr* password) {
    return guarded(false, [&] {
        if (!userName || !password)
            return false;
        QString u = AWideToQString(*userName), p = AWideToQString(*password);
        if (!ShowLoginForm(u, p))
            return false;
        AWideAssign(userName, u);
        AWideAssign(password, p);
        return true;
    });
}

// The handle stands for the frame. UI_GetDialogForm gives the form's own handle, which is the one
// to use for the window itself.
AUIObject UI_CreateDialog(int32_t kind) {
    return guarded<AUIObject>(nullptr,
                              [&] { return static_cast<AUIObject>(CreateAUIDialog(kind)); });
}

// Starts at the first filter with no default extension. The filter the user picks ends up in the
// local index and is not reported.
bool UI_OpenFileDialog(const AWideChar* folder, const AWideChar* filter, const AWideChar* title,
                       AWideStr* fileName) {
    int index = 0;
    return UI_OpenFileDialogEx(folder, filter, nullptr, title, fileName, &index);
}

// The filter index is optional: without it the dialog starts at the first filter, and the user's
// choice is not passed back.
bool UI_OpenFileDialogEx(const AWideChar* folder, const AWideChar* filter,
                         const AWideChar* defaultExt, const AWideChar* title, AWideStr* fileName,
                         int32_t* filterIndex) {
    return guarded(false, [&] {
        if (!fileName)
            return false;
        QString name = AWideToQString(*fileName);
        int index = filterIndex ? *filterIndex : 0;
        if (!OpenFileDialog(wide(folder), wide(filter), wide(defaultExt), wide(title), name, index))
            return false;
        AWideAssign(fileName, name);
        if (filterIndex)
            *filterIndex = index;
        return true;
    });
}

void UI_SaveFileDialog(AWideStr* fileName, const AWideChar* folder, const AWideChar* defaultExt,
                       const AWideChar* defaultName) {
    int index = 0;
    UI_SaveFileDialogEx(fileName, folder, defaultExt, defaultName, nullptr, &index);
}

// The name is assigned after Cancel too, as an empty text, and that is how the caller learns of
// it. What the string held before is not offered to the user; the suggestion comes from
// defaultName.
void UI_SaveFileDialogEx(AWideStr* fileName, const AWideChar* folder, const AWideChar* defaultExt,
                         const AWideChar* defaultName, const AWideChar* filter,
                         int32_t* filterIndex) {
    try {
        if (!fileName)
            return;
        QString name;
        int index = filterIndex ? *filterIndex : 0;
        SaveFileDialog(name, wide(folder), wide(defaultExt), wide(defaultName), wide(filter),
                       index);
        AWideAssign(fileName, name);
        if (filterIndex)
            *filterIndex = index;
    } catch (...) {
    }
}

// Builds the window without a parent and sets up its bar, but does not call show on the window
// itself. With steps above zero the bar runs from 0 to that number; zero or less means a wait of
// unknown length, and the bar is hidden.
AUIObject UI_CreateWaitWindow(const AWideChar* caption, const AWideChar* text, int32_t steps) {
    return guarded<AUIObject>(nullptr, [&] {
        auto* form = new TWaitForm;
        form->setWindowTitle(wide(caption));
        form->lblText->setText(wide(text));
        form->ProgressBar->setValue(0);
        if (steps > 0) {
            form->ProgressBar->setRange(0, steps);
            form->ProgressBar->setValue(0);
            form->ProgressBar->show();
        } else {
            form->ProgressBar->hide();
        }
        return UIHandle(RegisterUIObject(form));
    });
}

int32_t UI_StepWaitWindow(AUIObject waitWindow, int32_t) {
    try {
        if (auto* form = qobject_cast<TWaitForm*>(UIObj(waitWindow))) {
            QProgressBar* bar = form->ProgressBar;
            // The bar stops at its maximum: with 3 steps a fourth call leaves it at 3.
            bar->setValue(qMin(bar->maximum(), bar->value() + 1));
        }
        // Lets the window repaint while the caller is busy with a long job, even when the handle
        // is no wait window. Any waiting event is handled here, user input included, so the
        // caller's state has to bear other handlers running during this call.
        QApplication::processEvents();
    } catch (...) {
    }
    return 0;
}

} // extern "C"
