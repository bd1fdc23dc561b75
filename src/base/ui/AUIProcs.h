/*
 * Fixes the binary layout through which modules and plug-ins call the UI: structs of function
 * pointers in which a procedure is found by its position alone. A caller typically gets an opaque
 * handle from a Create or Get slot and passes it to the other slots. The first part has C linkage
 * and plain C types, so a C compiler can read it too. The C++ part checks the layout while
 * compiling and declares the client holders, which are filled by a Set or Bind function and then
 * read through UIProcs or UIWorkbenchHolder.
 */
#pragma once
/*
 * The UI module's procedure table as modules and plug-ins see it: 144 slots
 * in a fixed order, C-compatible. Objects (windows, controls, menu items) are
 * opaque handles; texts are AWideStr; dates are day numbers (double, day 0 is
 * 30.12.1899); Booleans are one byte.
 *
 * Every procedure catches everything and returns its failure value, except
 * the plain property setters and getters that let an exception pass to the
 * caller (UI_SetName, UI_SetFont, UI_LoadFormPositionAs and their kind).
 */

#include "AWideString.h"

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Being a void*, a handle carries no type, so the compiler accepts a label where a grid is wanted;
// the called procedure has to check it. The entries in AUIPropertyBox.cpp cast a handle straight
// back to QObject*, so a handle for them must be made from a QObject* and not from the address of
// another base class.
typedef void* AUIObject;
// Click and change handlers: (sender, argument), no result.
typedef void (*TUIHandler)(AUIObject sender, void* arg);
// A procedure without arguments (main-window factory, about procedure).
typedef void (*TUIProc)(void);

// An entry is one pointer wide, so slot n lies n * sizeof(void*) bytes from the start: slot 62 is
// at 496 where pointers have 8 bytes. Callers are compiled with these offsets, so inserting,
// removing or reordering entries makes them call the wrong procedure. A new procedure can take a
// place out of an Empty array if that array shrinks by one and the slots after it stay put.
// Changing the parameters of an entry breaks compiled callers just as much, and no check below
// notices it.
typedef struct TUIProcTable {
    /* 0 */ bool (*IsMainWindowVisible)(void);
    /* 1 */ AUIObject (*GetTrayIcon)(void);
    /* 2 */ AUIObject (*AddDefaultMenus)(void);
    /* 3 */ void (*ProcessMessages)(void);
    /* 4 */ void (*ShowMainWindow)(bool visible);
    /* 5 */ void (*ShowHelp)(void);
    /* 6 */ void (*Terminate)(void);
    /* 7 */ AUIObject (*CreatePanel)(AUIObject parent, int32_t reserved);
    /* 8 */ AUIObject (*CreateButton)(AUIObject parent);
    /* 9 */ int32_t (*FreeObject)(AUIObject object);
    /* 10 */ void (*FreeAndNil)(AUIObject* object);
    /* 11 */ bool (*GetEnabled)(AUIObject object);
    /* 12 */ int32_t (*GetHeight)(AUIObject control);
    /* 13 */ void (*GetHint)(AWideStr* out, AUIObject object);
    /* 14 */ void (*GetName)(AWideStr* out, AUIObject object);
    /* 15 */ void (*GetText)(AWideStr* out, AUIObject object);
    /* 16 */ bool (*GetVisible)(AUIObject object);
    /* 17 */ int32_t (*GetWidth)(AUIObject control);
    /* 18 */ int32_t (*SetAlign)(AUIObject control, int32_t align);
    /* 19 */ int32_t (*SetClientSize)(AUIObject control, int32_t width, int32_t height);
    /* 20 */ int32_t (*SetColor)(AUIObject control, int32_t colour);
    /* 21 */ int32_t (*SetEnabled)(AUIObject object, bool enabled);
    /* 22 */ bool (*SetFocus)(AUIObject control);
    /* 23 */ void (*SetHint)(AUIObject object, const AWideChar* text);
    /* 24 */ void (*SetName)(AUIObject object, const AWideChar* text);
    /* 25 */ void (*SetOnChange)(AUIObject object, TUIHandler handler);
    /* 26 */ int32_t (*SetOnClick)(AUIObject object, TUIHandler handler);
    /* 27 */ void (*SetPosition)(AUIObject object, int32_t left, int32_t top);
    /* 28 */ void (*SetSize)(AUIObject object, int32_t width, int32_t height);
    /* 29 */ void (*SetText)(AUIObject object, const AWideChar* text);
    /* 30 */ void (*SetVisible)(AUIObject object, bool visible);
    /* 31 */ int32_t (*SetWidth)(AUIObject control, int32_t width);
    /* 32 */ AUIObject (*CreateDataSource)(void);
    /* 33 */ void (*SetDataSourceOnChange)(AUIObject dataSource, TUIHandler handler);
    /* 34 */ void (*ShowAbout)(void);
    /* 35 */ bool (*SelectDate)(double* date, int32_t x, int32_t y);
    /* 36 */ bool (*SelectColor)(int32_t* colour);
    /* 37 */ bool (*SelectDateRange)(int32_t* choice, double* from, double* to);
    /* 38 */ int32_t (*ShowError)(const AWideChar* caption, const AWideChar* text,
                                  const AWideChar* details);
    /* 39 */ bool (*SelectFont)(AWideStr* fontName, int32_t* size, int32_t colour);
    /* 40 */ AUIObject (*GetDialogForm)(AUIObject dialog);
    /* 41 */ bool (*InputString)(const AWideChar* prompt, AWideStr* value);
    /* 42 */ bool (*InputPassword)(const AWideChar* caption, const AWideChar* secondLabel,
                                   const AWideChar* firstLabel, AWideStr* firstValue,
                                   AWideStr* secondValue);
    /* 43 */ bool (*InputStringEx)(const AWideChar* caption, const AWideChar* prompt,
                                   AWideStr* value);
    /* 44 */ bool (*Login)(AWideStr* userName, AWideStr* password);
    /* 45 */ int32_t (*MessageBox)(const AWideChar* text, const AWideChar* caption, int32_t flags);
    /* 46 */ AUIObject (*CreateDialog)(int32_t kind);
    /* 47 */ bool (*OpenFileDialog)(const AWideChar* folder, const AWideChar* filter,
                                    const AWideChar* title, AWideStr* fileName);
    /* 48 */ bool (*OpenFileDialogEx)(const AWideChar* folder, const AWideChar* filter,
                                      const AWideChar* defaultExt, const AWideChar* title,
                                      AWideStr* fileName, int32_t* filterIndex);
    /* 49 */ void (*SaveFileDialog)(AWideStr* fileName, const AWideChar* folder,
                                    const AWideChar* defaultExt, const AWideChar* defaultName);
    /* 50 */ void (*SaveFileDialogEx)(AWideStr* fileName, const AWideChar* folder,
                                      const AWideChar* defaultExt, const AWideChar* defaultName,
                                      const AWideChar* filter, int32_t* filterIndex);
    /* 51 */ bool (*GetEditDate)(AUIObject edit, double* date);
    /* 52 */ bool (*GetEditFloat)(AUIObject edit, double* number);
    /* 53 */ bool (*GetEditInt)(AUIObject edit, int32_t* number);
    /* 54 */ AUIObject (*CreateEdit)(AUIObject parent);
    /* 55 */ AUIObject (*CreateEditEx)(AUIObject parent, int32_t kind, TUIHandler handler,
                                       int32_t left, int32_t top, int32_t width);
    /* 56 */ void (*AddGridColumn)(AUIObject grid, const AWideChar* fieldName,
                                   const AWideChar* title, int32_t width);
    /* 57 */ AUIObject (*CreateGrid)(AUIObject parent, int32_t kind);
    /* 58 */ void (*LoadGridColumns)(AUIObject grid, void* settings, const AWideChar* prefix,
                                     const AWideChar* separator);
    /* 59 */ void (*SaveGridColumns)(AUIObject grid, void* settings, const AWideChar* prefix,
                                     const AWideChar* separator);
    /* 60 */ void (*SetGridColumnWidth)(AUIObject grid, int32_t column, int32_t a, int32_t b,
                                        int32_t minimum);
    /* 61 */ void (*FitGridColumnWidth)(AUIObject grid, int32_t column, int32_t gridWidth,
                                        int32_t percent, int32_t minimum, int32_t maximum);
    /* 62 */ void (*SetGridDataSource)(AUIObject grid, AUIObject dataSource);
    /* 63 */ AUIObject (*CreateImage)(AUIObject parent);
    /* 64 */ bool (*LoadImage)(AUIObject image, const AWideChar* fileName);
    /* 65 */ AUIObject (*CreateLabel)(AUIObject parent);
    /* 66 */ void (*SetFont)(AUIObject control, const AWideChar* fontName, int32_t size);
    /* 67 */ int32_t (*AddListItem)(AUIObject list, const AWideChar* text);
    /* 68 */ void (*ClearList)(AUIObject list);
    /* 69 */ AUIObject (*CreateListBox)(AUIObject parent);
    /* 70 */ AUIObject (*GetMainToolBar)(void);
    /* 71 */ AUIObject (*SetMainToolBar)(AUIObject toolBar);
    /* 72 */ AUIObject (*FindTrayIcon)(void);
    /* 73 */ AUIObject (*GetMainWindow)(void);
    /* 74 */ AUIObject (*AddMenuItem)(const AWideChar* parentName, const AWideChar* name,
                                      const AWideChar* caption, TUIHandler handler,
                                      int32_t reserved, int32_t weight);
    /* 75 */ AUIObject (*AddMenuItemByPath)(const AWideChar* parentName, const AWideChar* name,
                                            const AWideChar* caption, TUIHandler handler,
                                            int32_t reserved, int32_t weight);
    /* 76 */ AUIObject (*GetLeftPanel)(void);
    /* 77 */ AUIObject (*GetClientPanel)(void);
    /* 78 */ AUIObject (*GetRightPanel)(void);
    /* 79 */ void (*SetMainWindowForm)(AUIObject form);
    /* 80 */ AUIObject (*GetMenuItems)(AUIObject menu);
    /* 81 */ AUIObject (*CreatePopupMenu)(int32_t reserved);
    /* 82 */ AUIObject (*AddSubMenuItem)(AUIObject parentItem, const AWideChar* name,
                                         const AWideChar* caption, TUIHandler handler,
                                         int32_t reserved, int32_t weight);
    /* 83 */ AUIObject (*RegisterMenuItem)(AUIObject parentItem, AUIObject item, int32_t weight);
    /* 84 */ AUIObject (*FindMenuItem)(AUIObject parentItem, const AWideChar* name);
    /* 85 */ AUIObject (*AddPage)(AUIObject pageControl, const AWideChar* name,
                                  const AWideChar* caption);
    /* 86 */ AUIObject (*CreatePageControl)(AUIObject parent);
    /* 87 */ AUIObject (*CreateProgressBar)(AUIObject parent, int32_t maximum);
    /* 88 */ int32_t (*StepProgressBar)(AUIObject progressBar);
    /* 89 */ int32_t (*PropertyBoxAdd)(AUIObject box, const AWideChar* caption);
    /* 90 */ int32_t (*PropertyBoxAddEx)(AUIObject box, const AWideChar* caption,
                                         const AWideChar* value, const AWideChar* hint,
                                         int32_t valueWidth);
    /* 91 */ void (*PropertyBoxGetValue)(AWideStr* out, AUIObject box, int32_t row);
    /* 92 */ void (*PropertyBoxSetValue)(AUIObject box, int32_t row, const AWideChar* text);
    /* 93 */ AUIObject (*CreatePropertyBox)(AUIObject parent);
    /* 94 */ AUIObject (*CreateSplitter)(AUIObject parent, int32_t side);
    /* 95 */ int32_t (*AddMemoLine)(AUIObject memo, const AWideChar* text);
    /* 96 */ AUIObject (*CreateMemo)(AUIObject parent, bool rich);
    /* 97 */ void (*SetMemoFont)(AUIObject richEdit, const AWideChar* fontName, int32_t size);
    /* 98 */ void (*SetReadOnly)(AUIObject memo, bool readOnly);
    /* 99 */ void (*SetScrollBars)(AUIObject memo, int32_t kind);
    /* 100 */ void (*SetWordWrap)(AUIObject memo, bool wrap);
    /* 101 */ AUIObject (*AddToolButton)(AUIObject toolBar, const AWideChar* name,
                                         const AWideChar* caption, const AWideChar* hint,
                                         TUIHandler handler, int32_t reserved, int32_t weight);
    /* 102 */ AUIObject (*CreateToolBar)(AUIObject parent);
    /* 103 */ AUIObject (*GetTrayIconMenu)(AUIObject trayIcon);
    /* 104 */ AUIObject (*AddTreeNode)(AUIObject treeView, AUIObject parentNode,
                                       const AWideChar* text);
    /* 105 */ AUIObject (*CreateTreeView)(AUIObject parent);
    /* 106 */ int32_t (*FreeForm)(AUIObject form);
    /* 107 */ AUIObject (*GetFormMenu)(AUIObject form);
    /* 108 */ bool (*LoadFormPosition)(AUIObject form, void* settings);
    /* 109 */ bool (*LoadFormPositionAs)(AUIObject form, void* settings, const AWideChar* section);
    /* 110 */ AUIObject (*CreateForm)(void);
    /* 111 */ int32_t (*SaveFormPosition)(AUIObject form, void* settings);
    /* 112 */ int32_t (*SaveFormPositionAs)(AUIObject form, void* settings,
                                            const AWideChar* section);
    /* 113 */ void (*SetFormBorderStyle)(AUIObject form, int32_t style);
    /* 114 */ void (*SetFormStyle)(AUIObject form, int32_t style);
    /* 115 */ void (*CenterForm)(AUIObject form, int32_t reserved);
    /* 116 */ bool (*ShowModal)(AUIObject form);
    /* 117 */ AUIObject (*NewReport)(void);
    /* 118 */ AUIObject (*CreateWaitWindow)(const AWideChar* caption, const AWideChar* text,
                                            int32_t steps);
    /* 119 */ int32_t (*StepWaitWindow)(AUIObject waitWindow, int32_t reserved);
    /* 120 */ void (*SetMainWindowFactory)(TUIProc factory);
    /* 121 */ void (*SetMainWindow)(AUIObject form, AUIObject toolBar, AUIObject statusBar,
                                    void* settings);
    /* 122 */ AUIObject (*CreateReport)(int32_t kind, const AWideChar* text);
    /* 123 */ double (*GetCalendarDate)(AUIObject calendar);
    /* 124 */ AUIObject (*CreateCalendar)(AUIObject parent);
    /* 125 */ void (*SetCalendarMonth)(AUIObject calendar, int32_t month);
    /* 126 */ int32_t (*CreateTextBox)(AUIObject parent);
    /* 127 */ int32_t (*SetTextBoxText)(int32_t textBox, const AWideChar* text);
    /* 128..132 */ void* Empty128[5];
    /* 133 */ int32_t (*InitEntry)(void);
    /* 134 */ int32_t (*DoneEntry)(void);
    /* 135..143 */ void* Empty135[9];
} TUIProcTable;

// The UIWorkbench module's table: 8 slots.
typedef struct TUIWorkbenchProcTable {
    /* 0 */ AUIObject (*AddPage)(const AWideChar* name, const AWideChar* caption);
    /* 1 */ int32_t (*Init)(void);
    /* 2 */ int32_t (*Done)(void);
    /* 3..7 */ void* Empty3[5];
} TUIWorkbenchProcTable;

// The module's static tables (what the "UI" and "UIWorkbench" records point at).
extern const TUIProcTable UIProcTable;
// The extern is needed: a const object at namespace scope in C++ is otherwise private to its
// source file, and each unit including this header would have to define a table of its own.
extern const TUIWorkbenchProcTable UIWorkbenchProcs;

// Boot procedures: register the records.
int32_t UI_Boot(void);
// Both boot procedures have C linkage and take no arguments, whereas the Set and Bind functions
// further down are C++ functions and cannot be reached under a plain C name.
int32_t UIWorkbench_Boot(void);

#ifdef __cplusplus
} // extern "C"

// Compares the offset of a field with its slot number and stops the build on a difference. #n
// turns the number into text, so a failure at SetOnClick reads "UI slot 26". The first failing
// slot in order shows where to look: the entry was added or lost between the last slot that passed
// and this one. The macro is undefined after its last use so that it does not leak into units
// including the header.
#define AUI_SLOT(field, n)                                                                         \
    static_assert(offsetof(TUIProcTable, field) == (n) * sizeof(void*), "UI slot " #n)
// Only some slots are checked. An entry added or dropped between two checked ones shifts the later
// one and is caught, but two unchecked neighbours that change places, such as slots 2 and 3, still
// pass. Count by hand when editing between checked slots.
AUI_SLOT(IsMainWindowVisible, 0);
AUI_SLOT(ShowHelp, 5);
AUI_SLOT(CreatePanel, 7);
// FreeObject gets the handle by value, so the caller's variable still holds the old address
// afterwards and must not be used again. Slot 10, FreeAndNil, takes the address of the variable
// instead, which lets it change the variable itself.
AUI_SLOT(FreeObject, 9);
// Slots 13 to 15 return their text through the first parameter, ahead of the object, and have no
// result of their own. PropertyBoxGetValue in slot 91 follows the same order.
AUI_SLOT(GetHint, 13);
AUI_SLOT(SetAlign, 18);
AUI_SLOT(SetFocus, 22);
AUI_SLOT(SetOnClick, 26);
AUI_SLOT(SetVisible, 30);
AUI_SLOT(CreateDataSource, 32);
AUI_SLOT(ShowAbout, 34);
// The caption comes before the text here, but MessageBox in slot 45 takes the text first and the
// caption second. Both are const AWideChar*, so a mix-up compiles and merely shows the two texts
// in each other's place.
AUI_SLOT(ShowError, 38);
AUI_SLOT(SelectFont, 39);
// The labels are passed second before first, while the values follow as first before second. The
// types within each pair are the same, so the compiler does not notice swapped arguments.
AUI_SLOT(InputPassword, 42);
AUI_SLOT(MessageBox, 45);
AUI_SLOT(OpenFileDialog, 47);
// The save dialogs take fileName as their first parameter and return nothing, while the open
// dialogs take it after the title and return a bool. A caller of a save dialog therefore has only
// fileName, and here filterIndex, to learn the outcome from.
AUI_SLOT(SaveFileDialogEx, 50);
AUI_SLOT(CreateEditEx, 55);
// Slots 56 to 62 are the entries declared in AUIGrid.h. There the parameters a and b of slot 60
// are called base and percent: the width is base * percent div 100, but at least minimum. With
// base 400 and minimum 50, 25 percent gives 100, while 10 percent gives 40 and is raised to 50.
AUI_SLOT(AddGridColumn, 56);
AUI_SLOT(SetGridDataSource, 62);
AUI_SLOT(SetFont, 66);
AUI_SLOT(GetMainToolBar, 70);
AUI_SLOT(GetMainWindow, 73);
// Slots 74 and 75 have the same signature, so the compiler accepts either function in either slot;
// only the order in which the table is filled keeps them apart. Both name the parent by text,
// whereas AddSubMenuItem in slot 82 takes the handle of the parent item.
AUI_SLOT(AddMenuItem, 74);
AUI_SLOT(SetMainWindowForm, 79);
AUI_SLOT(AddSubMenuItem, 82);
AUI_SLOT(FindMenuItem, 84);
AUI_SLOT(StepProgressBar, 88);
// UI_PropertyBoxAdd in AUIPropertyBox.cpp has this signature. It returns the index of the new row,
// counted from 0, or -1 on failure; that index is what slots 91 and 92 take as row.
AUI_SLOT(PropertyBoxAdd, 89);
AUI_SLOT(CreatePropertyBox, 93);
AUI_SLOT(CreateSplitter, 94);
AUI_SLOT(SetWordWrap, 100);
AUI_SLOT(AddToolButton, 101);
AUI_SLOT(CreateTreeView, 105);
AUI_SLOT(FreeForm, 106);
AUI_SLOT(LoadFormPositionAs, 109);
AUI_SLOT(ShowModal, 116);
AUI_SLOT(NewReport, 117);
AUI_SLOT(StepWaitWindow, 119);
AUI_SLOT(SetMainWindowFactory, 120);
AUI_SLOT(CreateReport, 122);
AUI_SLOT(SetCalendarMonth, 125);
// Slots 126 and 127 pass a text box as an int32_t and not as an AUIObject. The number must not be
// handed to slots that expect a handle, nor a handle cast to it, since a 64-bit pointer does not
// fit.
AUI_SLOT(SetTextBoxText, 127);
// The array fills slots 128 to 132, so that InitEntry lands on 128 + 5 = 133. Its elements are
// plain void*, not functions, and a caller has no signature to call them by.
AUI_SLOT(Empty128, 128);
AUI_SLOT(InitEntry, 133);
AUI_SLOT(DoneEntry, 134);
// Nine elements from slot 135 on end the table at 135 + 9 = 144, which the size check below
// confirms.
AUI_SLOT(Empty135, 135);
#undef AUI_SLOT
// The offset checks cannot see what follows the last checked field. The total size does, so an
// entry appended at the end, or a changed length of Empty135, stops the build here.
static_assert(sizeof(TUIProcTable) == 144 * sizeof(void*), "the UI table has 144 slots");
static_assert(offsetof(TUIWorkbenchProcTable, Done) == 2 * sizeof(void*), "workbench slot 2");
// Three procedures and Empty3[5] make 8. Together with Done at slot 2 this fixes the whole length
// of the table, though not the order of AddPage and Init.
static_assert(sizeof(TUIWorkbenchProcTable) == 8 * sizeof(void*), "the workbench has 8 slots");

// Client holder of the UI table (program units call through it or directly).
// SetUIProcs copies the static table; BindUIProcs installs a record's table,
// an absent table leaves the holder unchanged.
int SetUIProcs(const TUIProcTable* table);
// The parameter is a const void*, so nothing checks that it points at a TUIProcTable; the caller
// must make sure of it. The two workbench functions below are split in the same way, a typed Set
// and an untyped Bind.
void BindUIProcs(const void* table);
// The reference is const: callers can call through the holder, as in UIProcs().ShowHelp(), but can
// change it only through the two functions above.
const TUIProcTable& UIProcs();
int SetUIWorkbenchProcs(const TUIWorkbenchProcTable* table);
void BindUIWorkbenchProcs(const void* table);
// Here the accessor is named Holder because UIWorkbenchProcs is already the module's static table.
// For the UI table the pair is UIProcTable, the static table, and UIProcs(), the holder.
const TUIWorkbenchProcTable& UIWorkbenchHolder();
#endif
