/*
 * Presents the selected figure or node as rows of named properties and carries typed edits, popup
 * choices and data-grid cells back into the figures, the node list and the network tables. A
 * property is known by a numeric code: static tables map a figure's type to its rows, and filling,
 * editing and the menus all switch on that code. FillPropertySheet comes first, because
 * ApplyPropertyEdit takes the new text, the type and the field names from the sheet.
 * BuildPropertyMenu likewise comes before ApplyPropertyMenuCommand, which recognises the choice by
 * its caption or tag. Changes mark SchemeModified either fully, which makes the results stale, or
 * for saving alone. The later functions reverse, cut, describe and find branches, keeping the
 * drawing, the tables and the stored routes in step.
 */
#include "PropertySheet.h"

#include "AGridUtils.h"
#include "AUtils.h"
#include "CadData.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "GColorNames.h"
#include "GScene.h"
#include "GSchemeFile.h"
#include "GShapes.h"
#include "GSign.h"
#include "GStream.h"
#include "GTextPicture.h"
#include "NameLists.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "SchemeEditor.h"

#include <QSet>

#include <algorithm>

#include <cmath>
#include <cstdlib>

// Indexed by a visibility flag turned into 0 or 1, so "Нет" has to stay first.
const QStringList YesNoNames = {QStringLiteral("Нет"), QStringLiteral("Да")};

namespace {

// One property row. Code is what the program switches on; Name is a UTF-8 caption for display,
// which PropertyRowName decodes.
struct TRow {
    int Code;
    const char* Name;
};

// The order here is the order in the grid, and row numbers start at 1: code 3 is the second entry,
// so it is row 2 of a branch. A code may carry another caption in another table: 8 is the measured
// flow here and the coordinates of a text below.
const TRow kBranchRows[] = {
    {49, "Объект"},      {3, "Номер"},         {2, "Название"},      {6, "Ширина"},
    {1, "Тип"},          {7, "Цвет,стиль"},    {33, "Изображение"},  {4, "Нач. узел"},
    {5, "Кон. узел"},    {23, "Стрелка"},      {32, "Расч. данные"}, {34, "Видимость"},
    {35, "Слой"},        {44, "Тип выработки"}, {45, "Пласт"},       {9, "Позиция ПЛА"},
    {8, "Факт.расход"}};
const TRow kShapeRows[] = {{1, "Тип"},         {6, "Ширина"},    {7, "Цвет,стиль"},
                           {33, "Изображение"}, {34, "Видимость"}, {35, "Слой"},
                           {36, "Ветвь"}};
const TRow kTextRows[] = {{1, "Тип"},         {13, "Текст"},     {14, "Шрифт"}, {8, "Координаты"},
                          {33, "Изображение"}, {34, "Видимость"}, {35, "Слой"}};
const TRow kPictureRows[] = {{1, "Тип"},      {16, "Название"},          {24, "Номер"},
                             {25, "Угол"},    {27, "Размер"},            {28, "Вид вент. устр-ва"},
                             {15, "Иконка"},  {33, "Изображение"},       {34, "Видимость"},
                             {35, "Слой"},    {36, "Ветвь"}};
// Two rows share the caption "Тип" (codes 1 and 31), so a row of a sign has to be identified by
// its code and not by its name.
const TRow kSignRows[] = {{1, "Тип"},     {19, "Название"}, {29, "Номер"},  {18, "Угол"},
                          {30, "Размер"}, {31, "Тип"},      {17, "Тип УО"}, {33, "Иконка"},
                          {34, "Видимость"}, {35, "Слой"},  {36, "Ветвь"}};
// Codes 40 to 43 have to stay consecutive and in this order: ApplyPropertyEdit subtracts 36 from
// them to get the node table columns ncX to ncZ0 (4 to 7).
const TRow kNodeRows[] = {{37, "Узел"}, {38, "Вид"}, {39, "Давление"}, {40, "X"},
                          {41, "Y"},    {42, "Z"},   {43, "Z0"}};
const TRow kPanelRows[] = {{1, "Тип"}, {51, "Номер столба"}, {50, "Название"}, {7, "Цвет,стиль"},
                           {33, "Изображение"}};

// A view of one of the static arrays above, which it does not own. The default, no rows, is the
// answer for a type that has no properties.
struct TTable {
    const TRow* Rows = nullptr;
    int Count = 0;
};

// The length is deduced from the array, so a row added to a table is counted without further
// change.
template <size_t N> TTable table(const TRow (&rows)[N]) {
    return {rows, int(N)};
}

// Chooses the rows by figure type. An unknown type gets the empty table, on which the lookups
// below return 0 or an empty string.
TTable tableOf(int32_t typeId) {
    switch (typeId) {
    case idBranchLine:
    case idBranchPolyline:
        return table(kBranchRows);
    case idArc:
    case idRectangle:
    case idElipse:
    case idPolygon:
    case idLine:
        return table(kShapeRows);
    case idText:
        return table(kTextRows);
    case idPicture:
        return table(kPictureRows);
    case idSign:
        return table(kSignRows);
    case idNodes:
        return table(kNodeRows);
    case idVStolb:
        return table(kPanelRows);
    default:
        return {};
    }
}

// The result is empty for a type that is not a plain shape; FigureDescription relies on this to
// fall back to a general word.
QString shapeName(int32_t typeId) {
    switch (typeId) {
    case idArc:
        return QStringLiteral("Дуга");
    case idRectangle:
        return QStringLiteral("Прямоугольник");
    case idElipse:
        return QStringLiteral("Элипс");
    case idPolygon:
        return QStringLiteral("Полигон");
    case idLine:
        return QStringLiteral("Линия");
    default:
        return QString();
    }
}

// Guards the name lists against an index outside them: the row is then shown empty instead of
// reading past the list.
QString listItem(const QStringList& list, int i) {
    return i >= 0 && i < list.size() ? list[i] : QString();
}


const TSchemeEditorHooks& hooks() {
    return SchemeEditor().Hooks;
}

// An empty text opens no box, so a refusal without words stays silent here, although
// ApplyPropertyEdit still reports it through its flag.
void showError(const QString& text) {
    if (hooks().ShowError && !text.isEmpty())
        hooks().ShowError(text);
}

// The data grid lies on its side compared with TablData: its row is a TablData column and its
// column 1 holds the values. Cell (1, 2) is therefore the end node of the branch shown.
void setDataGridCell(int col, int row, const QString& text) {
    if (hooks().SetDataGridCell)
        hooks().SetDataGridCell(col, row, text);
}

// The styles of the selection are saved to the view before the redraw, and also when no redraw
// hook is installed.
void redrawAndRefresh() {
    SaveSelectionStylesToView();
    if (hooks().RedrawAndRefresh)
        hooks().RedrawAndRefresh();
}

// The figures of the group (not its nodes), each once.
QVector<TGCustomFigure*> groupFigures(TGCollFigure& doc, bool branchesOnly) {
    QVector<TGCustomFigure*> out;
    QSet<const TGCustomFigure*> seen;
    for (const QVector<int32_t>& e : doc.Group) {
        // An entry holds an index and a type. For a node the index belongs to the node list, so
        // looking it up among the figures would return an unrelated one.
        if (e.size() < 2 || e[1] == idNodes)
            continue;
        TGCustomFigure* f = doc.GetFigure(e[0]);
        // Duplicates are recognised by the figure itself, not by its entry, so a figure listed
        // twice is handled once. With branchesOnly the result may be cast to TGBranch, which the
        // callers do.
        if (f && (!branchesOnly || f->IsBranch()) && !seen.contains(f)) {
            seen.insert(f);
            out.append(f);
        }
    }
    return out;
}

// What a save writes of the figures and nodes a popup command may change:
// the selected figure, its group and the nodes.
QByteArray menuTargetBytes(TGCollFigure& doc) {
    // The bytes are compared before and after a command and not stored. A selected figure that is
    // also in the group is written twice, which does not disturb the comparison as long as both
    // calls use the same selection and group.
    QByteArray out;
    TGStreamWriter s(out);
    if (TGCustomFigure* f = doc.GetSelected())
        f->SaveToStream(s, kSchemeFileVersion);
    for (TGCustomFigure* g : groupFigures(doc, false))
        g->SaveToStream(s, kSchemeFileVersion);
    // The whole node block is written, so a change to a node outside the group, such as the end
    // node of a branch, is noticed as well.
    doc.Nodes.WriteNodeBlock(kSchemeFileVersion, s);
    return out;
}

// The counterpart of groupFigures: takes the node entries of the group, drops the indices that are
// no longer valid and gives each node once.
QVector<int> groupNodes(const TGCollFigure& doc) {
    QVector<int> out;
    QSet<int> seen;
    for (const QVector<int32_t>& e : doc.Group)
        if (e.size() >= 2 && e[1] == idNodes && doc.Nodes.IsValid(e[0]) && !seen.contains(e[0])) {
            seen.insert(e[0]);
            out.append(e[0]);
        }
    return out;
}

// The node that the last built node menu belongs to, as an index into doc.Nodes. The menus of a
// branch's start node, its end node and a selected node all run as command 4, so the code alone
// does not tell which node is meant. It has to be set by BuildPropertyMenu before the command is
// applied.
int g_menuNodeIndex = -1;

// A property row applied: only the branch number of the rows a figure
// shows is read by the analyses (a node's number, kind and marks are its
// own rows). The name, captions, numbers of pictures, signs and panels,
// angles, sizes, measured flow, position and a figure's branch are drawn
// and kept: they leave the results current.
void markProperty(int code) {
    // Codes 4, 5, 37, 38 and 40 to 43 change the network too, but do not pass through here: their
    // cases set SchemeModified to true themselves.
    if (code == 3)
        SchemeModified = true;
    else
        SchemeModified.SetForSaving();
}

void fillCommon(TGCustomFigure& f, TPropertySheet& s, int schemeKind) {
    s.SetValue(33, f.ImageName);
    // Visibility is kept for each of five scheme views. A kind outside 0 to 4 has no flag to read
    // and is shown as visible.
    const bool visible = schemeKind >= 0 && schemeKind < 5 ? f.ViewVisible[schemeKind] != 0 : true;
    s.SetValue(34, YesNoNames[visible ? 1 : 0]);
    s.SetValue(35, f.GetLayerName());
}

int32_t branchNumberOf(const TGCustomFigure& f) {
    return f.ObjectNumber;
}

} // namespace

// Counts the property rows without the heading, which takes row 0 of the sheet.
int PropertyRowCount(int32_t typeId) {
    return tableOf(typeId).Count;
}

// Row 0 is the heading, hence the shift by one. The result 0 means "no property" and is not used
// as a code in the tables.
int PropertyCodeOfRow(int32_t typeId, int row) {
    const TTable t = tableOf(typeId);
    return row >= 1 && row <= t.Count ? t.Rows[row - 1].Code : 0;
}

// The inverse of PropertyCodeOfRow. A code that the type does not have gives 0, the heading's row,
// which Value and SetValue refuse to touch.
int PropertyRowOfCode(int32_t typeId, int code) {
    const TTable t = tableOf(typeId);
    for (int i = 0; i < t.Count; ++i)
        if (t.Rows[i].Code == code)
            return i + 1;
    return 0;
}

QString PropertyRowName(int32_t typeId, int row) {
    const TTable t = tableOf(typeId);
    return row >= 1 && row <= t.Count ? QString::fromUtf8(t.Rows[row - 1].Name) : QString();
}

// Returns an empty string both for a code without a row and for a sheet that has not been filled
// that far.
QString TPropertySheet::Value(int code) const {
    const int r = RowOf(code);
    return r > 0 && r < Values.size() ? Values[r] : QString();
}

// A code the type's table lacks is dropped without notice, so a new property needs its row in the
// table before a value set here can appear.
void TPropertySheet::SetValue(int code, const QString& text) {
    const int r = RowOf(code);
    if (r > 0 && r < Values.size())
        Values[r] = text;
}

// A selected node takes precedence over a selected figure. The result is false when nothing is
// selected or the node index is no longer valid; Filled is set just before the two successful
// returns, so a half-built sheet can be told from a complete one.
bool FillPropertySheet(TGCollFigure& doc, TPropertySheet& s, int schemeKind) {
    // Everything is reset first, so that flags such as BranchRow, FaceBranch or AddExtEnabled do
    // not survive from the figure shown before.
    s = TPropertySheet{};
    s.Names = {QStringLiteral("Свойство")};
    s.Values = {QStringLiteral("Значение")};
    TGCustomFigure* f = doc.GetSelected();
    const bool node = doc.SelectedNode != -1;
    if (!node && !f)
        return false;
    s.TypeId = node ? idNodes : f->TypeId;
    const int rows = PropertyRowCount(s.TypeId);
    // Every row gets an empty value before any SetValue call, because SetValue replaces existing
    // entries and does not extend the list.
    for (int r = 1; r <= rows; ++r) {
        s.Names << PropertyRowName(s.TypeId, r);
        s.Values << QString();
    }
    // A panel (idVStolb) counts as a branch for this flag, although it is not cast to TGBranch
    // below.
    s.Branch = !node && (f->IsBranch() || f->TypeId == idVStolb);
    if (node) {
        if (!doc.Nodes.IsValid(doc.SelectedNode))
            return false;
        const TGCustomNode& n = doc.Nodes.Items[doc.SelectedNode];
        s.SetValue(37, QString::number(n.Number));
        s.SetValue(38, listItem(NodeKindNames, n.NodeKind));
        // Shown with the user's separator, whatever the file wrote.
        s.SetValue(39, ShownNumberText(n.PressureText));
        // The node's marks have one home, its row of the node table: a
        // mark cleared there, or never given, is shown empty here too.
        const TAStringGrid& nodes = NetworkTables().TablDavl;
        // The row is looked up by number, not by the node's index, since the table and the node
        // list need not have the same order.
        const int row = FindGridRowByInt(nodes, ncNumber, n.Number);
        auto mark = [&](int col) {
            return row >= nodes.FixedRows() ? ShownNumberText(nodes.Cells(col, row).trimmed())
                                            : QString();
        };
        s.SetValue(40, mark(ncX));
        s.SetValue(41, mark(ncY));
        s.SetValue(42, mark(ncZ));
        s.SetValue(43, mark(ncZ0));
        s.NodeNumber = n.Number;
        s.BranchNumber = 0;
        // The header is put together from the values set above, so it has to come after them; it
        // then shows the same separator and the same empty marks as the rows.
        s.Header = QStringLiteral("Узел ") + s.Value(37) + QStringLiteral(", Вертикальная отметка  ") +
                   s.Value(42) + QStringLiteral("м,  Давление  ") + s.Value(39) +
                   QStringLiteral("dPa");
        s.Filled = true;
        return true;
    }
    switch (f->TypeId) {
    case idBranchLine:
    case idBranchPolyline: {
        auto& b = static_cast<TGBranch&>(*f);
        s.SetValue(1, listItem(LineTypeNames, b.LineType));
        s.SetValue(2, b.Name);
        s.SetValue(3, QString::number(b.Number));
        s.SetValue(4, QString::number(b.StartNode));
        s.SetValue(5, QString::number(b.EndNode));
        s.SetValue(6, QString::number(b.GetDrawWidth()));
        s.SetValue(7, ColorToText(b.LocalBrushColor()));
        s.SetValue(9, QString::number(b.PlaPosition));
        // The kept flow is turned into the unit now displayed, so the text depends on CalcSettings
        // and not on the mark alone.
        s.SetValue(8, MeasuredFlowText(b.FlowMark, CalcSettings.UnitsFactor));
        fillCommon(b, s, schemeKind);
        s.SetValue(44, b.WorkingTypeIndex >= 0 && b.WorkingTypeIndex < doc.TipV.Count()
                           ? doc.TipV.Items[b.WorkingTypeIndex].Name
                           : QString());
        s.SetValue(45, b.SeamIndex >= 0 && b.SeamIndex < doc.Plast.Count()
                           ? doc.Plast.Items[b.SeamIndex].Name
                           : QString());
        s.BranchNumber = b.Number;
        s.BranchName = b.Name;
        s.PlaPosition = b.PlaPosition;
        const TAStringGrid& data = NetworkTables().TablData;
        // A negative row means the branch table does not hold this number; the rest of the sheet
        // uses that to tell whether the branch takes part in the calculation.
        s.BranchRow = BranchRowOfNumber(data, b.Number);
        if (s.BranchRow >= 0)
            s.FaceBranch = BranchTypeCodeOfRow(data, s.BranchRow) == kTypeFace;
        // The caption tells what keeps the branch out of the calculation.
        QString panel;
        // The first obstacle found is the one named, in the order number, start node, end node.
        // Without a row, adding the branch is enabled when none of the three is negative; with a
        // row, taking it out is enabled whatever the nodes are.
        if (s.BranchRow < 0) {
            if (b.Number < 0)
                panel = QStringLiteral("Ветвь");
            else if (b.StartNode < 0)
                panel = QStringLiteral("Узел1");
            else if (b.EndNode < 0)
                panel = QStringLiteral("Узел2");
            else
                s.AddExtEnabled = true;
        } else {
            s.FromExtEnabled = true;
            if (b.StartNode < 0)
                panel = QStringLiteral("Узел1");
            else if (b.EndNode < 0)
                panel = QStringLiteral("Узел2");
        }
        // The ending is shared by the three cases; for a branch with a negative start node the
        // caption reads "Узел1:не заданы!!!".
        if (!panel.isEmpty())
            panel += QStringLiteral(":не заданы!!!");
        s.CaptionPanel = panel;
        s.Header = QStringLiteral("Ветвь ") + QString::number(b.Number) +
                   (b.Name.isEmpty() ? QString() : QStringLiteral("  ") + b.Name);
        break;
    }
    case idArc:
    case idRectangle:
    case idElipse:
    case idPolygon:
    case idLine:
        s.SetValue(1, shapeName(f->TypeId));
        fillCommon(*f, s, schemeKind);
        s.SetValue(6, QString::number(f->GetDrawWidth()));
        s.SetValue(7, ColorToText(f->GetMainColor()));
        s.SetValue(36, QString::number(branchNumberOf(*f)));
        s.Header = shapeName(f->TypeId);
        break;
    case idText: {
        auto& t = static_cast<TGText&>(*f);
        s.SetValue(1, QStringLiteral("Текст"));
        s.SetValue(13, t.Text);
        s.SetValue(14, QStringLiteral("%1пт,%2").arg(t.Font.Size).arg(
                           QString::fromLatin1(t.Font.Name, t.Font.NameLength)));
        s.SetValue(8, QStringLiteral("[%1,%2],[%3,%4]")
                          .arg(t.Bounds.Left)
                          .arg(t.Bounds.Top)
                          .arg(t.Bounds.Right)
                          .arg(t.Bounds.Bottom));
        fillCommon(t, s, schemeKind);
        s.Header = t.Text;
        break;
    }
    case idPicture: {
        auto& p = static_cast<TGPicture&>(*f);
        s.SetValue(1, FigureKindName(p.Kind));
        s.SetValue(16, p.PictureName);
        s.SetValue(24, QString::number(p.Number));
        s.SetValue(25, QString::number(p.PictureAngle));
        s.SetValue(36, QString::number(branchNumberOf(p)));
        // The size shown is the one in effect: the picture's own, or the document's common size
        // when it has none.
        s.SetValue(27, QString::number(p.UseOwnSize ? p.OwnSize : doc.SignSize));
        s.SetValue(28, listItem(SignKindNames, p.DeviceKind));
        s.SetValue(15, QString::number(p.LibraryIndex));
        fillCommon(p, s, schemeKind);
        s.Header = QStringLiteral("Картинка  ") + p.PictureName;
        break;
    }
    case idSign: {
        auto& u = static_cast<TGUO&>(*f);
        s.SetValue(1, FigureKindName(u.Kind));
        s.SetValue(19, u.Caption);
        s.SetValue(29, QString::number(u.Number));
        s.SetValue(18, FloatToStrFixed(u.Angle, 1));
        s.SetValue(30, QString::number(u.UseOwnSize ? u.OwnSize : doc.SignSize));
        s.SetValue(31, listItem(SignKindShortNames, u.SignKind));
        s.SetValue(17, u.Sign.Name);
        fillCommon(u, s, schemeKind);
        s.SetValue(36, QString::number(branchNumberOf(u)));
        s.Header = listItem(SignKindShortNames, u.SignKind) + QLatin1Char(' ') + u.Sign.Name;
        break;
    }
    default:
        break;
    }
    s.Filled = true;
    return true;
}

// Follows the same precedence as FillPropertySheet: while a node is selected, the row is looked up
// among the node rows even if a figure is selected too.
int SelectedPropertyCode(const TGCollFigure& doc, int row) {
    if (const TGCustomFigure* f = doc.GetSelected(); f && doc.SelectedNode == -1)
        return PropertyCodeOfRow(f->TypeId, row);
    return doc.SelectedNode != -1 ? PropertyCodeOfRow(idNodes, row) : 0;
}

int SelectedPropertyRow(const TGCollFigure& doc, int code) {
    if (const TGCustomFigure* f = doc.GetSelected(); f && doc.SelectedNode == -1)
        return PropertyRowOfCode(f->TypeId, code);
    return doc.SelectedNode != -1 ? PropertyRowOfCode(idNodes, code) : 0;
}

// The masks for branch and node numbers begin with a place that accepts a sign, because a negative
// number is a valid entry: the checks on these codes refuse 0, not numbers below it. An empty
// result means free text.
QString PropertyEditMask(int code) {
    switch (code) {
    case 2:
        return QStringLiteral("");
    case 3:
    case 4:
    case 5:
        return QStringLiteral("#99999;0; ");
    case 6:
    case 9:
    case 11:
        return QStringLiteral("999;0; ");
    default:
        return QString();
    }
}

// Returns the reason for a refusal, or an empty string when the text can be a node number. "12"
// and "-7" pass; "", "0" and "abc" do not.
QString NodeNumberTypedError(const QString& field, const QString& text) {
    const QString t = text.trimmed();
    int n = 0;
    if (!t.isEmpty() && TryTextToInt(t, n) && n != 0)
        return QString();
    // An empty entry gets its own wording, since quoting an empty string as "not a number" would
    // tell the user little.
    const QString what = t.isEmpty() ? QStringLiteral("номер узла не может быть пустым")
                                     : QStringLiteral("\"%1\" не является номером узла").arg(t);
    return QStringLiteral("Поле \"%1\": %2. Введите целое число, отличное от 0.").arg(field, what);
}

// The new text is already in sheet.Values[row], and oldValue is what stood there before. The
// return value tells whether the drawing was refreshed, not whether the text was accepted: a
// refusal by SetSelectedProperty still ends in a refresh and true. The caller has to read
// `refused` for that, and to clear it beforehand, because it is set here and not reset.
bool ApplyPropertyEdit(TGCollFigure& doc, TPropertySheet& sheet, int row,
                       const QString& oldValue, bool* refused) {
    const int code = PropertyCodeOfRow(sheet.TypeId, row);
    if (code == 0 || row >= sheet.Values.size())
        return false;
    const QString text = sheet.Values[row];
    // An unchanged text normally ends the edit. A position (9) goes on, so that confirming the
    // same number spreads it over the group.
    if (code != 9 && code != 25 && text == oldValue)
        return false;
    TGCustomFigure* f = doc.GetSelected();
    if (!f && doc.SelectedNode == -1)
        return false;
    QString message;
    const auto refuse = [refused](const QString& why) {
        showError(why);
        if (refused)
            *refused = true;
    };
    switch (code) {
    case 1:
        if (f && (f->IsBranch() || f->TypeId == idLine)) {
            SetFigureLineType(f, LineTypeFromName(text));
            // The name is read back from the figure, so the row shows the type the figure now has
            // and not the typed words.
            sheet.Values[row] = listItem(LineTypeNames, f->LineType);
            SchemeModified.SetForSaving();
        }
        break;
    case 8: {
        // A measured flow is typed in the unit the flows are shown in; the
        // figure shown, confirmed as it stands, keeps the flow as kept.
        TGBranch* b = doc.BranchAt(doc.Selected);
        if (!b)
            break;
        TMeasuredFlow flow;
        QString why, rounded;
        // The text is judged against the mark as it is shown. This matters because a kept flow may
        // have more decimals than the display, and taking over the shown figure would lose them.
        switch (ReadMeasuredFlowEntry(text, b->FlowMark, CalcSettings.UnitsFactor,
                                      sheet.Names.value(row), flow, why, rounded)) {
        case TMeasuredFlowEntry::Refused:
            refuse(why);
            return false;
        // The old text is put back, since the user may have typed the same number in another form,
        // such as with trailing zeros.
        case TMeasuredFlowEntry::Unchanged:
            sheet.Values[row] = oldValue;
            return false;
        case TMeasuredFlowEntry::Taken:
            break;
        }
        // Value and Flag have to change together. A flow of 12,6 m3/s is kept as 1260 with flag
        // 100; with flag 1 left from before, the same value would mean 1260 m3/s.
        b->FlowMark.Value = flow.Value;
        b->FlowMark.Flag = flow.Flag;
        // A flow given is drawn wherever the measured flows are shown.
        if (flow.Value != -1)
            b->FlowMark.MarkVisible = 1;
        sheet.Values[row] = MeasuredFlowText(b->FlowMark, CalcSettings.UnitsFactor);
        markProperty(code);
        // The text in `rounded` is empty when the kept number equals the typed one, so the message
        // appears only after real rounding, as for 12,6 m3/min kept as 13.
        if (!rounded.isEmpty() && hooks().ShowMessage)
            hooks().ShowMessage(QStringLiteral("Факт.расход ") + rounded +
                                QStringLiteral(": файл схемы хранит расход целым числом."));
        break;
    }
    case 3: {
        // A branch's number is the key of its rows (branch, fan, consumer)
        // and of the stored routes through it: they follow it, and a number
        // they cannot follow to is refused here, naming why.
        TGBranch* b = doc.BranchAt(doc.Selected);
        const QString typed = text.trimmed();
        bool whole = false;
        // The conversion has to take the whole text: "12a" or "1,5" leaves `whole` false and is
        // refused below instead of being read in part.
        const int32_t n = typed.toInt(&whole);
        if (b && (!whole || n == 0)) {
            refuse(typed.isEmpty() ? QStringLiteral("Номер ветви не задан: введите целое число, "
                                                    "отличное от 0.")
                                   : QStringLiteral("Номер ветви \"") + typed +
                                         QStringLiteral("\" задан неверно: введите целое число, "
                                                        "отличное от 0."));
            return false;
        }
        // The tables are asked when no drawn branch has the number yet. For a number already
        // drawn, the branch's own included (09 typed over 9), the outcome is left to
        // SetSelectedProperty.
        if (b && doc.IndexOfBranchNumber(n) < 0)
            if (const QString why = NetworkTables().BranchRenumberProblem(b->Number, n);
                !why.isEmpty()) {
                refuse(why);
                return false;
            }
        if (doc.SetSelectedProperty(code, typed, message)) {
            markProperty(code);
            // The row is filled from the branch again, so 007 is shown as 7.
            if (b)
                sheet.Values[row] = QString::number(b->Number);
        } else
            refuse(message);
        break;
    }
    case 2:
    case 11:
    case 13:
    case 16:
    case 18:
    case 19:
    case 24:
    case 25:
    case 27:
    case 29:
    case 30:
    case 36:
    case 50:
    case 51:
        // A failure is reported for the names (2 and 50); for the other codes of this group the
        // refresh below follows without a message.
        if (doc.SetSelectedProperty(code, text, message)) {
            markProperty(code);
        } else if (code == 2 || code == 50)
            refuse(message);
        break;
    case 4:
    case 5:
    case 37:
        // A node number typed empty, 0 or as no whole number would give the
        // node (and the record its row holds) the number 0.
        if (const QString why = NodeNumberTypedError(sheet.Names.value(row), text);
            !why.isEmpty()) {
            refuse(why);
            return false;
        }
        // The figure is changed first and the tables follow on success, so a refused number leaves
        // the branch table untouched. The rename needs oldValue, because by then the figure no
        // longer knows its former number.
        if (doc.SetSelectedProperty(code, text, message)) {
            setDataGridCell(1, code == 5 ? 2 : 1, text);
            RenameNodeInBranchTable(oldValue.trimmed(), text.trimmed());
            SchemeModified = true;
        } else {
            refuse(message);
        }
        break;
    case 38:
        // Unlike most display rows, the kind of a node marks the results stale, because a surface
        // node is part of the network being solved.
        if (doc.SetSelectedProperty(38, text, message))
            SchemeModified = true;
        else
            refuse(message);
        break;
    case 6: {
        doc.SetFigureProperty(f, 6, text, message);
        // A typed width becomes the figure's own; with the layer flag left on, the layer's width
        // would still be the one asked for.
        if (f)
            f->UseLayerWidth = 0;
        // The group takes the width that the selected figure ended up with, so the text is
        // interpreted once and all figures agree.
        for (TGCustomFigure* g : groupFigures(doc, false)) {
            g->UseLayerWidth = 0;
            g->OwnWidth = f ? f->OwnWidth : g->OwnWidth;
        }
        SchemeModified.SetForSaving();
        break;
    }
    case 9:
        if (doc.SetSelectedProperty(9, text, message)) {
            SchemeModified.SetForSaving();
            // The position is held in two places, the branch itself and the value of its drawn
            // mark, and both are copied so that the drawn figure matches the property.
            if (const TGBranch* b = doc.BranchAt(doc.Selected))
                for (TGCustomFigure* g : groupFigures(doc, true)) {
                    auto* gb = static_cast<TGBranch*>(g);
                    gb->PlaPosition = b->PlaPosition;
                    gb->PlaMark.Value = b->PlaMark.Value;
                }
        }
        break;
    case 40:
    case 41:
    case 42:
    case 43: {
        if (!doc.Nodes.IsValid(doc.SelectedNode))
            return false;
        const int i = doc.SelectedNode;
        const int32_t nodeNumber = doc.Nodes.Items[i].Number;
        TAStringGrid& g = NetworkTables().TablDavl;
        // Codes 40, 41, 42 and 43 give columns 4, 5, 6 and 7, that is ncX, ncY, ncZ and ncZ0.
        const int col = code - 36;
        // The mark goes into the node's row, its one home, by the rule of
        // that cell of the node page: a number of its range, or empty (no
        // mark). A node without a number has no row to keep it yet.
        if (nodeNumber <= 0) {
            refuse(QStringLiteral("Узлу не присвоен номер: его отметки хранит строка таблицы "
                                  "\"Узлы\", которая появится с номером узла."));
            return false;
        }
        const QString field = sheet.Names.value(row);
        // The first data row stands for the node's own row, which may not exist yet; for a mark,
        // the rule depends on the column. Passing the field name makes the message use the
        // property's caption instead of the column heading.
        const QString why = NetworkTables().CellValueError(g, col, g.FixedRows(), text, field);
        if (!why.isEmpty()) {
            refuse(why);
            return false;
        }
        const QString given = text.trimmed();
        double v = 0;
        TryTextToFloat(given, v);
        switch (code) {
        case 40:
            doc.Nodes.SetRealX(i, v);
            break;
        case 41:
            doc.Nodes.SetRealY(i, v);
            break;
        case 42:
            doc.Nodes.SetRealZ(i, v);
            break;
        default:
            doc.Nodes.SetRealW(i, v);
            break;
        }
        // Z0 does not take part in the notification; a change of X, Y or Z does.
        if (code != 43 && PropertyDialogs().NodeCoordinatesChanged)
            PropertyDialogs().NodeCoordinatesChanged(i);
        // A node drawn without a row takes its own record now.
        EnsureNodeRow(nodeNumber);
        const QString number = QString::number(nodeNumber);
        // This has to follow EnsureNodeRow, otherwise a node without a row would have nowhere to
        // keep the mark. The text is written to each row with this number, so duplicate rows do
        // not end up with different marks.
        for (int r = kHeaderRows; r < g.RowCount(); ++r)
            if (g.Cells(ncNumber, r).trimmed() == number)
                g.SetCells(col, r, given);
        // The cell keeps the text as typed, while the property row shows it with the user's
        // decimal separator.
        sheet.Values[row] = ShownNumberText(given);
        SchemeModified = true;
        break;
    }
    // Codes without a case, such as colour (7), visibility (34) and layer (35), are not edited by
    // typing; they change through the popup menu.
    default:
        return false;
    }
    // Reached by accepted edits and by refusals that left the switch with break; in the second
    // case the refresh lets the grid show the kept value again.
    redrawAndRefresh();
    return true;
}

// ---- popup menus -------------------------------------------------------------------

TPropertyDialogs& PropertyDialogs() {
    // One shared set of callbacks for the whole program. A callback may be unset, so each use
    // tests it before calling.
    static TPropertyDialogs dialogs;
    return dialogs;
}

// Builds the popup for one property. Most captions double as commands, because
// ApplyPropertyMenuCommand compares them as text; a caption changed here has to be changed there
// too. Lists taken from the document (layers, workings, seams) are identified by the item's tag
// instead. The menu's own tag is the command code, or 0 when the property has no menu.
TPropertyMenu BuildPropertyMenu(TGCollFigure& doc, int code) {
    TPropertyMenu m;
    TGCustomFigure* f = doc.GetSelected();
    TGBranch* b = doc.BranchAt(doc.Selected);
    auto add = [&](const QString& caption, bool checked = false, int tag = 0) {
        m.Items.append({caption, checked, tag});
    };
    // A caption of a single dash stands for a separating line.
    auto sep = [&] { add(QStringLiteral("-")); };
    const QString show = QStringLiteral("Выводить?");
    auto xy = [](TGPoint p) { return QStringLiteral("x=%1 : y=%2").arg(p.X).arg(p.Y); };
    // Fills the menu for one node. An invalid index adds nothing, which the cases for codes 4 and
    // 5 use as the sign to look the node up in another way.
    auto nodeMenu = [&](int index, bool withPosition) {
        if (!doc.Nodes.IsValid(index))
            return;
        g_menuNodeIndex = index;
        const TGCustomNode& n = doc.Nodes.Items[index];
        add(NodeKindNames[0], n.NodeKind == 0, index);
        add(NodeKindNames[1], n.NodeKind == 1, index);
        sep();
        add(QStringLiteral("Выноска"), n.Leader != 0, index);
        sep();
        add(withPosition ? QStringLiteral("Выводить номер(давл)?") : show, n.ShowLabel != 0, index);
        if (withPosition) {
            sep();
            add(xy({n.X, n.Y}), false, index);
        }
    };
    // Handled ahead of the figure check, because a node can be selected while no figure is. The
    // tag becomes 4, as for the nodes of a branch: the command switch has one case for them all.
    if (code == 38 && doc.SelectedNode != -1) {
        m.Tag = 4;
        nodeMenu(doc.SelectedNode, false);
        return m;
    }
    if (!f)
        return m;
    m.Tag = code;
    switch (code) {
    case 1:
        if (f->IsBranch() || f->TypeId == idLine)
            for (int i = 0; i < 4; ++i)
                add(LineTypeNames[i], f->LineType == i);
        break;
    case 2:
        if (b) {
            add(show, b->ShowName != 0, b->Number);
            sep();
            add(QStringLiteral("Угол"));
            sep();
            add(xy(b->NameLabelOffset));
        }
        break;
    case 3:
        if (b) {
            add(show, b->ShowNumberLabel != 0, b->Number);
            // A number of 0 or less means the branch is out of the calculation, so the menu offers
            // the opposite of the present state.
            add(b->Number <= 0 ? QStringLiteral("Ввести в расчет") : QStringLiteral("Убрать из расчета"),
                false, b->Number);
        }
        break;
    case 4:
    case 5:
        m.Tag = 4;
        if (b)
            nodeMenu(code == 4 ? b->StartNodeIndex : b->EndNodeIndex, true);
        // The first attempt uses the index that the branch stores. When that index is not valid
        // the list is still empty, and the node is searched by its number.
        if (b && m.Items.isEmpty())
            nodeMenu(doc.Nodes.IndexOf(code == 4 ? b->StartNode : b->EndNode), true);
        break;
    case 6:
        add(DefaultStyleName, f->UseLayerWidth != 0);
        break;
    case 7:
        add(DefaultStyleName, f->UseLayerStyle != 0);
        sep();
        add(QStringLiteral("Изменить"));
        break;
    case 8:
        if (b)
            add(show, b->FlowMark.MarkVisible != 0, b->FlowMark.Value);
        break;
    case 9:
        if (b) {
            add(show, b->PlaMark.MarkVisible != 0);
            sep();
            // Symbols is used from element 1 on, so accident kind i is held in Symbols[i + 1]. The
            // command uses the same shift.
            for (int i = 0; i < AccidentKindNames.size(); ++i)
                add(AccidentKindNames[i], b->Symbols[i + 1].Used != 0, i);
            sep();
            add(QStringLiteral("Цвет,стиль"));
            sep();
            add(QStringLiteral("x= %1 : y=%2").arg(b->PlaMark.Position.X).arg(b->PlaMark.Position.Y));
        }
        break;
    case 13:
        add(QStringLiteral("Угол"));
        break;
    case 16:
    case 19: {
        // The code decides the cast: 16 occurs in the picture table alone and 19 in the sign table
        // alone, so the code must have come from the table of this very figure.
        const bool hidden = code == 16 ? static_cast<TGPicture*>(f)->HideCaption
                                       : static_cast<TGUO*>(f)->HideCaption;
        const int place = code == 16 ? static_cast<TGPicture*>(f)->CaptionPlace
                                     : static_cast<TGUO*>(f)->CaptionPlace;
        add(show, !hidden);
        sep();
        for (int i = 0; i < LabelSideNames.size(); ++i)
            add(LabelSideNames[i], place == i, i);
        break;
    }
    case 23:
        if (b) {
            add(show, b->ArrowMark.MarkVisible != 0);
            sep();
            // The check marks are read from the arrow's colour itself; an arrow of some third
            // colour leaves both items unchecked.
            add(QStringLiteral("Свежая"), b->ArrowMark.Color == 0x0000FF);
            add(QStringLiteral("Исходящая"), b->ArrowMark.Color == 0xFF0000);
            sep();
            add(DefaultStyleName, b->ArrowFollowsBranch != 0);
            sep();
            // The angle is offered for a polyline only, so a straight branch gets neither this
            // item nor its separator.
            if (b->TypeId == idBranchPolyline) {
                add(QStringLiteral("Угол"));
                sep();
            }
            add(xy(b->ArrowMark.Position));
        }
        break;
    case 27:
        add(DefaultStyleName, !static_cast<TGPicture*>(f)->UseOwnSize);
        break;
    case 28:
        for (int i = 0; i < SignKindNames.size(); ++i)
            add(SignKindNames[i], static_cast<TGPicture*>(f)->DeviceKind == i, i);
        break;
    case 30:
        add(DefaultStyleName, !static_cast<TGUO*>(f)->UseOwnSize);
        break;
    case 31:
        for (int i = 0; i < SignKindShortNames.size(); ++i)
            add(SignKindShortNames[i], static_cast<TGUO*>(f)->SignKind == i, i);
        break;
    case 32:
        if (b)
            add(show, b->DataBox.Visible != 0);
        break;
    case 34:
        for (int i = 0; i < kSchemeViewCount; ++i)
            add(SchemeKindName(i), f->ViewVisible[i] != 0, i);
        break;
    case 35:
        // The tag carries the layer's index, because layer names are free text and two layers may
        // be called the same.
        for (int i = 0; i < doc.Layers.Count(); ++i)
            add(doc.Layers.Items[i].Name, f->LayerIndex == i, i);
        break;
    case 44:
        if (b)
            for (int i = 0; i < doc.TipV.Count(); ++i)
                add(doc.TipV.Items[i].Name, b->WorkingTypeIndex == i, i);
        break;
    case 45:
        if (b)
            for (int i = 0; i < doc.Plast.Count(); ++i)
                add(doc.Plast.Items[i].Name, b->SeamIndex == i, i);
        break;
    default:
        m.Tag = 0;
        break;
    }
    return m;
}

// Applies one popup choice to the selected figure and, in most cases, to the group. The group
// receives the resulting value of the selected figure instead of being toggled figure by figure,
// so a mixed group ends up uniform. The `group` argument matters for the measured flow (8) alone;
// the other cases that spread a choice do so whenever a group exists.
void ApplyPropertyMenuCommand(TGCollFigure& doc, const TPropertyMenuItem& item, int code,
                              bool group) {
    TGCustomFigure* f = doc.GetSelected();
    TGBranch* b = doc.BranchAt(doc.Selected);
    const QString show = QStringLiteral("Выводить?");
    const QString& c = item.Caption;
    bool changed = false;
    // Taken before the switch, so that the comparison at the end can tell a real change from a
    // choice that altered nothing, such as a cancelled dialog.
    const QByteArray before = menuTargetBytes(doc);
    // The cast is valid because groupFigures(doc, true) returns branches and nothing else.
    auto eachGroupBranch = [&](auto&& apply) {
        for (TGCustomFigure* g : groupFigures(doc, true))
            apply(*static_cast<TGBranch*>(g));
    };
    switch (code) {
    case 1: {
        if (!f || !(f->IsBranch() || f->TypeId == idLine))
            break;
        const int t = LineTypeFromName(c);
        // An unknown caption or a type beyond the four offered changes nothing; the check also
        // keeps the conversion to uint8_t within range.
        if (t < 0 || t > 3)
            break;
        SetFigureLineType(f, uint8_t(t));
        for (TGCustomFigure* g : groupFigures(doc, true)) {
            g->LineType = f->LineType;
            g->PenBlock = f->PenBlock;
            g->BrushBlock = f->BrushBlock;
            g->UseLayerStyle = f->UseLayerStyle;
            g->UseLayerWidth = f->UseLayerWidth;
            g->OwnWidth = f->OwnWidth;
        }
        changed = true;
        break;
    }
    case 2:
        if (!b)
            break;
        if (c == show)
            b->ShowName = !b->ShowName;
        else if (c == QStringLiteral("Угол") && PropertyDialogs().AskBranchTextAngle &&
                 PropertyDialogs().AskBranchTextAngle(*b))
            SchemeModified.SetForSaving();
        // Set even when the angle dialog was cancelled: this costs a redraw, while the byte
        // comparison decides whether there is something to save.
        changed = true;
        eachGroupBranch([&](TGBranch& g) { g.ShowName = b->ShowName; });
        break;
    case 3:
        if (!b)
            break;
        if (c == show) {
            b->ShowNumberLabel = !b->ShowNumberLabel;
            eachGroupBranch([&](TGBranch& g) { g.ShowNumberLabel = b->ShowNumberLabel; });
            changed = true;
        } else if (c == QStringLiteral("Ввести в расчет")) {
            // `changed` stays false here, so neither the comparison nor the redraw at the end of
            // this function follows.
            SetBranchInCalculation(*b, true);
        } else if (c == QStringLiteral("Убрать из расчета")) {
            SetBranchInCalculation(*b, false);
        }
        break;
    case 4: {
        // The node comes from the menu built last, not from the selection, because the menu may
        // belong to an end node of the selected branch.
        const int i = g_menuNodeIndex;
        if (!doc.Nodes.IsValid(i))
            break;
        TGCustomNode& n = doc.Nodes.Items[i];
        if (c == QStringLiteral("Выводить номер(давл)?"))
            doc.Nodes.SetShowNumber(i, !n.ShowLabel);
        else if (c == QStringLiteral("Выноска"))
            doc.Nodes.SetLeader(i, !n.Leader);
        else if (const int kind = int(NodeKindNames.indexOf(c)); kind >= 0 && kind != n.NodeKind) {
            // A surface node is part of the network the solver reads.
            doc.Nodes.SetNodeKind(i, kind);
            SchemeModified = true;
        }
        changed = true;
        // The number label and the leader line are spread over the selected nodes. The kind is
        // not, so a group does not turn into surface nodes through one command.
        for (int g : groupNodes(doc)) {
            doc.Nodes.SetShowNumber(g, doc.Nodes.Items[i].ShowLabel);
            doc.Nodes.SetLeader(g, doc.Nodes.Items[i].Leader);
        }
        break;
    }
    case 6:
        if (!f)
            break;
        f->UseLayerWidth = !f->UseLayerWidth;
        if (f->UseLayerWidth) {
            // When the figure goes back to its layer, its own width is filled with the layer's as
            // well. A layer index outside the list gives the document's default width.
            const int li = f->LayerIndex;
            f->OwnWidth = li >= 0 && li < doc.Layers.Count() ? doc.Layers.Items[li].Width
                                                             : doc.DefaultWidth;
        }
        eachGroupBranch([&](TGBranch& g) {
            g.UseLayerWidth = f->UseLayerWidth;
            g.OwnWidth = f->OwnWidth;
        });
        changed = true;
        break;
    case 7:
        if (!f)
            break;
        // The default-style item is a toggle. The style is resolved again after the flag has
        // changed, and the group then gets the resolved pen and brush, not just the flag.
        if (c == DefaultStyleName) {
            f->UseLayerStyle = !f->UseLayerStyle;
            ResolveLineTypeStyle(*f);
            for (TGCustomFigure* g : groupFigures(doc, false)) {
                g->UseLayerStyle = f->UseLayerStyle;
                g->LineType = f->LineType;
                g->PenBlock = f->PenBlock;
                g->BrushBlock = f->BrushBlock;
            }
            SchemeEditor().SetToolMode(stSelect);
            changed = true;
        } else if (c == QStringLiteral("Изменить") && PropertyDialogs().EditStyle &&
                   PropertyDialogs().EditStyle(*f)) {
            // An edited style brings its own width, so the layer's width is switched off. The
            // style is also saved under the current scheme kind, for this figure and for each
            // figure of the group.
            f->UseLayerWidth = 0;
            f->SaveStyleToView(doc.SchemeKind);
            for (TGCustomFigure* g : groupFigures(doc, false)) {
                g->UseLayerStyle = f->UseLayerStyle;
                g->LineType = f->LineType;
                g->PenBlock = f->PenBlock;
                g->BrushBlock = f->BrushBlock;
                g->OwnWidth = f->OwnWidth;
                g->UseLayerWidth = 0;
                g->SaveStyleToView(doc.SchemeKind);
            }
            SchemeModified.SetForSaving();
            changed = true;
        }
        break;
    case 8:
        if (!b)
            break;
        b->FlowMark.MarkVisible = !b->FlowMark.MarkVisible;
        changed = true;
        // The one case where the caller decides whether the group follows.
        if (group)
            eachGroupBranch([&](TGBranch& g) { g.FlowMark.MarkVisible = b->FlowMark.MarkVisible; });
        break;
    case 9:
        if (!b)
            break;
        if (c == show) {
            b->PlaMark.MarkVisible = !b->PlaMark.MarkVisible;
            changed = true;
        } else if (const int i = int(AccidentKindNames.indexOf(c)); i >= 0) {
            b->Symbols[i + 1].Used = !b->Symbols[i + 1].Used;
            int kind = 0;
            // The mark carries a single kind: the lowest one in use. With Symbols[3] and
            // Symbols[5] set, the loop stops at k = 2 and the flag is 2. With none set the flag is
            // 0, the same as for the first kind.
            for (int k = 0; k < 5; ++k)
                if (b->Symbols[k + 1].Used) {
                    kind = k;
                    break;
                }
            b->PlaMark.Flag = uint8_t(kind);
            doc.CopyMarksToGroup(doc.Selected);
            changed = true;
        } else if (c == QStringLiteral("Цвет,стиль")) {
            AColor color = b->PlaMark.Color;
            if (PropertyDialogs().AskColor && PropertyDialogs().AskColor(color))
                b->PlaMark.Color = color;
            doc.CopyMarksToGroup(doc.Selected);
            changed = true;
        }
        // The mark is assigned as a whole, so visibility, kind and colour reach the group
        // together.
        eachGroupBranch([&](TGBranch& g) { g.PlaMark = b->PlaMark; });
        break;
    case 13:
        if (f && PropertyDialogs().AskFigureAngle && PropertyDialogs().AskFigureAngle(*f))
            SchemeModified.SetForSaving();
        changed = true;
        break;
    case 16:
    case 19: {
        if (!f || (f->TypeId != idPicture && f->TypeId != idSign))
            break;
        // References let the code below treat both classes alike. The type check above is what
        // makes the casts valid, since anything that is not a picture is taken for a sign.
        uint8_t& hidden = f->TypeId == idPicture ? static_cast<TGPicture*>(f)->HideCaption
                                                 : static_cast<TGUO*>(f)->HideCaption;
        int32_t& place = f->TypeId == idPicture ? static_cast<TGPicture*>(f)->CaptionPlace
                                                : static_cast<TGUO*>(f)->CaptionPlace;
        if (c == show)
            hidden = !hidden;
        else if (const int i = int(LabelSideNames.indexOf(c)); i >= 0)
            place = i;
        changed = true;
        break;
    }
    case 23:
        if (!b)
            break;
        if (c == show)
            b->ArrowMark.MarkVisible = !b->ArrowMark.MarkVisible;
        else if (c == QStringLiteral("Свежая") || c == QStringLiteral("Исходящая")) {
            // The item's check toggles; a checked item gives its colour.
            if (!item.Checked)
                b->ArrowMark.Color = c == QStringLiteral("Свежая") ? 0x0000FF : 0xFF0000;
        } else if (c == DefaultStyleName)
            b->ArrowFollowsBranch = !b->ArrowFollowsBranch;
        else if (c == QStringLiteral("Угол") && PropertyDialogs().AskBranchAngle &&
                 PropertyDialogs().AskBranchAngle(*b))
            SchemeModified.SetForSaving();
        changed = true;
        // The arrow style goes to the group through the document, with the colour and visibility
        // just chosen.
        if (!doc.Group.isEmpty())
            doc.SetGroupBranchStyle(b->ArrowFollowsBranch, b->ArrowMark);
        break;
    case 27:
    case 30: {
        if (!f || (f->TypeId != idPicture && f->TypeId != idSign))
            break;
        uint8_t& own = f->TypeId == idPicture ? static_cast<TGPicture*>(f)->UseOwnSize
                                              : static_cast<TGUO*>(f)->UseOwnSize;
        int32_t& size = f->TypeId == idPicture ? static_cast<TGPicture*>(f)->OwnSize
                                               : static_cast<TGUO*>(f)->OwnSize;
        own = !own;
        // Turning the own size off stores the common size in the figure; turning it on starts from
        // whatever size the figure holds.
        if (!own)
            size = doc.SignSize;
        changed = true;
        break;
    }
    case 28:
        if (f && f->TypeId == idPicture && SignKindNames.indexOf(c) >= 0) {
            static_cast<TGPicture*>(f)->DeviceKind = int32_t(SignKindNames.indexOf(c));
            changed = true;
        }
        break;
    case 31:
        if (f && f->TypeId == idSign && SignKindShortNames.indexOf(c) >= 0) {
            static_cast<TGUO*>(f)->SignKind = int32_t(SignKindShortNames.indexOf(c));
            changed = true;
        }
        break;
    case 32:
        if (!b)
            break;
        b->DataBox.Visible = !b->DataBox.Visible;
        changed = true;
        eachGroupBranch([&](TGBranch& g) { g.DataBox.Visible = b->DataBox.Visible; });
        break;
    case 34:
        if (!f)
            break;
        // The view is found by its name, as shown in the menu.
        for (int i = 0; i < kSchemeViewCount; ++i)
            if (SchemeKindName(i) == c)
                f->ViewVisible[i] = !f->ViewVisible[i];
        // All view flags are copied, not just the one toggled, so the group also takes over the
        // selected figure's visibility in the other views.
        for (TGCustomFigure* g : groupFigures(doc, false))
            std::copy(std::begin(f->ViewVisible), std::end(f->ViewVisible), g->ViewVisible);
        changed = true;
        break;
    case 35:
        // The tag is checked against the present number of layers before it is stored as an index.
        if (!f || item.Tag < 0 || item.Tag >= doc.Layers.Count())
            break;
        f->LayerIndex = item.Tag;
        ApplyLineTypeStyle(*f);
        for (TGCustomFigure* g : groupFigures(doc, false))
            g->LayerIndex = item.Tag;
        changed = true;
        break;
    case 44:
        // The comma keeps both assignments under the one condition: without a branch nothing is
        // stored and no redraw follows.
        if (b)
            b->WorkingTypeIndex = item.Tag, changed = true;
        break;
    case 45:
        if (b)
            b->SeamIndex = item.Tag, changed = true;
        break;
    default:
        break;
    }
    if (!changed)
        return;
    // The file keeps every choice of the popup; what only shows or files
    // the figures leaves the results current.
    if (menuTargetBytes(doc) != before)
        SchemeModified.SetForSaving();
    redrawAndRefresh();
}

// ---- data grid -------------------------------------------------------------------

void CommitDataGridCell(TGCollFigure& doc, int dataRow, const QString& value) {
    TAStringGrid& data = NetworkTables().TablData;
    // Works on whichever branch is selected at the moment of the call, which is why the loop below
    // selects each branch of the group in turn.
    auto copyToTable = [&]() {
        const TGBranch* b = doc.BranchAt(doc.Selected);
        const int row = b ? BranchRowOfNumber(data, b->Number) : -1;
        // dataRow is a column number of TablData, so it is checked against the column count. A
        // branch without a row is skipped.
        if (row < 0 || dataRow < 0 || dataRow >= data.ColCount())
            return;
        // A changed name takes its own path, because the name is also kept outside this cell, on
        // the figure and in the stored routes.
        if (dataRow == dcName && data.Cells(dcName, row) != value) {
            SetBranchNameEverywhere(&doc, b->Number, value);
            SchemeModified.SetForSaving();
        } else
            data.SetCells(dataRow, row, value);
        if (hooks().DataChanged)
            hooks().DataChanged();
    };
    copyToTable();
    // Number, start node, end node and type (columns 0 to 3) belong to one branch and are not
    // copied to the group.
    if (!doc.BranchAt(doc.Selected) || doc.Group.isEmpty() || dataRow <= 3)
        return;
    const int selected = doc.Selected;
    // The list is collected before the selection starts to move, so the loop does not depend on
    // what selecting a figure does to the group.
    for (TGCustomFigure* g : groupFigures(doc, true)) {
        doc.Select(doc.IndexOfFigure(g));
        if (hooks().RefreshPropertyGrid)
            hooks().RefreshPropertyGrid();
        copyToTable();
        // Written after the refresh, which filled the grid while the table still held the old
        // value.
        setDataGridCell(1, dataRow, value);
    }
    // The user's own selection is restored, and the grid is filled once more to match it.
    doc.Select(selected);
    if (hooks().RefreshPropertyGrid)
        hooks().RefreshPropertyGrid();
}

// ---- commands ---------------------------------------------------------------------

bool ReverseSelectedBranch(TGCollFigure& doc) {
    TGBranch* b = doc.BranchAt(doc.Selected);
    if (!b)
        return false;
    // The figure swaps its nodes and ends; a polyline reverses every vertex.
    b->SetDirection(b->Direction == 1 ? 0 : 1);
    SchemeModified = true;
    TAStringGrid& data = NetworkTables().TablData;
    // Looked up after the figure has turned. Reversing does not change the branch's number, and
    // the row then takes both nodes from the figure.
    const int row = BranchRowOfNumber(data, b->Number);
    if (row >= 0) {
        // The sign is turned in the text, so the digits and the separator stay as written: "12,5"
        // becomes "-12,5" and back again, and an empty cell stays empty.
        QString incline = data.Cells(22, row).trimmed();
        if (incline.startsWith(QLatin1Char('-')))
            incline.remove(0, 1);
        else if (!incline.isEmpty())
            incline.prepend(QLatin1Char('-'));
        // An angle the run worked out stays the run's, turned with the branch.
        double worked = 0;
        // The mark and its number have to be read before the cell is written, because a different
        // text in the cell drops the mark.
        const bool workedOut =
            WorkedOutCell(data, dcInclination, row) && data.CellNumber(dcInclination, row, worked);
        data.SetCells(dcStartNode, row, QString::number(b->StartNode));
        data.SetCells(dcEndNode, row, QString::number(b->EndNode));
        data.SetCells(22, row, incline);
        if (workedOut)
            SetWorkedOutCell(data, dcInclination, row, incline, -worked);
    }
    if (hooks().RefreshPropertyGrid)
        hooks().RefreshPropertyGrid();
    return true;
}

// Gives a short name for a figure in messages: its kind, then a number where it has one, then its
// text in quotes.
QString FigureDescription(const TGCustomFigure& f) {
    // Line breaks and repeated blanks become single blanks, and a text that holds nothing else
    // adds no quotes at all.
    auto quoted = [](const QString& text) {
        const QString t = text.simplified();
        return t.isEmpty() ? QString() : QStringLiteral(" \"") + t + QLatin1Char('"');
    };
    switch (f.TypeId) {
    case idBranchLine:
    case idBranchPolyline: {
        const auto& b = static_cast<const TGBranch&>(f);
        return QStringLiteral("Ветвь ") + QString::number(b.Number) + quoted(b.Name);
    }
    case idText:
        // The text is cut to 60 characters before the blanks are reduced, so the result may be
        // shorter than that.
        return QStringLiteral("Текст") + quoted(static_cast<const TGText&>(f).Text.left(60));
    case idPicture:
        return QStringLiteral("Картинка") +
               quoted(static_cast<const TGPicture&>(f).PictureName + QLatin1Char(' ') + f.Caption);
    case idSign:
        return QStringLiteral("Условное обозначение") + quoted(f.Caption);
    case idVStolb:
        // The panel number is shown without its sign.
        return QStringLiteral("Выемочный столб ") +
               QString::number(std::abs(static_cast<const TGVStolb&>(f).PanelNumber)) +
               quoted(f.Caption);
    default: {
        // The shapes by the names their property grid shows.
        const QString shape = shapeName(f.TypeId);
        return shape.isEmpty() ? QStringLiteral("Объект") : shape;
    }
    }
}

namespace {
// The drawn length of a straight branch.
double drawnLength(const TGBranch& b) {
    // The coordinates are turned into double before the subtraction, so distant points cannot
    // overflow an integer difference.
    return std::hypot(double(b.SecondPoint.X) - b.FirstPoint.X,
                      double(b.SecondPoint.Y) - b.FirstPoint.Y);
}

// Splits a length-proportional cell between two rows: the share goes to the
// new row, the rest stays, so the two still add up to the value before.
// The text keeps the decimal separator it was written with; an empty or
// non-numeric cell is copied as it is.
void splitCell(TAStringGrid& data, int col, int oldRow, int newRow, double share) {
    const QString text = data.Cells(col, oldRow).trimmed();
    double value = 0;
    // The caller has already copied the cell to the new row, so returning here leaves both rows
    // with the same text.
    if (text.isEmpty() || !TryTextToFloat(text, value))
        return;
    const bool comma = text.contains(QLatin1Char(','));
    auto format = [comma](double v) {
        QString t = QString::number(v, 'g', 10);
        if (comma)
            t.replace(QLatin1Char('.'), QLatin1Char(','));
        return t;
    };
    // The remainder is taken from the part as written, not from value * (1 - share), so the
    // rounding to ten digits is not lost. For 10 and a share of one third, the new row gets
    // 3.333333333 and the old one 6.666666667, which add up to 10.
    const QString part = format(value * share);
    double written = 0;
    TryTextToFloat(part, written);
    data.SetCells(col, newRow, part);
    data.SetCells(col, oldRow, format(value - written));
}

// The mine coordinates of the node a cut made, in the node table and on the
// figure: those of the airway's ends in proportion to the cut (share is the
// part of the airway from its start to the node), from the marks both ends
// have in the node table, their one home. A mark either end lacks is not
// made up: the cut's node has none (as for the run, a height of 0 is none).
void placeCutNode(TGCollFigure& doc, int32_t start, int32_t node, int32_t end, double share) {
    const int index = doc.Nodes.IndexOf(node);
    // Nothing is done for a node that is not in the drawing, has no positive number, or is one of
    // the airway's own ends, whose marks must not be overwritten.
    if (index < 0 || node <= 0 || node == start || node == end)
        return;
    TAStringGrid& g = NetworkTables().TablDavl;
    auto rowOf = [&g](int32_t number) { return FindGridRowByInt(g, ncNumber, number); };
    // The row is created before any row number is looked up, since adding a row could make earlier
    // numbers out of date.
    EnsureNodeRow(node);
    const int row = rowOf(node);
    const int a = rowOf(start), e = rowOf(end);
    TGCustomNode& n = doc.Nodes.Items[index];
    // Pairs each table column with the figure's field, so that both are written from the same
    // value in one loop.
    struct {
        int Col;
        double* Real;
    } coords[] = {{ncX, &n.RealX}, {ncY, &n.RealY}, {ncZ, &n.RealZ}, {ncZ0, &n.RealW}};
    for (const auto& c : coords) {
        const QString ta = a >= 0 ? g.Cells(c.Col, a).trimmed() : QString();
        const QString te = e >= 0 ? g.Cells(c.Col, e).trimmed() : QString();
        double va = 0, ve = 0;
        const bool given = TryTextToFloat(ta, va) && TryTextToFloat(te, ve) &&
                           (c.Col != ncZ || (va != 0 && ve != 0));
        if (!given) {
            *c.Real = 0;
            // The cell is cleared explicitly, because the node's number may already have had a row
            // with old marks in it.
            g.SetCells(c.Col, row, QString());
            continue;
        }
        // Linear interpolation, rounded to two decimals. With marks 10 and 20 and a share of one
        // third the node gets 13.33; with -100 and -200 and a share of 0.25 it gets -125.
        const double v = std::round((va + share * (ve - va)) * 100) / 100;
        *c.Real = v;
        QString text = QString::number(v, 'g', 12);
        // One comma at either end is enough for the new mark to be written with a comma.
        if (ta.contains(QLatin1Char(',')) || te.contains(QLatin1Char(',')))
            text.replace(QLatin1Char('.'), QLatin1Char(','));
        g.SetCells(c.Col, row, text);
    }
}
} // namespace

// Decides what the new piece of a cut branch inherits. A column left out, such as the type, the
// required flow, the regulators, the gas flow or the people, is emptied on the new piece, so a new
// table column needs a decision here.
bool IsAirwayColumn(int column) {
    switch (column) {
    case dcResistance:
    case dcLength:
    case dcSection:
    case dcAeroCoef:
    case dcName:
    case dcHeight:
    case dcInclination:
    case dcLaminar:
    case dcCoalTemperature:
    case dcLumpDiameter:
    case dcCoalLoss:
    case dcSeam:
    case dcWorkingKind:
    // One airway carries one flow: both pieces show it until the next run.
    case dcFlowNormal:
    case dcFlowEmergency:
    case dcVelocity:
    case dcGasPercent:
        return true;
    default:
        return false;
    }
}

// Cuts a straight branch: a polyline or any other figure gives null. The document makes the new
// figure, which runs from the old start to the cut, while the old one keeps its number and the
// rest. The table rows, the new node's marks and the stored routes are then brought into line with
// it.
TGBranchLine* CutSelectedBranch(TGCollFigure& doc, int layer) {
    TGCustomFigure* f = doc.GetSelected();
    if (!f || f->TypeId != idBranchLine)
        return nullptr;
    auto* old = static_cast<TGBranchLine*>(f);
    // Compared after the cut, to tell whether a node was added for it.
    const int nodesBefore = doc.Nodes.Count();
    TGBranchLine* fresh = doc.CutBranch(old, layer);
    if (!fresh)
        return nullptr;
    TAStringGrid& data = NetworkTables().TablData;
    // A branch out of the calculation has a number of 0 or less; its row is not looked for, and
    // the table steps are skipped.
    const int from = old->Number > 0 ? BranchRowOfNumber(data, old->Number) : -1;
    if (from >= 0) {
        // The old row follows its figure, which now starts at the cut.
        data.SetCells(dcStartNode, from, QString::number(old->StartNode));
        data.SetCells(dcEndNode, from, QString::number(old->EndNode));
    }
    const double piece = drawnLength(*fresh), rest = drawnLength(*old);
    // The new piece's part of the drawn length. Pieces of 30 and 90 give 0.25, so a length of 200
    // becomes 50 and 150. Two pieces without length share equally, which avoids a division by
    // zero.
    const double share = piece + rest > 0 ? piece / (piece + rest) : 0.5;
    if (from >= 0 && fresh->Number > 0) {
        // The lookup gives a negative row when the new branch has none; there is then nothing to
        // share, and the old row keeps its full length and resistance.
        const int to = BranchRowOfNumber(data, fresh->Number);
        if (to >= 0) {
            // The new piece is an ordinary airway of the same working: what
            // describes the working is copied; what belongs to the branch as
            // a whole stays with the piece that keeps its number, so the cut
            // neither doubles a fan, a regulator or a draught nor moves any
            // flow. Of the results, the flow that both pieces carry is shown
            // on both; the others wait for the next calculation.
            for (int c = dcType; c < data.ColCount(); ++c)
                data.SetCells(c, to, IsAirwayColumn(c) ? data.Cells(c, from) : QString());
            // An angle the run worked out is the run's on the piece too.
            if (double angle = 0; WorkedOutCell(data, dcInclination, from) &&
                                  data.CellNumber(dcInclination, from, angle))
                data.SetCellNumber(dcInclination, to, angle);
            // The airway is cut, not doubled: its length and the resistances
            // that grow with it are shared by the drawn lengths of the
            // pieces, so the network's resistance stays as it was.
            for (int c : {int(dcResistance), int(dcLength), int(dcLaminar)})
                splitCell(data, c, from, to, share);
            // A fan's or a fixed flow's branch may have no resistance, which
            // its piece, an airway, must have: the one it was solved with.
            double draught = 0;
            // Read from the old row, because the copy above has emptied this column on the new
            // one.
            TryTextToFloat(data.Cells(dcNaturalDraught, from), draught);
            if (data.Cells(dcResistance, to).trimmed().isEmpty() &&
                data.Cells(dcLaminar, to).trimmed().isEmpty() &&
                !TypeNeedsResistance(BranchTypeCodeOfRow(data, from), draught))
                data.SetCells(dcResistance, to, QStringLiteral("0"));
        }
    }
    // Marks are interpolated only for a node that the cut has added; a node that was there before
    // keeps its own.
    if (doc.Nodes.Count() > nodesBefore)
        placeCutNode(doc, fresh->StartNode, old->StartNode, old->EndNode, share);
    // A stored route through the branch passes both pieces: it keeps its
    // length and time, which the pieces share.
    NetworkTables().CutBranchInStoredRoutes(old->Number, fresh->Number, fresh->StartNode,
                                            old->EndNode);
    // Told after the rows and the routes are complete, so that a listener reads the finished
    // state.
    if (hooks().DataChanged)
        hooks().DataChanged();
    doc.RecountNodeUse();
    SchemeModified = true;
    return fresh;
}

bool CentreViewOnFigure(TGCollFigure& doc, int index, bool showAll) {
    const TGCustomFigure* f = doc.GetFigure(index);
    // Written as a negation so that a scale that is not a number is refused along with 0 and
    // negative ones; the scale is a divisor below.
    if (!f || !(doc.Scale > 0))
        return false;
    const TGRect& box = f->Bounds;
    // Half of the window in scheme units: a viewport 800 wide at scale 2 covers 400 units, so the
    // half is 200.
    const int32_t halfW = RoundEven(doc.ViewportWidth / 2.0 / doc.Scale);
    const int32_t halfH = RoundEven(doc.ViewportHeight / 2.0 / doc.Scale);
    // The upper edge is the larger value here, since the scheme's Y grows upwards.
    doc.SetViewRect({box.Right - halfW, box.Top + halfH, box.Right + halfW, box.Top - halfH},
                    showAll);
    return true;
}

// Finding the branch also selects it. SelectBranchByNumber answers 0 on success, and the result
// here tells whether the branch was found, not whether the view could be moved.
bool CenterViewOnBranch(TGCollFigure& doc, int32_t number, bool showAll) {
    if (SelectBranchByNumber(number) != 0 || !doc.GetSelected())
        return false;
    CentreViewOnFigure(doc, doc.Selected, showAll);
    return true;
}

// Returns the message to show. An empty string means either that the branch was found or that
// nothing was typed, so a cancelled question passes without a complaint.
QString FindBranchByText(TGCollFigure& doc, const QString& answer, bool showAll) {
    const QString t = answer.trimmed();
    if (t.isEmpty())
        return QString();
    int n = 0;
    if (!TryTextToInt(t, n))
        return QStringLiteral("Номер задан неверно");
    if (!CenterViewOnBranch(doc, n, showAll))
        return QStringLiteral("Ветвь c номером ") + t + QStringLiteral(" не найдена");
    return QString();
}

// Works like FindBranchByText, but the document centres on the node itself and no branch is
// selected.
QString FindNodeByText(TGCollFigure& doc, const QString& answer, bool showAll) {
    const QString t = answer.trimmed();
    if (t.isEmpty())
        return QString();
    int n = 0;
    if (!TryTextToInt(t, n))
        return QStringLiteral("Номер задан неверно");
    if (!doc.CenterOnNode(n, showAll))
        return QStringLiteral("Узел c номером ") + t + QStringLiteral(" не найден");
    return QString();
}

// Joins the folder and the figure's image name into a path. The result is empty when no figure is
// selected or it names no image; whether the file exists is not checked here.
QString FigurePhotoPath(const TGCollFigure& doc, const QString& photoFolder) {
    const TGCustomFigure* f = doc.GetSelected();
    if (!f || f->ImageName.trimmed().isEmpty())
        return QString();
    QString folder = photoFolder;
    // Separators are unified before the ending is trimmed, so a folder ending in either kind, or
    // in several, yields exactly one slash before the name: "photo\\" and "a.jpg" give
    // "photo/a.jpg".
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder + QLatin1Char('/') + f->ImageName.trimmed();
}
