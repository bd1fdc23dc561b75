#include "CadProps.h"

#include "ASystem.h"
#include "AUIConstants.h"
#include "AUIDialogs.h"
#include "AUIGrid.h"
#include "AUtils.h"
#include "CadApp.h"
#include "CadCommand.h"
#include "CadData.h"
#include "CadLog.h"
#include "CadMainWin.h"
#include "CadView.h"
#include "GBranch.h"
#include "GScene.h"
#include "GSign.h"
#include "GTextPicture.h"
#include "NetworkTables.h"
#include "PropertySheet.h"
#include "SchemeConsistency.h"
#include "SchemeEditor.h"
#include "TablesText.h"
#include "VentRun.h"
#include "ZorvanApp.h"
#include "fAngle.h"
#include "fData.h"
#include "fDrawWin.h"
#include "fEnterText.h"
#include "fImage.h"
#include "fPenBrush.h"
#include "fPictureSelect.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <cmath>
#include <functional>
#include <utility>

namespace {

TGCollFigure* doc() {
    return Scene ? Scene->Document.get() : nullptr;
}

TPropertySheet g_sheet;
bool g_refreshing = false;

// The system's edit mask as a validator: '#' a digit or sign, '9' a digit,
// both optional; the part after ';' says how literals are kept.
QRegularExpressionValidator* validatorForMask(const QString& mask, QObject* parent) {
    if (mask.isEmpty())
        return nullptr;
    QString pattern;
    for (QChar c : mask.section(QLatin1Char(';'), 0, 0)) {
        if (c == QLatin1Char('#'))
            pattern += QStringLiteral("[-+0-9]?");
        else if (c == QLatin1Char('9'))
            pattern += QStringLiteral("[0-9]?");
        else
            pattern += QRegularExpression::escape(QString(c));
    }
    return new QRegularExpressionValidator(QRegularExpression(pattern), parent);
}

// A text typed into a cell of one of the two grids whose editor has closed
// (Enter, another cell, the focus gone to another window): taken at once
// after the editor is gone, or earlier by TakeGridEditInProgress.
struct TPendingGridEdit {
    QPointer<QTableWidget> Grid;
    int Row = -1;
    QString Text;
    bool Enter = false;
};
TPendingGridEdit g_pending;
// A take runs: the refreshes it makes take nothing.
bool g_taking = false;
// The selection the grids were filled for: a typed text belongs to it.
int g_shownFigure = -1;
int g_shownNode = -1;

bool takePendingEdit();

// The editor of a cell of the grids. Enter takes the text and moves on to
// the next row of the data grid; leaving the cell in any other way takes it
// too, when it differs from what the cell showed. Escape keeps the value.
class TCellEditDelegate : public QStyledItemDelegate {
public:
    TCellEditDelegate(QTableWidget* grid, std::function<QString(int)> mask)
        : QStyledItemDelegate(grid), m_grid(grid), m_mask(std::move(mask)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(w); line && m_mask)
            if (QValidator* v = validatorForMask(m_mask(index.row()), line))
                line->setValidator(v);
        m_enter = false;
        return w;
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        const bool enter = std::exchange(m_enter, false);
        const auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line)
            return;
        const QString text = line->text();
        if (!enter && text == index.data().toString())
            return;
        // Shown until it is taken or refused, an instant later.
        model->setData(index, text);
        g_pending = {m_grid, index.row(), text, enter};
        // The grids are rebuilt by the take: not while the editor closes.
        QTimer::singleShot(0, m_grid, [] { takePendingEdit(); });
    }

protected:
    bool eventFilter(QObject* editor, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                m_enter = true;
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    QPointer<QTableWidget> m_grid;
    std::function<QString(int)> m_mask;
    mutable bool m_enter = false;
};

QList<QTableWidget*> editedGrids() {
    if (!DrawWin)
        return {};
    return {DrawWin->PropGrid, DrawWin->DataGrid};
}

// The refused cell stays in view: its page shown, the cell current.
void keepCellInView(QTableWidget* grid, int row) {
    if (!grid || !DrawWin)
        return;
    if (DrawWin->PageBook)
        for (int i = 0; i < DrawWin->PageBook->count(); ++i)
            if (DrawWin->PageBook->widget(i)->isAncestorOf(grid))
                DrawWin->PageBook->setCurrentIndex(i);
    if (row > 0 && row < grid->rowCount()) {
        grid->setCurrentCell(row, 1);
        if (QTableWidgetItem* item = grid->item(row, 1))
            grid->scrollToItem(item);
    }
    grid->setFocus();
}

bool commitPropertyText(int row, const QString& text);
bool commitDataGridText(int row, const QString& text, bool enter);

bool takePendingEdit() {
    if (g_taking)
        return true;
    const TPendingGridEdit e = std::exchange(g_pending, TPendingGridEdit{});
    if (!e.Grid || !DrawWin)
        return true;
    const QScopedValueRollback taking(g_taking, true);
    if (e.Grid == DrawWin->PropGrid)
        return commitPropertyText(e.Row, e.Text);
    return commitDataGridText(e.Row, e.Text, e.Enter);
}

QTableWidgetItem* cell(QTableWidget* grid, int row, int col, const QString& text, bool editable) {
    auto* item = new QTableWidgetItem(text);
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (col != 0)
        flags |= Qt::ItemIsSelectable;
    if (editable)
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    grid->setItem(row, col, item);
    return item;
}

void enableItem(const char* name, bool on) {
    if (QAction* a = DrawWin ? DrawWin->Item(QString::fromLatin1(name)) : nullptr)
        a->setEnabled(on);
}

void showStop(const QString& text) {
    ShowMsgBoxSafe(text, GetTitle(), MB::OK | MB::ICONERROR);
}

// The captions of the flows name the unit the flows are shown in.
void setFlowCaptions(QTableWidget* g) {
    const QString unit =
        CalcSettings.UnitsFactor == 1 ? QStringLiteral("м3/с") : QStringLiteral("м3/мин");
    const std::pair<int, const char*> captions[] = {{dcRequiredFlow, "Треб. расх. "},
                                                    {dcFlowNormal, "Расход нор. "},
                                                    {dcFlowEmergency, "Расход ав. "}};
    for (const auto& [row, caption] : captions)
        if (QTableWidgetItem* item = row < g->rowCount() ? g->item(row, 0) : nullptr)
            item->setText(QString::fromUtf8(caption) + unit);
}

void fillDataGrid(const TPropertySheet& s) {
    QTableWidget* g = DrawWin->DataGrid;
    const TAStringGrid& data = NetworkTables().TablData;
    setFlowCaptions(g);
    const bool editable = s.BranchRow >= 0;
    QFont font = g->font();
    g->setStyleSheet(editable ? QString()
                              : QStringLiteral("QTableWidget { color: rgb(128,128,128); }"));
    g->setEditTriggers(editable
                           ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed
                           : QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < g->rowCount(); ++r) {
        QTableWidgetItem* item = g->item(r, 1);
        // A run's result is never typed here either.
        const bool typed = editable && !data.ReadOnlyCell(r, s.BranchRow);
        if (!item)
            item = cell(g, r, 1, QString(), typed);
        item->setFlags(typed ? item->flags() | Qt::ItemIsEditable
                             : item->flags() & ~Qt::ItemIsEditable);
        const bool show = s.Branch && editable && r < data.ColCount();
        // A number stored with the other separator is shown with the user's,
        // as the data window shows it; the stored text stays as written.
        item->setText(show ? NetworkTables().ShownCellText(data, r, data.Cells(r, s.BranchRow))
                           : QString());
    }
    g->setEnabled(s.Branch);
}

} // namespace

TPropertySheet& CurrentPropertySheet() {
    return g_sheet;
}

TPropertyPrompts& PropertyPrompts() {
    static TPropertyPrompts prompts{
        [](const QString& caption, const QString& prompt, QString& text) {
            return ShowInputQuery(caption, prompt, text);
        },
        [](const QString& folder) {
            return QFileDialog::getOpenFileName(DrawWin, QString(), folder,
                                                QStringLiteral("Графические файлы (*.bmp *.jpg)"));
        }};
    return prompts;
}

void RefreshFigureGrids() {
    if (!DrawWin || !DrawWin->PropGrid || !DrawWin->DataGrid)
        return;
    TGCollFigure* d = doc();
    // A text typed for the selection still shown is taken before the grids
    // show the selection anew (a zoom, a view command); one typed for a
    // selection that has gone cannot be taken for it any more.
    if (!g_taking && GridEditInProgress()) {
        if (d && d->Selected == g_shownFigure && d->SelectedNode == g_shownNode) {
            TakeGridEditInProgress();
        } else {
            g_pending = {};
            for (QTableWidget* g : editedGrids())
                if (QWidget* editor = OpenCellEditor(g))
                    emit g->itemDelegateForColumn(1)->closeEditor(
                        editor, QAbstractItemDelegate::RevertModelCache);
        }
    }
    g_refreshing = true;
    // A new selection is shown in the data window too: a node's row on the
    // nodes page, a branch's row on the branches page when a node's was up.
    const bool newSelection = d && (d->Selected != g_shownFigure || d->SelectedNode != g_shownNode);
    g_shownFigure = d ? d->Selected : -1;
    g_shownNode = d ? d->SelectedNode : -1;
    DrawWin->SetChecked(QStringLiteral("miGrid"), d && d->ShowGrid);
    enableItem("btnFromExt", false);
    enableItem("btnAddExt", false);
    DrawWin->StatusPanels[2]->clear();
    TPropertySheet& s = g_sheet;
    const bool filled = d && FillPropertySheet(*d, s, Scene->SchemeType);
    if (!filled)
        s = TPropertySheet{};
    // The values the analyses take as the selection.
    SelectedBranchNumber = s.BranchNumber;
    SelectedBranchName = s.BranchName;
    SelectedBranchPlaPosition = s.PlaPosition;
    if (s.TypeId == idNodes)
        SelectedNodeNumber = s.NodeNumber;
    {
        // The data window follows the scheme here, not the other way round.
        const bool following = RVForm && RVForm->FollowingScheme;
        if (RVForm)
            RVForm->FollowingScheme = true;
        if (filled && s.BranchNumber != 0 && s.BranchRow >= 0) {
            SelectBranchRow(s.BranchNumber);
            if (newSelection && RVForm && RVForm->ActivePage() == rvpNodes)
                RVForm->SetActivePage(rvpNetwork);
        } else if (filled && newSelection && s.TypeId == idNodes && s.NodeNumber > 0) {
            ShowNodeRow(s.NodeNumber);
        }
        if (RVForm)
            RVForm->FollowingScheme = following;
    }

    QTableWidget* p = DrawWin->PropGrid;
    const QSignalBlocker quiet(p);
    p->clearContents();
    p->setRowCount(filled ? int(s.Names.size()) : 2);
    cell(p, 0, 0, QStringLiteral("Свойство"), false);
    cell(p, 0, 1, QStringLiteral("Значение"), false);
    cell(p, 0, 2, QString(), false);
    for (int r = 1; r < p->rowCount(); ++r) {
        const bool row = filled && r < s.Names.size();
        cell(p, r, 0, row ? s.Names[r] : QString(), false);
        const int code = row ? PropertyCodeOfRow(s.TypeId, r) : 0;
        // The icon's index is chosen in its dialog, not shown; a node's
        // pressure is a run's result, never typed.
        cell(p, r, 1, row && code != 15 ? s.Values[r] : QString(), row && code != 39);
        cell(p, r, 2, row ? QStringLiteral("...") : QString(), false);
    }
    p->setEnabled(filled);
    if (!filled) {
        DrawWin->pnlNameStat->clear();
        fillDataGrid(s);
        g_refreshing = false;
        return;
    }
    fillDataGrid(s);
    const bool branch = s.TypeId == idBranchLine || s.TypeId == idBranchPolyline;
    enableItem("MResteNBr", branch);
    enableItem("MResetNENd", branch);
    enableItem("miRotateBr", branch);
    enableItem("MResetBranch", branch);
    enableItem("MCutBranch", branch);
    enableItem("miVentOZ", branch && s.FaceBranch);
    if (branch) {
        enableItem("btnFromExt", s.FromExtEnabled);
        enableItem("btnAddExt", s.AddExtEnabled);
        DrawWin->StatusPanels[2]->setText(s.CaptionPanel);
    }
    DrawWin->pnlNameStat->setText(s.Header);
    g_refreshing = false;
}

namespace {

// A typed property value applied as Enter applies it. A value refused, or
// one the figure does not take, leaves the row showing what the figure
// keeps; false when it was refused with a message.
bool commitPropertyText(int row, const QString& text) {
    TGCollFigure* d = doc();
    if (!d || g_refreshing || row <= 0 || row >= g_sheet.Values.size())
        return true;
    const QString old = g_sheet.Values[row];
    // A branch's name travels in the data records too, which ";" and "#"
    // frame: it takes what the file will hold, and the user is told.
    QString typed = text;
    const bool replaced =
        SelectedPropertyCode(*d, row) == 2 && d->BranchAt(d->Selected) && SanitizeTablesCell(typed);
    g_sheet.Values[row] = typed;
    bool refused = false;
    if (!ApplyPropertyEdit(*d, g_sheet, row, old, &refused) || refused || replaced)
        RefreshFigureGrids();
    if (replaced && !refused)
        ShowMsgBoxSafe(TablesCharsReplacedText(g_sheet.Names.value(row).simplified()), GetTitle(),
                       MB::OK | MB::ICONWARNING);
    if (refused && DrawWin)
        keepCellInView(DrawWin->PropGrid, row);
    return !refused;
}

// A typed data value into the selected branch's row (and its group's); on
// Enter the next row becomes current. A text the data window would refuse
// is refused with its message, the cell showing the stored value again.
bool commitDataGridText(int row, const QString& text, bool enter) {
    TGCollFigure* d = doc();
    if (!d || g_refreshing)
        return true;
    // A number left as shown is committed as stored (to the group, too), so
    // that Enter alone does not rewrite its separator.
    const TNetworkTables& tables = NetworkTables();
    const TAStringGrid& data = tables.TablData;
    QString value = text;
    bool changed = false;
    QString replaced; // the field whose ";" or "#" the file cannot hold
    if (g_sheet.BranchRow >= 0 && g_sheet.BranchRow < data.RowCount() && row >= 0 &&
        row < data.ColCount()) {
        const QString stored = data.Cells(row, g_sheet.BranchRow);
        if (SanitizeTablesCell(value)) {
            const QTableWidgetItem* caption = DrawWin ? DrawWin->DataGrid->item(row, 0) : nullptr;
            replaced = caption ? caption->text().simplified() : QString();
            if (QTableWidgetItem* item = DrawWin ? DrawWin->DataGrid->item(row, 1) : nullptr)
                item->setText(value);
        }
        changed = value != stored && value != tables.ShownCellText(data, row, stored);
        if (value == tables.ShownCellText(data, row, stored))
            value = stored;
        // A text that is no number, or a branch number another row has, is
        // refused as the data window refuses it; the cell shows the old value.
        // A stored value left as shown is kept whatever it is.
        const QTableWidgetItem* caption = DrawWin ? DrawWin->DataGrid->item(row, 0) : nullptr;
        const QString field = caption ? caption->text().simplified() : QString();
        const QString why = changed
                                ? tables.CellValueError(data, row, g_sheet.BranchRow, value, field)
                                : tables.NumberInUseText(data, row, g_sheet.BranchRow, value);
        if (!why.isEmpty()) {
            if (QTableWidgetItem* item = DrawWin ? DrawWin->DataGrid->item(row, 1) : nullptr)
                item->setText(tables.ShownCellText(data, row, stored));
            showStop(why);
            if (DrawWin)
                keepCellInView(DrawWin->DataGrid, row);
            return false;
        }
    }
    const bool group = !d->Group.isEmpty();
    CommitDataGridCell(*d, row, value);
    // The branch table changed (the group's rows take the value too):
    // closing asks to save it. A name is only shown and reported: the
    // results stay those of the data as they stand.
    if ((changed || group) && row == dcName)
        DataGridModified.SetForSaving();
    else if (changed || group)
        DataGridModified = true;
    // A new name is the branch's on the scheme and in the header at once.
    if (row == dcName && changed) {
        RefreshFigureGrids();
        RedrawScheme();
    }
    if (!replaced.isEmpty())
        ShowMsgBoxSafe(TablesCharsReplacedText(replaced), GetTitle(), MB::OK | MB::ICONWARNING);
    if (enter && DrawWin && DrawWin->DataGrid && row + 1 < DrawWin->DataGrid->rowCount())
        DrawWin->DataGrid->setCurrentCell(row + 1, 1);
    return true;
}

} // namespace

void CommitPropertyText(int row, const QString& text) {
    commitPropertyText(row, text);
}

void CommitDataGridText(int row, const QString& text) {
    commitDataGridText(row, text, true);
}

bool GridEditInProgress() {
    if (g_pending.Grid)
        return true;
    for (QTableWidget* g : editedGrids())
        if (OpenCellEditor(g))
            return true;
    return false;
}

bool IsGridCellEditor(const QObject* object) {
    for (QTableWidget* g : editedGrids())
        if (IsOpenCellEditor(g, object))
            return true;
    return false;
}

bool TakeGridEditInProgress() {
    if (g_taking)
        return true;
    // An open editor closes as leaving its cell closes it: what it holds
    // becomes the pending edit, taken here and now.
    for (QTableWidget* g : editedGrids())
        CommitOpenCellEditor(g);
    return takePendingEdit();
}

namespace {

void editTextFont(TGText& t) {
    if (!AskFontRecord(t.Font))
        return;
    t.TextHeight = RoundEven(t.Font.Size * 3.527);
    g_sheet.SetValue(14, QStringLiteral("%1пт,%2")
                             .arg(t.Font.Size)
                             .arg(QString::fromLatin1(t.Font.Name, t.Font.NameLength)));
    if (DrawWin && DrawWin->PropGrid)
        if (QTableWidgetItem* item = DrawWin->PropGrid->item(g_sheet.RowOf(14), 1))
            item->setText(g_sheet.Value(14));
    SchemeModified.SetForSaving();
    RedrawScheme();
}

} // namespace

QMenu* ShowPropertyMenu(int row) {
    TGCollFigure* d = doc();
    if (!d || !DrawWin || row <= 0)
        return nullptr;
    const int code = SelectedPropertyCode(*d, row);
    TGCustomFigure* f = d->GetSelected();
    QString message;
    switch (code) {
    case 14:
        if (f && f->TypeId == idText)
            editTextFont(*static_cast<TGText*>(f));
        return nullptr;
    case 15:
        if (f && f->TypeId == idPicture) {
            int index = static_cast<TGPicture*>(f)->LibraryIndex;
            if (AskPicture(d, index) && d->SetSelectedProperty(15, QString::number(index), message))
                SchemeModified.SetForSaving();
            RedrawAndRefresh();
        }
        return nullptr;
    case 17:
        if (f && f->TypeId == idSign) {
            int index = static_cast<TGUO*>(f)->LibraryIndex;
            if (AskSign(d, index) && d->SetSelectedProperty(17, QString::number(index), message))
                SchemeModified.SetForSaving();
            RedrawAndRefresh();
        }
        return nullptr;
    case 33:
        if (f) {
            const QString file =
                PropertyPrompts().OpenPhoto ? PropertyPrompts().OpenPhoto(PhotoFolder) : QString();
            // Отмена keeps the photo the figure has. The file keeps the
            // name; no analysis reads it.
            if (const QString name = QFileInfo(file).fileName();
                !file.isEmpty() && name != f->ImageName) {
                f->ImageName = name;
                SchemeModified.SetForSaving();
            }
            RefreshPropertyGrid();
        }
        return nullptr;
    default:
        break;
    }
    const TPropertyMenu m = BuildPropertyMenu(*d, code);
    if (m.Tag == 0 || m.Items.isEmpty())
        return nullptr;
    auto* menu = new QMenu(DrawWin);
    menu->setObjectName(QStringLiteral("PopMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setProperty("tag", m.Tag);
    for (const TPropertyMenuItem& item : m.Items) {
        if (item.Caption == QStringLiteral("-")) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(item.Caption);
        // Commands and the position line carry no check box.
        const bool command = item.Caption == QStringLiteral("Угол") ||
                             item.Caption == QStringLiteral("Изменить") ||
                             item.Caption == QStringLiteral("Цвет,стиль") ||
                             item.Caption == QStringLiteral("Ввести в расчет") ||
                             item.Caption == QStringLiteral("Убрать из расчета") ||
                             item.Caption.startsWith(QStringLiteral("x="));
        a->setCheckable(!command);
        a->setChecked(item.Checked);
        a->setData(item.Tag);
        const int tag = m.Tag;
        ConnectCommand(a, DrawWin, [item, tag] {
            if (TGCollFigure* dd = doc())
                ApplyPropertyMenuCommand(*dd, item, tag, SchemeEditor().ToolMode == stGroupProps);
        });
    }
    QTableWidget* p = DrawWin->PropGrid;
    const QRect r = p->visualRect(p->model()->index(row, 2));
    menu->popup(p->viewport()->mapToGlobal(r.bottomLeft()));
    return menu;
}

void InstallPropertyGrids() {
    if (!DrawWin)
        return;
    QTableWidget* p = DrawWin->PropGrid;
    p->verticalHeader()->setDefaultSectionSize(20);
    p->setWordWrap(false);
    p->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    p->setItemDelegateForColumn(1, new TCellEditDelegate(p, [](int row) {
                                    const TGCollFigure* d = doc();
                                    return d ? PropertyEditMask(SelectedPropertyCode(*d, row))
                                             : QString();
                                }));
    QObject::connect(p, &QTableWidget::cellClicked, p, [](int row, int col) {
        if (col == 2)
            ShowPropertyMenu(row);
    });
    QTableWidget* g = DrawWin->DataGrid;
    g->setItemDelegateForColumn(1, new TCellEditDelegate(g, nullptr));
    PropertyDialogs().AskFigureAngle = [](TGCustomFigure& f) { return AskFigureAngle(f); };
    PropertyDialogs().AskBranchTextAngle = [](TGBranch& b) {
        uint8_t changed = 0;
        return AskBranchTextAngle(b, changed) && changed;
    };
    PropertyDialogs().AskBranchAngle = [](TGBranch& b) { return AskBranchAngle(b); };
    PropertyDialogs().AskColor = [](AColor& c) { return AskColor(c); };
    // The spatial view projects every node and branch again from the real
    // coordinates, the changed node with them.
    PropertyDialogs().NodeCoordinatesChanged = [](int) {
        if (SpatialViewOn())
            RotateSpatialView();
    };
    PropertyDialogs().EditStyle = [](TGCustomFigure& f) {
        uint8_t useDefault = f.UseLayerStyle, lineType = f.LineType;
        int32_t penWidth = f.LocalPenWidth(), width = f.OwnWidth;
        AColor pen = f.LocalPenColor(), brush = f.LocalBrushColor();
        uint8_t penStyle = f.LocalPenStyle(), brushStyle = f.LocalBrushStyle();
        if (!AskPenBrush(useDefault, penWidth, width, lineType, pen, brush, brush, penStyle,
                         brushStyle))
            return false;
        f.UseLayerStyle = useDefault;
        f.LineType = lineType;
        f.SetLocalPenColor(pen);
        f.SetLocalBrushColor(brush);
        f.SetLocalPenWidth(penWidth);
        f.OwnWidth = width;
        f.SetLocalPenStyle(penStyle);
        // A clear brush on anything but a single line makes a double line.
        if (brushStyle == 1 && lineType != 1) {
            f.SetLocalBrushStyle(1);
            f.LineType = 2;
        } else {
            f.SetLocalBrushStyle(brushStyle);
        }
        return true;
    };
}

// ---- Сервис ------------------------------------------------------------------------

void ReverseBranchCommand() {
    TGCollFigure* d = doc();
    if (!d || !ReverseSelectedBranch(*d))
        return;
    // The data grid shows the row's new nodes and inclination.
    RefreshPropertyGrid();
    RunNormalAirDistributionCommand();
    SetResultView(0);
    ShowResultsOnScheme();
    TRunEnvironment env = SchemeRunEnvironment();
    SchemeChecked = CheckSchemeAgainstData(env, 0);
    RedrawScheme();
}

void CutBranchCommand() {
    TGCollFigure* d = doc();
    if (!d)
        return;
    {
        const TEditingScope editing;
        CutSelectedBranch(*d, CurrentLayer());
    }
    TRunEnvironment env = SchemeRunEnvironment();
    SchemeChecked = CheckSchemeAgainstData(env, 0);
    ShowResultsOnScheme();
    // The new piece joins the figures drawn in this view.
    RefreshSchemeAll();
}

void ResetBranchNodesCommand() {
    if (TGCollFigure* d = doc())
        d->ResetSelectedBranchNodes();
    SchemeModified = true;
    RefreshPropertyGrid();
    RedrawScheme();
}

// The styles, labels and arrows are drawn, not read by a run.
void ResetBranchStyleCommand() {
    if (TGCollFigure* d = doc())
        d->ResetSelectedStyle();
    SchemeModified.SetForSaving();
    RefreshPropertyGrid();
    RedrawScheme();
}

void ResetAllBranchStylesCommand() {
    TGCollFigure* d = doc();
    if (!d)
        return;
    for (int i = 0; i < d->Count(); ++i) {
        d->Select(i);
        RefreshPropertyGrid();
        d->ResetSelectedStyle();
    }
    SchemeModified.SetForSaving();
    RefreshPropertyGrid();
    RedrawScheme();
}

void FindBranchCommand() {
    TGCollFigure* d = doc();
    QString answer = QStringLiteral("0");
    if (!d || !PropertyPrompts().Input ||
        !PropertyPrompts().Input(QStringLiteral("Поиск ветви"),
                                 QStringLiteral("Введите номер ветви"), answer))
        return;
    const QString message = FindBranchByText(*d, answer, ShowAllFigures);
    if (!message.isEmpty()) {
        showStop(message);
        return;
    }
    if (answer.trimmed().isEmpty())
        return;
    RefreshPropertyGrid();
    RedrawScheme();
}

void FindNodeCommand() {
    TGCollFigure* d = doc();
    if (!d)
        return;
    SelectedBranchNumber = 0;
    d->CenteredNode = 0;
    QString answer = QStringLiteral("0");
    if (!PropertyPrompts().Input ||
        !PropertyPrompts().Input(QStringLiteral("Поиск узла"), QStringLiteral("Введите номер узла"),
                                 answer)) {
        RefreshPropertyGrid();
        RedrawScheme();
        return;
    }
    const QString message = FindNodeByText(*d, answer, ShowAllFigures);
    if (!message.isEmpty())
        showStop(message);
    else if (!answer.trimmed().isEmpty())
        RefreshPropertyGrid();
    RedrawScheme();
}

// The refusal of a factor that would put a figure beyond the file's bounds,
// with the least factor that fits, rounded up to three figures so that the
// factor shown is itself taken.
static QString ScaleBeyondBoundsMessage(const QString& answer, double least) {
    const double step = std::pow(10.0, std::floor(std::log10(least)) - 2);
    const double shown = std::ceil(least / step) * step;
    const int decimals = std::max(1, 2 - int(std::floor(std::log10(least))));
    const QByteArray format = "%." + QByteArray::number(decimals) + "f";
    return QStringLiteral("Коэффициент %1 выводит объекты схемы за допустимые пределы "
                          "координат (от %2 до %3): сохранённая схема не открылась бы. "
                          "Для этой схемы коэффициент должен быть не меньше %4. "
                          "Схема не изменена.")
        .arg(answer)
        .arg(-TSchemeFileBounds::kMaxCoordinate)
        .arg(TSchemeFileBounds::kMaxCoordinate)
        .arg(FloatToStrFormat(format.constData(), shown));
}

void ScaleSchemeCommand() {
    TGCollFigure* d = doc();
    // Offered with the user's separator; either separator is read.
    QString answer = FloatToStrFormat("%.1f", 2.0);
    if (!d || !PropertyPrompts().Input ||
        !PropertyPrompts().Input(GetTitle(), QStringLiteral("Введите коэффициент"), answer))
        return;
    // Asked once: the answer is the factor.
    double factor = 0;
    if (!TGCollFigure::ReadScaleFactor(answer, factor) || !(factor > 0) || !std::isfinite(factor)) {
        showStop(QStringLiteral("Недопустимое значение"));
        return;
    }
    if (!d->ScaleVisibleBy(factor)) {
        // Beyond the file's bounds: the drawing stays, and the user learns
        // the factors this drawing takes.
        showStop(ScaleBeyondBoundsMessage(answer.trimmed(), d->ScaleVisibleLeastFactor()));
        return;
    }
    d->RecountNodeUse();
    // The drawing grows or shrinks; the network and its tables stay.
    SchemeModified.SetForSaving();
    RedrawScheme();
}

void ShowFigurePhoto() {
    TGCollFigure* d = doc();
    if (!d || !d->GetSelected())
        return;
    const QString path = FigurePhotoPath(*d, PhotoFolder);
    if (path.isEmpty()) {
        ShowMsgSafe(QStringLiteral("Не задано изображение"));
        return;
    }
    ShowImageFile(path);
}

void AddSelectionServiceItems(QMenu* tools) {
    if (!tools || !DrawWin)
        return;
    QAction* before = tools->actions().isEmpty() ? nullptr : tools->actions().first();
    auto add = [&](const char* name, const QString& caption, void (*handler)(), bool enabled) {
        auto* a = new QAction(caption, tools);
        a->setObjectName(QString::fromLatin1(name));
        a->setEnabled(enabled);
        if (handler)
            ConnectCommand(a, tools, handler);
        tools->insertAction(before, a);
        return a;
    };
    auto sep = [&](const char* name) {
        QAction* s = tools->insertSeparator(before);
        s->setObjectName(QString::fromLatin1(name));
    };
    add("miRotateBr", QStringLiteral("Перевернуть ветвь"), ReverseBranchCommand, false);
    add("MCutBranch", QStringLiteral("Разбить ветвь"), CutBranchCommand, false)
        ->setToolTip(QStringLiteral("Разбиение ветви"));
    add("MMergeBranch", QStringLiteral("Объединить ветви"), nullptr, false);
    sep("miToolsDelimer1");
    add("MResteNBr", QStringLiteral("Сбросить номер ветви"), nullptr, false)->setVisible(false);
    add("MResetNENd", QStringLiteral("Сбросить номера узлов"), ResetBranchNodesCommand, false)
        ->setVisible(false);
    add("MResetBranch", QStringLiteral("Установить параметры ветви по умолчанию"),
        ResetBranchStyleCommand, false);
    add("MResetBranchAll", QStringLiteral("Установить параметры всех ветвей по умолчанию"),
        ResetAllBranchStylesCommand, true);
    sep("N28");
    add("NBrnSearch", QStringLiteral("Найти ветвь"), FindBranchCommand, true)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    add("NNodeSearch", QStringLiteral("Найти узел"), FindNodeCommand, true)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    sep("miToolsDelimer2");
    // The scale stands after the check items, before the face command that
    // the window's menu already holds.
    auto* scale = new QAction(QStringLiteral("Уменьшение  (увеличение) координат"), tools);
    scale->setObjectName(QStringLiteral("ChangeScale"));
    ConnectCommand(scale, tools, [] { ScaleSchemeCommand(); });
    QAction* after = nullptr;
    for (QAction* a : tools->actions())
        if (a->objectName() == QStringLiteral("miVentOZ") ||
            (!after && a->objectName() == QStringLiteral("OptionsMenuItem")))
            after = a;
    QAction* s3 = tools->insertSeparator(after);
    s3->setObjectName(QStringLiteral("miToolsDelimer3"));
    tools->insertAction(after, scale);
}
