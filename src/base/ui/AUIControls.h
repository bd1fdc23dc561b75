#pragma once
// Controls, menus and tool bars built for modules that hold no class knowledge
// of their own: a module asks for a panel, a button, a menu item or a page,
// gets an opaque handle and hands in plain procedures as handlers. The
// registries remember what the UI made and which handler belongs to which
// control; an entry goes when its object is destroyed, so a new object that
// happens to reuse an address never inherits a stale handler.

#include "AUIProcs.h"

#include <QColor>
#include <QDialog>
#include <QFrame>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAction;
class QLineEdit;
class QMenu;

// Alignment codes of the controls, in the platform's numbering.
namespace UIAlign {
inline constexpr int None = 0;
inline constexpr int Top = 1;
inline constexpr int Bottom = 2;
inline constexpr int Left = 3;
inline constexpr int Right = 4;
inline constexpr int Client = 5;
} // namespace UIAlign

// Modal results carried by OK and Cancel buttons.
namespace UIModal {
inline constexpr int None = 0;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
} // namespace UIModal

// A plain form of the UI: a dialog window whose modal run ends with the
// result of the button that closed it.
class TUIForm : public QDialog {
    Q_OBJECT
public:
    explicit TUIForm(QWidget* parent = nullptr);

protected:
    // A form asked to open centred is centred when it shows.
    void showEvent(QShowEvent* event) override;
};

// A panel: a frame whose children may be aligned to its sides.
class TUIPanel : public QFrame {
    Q_OBJECT
public:
    explicit TUIPanel(QWidget* parent = nullptr);
};

// A picture control: draws its pixmap centred, or stretched (proportionally
// when asked) to its size.
class TUIImage : public QWidget {
    Q_OBJECT
public:
    explicit TUIImage(QWidget* parent = nullptr);
    void setPicture(const QPixmap& pixmap);
    const QPixmap& picture() const { return m_pixmap; }
    void setStretch(bool stretch) { m_stretch = stretch; }
    void setProportional(bool proportional) { m_proportional = proportional; }
    // The rectangle the picture takes inside the control.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_pixmap;
    bool m_stretch = false;
    bool m_proportional = false;
};

// A thin bar between aligned siblings; dragging it resizes the sibling on its
// aligned side.
class TUISplitter : public QFrame {
    Q_OBJECT
public:
    explicit TUISplitter(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QWidget* neighbour() const;
    QPoint m_pressPos;
    int m_startSize = 0;
};

// A data source: reports a change of its data to one handler.
class TUIDataSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Called by the data's owner when the data changed; field may be null.
    void notifyChanged(QObject* field = nullptr) { emit dataChanged(field); }
signals:
    void dataChanged(QObject* field);
};

// Object handles.
inline QObject* UIObj(AUIObject h) {
    return static_cast<QObject*>(h);
}
inline AUIObject UIHandle(QObject* o) {
    return static_cast<AUIObject>(o);
}

// Colours are 0x00BBGGRR values.
QColor AColorToQColor(int32_t colour);
int32_t QColorToAColor(const QColor& colour);

// Registry primitives.
QObject* RegisterUIObject(QObject* object);
QObject* FindUIObject(QObject* object);
int UIObjectRegistryCount();
// Empties the object and menu-item registries (the UI's Done).
void ClearUIObjectRegistry();
void ClearMenuItemRegistry();

// The widget that holds the children of a parent handle: a main window's
// central widget, a form or panel itself; null for anything else.
QWidget* UIContainerOf(QObject* parent);

// Alignment of a control inside its parent, laid out again when the parent
// resizes.
void SetWidgetAlign(QWidget* widget, int align);
int WidgetAlign(const QWidget* widget);
void RealignChildren(QWidget* parent);

// Creation (owned and parented by parent, registered).
TUIPanel* CreatePanel(QObject* parent);
QWidget* CreateBitButton(QObject* parent);
// 1 OK button (modal result OK, default), 2 Cancel button (answers Esc).
void SetBitButtonKind(QWidget* button, int kind);
QWidget* CreateToolBar(QObject* parent);
QWidget* AddToolButton(QObject* toolBar, const QString& name, const QString& caption,
                       const QString& hint, TUIHandler handler, int weight);
QWidget* CreateListControl(QObject* parent, int kind);

// Property setters behind the table; the table entries swallow or pass
// exceptions as the table says, these return a status.
int SetControlAlign(QObject* object, int align);
void SetControlHint(QObject* object, const QString& text);
void SetControlName(QObject* object, const QString& text);
int SetControlOnClick(QObject* object, TUIHandler handler);
int SetControlOnChange(QObject* object, TUIHandler handler);
int SetControlPosition(QObject* object, int left, int top);
int SetControlSize(QObject* object, int width, int height);
int SetControlText(QObject* object, const QString& text);
int SetControlVisible(QObject* object, bool visible);
int SetControlWidth(QObject* object, int width);
bool SetControlFocus(QObject* object);
int SetLabelFont(QObject* label, const QString& fontName, int size);
QString GetControlText(QObject* object);

// Menus. A menu item is a QAction (its children live in its QMenu), or the
// root of a menu: a QMenuBar or a QMenu.
QObject* FindChildMenuItem(QObject* parent, const QString& name);
// 1 found, 0 inserted, -2 for a null parent; entryIndex receives the entry.
int FindOrInsertMenuItem(QObject* parent, const QString& name, const QString& caption, int weight,
                         int* entryIndex);
QObject* AddChildMenuItem(QObject* parent, const QString& name, const QString& caption,
                          TUIHandler handler, int weight);
QObject* AddMainMenuItem(const QString& parentName, const QString& name, const QString& caption,
                         TUIHandler handler, int weight);
// The menu-item registry entry's item and weight at an index (tests).
int MenuItemRegistryCount();
// The menu root of a window (its menu bar), or null.
QObject* MenuRootOf(QObject* form);

// Edits.
bool GetEditFloat(QObject* edit, double& number);
// Puts a text (a name) into a one-line edit so that it shows from its
// start: the edit is made at least as wide as the whole text, up to half
// the screen, and the cursor stands before the first character.
void ShowTextFromStart(QLineEdit* edit, const QString& text);

// Guarded twins that return a status instead of swallowing.
extern "C" {
int32_t UI_SetAlign2(AUIObject control, int32_t align);
int32_t UI_SetPosition2(AUIObject object, int32_t left, int32_t top);
int32_t UI_SetSize2(AUIObject object, int32_t width, int32_t height);
int32_t UI_SetText2(AUIObject object, const AWideChar* text);
int32_t UI_SetVisible2(AUIObject object, bool visible);
int32_t UI_SaveFormPosition2(AUIObject form, void* settings);
AUIObject UI_AddSubMenuItem2(AUIObject parentItem, const AWideChar* name, const AWideChar* caption,
                             TUIHandler handler, int32_t reserved, int32_t weight);

// Table procedures of the controls family.
AUIObject UI_CreatePanel(AUIObject parent, int32_t reserved);
AUIObject UI_CreateButton(AUIObject parent);
int32_t UI_FreeObject(AUIObject object);
void UI_FreeAndNil(AUIObject* object);
bool UI_GetEnabled(AUIObject object);
int32_t UI_GetHeight(AUIObject control);
void UI_GetHint(AWideStr* out, AUIObject object);
void UI_GetName(AWideStr* out, AUIObject object);
void UI_GetText(AWideStr* out, AUIObject object);
bool UI_GetVisible(AUIObject object);
int32_t UI_GetWidth(AUIObject control);
int32_t UI_SetAlign(AUIObject control, int32_t align);
int32_t UI_SetClientSize(AUIObject control, int32_t width, int32_t height);
int32_t UI_SetColor(AUIObject control, int32_t colour);
int32_t UI_SetEnabled(AUIObject object, bool enabled);
bool UI_SetFocus(AUIObject control);
void UI_SetHint(AUIObject object, const AWideChar* text);
void UI_SetName(AUIObject object, const AWideChar* text);
void UI_SetOnChange(AUIObject object, TUIHandler handler);
int32_t UI_SetOnClick(AUIObject object, TUIHandler handler);
void UI_SetPosition(AUIObject object, int32_t left, int32_t top);
void UI_SetSize(AUIObject object, int32_t width, int32_t height);
void UI_SetText(AUIObject object, const AWideChar* text);
void UI_SetVisible(AUIObject object, bool visible);
int32_t UI_SetWidth(AUIObject control, int32_t width);
AUIObject UI_CreateDataSource(void);
void UI_SetDataSourceOnChange(AUIObject dataSource, TUIHandler handler);
bool UI_GetEditDate(AUIObject edit, double* date);
bool UI_GetEditFloat(AUIObject edit, double* number);
bool UI_GetEditInt(AUIObject edit, int32_t* number);
AUIObject UI_CreateEdit(AUIObject parent);
AUIObject UI_CreateEditEx(AUIObject parent, int32_t kind, TUIHandler handler, int32_t left,
                          int32_t top, int32_t width);
AUIObject UI_CreateImage(AUIObject parent);
bool UI_LoadImage(AUIObject image, const AWideChar* fileName);
AUIObject UI_CreateLabel(AUIObject parent);
void UI_SetFont(AUIObject control, const AWideChar* fontName, int32_t size);
int32_t UI_AddListItem(AUIObject list, const AWideChar* text);
void UI_ClearList(AUIObject list);
AUIObject UI_CreateListBox(AUIObject parent);
AUIObject UI_AddMenuItem(const AWideChar* parentName, const AWideChar* name,
                         const AWideChar* caption, TUIHandler handler, int32_t reserved,
                         int32_t weight);
AUIObject UI_AddMenuItemByPath(const AWideChar* parentName, const AWideChar* name,
                               const AWideChar* caption, TUIHandler handler, int32_t reserved,
                               int32_t weight);
AUIObject UI_GetMenuItems(AUIObject menu);
AUIObject UI_CreatePopupMenu(int32_t reserved);
AUIObject UI_AddSubMenuItem(AUIObject parentItem, const AWideChar* name, const AWideChar* caption,
                            TUIHandler handler, int32_t reserved, int32_t weight);
AUIObject UI_RegisterMenuItem(AUIObject parentItem, AUIObject item, int32_t weight);
AUIObject UI_FindMenuItem(AUIObject parentItem, const AWideChar* name);
AUIObject UI_AddPage(AUIObject pageControl, const AWideChar* name, const AWideChar* caption);
AUIObject UI_CreatePageControl(AUIObject parent);
AUIObject UI_CreateProgressBar(AUIObject parent, int32_t maximum);
int32_t UI_StepProgressBar(AUIObject progressBar);
AUIObject UI_CreateSplitter(AUIObject parent, int32_t side);
int32_t UI_AddMemoLine(AUIObject memo, const AWideChar* text);
AUIObject UI_CreateMemo(AUIObject parent, bool rich);
void UI_SetMemoFont(AUIObject richEdit, const AWideChar* fontName, int32_t size);
void UI_SetReadOnly(AUIObject memo, bool readOnly);
void UI_SetScrollBars(AUIObject memo, int32_t kind);
void UI_SetWordWrap(AUIObject memo, bool wrap);
AUIObject UI_AddToolButton(AUIObject toolBar, const AWideChar* name, const AWideChar* caption,
                           const AWideChar* hint, TUIHandler handler, int32_t reserved,
                           int32_t weight);
AUIObject UI_CreateToolBar(AUIObject parent);
AUIObject UI_AddTreeNode(AUIObject treeView, AUIObject parentNode, const AWideChar* text);
AUIObject UI_CreateTreeView(AUIObject parent);
int32_t UI_FreeForm(AUIObject form);
AUIObject UI_GetFormMenu(AUIObject form);
bool UI_LoadFormPosition(AUIObject form, void* settings);
bool UI_LoadFormPositionAs(AUIObject form, void* settings, const AWideChar* section);
AUIObject UI_CreateForm(void);
int32_t UI_SaveFormPosition(AUIObject form, void* settings);
int32_t UI_SaveFormPositionAs(AUIObject form, void* settings, const AWideChar* section);
void UI_SetFormBorderStyle(AUIObject form, int32_t style);
void UI_SetFormStyle(AUIObject form, int32_t style);
void UI_CenterForm(AUIObject form, int32_t reserved);
bool UI_ShowModal(AUIObject form);
double UI_GetCalendarDate(AUIObject calendar);
AUIObject UI_CreateCalendar(AUIObject parent);
void UI_SetCalendarMonth(AUIObject calendar, int32_t month);
int32_t UI_CreateTextBox(AUIObject parent);
int32_t UI_SetTextBoxText(int32_t textBox, const AWideChar* text);
}
