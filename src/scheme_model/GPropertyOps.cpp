// Properties of figures set from the texts of the property grid, branch and
// node renumbering, the resets of the branch menu and the markers of
// emergency-plan positions.

#include "AUtils.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "GColorNames.h"
#include "GShapes.h"
#include "GSign.h"
#include "GTextPicture.h"

#include <numbers>

namespace {
const char* const kNotFound = "Объект не найден";
const char* const kInvalidValue = "Недопустимое значение";
const char* const kUserCancelled = "Пользователь отменил операцию !!!";

// Both ends are tested on their own, so a branch that starts and ends at the same node has both
// changed. The node table is not touched here: callers renumber there first and come here only
// when that succeeded.
void RenameBranchEnds(TGCollFigure& doc, int32_t oldNumber, int32_t newNumber) {
    for (int i = 0; i < doc.Count(); ++i)
        if (TGBranch* b = doc.BranchAt(i)) {
            if (b->StartNode == oldNumber)
                b->StartNode = newNumber;
            if (b->EndNode == oldNumber)
                b->EndNode = newNumber;
        }
}
} // namespace

QString BranchNumberInUseText() {
    return QStringLiteral("Значение ветви уже используется");
}

// The break is LF followed by CR, in that order, so code that splits or compares the message must
// expect it so. Changing 5 to 7 names [5] and [7] in the second line and [7] again in the third.
QString NodeNumberInUseText(int32_t oldNumber, int32_t newNumber) {
    const QString breakLine = QString(QChar(10)) + QChar(13);
    return QStringLiteral("Ошибка !!!") + breakLine +
           QStringLiteral("Нельзя изменить узел [%1] на [%2]").arg(oldNumber).arg(newNumber) +
           breakLine + QStringLiteral("Значение узла [%1] уже используется!").arg(newNumber);
}

// The code picks the property, and the text is read both as text and as a number, with 0 as the
// fallback. False comes with a message. A code that is unknown, or that does not suit the type of
// the figure, changes nothing and still returns true.
bool TGCollFigure::SetFigureProperty(TGCustomFigure* f, int code, const QString& text,
                                     QString& message) {
    message.clear();
    // A null figure is let through while a node is selected, because code 37 works on that node.
    // Every case below must therefore test its pointer before using it.
    if (!f && SelectedNode == -1) {
        message = QString::fromUtf8(kNotFound);
        return false;
    }
    try {
        const int32_t n = TextToIntDef(text, 0);
        // Each of these pointers is null unless the type matches, which is what makes the
        // static_cast valid and lets the cases test the pointer instead of the type.
        TGBranch* b = f && f->IsBranch() ? static_cast<TGBranch*>(f) : nullptr;
        auto* picture = f && f->TypeId == idPicture ? static_cast<TGPicture*>(f) : nullptr;
        auto* sign = f && f->TypeId == idSign ? static_cast<TGUO*>(f) : nullptr;
        switch (code) {
        case 2:
            if (b) {
                b->Name = text;
                if (OnBranchRenamed)
                    OnBranchRenamed(b->Number, text);
            }
            break;
        case 3:
            if (b)
                return SetBranchNumber(b, n, message);
            break;
        case 4:
        case 5:
            // The node itself is renumbered, so other branches meeting there follow. The end is
            // passed by value, which matters because the renaming overwrites this very field on
            // the way.
            if (b)
                return RenumberNodeEverywhere(code == 4 ? b->StartNode : b->EndNode, n, message);
            break;
        case 6:
            if (f)
                f->OwnWidth = n;
            break;
        case 7:
            if (f) {
                // The colour goes through a local copy, so text that is refused leaves the figure
                // as it was.
                AColor c = f->LocalBrushColor();
                if (!TextToColor(text, c)) {
                    message = QString::fromUtf8(kInvalidValue);
                    return false;
                }
                f->SetLocalBrushColor(c);
            }
            break;
        case 8:
            // Blank text is kept apart from a typed zero: "" or spaces store -1, while "0" stores
            // 0.
            if (b)
                b->FlowMark.Value = text.trimmed().isEmpty() ? -1 : n;
            break;
        case 9:
            if (b) {
                // The value has to be stored before the call below, which looks for mates by
                // comparing this same field. With 3 typed, the branch takes flag, symbols and
                // colour from the first other branch whose value is 3, or DefaultColor if there is
                // none.
                b->PlaMark.Value = n;
                b->PlaPosition = n;
                b->PlaMark.Color = CopyFromPositionMate(IndexOfFigure(b), DefaultColor);
            }
            break;
        case 11:
            if (b)
                b->Mark4.Value = n;
            break;
        case 13:
            if (f && f->TypeId == idText)
                static_cast<TGText*>(f)->Text = text;
            break;
        case 15:
            if (picture) {
                // An index outside the library is still stored, but the picture then keeps its
                // former name.
                picture->LibraryIndex = n;
                // The name is what the file keeps: it follows the chosen
                // picture, or the choice would be lost on the next read.
                if (n >= 0 && n < Pictures.Count())
                    picture->PictureName = Pictures.Images[n].Name;
            }
            break;
        case 16:
            if (picture)
                picture->Caption = text;
            break;
        case 17:
            if (sign) {
                sign->LibraryIndex = n;
                // The sign is drawn and saved by its name: lay the chosen one
                // out in its place, or the drawing would bring the old back.
                if (n >= 0 && n < Signs.Count()) {
                    // The own size counts only when it is switched on and positive; otherwise the
                    // document's SignSize is used.
                    const double size =
                        sign->UseOwnSize && sign->OwnSize > 0 ? sign->OwnSize : SignSize;
                    TGCustomUO laid;
                    // The sign keeps its angle in degrees, and the layout is given radians: 90
                    // becomes about 1.571.
                    Signs.LayoutSign(n, size, sign->Angle * std::numbers::pi / 180.0, LabelScale,
                                     laid);
                    // Passing the sign's own FirstPoint keeps the new drawing where the old one
                    // stood.
                    sign->SetSign(laid, sign->FirstPoint, size);
                }
            }
            break;
        case 18:
            if (sign)
                sign->Angle = n;
            break;
        case 19:
            if (sign)
                sign->Caption = text;
            break;
        case 24:
            if (picture && n >= 0)
                picture->Number = n;
            break;
        case 25:
            if (picture)
                picture->PictureAngle = n;
            break;
        case 27:
        case 30:
            // A size is kept in the file as a coordinate is.
            if (n > TSchemeFileBounds::kMaxCoordinate) {
                // Only the upper limit is reported as an error, and the test comes before any look
                // at the figure's type.
                message = QStringLiteral("Размер должен быть не больше %1")
                              .arg(TSchemeFileBounds::kMaxCoordinate);
                return false;
            }
            // The comma keeps both assignments under the one condition, so a size is never stored
            // without its switch. A negative number changes nothing and still returns true.
            if (picture && code == 27 && n >= 0)
                picture->OwnSize = n, picture->UseOwnSize = 1;
            if (sign && code == 30 && n >= 0)
                sign->OwnSize = n, sign->UseOwnSize = 1;
            break;
        case 29:
            if (sign)
                sign->Number = n;
            break;
        case 36:
            if (f)
                f->ObjectNumber = n;
            break;
        case 37:
            // This is the one case that needs no figure: it takes the node from the selection.
            if (Nodes.IsValid(SelectedNode))
                return RenumberNodeEverywhere(Nodes.Items[SelectedNode].Number, n, message);
            break;
        case 50:
            if (f)
                f->Caption = text;
            break;
        case 51:
            if (f && f->TypeId == idVStolb)
                static_cast<TGVStolb*>(f)->PanelNumber = n;
            break;
        default:
            break;
        }
        return true;
    } catch (...) {
        message = QString::fromUtf8(kInvalidValue);
        return false;
    }
}

bool TGCollFigure::SetSelectedProperty(int code, const QString& text, QString& message) {
    return SetFigureProperty(GetSelected(), code, text, message);
}

bool TGCollFigure::SetBranchNumber(TGBranch* branch, int32_t number, QString& message) {
    message.clear();
    try {
        if (!branch)
            return true;
        // This must come before the search for duplicates, which would find the branch's own
        // number and refuse it.
        if (branch->Number == number)
            return true;
        if (IndexOfBranchNumber(number) >= 0) {
            message = BranchNumberInUseText();
            return false;
        }
        // The old number is saved because the callback needs both, and it runs when the branch
        // already carries the new one.
        const int32_t old = branch->Number;
        branch->Number = number;
        if (OnBranchRenumbered)
            OnBranchRenumbered(old, number);
        NotifyBranchChanged(number);
        return true;
    } catch (...) {
        message = QString::fromUtf8(kInvalidValue);
        return false;
    }
}

// The node table decides first: -1 means cancelled and 0 means the number is taken. Both return
// before any branch end is changed, so table and branches stay in step.
bool TGCollFigure::RenumberNodeEverywhere(int32_t oldNumber, int32_t newNumber, QString& message) {
    message.clear();
    try {
        const int r = Nodes.RenumberNode(oldNumber, newNumber);
        if (r == -1) {
            message = QString::fromUtf8(kUserCancelled);
            return false;
        }
        if (r == 0) {
            message = NodeNumberInUseText(oldNumber, newNumber);
            return false;
        }
        // Setting the same number again skips this callback, but the refresh and the notification
        // below still run.
        if (oldNumber != newNumber && OnNodeRenumbered)
            OnNodeRenumbered(oldNumber, newNumber);
        RenameBranchEnds(*this, oldNumber, newNumber);
        if (OnRefreshProperties)
            OnRefreshProperties();
        // Zero and the negative numbers, such as those ResetSelectedBranchNodes hands out, are not
        // announced.
        if (newNumber > 0)
            NotifyNodeChanged(newNumber);
        return true;
    } catch (...) {
        message = QString::fromUtf8(kInvalidValue);
        return false;
    }
}

// Gives the nodes at both ends of the selected branch fresh negative numbers. If the counter
// stands at -5 and -5 is taken, the start node becomes -6 and the counter moves on to -7 for the
// end node.
void TGCollFigure::ResetSelectedBranchNodes() {
    TGBranch* b = BranchAt(Selected);
    if (!b)
        return;
    for (int end = 0; end < 2; ++end) {
        // The end is read anew on each pass, since the first pass may have changed it. A branch
        // from 3 to 3 becomes -6 to -6, and the second pass must then look for -6, not 3.
        const int32_t old = end == 0 ? b->StartNode : b->EndNode;
        // The counter runs behind numbers that new nodes took meanwhile: a
        // number in use would refuse the renumbering, so it is passed over.
        while (Nodes.IndexOf(Nodes.NextNegative) >= 0)
            --Nodes.NextNegative;
        const int32_t fresh = Nodes.NextNegative;
        // A refused renumbering leaves this end alone and does not use up the number; the other
        // end is still tried.
        if (Nodes.RenumberNode(old, fresh) != 1)
            continue;
        if (OnNodeRenumbered)
            OnNodeRenumbered(old, fresh);
        RenameBranchEnds(*this, old, fresh);
        --Nodes.NextNegative;
    }
}

void TGCollFigure::ResetSelectedStyle() {
    TGBranch* b = BranchAt(Selected);
    if (!b)
        return;
    b->OwnNameLabel = 0;
    b->OwnNumberLabel = 0;
    b->UseLayerWidth = 1;
    b->UseLayerStyle = 1;
    ResolveFigureStyle(*b, LoadedVersion());
    // The flow label and the arrow go back to their places along the branch.
    b->FlowMark.OwnPosition = 0;
    b->ArrowMark.OwnPosition = 0;
    // The label offsets belong to the nodes, so the labels also move for other branches that share
    // them.
    for (int32_t number : {b->StartNode, b->EndNode}) {
        const int i = Nodes.IndexOf(number);
        if (i >= 0)
            Nodes.Items[i].LabelDX = 2, Nodes.Items[i].LabelDY = -2;
    }
    b->DataBox.Placed = 0;
    // The angle follows the last stretch of the branch: from the last vertex of a polyline,
    // otherwise from the start node, to the end node.
    TGPoint from = Nodes.GetNodePosition(b->StartNode);
    if (b->TypeId == idBranchPolyline) {
        const auto* p = static_cast<const TGBranchPolyline*>(b);
        if (!p->Vertices.isEmpty())
            from = p->Vertices.last();
    }
    b->Angle = DirectionAngle(from, Nodes.GetNodePosition(b->EndNode));
    // The trigonometry is recomputed once the new angle is in place, and the flow mark then takes
    // the same angle.
    b->ComputeTrig();
    b->FlowMark.MarkAngle = b->Angle;
    b->LabelAngle = -1.0;
    b->LineType = 0;
}

// Pushes flag, colour and symbols from one branch to all others with the same position value.
// CopyFromPositionMate works the other way, pulling them into one branch.
void TGCollFigure::CopyMarksToGroup(int index) {
    const TGBranch* src = BranchAt(index);
    // A branch without a position (-1) has no mates.
    if (!src || src->PlaMark.Value < 0)
        return;
    for (int i = 0; i < Count(); ++i) {
        TGBranch* b = BranchAt(i);
        if (!b || i == index || b->PlaMark.Value != src->PlaMark.Value)
            continue;
        b->PlaMark.Flag = src->PlaMark.Flag;
        b->PlaMark.Color = src->PlaMark.Color;
        // The symbols are counted from 1 to 6; element 0 is not copied.
        for (int s = 1; s <= 6; ++s)
            b->Symbols[s] = src->Symbols[s];
    }
}

// Flag and symbols are written into the branch at once, but the colour is only returned, and the
// caller has to store it. The first mate in figure order wins. Without a mate or a position the
// branch stays unchanged and the default comes back.
AColor TGCollFigure::CopyFromPositionMate(int index, AColor defaultColor) {
    TGBranch* b = BranchAt(index);
    if (!b || b->PlaMark.Value < 0)
        return defaultColor;
    for (int i = 0; i < Count(); ++i) {
        const TGBranch* mate = BranchAt(i);
        if (!mate || i == index || mate->PlaMark.Value != b->PlaMark.Value)
            continue;
        b->PlaMark.Flag = mate->PlaMark.Flag;
        for (int s = 1; s <= 6; ++s)
            b->Symbols[s] = mate->Symbols[s];
        // The branch that joins a position hides its own mark; the mate's visibility is not
        // touched.
        b->PlaMark.MarkVisible = 0;
        return mate->PlaMark.Color;
    }
    return defaultColor;
}
