/*
 * Runs three dialogs of the heading window: a pick list that puts an item's leading characters
 * into an edit of the owner, a font settings dialog, and an editor of the diesel locomotive
 * library. The pick list and the library know the owner's edits only by object name, through
 * ownerEdit. The font dialog holds no fonts itself and works through getter and setter callbacks.
 * Library cells pass one check, PvDieselCellError, while they are edited, before the file is
 * written and before a row is copied into the heading. Window places go to the settings through
 * the RestorePlace or Open and SavePlace methods.
 */
#include "fPvDialogs.h"

#include "AAbstractSettings.h"
#include "AAtomicFile.h"
#include "ACodePage.h"
#include "AFormGeometryWidget.h"
#include "AGridUtils.h"
#include "ANumberField.h"
#include "AStringGrid.h"
#include "ASystem.h"
#include "AUIGrid.h"
#include "AUtils.h"
#include "VentPvApp.h"
#include "VentPvFormTables.h"

#include <QFile>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Searches the owner's whole widget tree by object name. Null without an owner or without such an
// edit; the callers then skip the field without a message, so renaming an edit of the heading
// window silently cuts its link to these dialogs.
QLineEdit* ownerEdit(QWidget* owner, const QString& name) {
    return owner ? owner->findChild<QLineEdit*>(name) : nullptr;
}

// Both header rows are also the source of the captions in the error messages: dieselCaption trims
// the padding and joins the two halves, so an edit here changes the messages too.
const char* const kDieselTop[PvDieselShown] = {
    "   Тип    ",   "   Мощность   ",  "   Объем     ", " Количество    ",
    " Количетсво ", "Выход выхлопных", "Макс. концетр."};
const char* const kDieselBottom[PvDieselShown] = {
    "дизелевоза",   "двигателя,квт.",   "двигателя, л.", "оборотов в мин.",
    " цилиндров  ", "газов,м3/мин/квт", "    NO2,%     "};

// The heading's edits that "Выбор" fills from the columns shown.
const char* const kDieselTargets[PvDieselShown] = {"TipDzv",  "Nmaxdzv", "Vdzv", "NobDzv",
                                                   "NcylDzv", "qvgdzv",  "CNo2"};

// The heading the row's locomotive would give, one of it counted, with
// `text` in column `col`.
TPvFace dieselHeading(const TAStringGrid& grid, int col, int row, const QString& text) {
    // The text being checked may not be in the grid yet, so it replaces the cell of its column
    // here and the heading is the one the row would give after the edit.
    TPvFace face;
    QString cells[PvDieselShown];
    for (int c = 0; c < PvDieselShown; ++c)
        cells[c] = c == col ? text : grid.Cells(c, row);
    TPvID_M& in = face.Input;
    // PvFieldNeeded judges a field by the heading's other input; with a count of one, the row is
    // judged as a locomotive in use.
    in.Ndzv = QStringLiteral("1");
    // The indexes follow the order of kDieselTargets: a column moved there has to move here as
    // well. The name goes in as typed, the figures in normalised form.
    in.TipDzv = cells[0];
    in.Nmaxdzv = PvNormalisedText(cells[1]);
    in.Vdzv = PvNormalisedText(cells[2]);
    in.NobDzv = PvNormalisedText(cells[3]);
    in.NcylDzv = PvNormalisedText(cells[4]);
    in.Qvgdzv = PvNormalisedText(cells[5]);
    in.CNo2 = PvNormalisedText(cells[6]);
    return face;
}

// Judges the row as it would be with the new text. If the power is the row's one filled cell and
// it is being cleared, the row counts as unused and the empty text passes.
bool rowUsed(const TAStringGrid& grid, int col, int row, const QString& text) {
    for (int c = 0; c < PvDieselShown; ++c)
        if (!TrimText(c == col ? text : grid.Cells(c, row)).isEmpty())
            return true;
    return false;
}

// The caption of a shown column as its two header rows give it.
QString dieselCaption(int col) {
    // Column 1, for example, gives "Мощность двигателя,квт.".
    return (QString::fromUtf8(kDieselTop[col]).trimmed() + QLatin1Char(' ') +
            QString::fromUtf8(kDieselBottom[col]).trimmed())
        .trimmed();
}

} // namespace

// An empty result means the text is taken. Column 0, the name, and the hidden columns from
// PvDieselShown on pass unchecked. `row` is a grid row, so the first locomotive is row 2.
QString PvDieselCellError(const TAStringGrid& grid, int col, int row, const QString& text) {
    if (col < 1 || col >= PvDieselShown)
        return QString();
    // Checked as the heading's field it fills is at the run, for a heading
    // with this locomotive: its power, and the engine data or NO2 its
    // exhaust is worked out from, are given and above 0. A row holding
    // nothing is no locomotive.
    const QString control = QLatin1String(kDieselTargets[col]);
    // The row is tested first, so a blank row never gets as far as the question whether its fields
    // are needed.
    const bool needed = rowUsed(grid, col, row, text) &&
                        PvFieldNeeded(control, dieselHeading(grid, col, row, text));
    // `needed` serves both as required and as above zero, so a needed cell refuses an empty text
    // and 0 alike. With onLeaving false this holds during cell editing too, not just at saving.
    QString why = PvNumberFieldError(control, dieselCaption(col), text, needed, needed, false);
    // A value longer than the heading's field keeps would reach the run cut
    // (0,08755 computed as 0,0875): refused here, as in the heading's edit.
    if (why.isEmpty()) {
        // Stays 0 when no tab has a field of this name, and then no length is refused.
        int width = 0;
        for (const TPvTabDef& tab : PvInputTabs())
            for (const TPvFieldDef& f : tab.Fields)
                if (control == QLatin1String(f.Control))
                    width = PvFieldWidth(f);
        // The length is measured on the normalised text, the form dieselHeading stores, while the
        // message quotes the text as typed.
        const QString stored = PvNormalisedText(text);
        if (width > 0 && stored.size() > width)
            why = QStringLiteral("Поле \"%1\": значение %2 длиннее, чем хранит выработка. "
                                 "Введите не более %3 знаков.")
                      .arg(dieselCaption(col), TrimText(text))
                      .arg(width);
    }
    if (why.isEmpty())
        return QString();
    // The two header rows are left out of the number the user sees: grid row 2 is "Строка 1".
    QString where = QStringLiteral("Строка %1").arg(row - 1);
    if (const QString name = TrimText(grid.Cells(0, row)); !name.isEmpty())
        where += QStringLiteral(" (\"%1\")").arg(name);
    return where + QStringLiteral(". ") + why;
}

// The first row is held to 2 so that the captions are not checked as figures, and the columns
// start at 1 because the name takes any text. `col` and `row` receive the place of the refused
// cell, which refuseRows makes current.
QString PvDieselRowsError(const TAStringGrid& grid, int first, int last, int* col, int* row) {
    return FirstGridCellError(
        grid, std::max(first, 2), last, 1, PvDieselShown - 1,
        [&grid](int c, int r, const QString& text) { return PvDieselCellError(grid, c, r, text); },
        col, row);
}

// ---- TFWybor -------------------------------------------------------------------

TPvPickTarget PvPickTarget(int kind) {
    // Indexed by the kind; the second value is how many leading characters of the chosen item the
    // edit takes. Kind 6 has no edit, as TakeChoice only reports its acceptance.
    static const TPvPickTarget targets[] = {
        {nullptr, 0},    {"bas", 1},      {"prvdoc", 1},   {"pei", 1},      {"pvv", 2},
        {"prx", 1},      {nullptr, 2},    {"edtPpv", 2},   {"spv", 2},      {"prm", 1},
        {"tiptr1_1", 2}, {"tiptr2_1", 2}, {"tiptr1_2", 2}, {"tiptr2_2", 2}, {"spstr1_1", 2},
        {"spstr2_1", 2}, {"spstr1_2", 2}, {"spstr2_2", 2}};
    // The bound follows the table's last index and is repeated in TakeChoice; a new kind needs
    // both changed.
    if (kind < 1 || kind > 17)
        return {nullptr, 0};
    return targets[kind];
}

TFWybor::TFWybor(QWidget* owner) : QDialog(owner), m_owner(owner) {
    setObjectName(QStringLiteral("FWybor"));
    setWindowTitle(QStringLiteral("Выберите одно из значений"));
    auto* v = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    v->addWidget(Label1);
    Label2_DEL = new QLabel(this);
    Label2_DEL->setObjectName(QStringLiteral("Label2_DEL"));
    Label2_DEL->hide();
    sp_wyb = new QListWidget(this);
    sp_wyb->setObjectName(QStringLiteral("sp_wyb"));
    // Keys arrive at the list itself but mouse events at its viewport, so eventFilter has to watch
    // both.
    sp_wyb->installEventFilter(this);
    sp_wyb->viewport()->installEventFilter(this);
    v->addWidget(sp_wyb);
    resize(329, 198);
}

void TFWybor::SetList(const QString& title, const QStringList& items) {
    Label1->setText(title);
    // Clearing also drops the current item, so a choice made in the former list cannot be taken as
    // one from the new list.
    sp_wyb->clear();
    sp_wyb->addItems(items);
}

void TFWybor::RestorePlace(const QString& root) {
    RegistryRoot = root;
    // The list keeps its size; only its place is restored.
    if (TPvSettings s = OpenPvSettings())
        ReadFormBounds(this, s.get(), QStringLiteral("FWybor"), true);
}

void TFWybor::SavePlace() {
    if (TPvSettings s = OpenPvSettings())
        WriteFormBounds(this, s.get(), QStringLiteral("FWybor"));
}

// Returns at once; the choice arrives later, when TakeChoice writes it into the owner's edit.
void TFWybor::ShowForKind(int kind) {
    move(DefaultLeft, DefaultTop);
    Kind = kind;
    show();
    raise();
}

// The result tells a choice from a cancel for kind 6 alone. For the other kinds TakeChoice fills
// the edit and hides the dialog, which ends exec with Rejected even though a value was taken.
int TFWybor::ShowModalForKind(int kind) {
    // Qt ignores a change of modality while a window is visible, so a list already open without
    // modality is hidden first.
    if (isVisible())
        hide();
    Kind = kind;
    return exec();
}

int TFWybor::ShowModalAt(int kind, int x, int y) {
    move(x, y);
    return ShowModalForKind(kind);
}

// Ends a choice made by Enter or by mouse, in modal and modeless use. Kind must have been set by
// one of the Show methods.
void TFWybor::TakeChoice() {
    const QListWidgetItem* item = sp_wyb->currentItem();
    // The dialog stays open and Kind is kept, so the user can still choose. For a kind out of
    // range the item is not looked at, as that path just shows a message.
    if (Kind >= 1 && Kind <= 17 && !item)
        return; // nothing chosen: nothing to take
    const TPvPickTarget target = PvPickTarget(Kind);
    if (Kind == 6) {
        // The result is set for modeless use as well; accept, which also ends exec, is called only
        // when modal.
        setResult(QDialog::Accepted);
        if (isModal())
            accept();
    } else if (target.Control) {
        // Only the code at the start of the item is taken: for kind 7 an item beginning with "СП"
        // leaves "СП" in the edit.
        if (QLineEdit* edit = ownerEdit(m_owner, QLatin1String(target.Control)))
            edit->setText(item->text().left(target.Chars));
        // Called after the edit is filled, so the callback finds the new value there.
        if (Kind == 7 && MethodChanged)
            MethodChanged();
    } else {
        ShowMsgSafe(QStringLiteral("Не известный параметр"));
    }
    // A modal kind 6 was already closed by accept; every other case is closed here.
    if (!isModal() || Kind != 6)
        hide();
    // By the time exec returns after a choice, Kind is 0, so a caller cannot read from it which
    // list was shown.
    Kind = 0;
}

// Serves Enter when the focus is not on the list; other keys keep QDialog's handling, such as
// Escape to reject.
void TFWybor::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        TakeChoice();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFWybor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sp_wyb && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            TakeChoice();
            // The key stops here. Passed on, it could reach keyPressEvent and run TakeChoice again
            // with Kind already 0, which reports an unknown parameter.
            return true;
        }
    }
    if (watched == sp_wyb->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // The item under the mouse is current by now.
        TakeChoice();
    }
    return QDialog::eventFilter(watched, event);
}

// ---- TFNastr -------------------------------------------------------------------

std::function<bool(QFont& font)>& PvChooseFontDialog() {
    // Handed out by reference, so assigning another function replaces the dialog for all later
    // calls of ChooseFont. A replacement keeps the same contract: true after writing the font,
    // false with the font left as it was.
    static std::function<bool(QFont&)> dialog = [](QFont& font) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, nullptr, QStringLiteral("Шрифт"));
        if (ok)
            font = chosen;
        return ok;
    };
    return dialog;
}

TFNastr::TFNastr(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FNastr"));
    setWindowTitle(QStringLiteral("Настройка - параметры расчета"));
    auto* v = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    // The edit and button come in as references to member pointers, which the lambda fills. The
    // edits are read-only and change only through a font choice or ShowFontNames.
    auto row = [&](int r, const QString& caption, QLineEdit*& edit, const char* editName,
                   QPushButton*& button, const char* buttonName) {
        g->addWidget(new QLabel(caption, page), r, 0);
        edit = new QLineEdit(page);
        edit->setObjectName(QLatin1String(editName));
        edit->setReadOnly(true);
        g->addWidget(edit, r, 1);
        button = new QPushButton(QStringLiteral("Выбор"), page);
        button->setObjectName(QLatin1String(buttonName));
        g->addWidget(button, r, 2);
    };
    row(0, QStringLiteral("Исходные данные"), Edit1, "Edit1", Button1, "Button1");
    // The numbers do not run in step: Edit4 belongs to Button2 and the results font. The
    // connections below and ShowFontNames rely on this pairing.
    row(1, QStringLiteral("Результаты расчета"), Edit4, "Edit4", Button2, "Button2");
    row(2, QStringLiteral("Отчеты"), Edit3, "Edit3", Button3, "Button3");
    g->setRowStretch(3, 1);
    tabs->addTab(page, QStringLiteral("Шрифт"));
    v->addWidget(tabs);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitBtnOK = new QPushButton(QStringLiteral("OK"), this);
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    BitBtnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    v->addLayout(buttons);
    connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The callbacks are looked up at the click, so they may be assigned after construction. With
    // either one missing the button does nothing.
    auto choose = [this](std::function<QFont()>& get, std::function<void(const QFont&)>& set,
                         QLineEdit* edit) {
        if (!get || !set)
            return;
        QFont f = get();
        // The chosen font goes to its setter at once, before OK or "Отмена" is pressed.
        if (ChooseFont(f)) {
            set(f);
            edit->setText(f.family());
        }
    };
    connect(Button1, &QPushButton::clicked, this,
            [this, choose] { choose(GetInputFont, SetInputFont, Edit1); });
    connect(Button2, &QPushButton::clicked, this,
            [this, choose] { choose(GetResultsFont, SetResultsFont, Edit4); });
    connect(Button3, &QPushButton::clicked, this,
            [this, choose] { choose(GetReportsFont, SetReportsFont, Edit3); });
}

void TFNastr::RestorePlace(const QString& root) {
    RegistryRoot = root;
    // Set before the settings are read, so that these bounds remain when the settings cannot be
    // opened.
    setGeometry(50, 50, 200, 200);
    if (TPvSettings s = OpenPvSettings())
        ReadFormBounds(this, s.get(), QStringLiteral("FNastr"));
}

void TFNastr::SavePlace() {
    if (TPvSettings s = OpenPvSettings())
        WriteFormBounds(this, s.get(), QStringLiteral("FNastr"));
}

// To be called once the getters are assigned; an edit whose getter is missing keeps its text.
void TFNastr::ShowFontNames() {
    if (GetInputFont)
        Edit1->setText(GetInputFont().family());
    if (GetResultsFont)
        Edit4->setText(GetResultsFont().family());
    if (GetReportsFont)
        Edit3->setText(GetReportsFont().family());
}

bool TFNastr::ChooseFont(QFont& font) {
    return PvChooseFontDialog()(font);
}

// ---- TFBkDzv -------------------------------------------------------------------

TFBkDzv::TFBkDzv(QWidget* owner)
    : QDialog(owner), m_grid(std::make_unique<TAStringGrid>(PvDieselColumns, 3, 0, 2)),
      m_owner(owner) {
    setObjectName(QStringLiteral("FBkDzv"));
    setWindowTitle(QStringLiteral("FBkDzv"));
    setModal(false);
    auto* v = new QVBoxLayout(this);
    auto* panel = new QHBoxLayout;
    BitBtnVybor = new QPushButton(QStringLiteral("Выбор"), this);
    BitBtnVybor->setObjectName(QStringLiteral("BitBtnVybor"));
    BitBtnSave = new QPushButton(QStringLiteral("Сохранить"), this);
    BitBtnSave->setObjectName(QStringLiteral("BitBtnSave"));
    panel->addWidget(BitBtnVybor);
    panel->addWidget(BitBtnSave);
    panel->addStretch(1);
    v->addLayout(panel);
    m_grid->SetName(QStringLiteral("TablDzv"));
    m_grid->SetEditable(true);
    TablDzv = new TAUIStringGrid(m_grid.get(), this);
    TablDzv->setObjectName(QStringLiteral("TablDzv"));
    // The delegate checks the typed text with the rule used for saving and choosing, so a row is
    // judged alike at each step.
    TablDzv->setItemDelegate(new TAUICheckedCellDelegate(
        m_grid.get(), TablDzv,
        [this](int col, int row, const QString& text) {
            return PvDieselCellError(*m_grid, col, row, text);
        },
        [](const QString& why) { ShowMsgSafe(why); }));
    v->addWidget(TablDzv, 1);
    connect(BitBtnVybor, &QPushButton::clicked, this, [this] { BitBtnVyborClick(); });
    connect(BitBtnSave, &QPushButton::clicked, this, [this] { BitBtnSaveClick(); });
}

TFBkDzv::~TFBkDzv() = default;

void TFBkDzv::writeHeaders() {
    for (int c = 0; c < PvDieselShown; ++c) {
        m_grid->SetCells(c, 0, QString::fromUtf8(kDieselTop[c]));
        m_grid->SetCells(c, 1, QString::fromUtf8(kDieselBottom[c]));
    }
}

// True means refused: the cell is already current and the message shown, so the caller only has to
// stop. The cell is selected before the message so that the user sees which one is meant.
bool TFBkDzv::refuseRows(int first, int last) {
    int col = 0, row = 0;
    const QString refused = PvDieselRowsError(*m_grid, first, last, &col, &row);
    if (refused.isEmpty())
        return false;
    m_grid->SetCurrent(col, row);
    ShowMsgSafe(refused);
    return true;
}

void TFBkDzv::Open(const QString& root, const QString& fileName) {
    RegistryRoot = root;
    // Hidden, not dropped: these columns are still loaded and written back, so the file's further
    // fields survive a save.
    for (int c = PvDieselShown; c < PvDieselColumns; ++c)
        TablDzv->setColumnHidden(c, true);
    LoadFile(fileName);
    setGeometry(10, 10, 400, 300);
    if (TPvSettings s = OpenPvSettings()) {
        ReadFormBounds(this, s.get(), QStringLiteral("FBkDzv"));
        const QString cols = QStringLiteral("FBkDzv\\TablDzv");
        for (int c = 0; c < PvDieselShown; ++c) {
            // -1 stands for a width not stored; it and a stored 0 leave the column's width as it
            // is, so no shown column vanishes.
            const int w = s->ReadInteger(cols, QStringLiteral("ColWidths%1").arg(c), -1);
            if (w > 0)
                m_grid->SetColWidths(c, w);
        }
    }
}

void TFBkDzv::LoadFile(const QString& fileName) {
    FileName = fileName;
    // Cut to the headers before the file is opened, so that a library that cannot be read leaves
    // no rows of the former one.
    m_grid->SetRowCount(2);
    writeHeaders();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) && !file.open(QIODevice::ReadOnly))
        return; // no library: an empty grid, no message
    const QString text = CodePage1251::decode(file.readAll());
    // A file ending in a line break gives one empty piece at the end, which would show as a blank
    // locomotive; it is removed.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Three lines give 5 rows. An empty file gives 3, so there is still one blank row to type
    // into.
    m_grid->SetRowCount(2 + std::max<qsizetype>(lines.size(), 1));
    int row = 2;
    for (QString line : lines) {
        // The split is at the line feed alone, so the carriage return of a Windows line end is
        // still there.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // A line without ";" has no fields but keeps its row, left blank. "A;10;" splits into
        // three parts, of which the first two fill columns 0 and 1.
        if (line.contains(QLatin1Char(';'))) {
            const QStringList parts = line.split(QLatin1Char(';'));
            // Text after the last ";" is no field.
            for (int c = 0; c < parts.size() - 1 && c < PvDieselColumns; ++c)
                m_grid->SetCells(c, row, parts.at(c).left(254));
        }
        ++row;
    }
    m_grid->SetCurrent(0, 2);
}

bool TFBkDzv::BitBtnSaveClick() {
    // A value the file held, or one set before the check: nothing is
    // written, and the cell is shown.
    if (refuseRows(2, m_grid->RowCount() - 1))
        return false;
    QString text;
    int replaced = 0;
    // Writes all columns, the hidden ones included, so a line that was read with fewer fields
    // comes back with PvDieselColumns of them.
    for (int r = 2; r < m_grid->RowCount(); ++r) {
        for (int c = 0; c < PvDieselColumns; ++c) {
            QString cell = m_grid->Cells(c, r);
            if (MakeLibraryFieldSafe(cell)) {
                // The changed text goes back into the grid, so the window shows what the file
                // gets.
                m_grid->SetCells(c, r, cell);
                ++replaced;
            }
            // Each field, the last one too, ends in ";", because LoadFile ignores what follows the
            // last separator.
            text += cell + QLatin1Char(';');
        }
        text += QStringLiteral("\r\n");
    }
    QString reason;
    if (!WriteFileAtomically(FileName, CodePage1251::encode(text), &reason)) {
        ShowMsgSafe(QStringLiteral("Не удалось сохранить справочник дизелевозов %1: %2")
                        .arg(FileName, reason));
        return false;
    }
    // Told only after the file is written; a failed write reports just its own error.
    if (replaced > 0)
        ShowMsgSafe(QStringLiteral("Символ \";\" разделяет поля в файле справочника: в ") +
                    QString::number(replaced) + QStringLiteral(" ячейк. он заменен на \",\"."));
    return true;
}

bool TFBkDzv::BitBtnVyborClick() {
    const int r = m_grid->Row();
    // A row of the file whose numbers are not all numbers goes into no
    // heading: the run would read them as 0.
    if (refuseRows(r, r))
        return false;
    // The cells are copied as they stand, not normalised. The count of locomotives is not among
    // the targets and stays as the user entered it.
    for (int c = 0; c < PvDieselShown; ++c)
        if (QLineEdit* e = ownerEdit(m_owner, QLatin1String(kDieselTargets[c])))
            e->setText(m_grid->Cells(c, r));
    hide();
    return true;
}

void TFBkDzv::SavePlace() {
    if (TPvSettings s = OpenPvSettings()) {
        WriteFormBounds(this, s.get(), QStringLiteral("FBkDzv"));
        const QString cols = QStringLiteral("FBkDzv\\TablDzv");
        // The section and key names must match those Open reads, or the widths are lost at the
        // next opening.
        for (int c = 0; c < PvDieselShown; ++c)
            s->WriteInteger(cols, QStringLiteral("ColWidths%1").arg(c), m_grid->ColWidths(c));
    }
}
