/*
 * Offers fixed lines in a modal list for a coded input of the face and turns the chosen line into
 * the value the caller keeps. Each ChooseOz function passes its title and lines through choose()
 * to RunOzChoice(), which asks either the installed procedure or a temporary dialog and brings any
 * unusable answer down to -1. The value is then the row number itself or is cut from the text of
 * the line, so the order and the leading characters of the lines are data, not just wording. The
 * installed procedure is the one state shared between calls.
 */
#include "fVentOzWybor.h"

#include "ASettings.h"
#include "fVentOzMain.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// Hands out a reference, so SetOzChoiceProc() can assign through it and RunOzChoice() reads the
// same object. Being a local static, it is built on first use and starts empty, which means the
// dialog is used.
TOzChoiceProc& choiceProc() {
    static TOzChoiceProc p;
    return p;
}

// The line's choice, or -1: a Boolean list procedure in one line.
bool choose(const QString& title, const QStringList& items, int preselect, int& chosen) {
    // chosen is overwritten even when nothing was picked, with -1. That is why the callers pass a
    // local c and copy it to their own argument only after true.
    chosen = RunOzChoice(title, items, preselect);
    return chosen >= 0;
}

} // namespace

// Each line is the mine's name, a ";" and the formula; ChooseOzGasFormula() splits at the first
// ";", so a name must not contain one.
const QStringList OzGasFormulaLines = {
    QStringLiteral("шахта \"Велмарская\";34.5-13705/(H+447)"),
    QStringLiteral("шахта \"Тальвинская\";34-13919/(H+453)"),
    QStringLiteral("шахта \"Кремнорская\";45-17879/(H+421)"),
    QStringLiteral("шахта \"Ристанская\";22.9-6995/(H+400)"),
    QStringLiteral("шахта \"Сюрмаль\";34.5-13705/(H+447);"),
};

// Kept out of the presets and appended only for display, so its row equals
// OzGasFormulaLines.size().
const QString OzGasFormulaOwnLine = QStringLiteral("без шахты: формула и H0, заданные вручную");

TOzChoiseForm::TOzChoiseForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("OzChoiseForm"));
    setWindowTitle(QStringLiteral("Выберите одно из значений"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(403, 214);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(3, 3, 3, 3);
    v->setSpacing(3);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    v->addWidget(Label1);
    sp_wyb = new QListWidget(this);
    sp_wyb->setObjectName(QStringLiteral("sp_wyb"));
    sp_wyb->setStyleSheet(
        QStringLiteral("QListWidget { background: #C0C0C0; color: navy; font-weight: bold; }"));
    v->addWidget(sp_wyb, 1);
    // The list holds the focus, so its key presses have to be caught here to reach eventFilter().
    sp_wyb->installEventFilter(this);
    // One click both selects and closes; there is no separate OK button.
    connect(sp_wyb, &QListWidget::itemClicked, this, [this] { accept(); });
}

TOzChoiseForm::~TOzChoiseForm() {
    // The place is written for whoever wants it; the dialog always opens
    // centred.
    if (m_root.isEmpty())
        return;
    // Runs after the dialog has closed, when RunOzChoice() leaves its block; the position and size
    // are still readable because the base class is destroyed later.
    std::unique_ptr<TAbstractSettings> s(Settings_CreateRegistrySafe(m_root));
    if (!s)
        return;
    const QString section = QStringLiteral("FWybor");
    s->WriteInteger(section, QStringLiteral("Left"), x());
    s->WriteInteger(section, QStringLiteral("Top"), y());
    s->WriteInteger(section, QStringLiteral("Widhs"), width());
    s->WriteInteger(section, QStringLiteral("Height"), height());
}

void TOzChoiseForm::SetTitle(const QString& title) {
    Label1->setText(title);
}

// Replaces the lines first and selects afterwards, since a row can only be selected once it
// exists. A preselect outside the list, such as -1 or 7 for four lines, leaves no line selected.
void TOzChoiseForm::SetItems(const QStringList& items, int preselect) {
    sp_wyb->clear();
    sp_wyb->addItems(items);
    if (preselect >= 0 && preselect < items.size())
        sp_wyb->setCurrentRow(preselect);
    else
        sp_wyb->setCurrentRow(-1);
    sp_wyb->setFocus();
}

// Goes by the selection, so a dialog accepted with no line marked yields -1 and counts as no
// choice.
int TOzChoiseForm::Selected() const {
    const QList<QListWidgetItem*> sel = sp_wyb->selectedItems();
    return sel.isEmpty() ? -1 : sp_wyb->row(sel.first());
}

bool TOzChoiseForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sp_wyb && event->type() == QEvent::KeyPress) {
        // The cast is valid only because the event type was tested just before.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            accept();
            // True consumes the key, so neither the list nor keyPressEvent() handles the same
            // press again.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TOzChoiseForm::keyPressEvent(QKeyEvent* event) {
    // Tested before the text check, because Escape can carry a control character as its text and
    // would then accept the dialog instead of rejecting it.
    if (event->key() == Qt::Key_Escape) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Any other key that produces text and reaches the dialog accepts the current selection;
    // arrows and the like have no text and go to the base class.
    if (!event->text().isEmpty()) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// An empty procedure brings the dialog back.
void SetOzChoiceProc(TOzChoiceProc proc) {
    choiceProc() = std::move(proc);
}

int RunOzChoice(const QString& title, const QStringList& items, int preselect) {
    int chosen = -1;
    if (choiceProc()) {
        chosen = choiceProc()(title, items, preselect);
    } else {
        TOzChoiseForm dialog;
        // Without a root the destructor would skip writing the dialog's place.
        dialog.SetRegistryRoot(kOzSettingsRoot);
        dialog.SetTitle(title);
        dialog.SetItems(items, preselect);
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.Selected();
    }
    // Also guards against an installed procedure answering beyond the list: for two lines an
    // answer of 2 becomes -1, so callers may index their lines with the result.
    return chosen >= 0 && chosen < items.size() ? chosen : -1;
}

// The row is the code, so the lines must stay in the order of their numbers. The present value
// marks its line on opening.
bool ChooseOzDrainageWorking(int32_t& index) {
    int c = -1;
    if (!choose(QStringLiteral("Вид дренажной выработки :"),
                {QStringLiteral("0  - неподдерживаемая выработка"),
                 QStringLiteral("1  - неподдерживаемая выработка с усилением"),
                 QStringLiteral("2  - закрепленная металлическими арками"),
                 QStringLiteral("3  - деревянными рамами")},
                index, c))
        return false;
    index = c;
    return true;
}

bool ChooseOzRemovalMethod(int32_t& value) {
    int c = -1;
    if (!choose(QStringLiteral("Методика изолированного отвода метана:"),
                {QStringLiteral("0 - Руководство ...,1989г"),
                 QStringLiteral("1 - (ВостНИИ, 1988г., Крамсолов)"),
                 QStringLiteral("2 - (ВостНИИ, 1998г)"), QStringLiteral("3 - Сорендал, 2000г"),
                 QStringLiteral("4 - ВостНИИ, 2002г"), QStringLiteral("5 - Инструкция, 2010г")},
                value, c))
        return false;
    value = c;
    return true;
}

bool ChooseOzGasFormula(QString& formula, QString& mine) {
    int c = -1;
    // The extra line goes into a temporary copy; the shared preset list stays as it is.
    if (!choose(QStringLiteral("Формула расчета Х :"), QStringList(OzGasFormulaLines) << OzGasFormulaOwnLine, -1,
                c))
        return false;
    // With five presets, row 5 is the appended line, and at(5) on the presets would be out of
    // range.
    if (c >= OzGasFormulaLines.size()) {
        // The mine given up: the formula stays as typed, and the run takes it.
        mine.clear();
        return true;
    }
    const QString line = OzGasFormulaLines.at(c);
    // For the second preset p is 19: the 19 characters before it become the mine and
    // "34-13919/(H+453)" the formula. A line without ";" would give p = -1 and put its beginning
    // into both values.
    const int p = line.indexOf(QLatin1Char(';'));
    formula = line.mid(p + 1, 20);
    mine = line.left(p).left(64);
    return true;
}

bool ChooseOzInflowPlace(int32_t& value) {
    int c = -1;
    if (!choose(QStringLiteral("Место подвода дополнительных притечек воздуха"),
                {QStringLiteral("0  - по дополнительным выработкам"),
                 QStringLiteral("1  - через выработанное пространство")},
                value, c))
        return false;
    value = c;
    return true;
}

bool ChooseOzDriftPlacement(QString& text) {
    const QStringList items = {QStringLiteral("У   - в угольном массиве"),
                               QStringLiteral("ПР  - в присечку к выраб.пространству")};
    int c = -1;
    if (!choose(QStringLiteral("Место проведения вентил.штрека :"), items, -1, c))
        return false;
    // Always two characters: "ПР", or "У" followed by a blank.
    text = items.at(c).left(2);
    return true;
}

bool ChooseOzChamberPlace(int32_t& value) {
    int c = -1;
    if (!choose(QStringLiteral("Расположение смесительной камеры :"),
                {QStringLiteral("0  - на исходящей струе участка"),
                 QStringLiteral("1  - на свежей струе")},
                value, c))
        return false;
    value = c;
    return true;
}

// Keeps the row, 0 for "ПР" and 1 for "ПД", not the letters.
bool ChooseOzMiningDirection(int32_t& index) {
    int c = -1;
    if (!choose(QStringLiteral("Направление отработки столба :"),
                {QStringLiteral("ПР  - по простиранию"), QStringLiteral("ПД  - по падению")}, index, c))
        return false;
    index = c;
    return true;
}

// The lines run from 2 down to 0, so the row is not the code: row 0 gives 2. For the same reason
// code is not passed as the preselection, which would mark the wrong line.
bool ChooseOzLoadLimit(int32_t& code) {
    const QStringList items = {
        QStringLiteral("2  - учитывать всегда (фомулы 6.2 и 6.16)"),
        QStringLiteral("1  - учитывать при расчете расхода воздуха (без фомул 6.2 и 6.16)"),
        QStringLiteral("0  - не учитывать")};
    int c = -1;
    if (!choose(QStringLiteral("Признак ограничения нагрузки на забой по газу :"), items, -1, c))
        return false;
    code = items.at(c).left(1).toInt();
    return true;
}

bool ChooseOzUnits(QString& text) {
    const QStringList items = {QStringLiteral("0  - куб.м/с"), QStringLiteral("1  - куб.м/мин.")};
    int c = -1;
    if (!choose(QStringLiteral("Единица измерения количества воздуха:"), items, -1, c))
        return false;
    text = items.at(c).left(1);
    return true;
}

bool ChooseOzRoofRocks(QString& text) {
    const QStringList items = {QStringLiteral("И  - известняки"), QStringLiteral("П  - песчаники"),
                               QStringLiteral("ПС - песчанные сланцы"),
                               QStringLiteral("ГС - глинистые сланцы"), QStringLiteral("С  - сыпучие")};
    int c = -1;
    if (!choose(QStringLiteral("Породы кровли :"), items, -1, c))
        return false;
    // One-letter rocks keep a trailing blank ("И "), while "ПС" and "ГС" fill both places.
    text = items.at(c).left(2);
    return true;
}

bool ChooseOzGasBasis(int32_t& code) {
    const QStringList items = {QStringLiteral("П - по природной газоносности"),
                               QStringLiteral("Ф - по фактическому газовыделению")};
    int c = -1;
    if (!choose(QStringLiteral("Признак расчета по фактическому газовыделению:"), items, -1, c))
        return false;
    code = items.at(c).left(1) == QStringLiteral("П") ? 0 : 1;
    return true;
}

// Opens with no line marked whatever index holds, so accepting without a pick leaves it unchanged.
bool ChooseOzSuiteFlag(int32_t& index) {
    int c = -1;
    if (!choose(QStringLiteral("Признак расчета газовыделения по свите:"),
                {QStringLiteral("0 - без расчета газовыделения по свите"),
                 QStringLiteral("1 - с расчетом газовыделения по свите")},
                -1, c))
        return false;
    index = c;
    return true;
}

bool ChooseOzBoreholeLining(int32_t& index) {
    int c = -1;
    if (!choose(QStringLiteral("Крепление (проведение) скважин :"),
                {QStringLiteral("0  - металлические трубы"), QStringLiteral("1  - бетон"),
                 QStringLiteral("2  - без крепления, по простиранию пород"),
                 QStringLiteral("3  - без крепления, вкрест простирания"),
                 QStringLiteral("4  - без крепления, по углю")},
                index, c))
        return false;
    index = c;
    return true;
}

// The row is stored, 0 for "К" up to 5 for "Г"; a line inserted in the middle would shift the
// meaning of values already kept.
bool ChooseOzWinningMeans(int32_t& index) {
    int c = -1;
    if (!choose(QStringLiteral("Средство выемки угля :"),
                {QStringLiteral("К   - комбайн"), QStringLiteral("ОМ  - отбойный молоток"),
                 QStringLiteral("ВБ  - выбуривание"), QStringLiteral("БВР "),
                 QStringLiteral("С   - струги"), QStringLiteral("Г   - гидромеханизация")},
                index, c))
        return false;
    index = c;
    return true;
}

bool ChooseOzMiningSystem(QString& text) {
    const QStringList items = {
        QStringLiteral("СТ   - столбовая"),  QStringLiteral("СП   - сплошная"),
        QStringLiteral("СЛ   - слоевая"),    QStringLiteral("Щ    - щитовая"),
        QStringLiteral("КГП "),              QStringLiteral("Г    - с гидроотбойкой"),
        QStringLiteral("ПШО "),              QStringLiteral("БОШ, БОП, БОВС, БОГС "),
        QStringLiteral("ВУП ")};
    int c = -1;
    if (!choose(QStringLiteral("Система разработки :"), items, -1, c))
        return false;
    // Three characters, blanks included: "СТ ", "КГП". The line naming several systems gives just
    // its first, "БОШ".
    text = items.at(c).left(3);
    return true;
}

bool ChooseOzShearerScheme(int32_t& index) {
    int c = -1;
    if (!choose(QStringLiteral("Схема работы комбайна :"),
                {QStringLiteral("0 - Не известно"), QStringLiteral("1 - одностороняя выемка угля"),
                 QStringLiteral("2 - двухстороняя выемка угля")},
                index, c))
        return false;
    index = c;
    return true;
}

bool ChooseOzRoofControl(QString& text) {
    const QStringList items = {
        QStringLiteral("О   - полное обрушение"), QStringLiteral("ПО  - плавное опускание"),
        QStringLiteral("ЧЗ  - частичная закладка"), QStringLiteral("ПЗ  - полная закладка")};
    int c = -1;
    if (!choose(QStringLiteral("Способ управления кровлей :"), items, -1, c))
        return false;
    // Two characters, so full caving is "О" with a blank and stays distinct from "ПО".
    text = items.at(c).left(2);
    return true;
}
