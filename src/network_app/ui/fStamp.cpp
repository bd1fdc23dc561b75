#include "fStamp.h"

#include "ASystem.h"
#include "AUIConstants.h"
#include "CadMainWin.h"
#include "CadStamp.h"
#include "StampData.h"
#include "TablesText.h"

#include <QFontDialog>
#include <QFontMetrics>

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>

namespace {

// The editor draws the block at 4 pixels a millimetre across and 5 down, so
// that every control sits in its own cell of the printed block.
constexpr int kLeft = 24;
constexpr int kTop = 18;
constexpr int kPxX = 4;
constexpr int kPxY = 5;
constexpr int kBlockW = 185 * kPxX;
constexpr int kBlockH = 55 * kPxY;

// Form position of the block's point (mm from its right edge, mm from its
// bottom edge).
QPoint at(int fromRight, int fromBottom) {
    return QPoint(kLeft + (185 - fromRight) * kPxX, kTop + (55 - fromBottom) * kPxY);
}
// The cell between two columns and two rows (mm from the right and bottom).
QRect cell(int right1, int right2, int bottom1, int bottom2) {
    return QRect(at(right1, bottom1), at(right2, bottom2)).normalized();
}

QFont arial(int points, bool bold = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

QLineEdit* cellEdit(QWidget* parent, const QString& name, const QRect& r, const QFont& font,
                    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFrame(false);
    e->setFont(font);
    e->setAlignment(align);
    e->setGeometry(r.adjusted(2, 2, -1, -1));
    return e;
}

QTextEdit* cellMemo(QWidget* parent, const QString& name, const QRect& r, const QFont& font) {
    auto* m = new QTextEdit(parent);
    m->setObjectName(name);
    m->setAcceptRichText(false);
    m->setFrameShape(QFrame::NoFrame);
    m->setFont(font);
    // A long line wraps as it will be printed, so that all of it is seen.
    m->setLineWrapMode(QTextEdit::WidgetWidth);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m->document()->setDocumentMargin(1);
    QTextOption centred = m->document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    m->document()->setDefaultTextOption(centred);
    m->setGeometry(r.adjusted(2, 2, -1, -1));
    return m;
}

QString StampFileText(const QString& text);

void setMemoLines(QTextEdit* memo, const TStampList& list) {
    memo->setPlainText(list.Items().join(QLatin1Char('\n')));
}

void storeList(const QTextEdit* memo, TStampList& list) {
    // The lists hold 8 lines; a memo's further lines are left out.
    list.Clear();
    for (const QString& line : TStampForm::MemoLines(memo))
        list.Add(StampFileText(line));
}

// The title block travels in the data records, whose cells ";" and "#"
// frame: the file holds "," and "№" instead. A line typed with them shows
// at once what the file will hold.
QString StampFileText(const QString& text) {
    QString t = text;
    SanitizeTablesCell(t);
    return t;
}

// The names the messages give the fields by.
const char* const kTextFieldNames[kStampTextCount] = {
    "Обозначение", "Стадия",      "Лист",        "Листов",     "Фамилия 1",   "Фамилия 2",
    "Фамилия 3",   "Фамилия 4",   "Фамилия 5",   "Фамилия 6",  "Должность 1", "Должность 2",
    "Должность 3", "Должность 4", "Должность 5", "Должность 6"};
const char* const kMemoNames[4] = {"Объект", "Наименование документа", "Наименование чертежа",
                                   "Организация"};

bool sameLists(const TStampLists& a, const TStampLists& b) {
    return a.X.Items() == b.X.Items() && a.Y.Items() == b.Y.Items() && a.Z.Items() == b.Z.Items() &&
           a.Q.Items() == b.Q.Items();
}

// What the user can change: the texts, and the list fonts once they were set.
bool sameRecord(const TStampDataRec& a, const TStampDataRec& b) {
    for (int i = 0; i < kStampTextCount; ++i)
        if (a.Text(i) != b.Text(i))
            return false;
    auto sameSize = [](int32_t now, int32_t was) { return was <= 0 || now == was; };
    return sameSize(a.ListXFontSize, b.ListXFontSize) &&
           sameSize(a.ListYFontSize, b.ListYFontSize) && sameSize(a.ListZFontSize, b.ListZFontSize);
}

} // namespace

TStampForm::TStampForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("StampForm"));
    setWindowTitle(QStringLiteral("Штамп"));
    // Below the buttons, a note line that takes no keys.
    setFixedSize(790, kTop + kBlockH + 62 + 40);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);

    // The right part: designation, object, title, drawing name, stage,
    // organisation.
    Edit1 = cellEdit(this, QStringLiteral("Edit1"), cell(120, 0, 55, 45), arial(14, true),
                     Qt::AlignCenter);
    Edit1->setMaxLength(25);
    Memo2 = cellMemo(this, QStringLiteral("Memo2"), cell(120, 0, 45, 30), arial(14));
    Memo3 = cellMemo(this, QStringLiteral("Memo3"), cell(120, 50, 30, 15), arial(12));
    Memo4 = cellMemo(this, QStringLiteral("Memo4"), cell(120, 50, 15, 0), arial(10));
    Memo5 = cellMemo(this, QStringLiteral("Memo5"), cell(50, 0, 15, 0), arial(14, true));
    const int stageCols[4] = {50, 35, 20, 0};
    const char* const stageCaptions[3] = {"Стадия", "Лист", "Листов"};
    QLineEdit* stage[3];
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(QString::fromUtf8(stageCaptions[i]), this);
        l->setFont(arial(9));
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(cell(stageCols[i], stageCols[i + 1], 30, 25).adjusted(1, 1, 0, 0));
        stage[i] =
            cellEdit(this, QStringLiteral("Edit%1").arg(6 + i),
                     cell(stageCols[i], stageCols[i + 1], 25, 15), arial(14), Qt::AlignCenter);
    }
    Edit6 = stage[0];

    // The left part: the signature rows (role, surname) under the headings.
    QLineEdit* surnames[6];
    QLineEdit* roles[6];
    for (int i = 0; i < 6; ++i) {
        const int top = 30 - 5 * i;
        roles[i] = cellEdit(this, QStringLiteral("Edit%1").arg(15 + i),
                            cell(185, 165, top, top - 5), arial(9));
        surnames[i] = cellEdit(this, QStringLiteral("Edit%1").arg(9 + i),
                               cell(165, 145, top, top - 5), arial(9));
    }
    Edit15 = roles[0];
    Edit2 = cellEdit(this, QStringLiteral("Edit2"), cell(185, 165, 40, 35), arial(9));
    Edit3 = cellEdit(this, QStringLiteral("Edit3"), cell(165, 145, 40, 35), arial(9));
    Edit2->setText(QStringLiteral("Директор"));
    Edit3->setText(QStringLiteral("Петров"));
    for (QLineEdit* e : {Edit2, Edit3}) {
        e->setEnabled(false);
        QPalette grey = e->palette();
        grey.setColor(QPalette::Base, QColor(225, 225, 225));
        e->setPalette(grey);
        e->setAutoFillBackground(true);
    }

    m_texts[0] = Edit1;
    m_texts[1] = stage[0];
    m_texts[2] = stage[1];
    m_texts[3] = stage[2];
    for (int i = 0; i < 6; ++i) {
        m_texts[4 + i] = surnames[i];
        m_texts[10 + i] = roles[i];
    }

    // Buttons under the block.
    const int by = kTop + kBlockH + 18;
    auto button = [&](const char* name, const QString& caption, int x, int w) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, by, w, 30);
        b->setAutoDefault(false);
        return b;
    };
    BitBtnM2 = button("BitBtnM2", QStringLiteral("Шрифт 2"), kLeft, 96);
    BitBtnM3 = button("BitBtnM3", QStringLiteral("Шрифт 3"), kLeft + 104, 96);
    BitBtnM4 = button("BitBtnM4", QStringLiteral("Шрифт 4"), kLeft + 208, 96);
    BitBtnM2->setToolTip(QStringLiteral("Шрифт объекта"));
    BitBtnM3->setToolTip(QStringLiteral("Шрифт наименования документа"));
    BitBtnM4->setToolTip(QStringLiteral("Шрифт наименования чертежа"));
    BitBtn1 = button("BitBtn1", QStringLiteral("OK"), kLeft + kBlockW - 216, 104);
    BitBtn2 = button("BitBtn2", QStringLiteral("Отмена"), kLeft + kBlockW - 104, 104);
    LNote = CreateFieldNote(this, QStringLiteral("LNote"));
    LNote->setGeometry(kLeft, by + 36, kBlockW, 36);
    BitBtn1->setDefault(true);
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

    for (int i = 0; i < kStampTextCount; ++i) {
        QLineEdit* e = m_texts[i];
        const QString field = QString::fromUtf8(kTextFieldNames[i]);
        connect(e, &QLineEdit::textEdited, this, [this, e, field](const QString& text) {
            const QString kept = StampFileText(text);
            if (kept == text)
                return;
            const int at = e->cursorPosition();
            e->setText(kept);
            e->setCursorPosition(at);
            tellReplaced(field);
        });
    }
    // Every change is measured against the printed block at once.
    for (int i = 0; i < kStampTextCount; ++i)
        connect(m_texts[i], &QLineEdit::textChanged, this, [this, i](const QString& text) {
            // A text wider than its cell shows whole in the field's tip.
            QLineEdit* e = m_texts[i];
            const int room = e->contentsRect().width() - 4;
            e->setToolTip(QFontMetrics(e->font()).horizontalAdvance(text) > room ? text
                                                                                 : QString());
            measure(i);
            checkFit();
        });
    QTextEdit* const memos[] = {Memo2, Memo3, Memo4, Memo5};
    for (int k = 0; k < 4; ++k) {
        QTextEdit* m = memos[k];
        const QString field = QString::fromUtf8(kMemoNames[k]);
        connect(m, &QTextEdit::textChanged, this, [this, m, field, k] {
            bool replaced = false;
            for (const auto& [from, to] : {std::pair{QStringLiteral(";"), QStringLiteral(",")},
                                           std::pair{QStringLiteral("#"), QStringLiteral("№")}}) {
                QTextCursor c(m->document());
                while (!(c = m->document()->find(from, c)).isNull()) {
                    c.insertText(to);
                    replaced = true;
                }
            }
            if (replaced)
                tellReplaced(field);
            measure(kStampFieldListX + k);
            checkFit();
        });
    }

    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        StoreFields();
        accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnM2, &QPushButton::clicked, this, [this] { chooseMemoFont(Memo2); });
    connect(BitBtnM3, &QPushButton::clicked, this, [this] { chooseMemoFont(Memo3); });
    connect(BitBtnM4, &QPushButton::clicked, this, [this] { chooseMemoFont(Memo4); });
}

TStampForm::~TStampForm() = default;

std::function<bool(QFont&, QWidget*)>& TStampForm::FontChooser() {
    static std::function<bool(QFont&, QWidget*)> chooser = [](QFont& font, QWidget* parent) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, parent);
        if (ok)
            font = chosen;
        return ok;
    };
    return chooser;
}

void TStampForm::tellReplaced(const QString& field) {
    // In the note line, never a box: a box would take the keys typed after
    // the ";" and lose them.
    m_replacedNote = TablesCharsReplacedText(field);
    showNote();
}

void TStampForm::showNote() {
    QStringList parts;
    for (const QString& t : {m_replacedNote, m_fitNote})
        if (!t.isEmpty())
            parts << t;
    if (parts.isEmpty())
        LNote->hide();
    else
        ShowFieldNote(LNote, parts.join(QLatin1Char(' ')));
}

void TStampForm::measure(int field) {
    if (m_loading || field < 0 || field >= kStampFieldListX + 4)
        return;
    if (field < kStampTextCount) {
        // The fonts the block is printed in: the designation's, the
        // stage's, and the signature rows'.
        const QFont& font = field == 0   ? Edit1->font()
                            : field <= 3 ? Edit6->font()
                                         : Edit15->font();
        m_points[field] = StampFieldPrintedPoints(field, {m_texts[field]->text()}, font);
        return;
    }
    const int k = field - kStampFieldListX;
    const QTextEdit* const memos[] = {Memo2, Memo3, Memo4, Memo5};
    const QStringList lines = MemoLines(memos[k]);
    m_memoLines[k] = int(lines.size());
    // The lines the list keeps are the ones printed.
    m_points[field] =
        StampFieldPrintedPoints(field, lines.mid(0, kStampListCapacity), memos[k]->font());
}

void TStampForm::checkFit() {
    if (m_loading)
        return;
    const QString tooSmall = QStringLiteral("Текст поля \"%1\" не помещается в своей клетке "
                                            "штампа: он будет напечатан мельче %2 пт; "
                                            "сократите его.");
    QString note;
    for (int f = 0; f < kStampFieldListX + 4 && note.isEmpty(); ++f) {
        const QString field = QString::fromUtf8(
            f < kStampTextCount ? kTextFieldNames[f] : kMemoNames[f - kStampTextCount]);
        if (f >= kStampFieldListX && m_memoLines[f - kStampFieldListX] > kStampListCapacity)
            note = QStringLiteral("Поле \"%1\" не помещается в штампе: в нём больше %2 строк, "
                                  "строки после %2-й не будут сохранены.")
                       .arg(field)
                       .arg(kStampListCapacity);
        else if (m_points[f] > 0 && m_points[f] < kStampLegiblePoints)
            note = tooSmall.arg(field).arg(kStampLegiblePoints);
    }
    if (note == m_fitNote)
        return;
    m_fitNote = note;
    showNote();
}

void TStampForm::chooseMemoFont(QTextEdit* memo) {
    QFont f = memo->font();
    if (FontChooser() && FontChooser()(f, this)) {
        memo->setFont(f);
        const QTextEdit* const memos[] = {Memo2, Memo3, Memo4, Memo5};
        measure(kStampFieldListX + int(std::find(memos, memos + 4, memo) - memos));
        checkFit();
    }
}

QStringList TStampForm::MemoLines(const QTextEdit* memo) {
    QString text = memo->toPlainText();
    if (text.isEmpty())
        return {};
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

void TStampForm::LoadFields(TStampDataRec& rec, const TStampLists& lists) {
    m_loading = true;
    // At most 25 characters can be typed into the designation; a longer one
    // read from a file is kept as it is and only cannot grow.
    Edit1->setMaxLength(std::max<qsizetype>(25, rec.Designation.size()));
    for (int i = 0; i < kStampTextCount; ++i) {
        m_texts[i]->setText(rec.Text(i));
        // A long text shows from its beginning.
        m_texts[i]->setCursorPosition(0);
    }
    setMemoLines(Memo2, lists.X);
    setMemoLines(Memo3, lists.Y);
    setMemoLines(Memo4, lists.Z);
    setMemoLines(Memo5, lists.Q);
    // A size of 0 (no title block was ever read) keeps the design font.
    auto size = [](QTextEdit* memo, int32_t points) {
        if (points > 0) {
            QFont f = memo->font();
            f.setPointSize(points);
            memo->setFont(f);
        }
    };
    size(Memo2, rec.ListXFontSize);
    size(Memo3, rec.ListYFontSize);
    size(Memo4, rec.ListZFontSize);
    size(Memo5, 14);
    rec.ListQFontSize = 14;
    // A text read from a file that will not fit is named at once.
    m_loading = false;
    for (int f = 0; f < kStampFieldListX + 4; ++f)
        measure(f);
    checkFit();
}

void TStampForm::StoreFields(TStampDataRec& rec, TStampLists& lists) const {
    for (int i = 0; i < kStampTextCount; ++i)
        rec.Text(i) = StampFileText(m_texts[i]->text());
    storeList(Memo2, lists.X);
    storeList(Memo3, lists.Y);
    storeList(Memo4, lists.Z);
    storeList(Memo5, lists.Q);
    rec.ListXFontSize = Memo2->font().pointSize();
    rec.ListYFontSize = Memo3->font().pointSize();
    rec.ListZFontSize = Memo4->font().pointSize();
    rec.ListQFontSize = 14;
    rec.DesignationFontSize = Edit1->font().pointSize();
}

void TStampForm::LoadFields() {
    LoadFields(StampData, StampLists);
}

void TStampForm::StoreFields() const {
    StoreFields(StampData, StampLists);
}

void TStampForm::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter p(this);
    p.fillRect(QRect(kLeft, kTop, kBlockW, kBlockH), Qt::white);
    auto line = [&](int r1, int b1, int r2, int b2, int width) {
        p.setPen(QPen(Qt::black, width));
        p.drawLine(at(r1, b1), at(r2, b2));
    };
    // The lines of the printed block, and its right and bottom edges.
    const int thick = 2;
    line(185, 55, 0, 55, thick);
    line(120, 45, 0, 45, thick);
    line(185, 35, 120, 35, thick);
    line(185, 30, 0, 30, thick);
    line(50, 25, 0, 25, thick);
    line(120, 15, 0, 15, thick);
    line(185, 55, 185, 0, thick);
    line(175, 55, 175, 30, thick);
    line(165, 55, 165, 0, thick);
    line(155, 55, 155, 30, thick);
    line(145, 55, 145, 0, thick);
    line(130, 55, 130, 0, thick);
    line(120, 55, 120, 0, thick);
    line(50, 30, 50, 0, thick);
    line(35, 30, 35, 15, thick);
    line(20, 30, 20, 15, thick);
    line(0, 55, 0, 0, thick);
    line(185, 0, 0, 0, thick);
    for (int b : {50, 45, 40, 25, 20, 15, 10, 5})
        line(185, b, 120, b, 1);

    p.setPen(Qt::black);
    p.setFont(arial(8));
    const int cols[7] = {185, 175, 165, 155, 145, 130, 120};
    const char* const headings[6] = {"Изм.", "Кол.уч.", "Лист", "№док", "Подп.", "Дата"};
    for (int c = 0; c < 6; ++c)
        p.drawText(cell(cols[c], cols[c + 1], 35, 30), Qt::AlignCenter,
                   QString::fromUtf8(headings[c]));
}

int ShowStampEditor() {
    const TStampDataRec before = StampData;
    TStampLists beforeLists = StampLists;
    TStampForm form;
    form.LoadFields();
    if (form.exec() == QDialog::Accepted) {
        // The title block is saved with the tables text: an edited block
        // must not be lost by closing without a question. It is no data of
        // the mine: the results stay those of the data as they stand.
        if (!sameRecord(StampData, before) || !sameLists(StampLists, beforeLists))
            TablesModified.SetForSaving();
    } else {
        // Loading gave the organisation its size: Cancel keeps the record.
        StampData = before;
    }
    return 0;
}
