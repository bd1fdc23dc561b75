// Every text of the printed title block within its own cell: long roles,
// hyphenated surnames, a long organisation on one line or on several, on
// the pages of small and large sheets at a printer's and a preview's
// resolution; and the editor's word when a text will not fit.
#include "CadStamp.h"
#include "StampData.h"
#include "fStamp.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

const QString kOrganisation =
    QStringLiteral("ООО «Научно-проектный институт горной вентиляции и промышленной безопасности»");

// The organisation as the user split it into four lines.
const QStringList kOrganisationLines = {
    QStringLiteral("ООО «Научно-проектный"), QStringLiteral("институт горной вентиляции"),
    QStringLiteral("и промышленной"), QStringLiteral("безопасности»")};

void fillBlock(const QStringList& organisation) {
    StampData.Clear();
    StampLists.Clear();
    StampData.Designation = QStringLiteral("ВШ-12.04-ВС.01");
    StampData.Stage = QStringLiteral("РД");
    StampData.Sheet = QStringLiteral("12");
    StampData.Sheets = QStringLiteral("148");
    const char* const roles[] = {"Разраб.",  "Пров.",     "Гл. инженер проекта",
                                 "Н.контр.", "Нач. отд.", "Утв. 01.09.2026"};
    const char* const names[] = {"Иванов-Петров", "Сидорова-Ковалевская",
                                 "Кузнецов",      "Римский-Корсаков",
                                 "Орлов",         "Салтыков-Щедрин"};
    for (int i = 0; i < 6; ++i) {
        StampData.Text(10 + i) = QString::fromUtf8(roles[i]);
        StampData.Text(4 + i) = QString::fromUtf8(names[i]);
    }
    StampData.ListXFontSize = 14;
    StampData.ListYFontSize = 12;
    StampData.ListZFontSize = 10;
    AddStampItemX(QStringLiteral("Шахта «Северная-Глубокая»"));
    AddStampItemX(QStringLiteral("Проект вентиляции горизонта -650 м"));
    AddStampItemY(QStringLiteral("План горных работ на 01.09.2026"));
    AddStampItemZ(QStringLiteral("Схема вентиляции шахты"));
    AddStampItemZ(QStringLiteral("с расчётом воздухораспределения"));
    for (const QString& line : organisation)
        AddStampItemQ(line);
}

// A device that keeps every text drawn on it: where, what and in which font.
struct TDrawnText {
    QPointF Baseline;
    QString Text;
    QFont Font;
};

class TRecordingEngine : public QPaintEngine {
public:
    TRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        Texts.push_back({p, item.text(), item.font()});
    }
    Type type() const override { return QPaintEngine::User; }
    std::vector<TDrawnText> Texts;
};

class TRecordingDevice : public QPaintDevice {
public:
    TRecordingDevice(int width, int height, double pxPerMm)
        : m_w(width), m_h(height), m_dpi(int(std::lround(pxPerMm * 25.4))) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    std::vector<TDrawnText>& Texts() const { return m_engine.Texts; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return m_w;
        case PdmHeight:
            return m_h;
        case PdmWidthMM:
            return int(m_w * 25.4 / m_dpi);
        case PdmHeightMM:
            return int(m_h * 25.4 / m_dpi);
        case PdmNumColors:
            return 256;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    int m_w, m_h, m_dpi;
    mutable TRecordingEngine m_engine;
};

// A text as drawn: one run of a line (a line may come in several items,
// one per script), with its box from the ascent to the descent.
struct TPiece {
    QString Text;
    QRectF Box;
};

std::vector<TPiece> piecesOf(const std::vector<TDrawnText>& drawn) {
    std::vector<TPiece> pieces;
    for (const TDrawnText& t : drawn) {
        const QFontMetricsF fm(t.Font);
        const QRectF box(t.Baseline.x(), t.Baseline.y() - fm.ascent(), fm.horizontalAdvance(t.Text),
                         fm.ascent() + fm.descent());
        if (!pieces.empty() && std::abs(pieces.back().Box.bottom() - box.bottom()) < 0.5 &&
            std::abs(pieces.back().Box.right() - box.left()) < 1.0) {
            pieces.back().Text += t.Text;
            pieces.back().Box |= box;
        } else {
            pieces.push_back({t.Text, box});
        }
    }
    return pieces;
}

QString withoutBlanks(QString s) {
    s.remove(QLatin1Char(' '));
    return s;
}

// A cell of the block (columns and rows of its grid) and the text it holds.
struct TCell {
    int c1, r1, c2, r2;
    QString Text;
};

std::vector<TCell> expectedCells() {
    std::vector<TCell> cells;
    cells.push_back({6, 0, 10, 2, StampData.Designation});
    for (int i = 0; i < 3; ++i)
        cells.push_back({7 + i, 6, 8 + i, 8, StampData.Text(1 + i)});
    for (int i = 0; i < 6; ++i) {
        cells.push_back({2, 5 + i, 4, 6 + i, StampData.Text(4 + i)});
        cells.push_back({0, 5 + i, 2, 6 + i, StampData.Text(10 + i)});
    }
    cells.push_back({6, 2, 10, 5, StampLists.X.Items().join(QString())});
    cells.push_back({6, 5, 7, 8, StampLists.Y.Items().join(QString())});
    cells.push_back({6, 8, 7, 11, StampLists.Z.Items().join(QString())});
    cells.push_back({7, 8, 10, 11, StampLists.Q.Items().join(QString())});
    const char* const headings[] = {"Изм.", "Кол.уч.", "Лист", "№док", "Подп.", "Дата"};
    for (int c = 0; c < 6; ++c)
        cells.push_back({c, 4, c + 1, 5, QString::fromUtf8(headings[c])});
    const char* const stages[] = {"Стадия", "Лист", "Листов"};
    for (int i = 0; i < 3; ++i)
        cells.push_back({7 + i, 5, 8 + i, 6, QString::fromUtf8(stages[i])});
    return cells;
}

struct TSheetCase {
    const char* Name;
    double WidthMm, HeightMm; // the printed page
    double PxPerMm;
};

// A4 and A1, upright and sideways, at a PDF printer's 1200 dpi, at 600 dpi
// and at the 4 pixels a millimetre of a preview.
const TSheetCase kSheets[] = {
    {"A4 portrait 1200 dpi", 210, 297, 1200 / 25.4},
    {"A4 landscape 600 dpi", 297, 210, 600 / 25.4},
    {"A4 landscape preview", 297, 210, 4.0},
    {"A1 landscape 1200 dpi", 841, 594, 1200 / 25.4},
    {"A1 portrait 600 dpi", 594, 841, 600 / 25.4},
    {"A0 landscape preview", 1188, 841, 4.0},
};

class StampFitTest : public ::testing::Test {
protected:
    void TearDown() override {
        StampData.Clear();
        StampLists.Clear();
    }
};

} // namespace

TEST_F(StampFitTest, EveryTypedTextIsPrintedWholeInsideItsOwnCellAndApart) {
    for (const QStringList& organisation : {QStringList{kOrganisation}, kOrganisationLines}) {
        fillBlock(organisation);
        const std::vector<TCell> cells = expectedCells();
        for (const TSheetCase& sheet : kSheets) {
            SCOPED_TRACE(testing::Message() << sheet.Name << ", organisation in "
                                            << organisation.size() << " line(s)");
            const double k = sheet.PxPerMm;
            const int w = int(std::lround(sheet.WidthMm * k)),
                      h = int(std::lround(sheet.HeightMm * k));
            // The printable area's corner as printing hands it over: 5 mm in.
            const int brX = w - int(std::lround(5 * k)), brY = h - int(std::lround(5 * k));
            TRecordingDevice device(w, h, k);
            {
                QPainter p(&device);
                DrawTitleBlock(&p, brX, brY, 0, 0, k, k);
            }
            const std::vector<TPiece> pieces = piecesOf(device.Texts());
            ASSERT_FALSE(pieces.empty());

            const double R = brX - std::lround(5 * k), B = brY - std::lround(5 * k);
            auto cellRect = [&](const TCell& c) {
                return QRectF(QPointF(R - std::lround(kStampColumnsMm[c.c1] * k),
                                      B - std::lround(kStampRowsMm[c.r1] * k)),
                              QPointF(R - std::lround(kStampColumnsMm[c.c2] * k),
                                      B - std::lround(kStampRowsMm[c.r2] * k)));
            };
            std::vector<QString> printed(cells.size());
            for (const TPiece& piece : pieces) {
                int owner = -1;
                for (size_t i = 0; i < cells.size(); ++i)
                    if (cellRect(cells[i]).contains(piece.Box.center()))
                        owner = int(i);
                ASSERT_GE(owner, 0) << "\"" << piece.Text.toStdString() << "\" lies in no cell";
                const QRectF cell = cellRect(cells[size_t(owner)]).adjusted(-0.5, -0.5, 0.5, 0.5);
                EXPECT_TRUE(cell.contains(piece.Box))
                    << "\"" << piece.Text.toStdString() << "\" leaves its cell";
                printed[size_t(owner)] += piece.Text;
            }
            for (size_t i = 0; i < cells.size(); ++i)
                EXPECT_EQ(withoutBlanks(printed[i]).toStdString(),
                          withoutBlanks(cells[i].Text).toStdString());
            for (size_t i = 0; i < pieces.size(); ++i)
                for (size_t j = i + 1; j < pieces.size(); ++j)
                    EXPECT_FALSE(pieces[i].Box.intersects(pieces[j].Box))
                        << "\"" << pieces[i].Text.toStdString() << "\" and \""
                        << pieces[j].Text.toStdString() << "\" overlap";
        }
    }
}

// The block printed to a PDF file on A4 and A1 paper and rendered: no ink
// of it outside its 185 x 55 mm (nothing over the drawing, nothing off the
// sheet), and its cells' texts there.
TEST_F(StampFitTest, PrintedToPdfOnA4AndA1EverythingStaysInTheBlock) {
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int dpi = 100;
    for (const QStringList& organisation : {QStringList{kOrganisation}, kOrganisationLines}) {
        fillBlock(organisation);
        for (const auto& [name, size] :
             {std::pair{"a4", QPageSize::A4}, std::pair{"a1", QPageSize::A1}}) {
            SCOPED_TRACE(testing::Message()
                         << name << ", organisation in " << organisation.size() << " line(s)");
            const QString base = QStringLiteral("stamp-%1-%2")
                                     .arg(QString::fromLatin1(name))
                                     .arg(organisation.size());
            const QString pdf = dir.filePath(base + ".pdf");
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(size));
            printer.setPageOrientation(QPageLayout::Landscape);
            printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
            QPainter p;
            ASSERT_TRUE(p.begin(&printer));
            const double k = printer.resolution() / 25.4;
            const int w = printer.width(), h = printer.height();
            DrawTitleBlock(&p, w, h, 0, 0, k, k);
            ASSERT_TRUE(p.end());
            ASSERT_EQ(
                QProcess::execute(pdftoppm, {QStringLiteral("-r"), QString::number(dpi),
                                             QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                             pdf, dir.filePath(base)}),
                0);
            const QImage img(dir.filePath(base + ".png"));
            ASSERT_FALSE(img.isNull());
            if (qEnvironmentVariableIsSet("VZ_GRAB_DIR"))
                img.save(QDir(qEnvironmentVariable("VZ_GRAB_DIR")).filePath(base + ".png"));
            // The block's box on the picture: 190 x 60 mm from the corner
            // (its grid lies 5 mm inside), a pixel's slack for the line ends.
            const double px = dpi / 25.4;
            const QRect block(
                QPoint(int(img.width() - 190 * px) - 2, int(img.height() - 60 * px) - 2),
                QPoint(img.width() - 1, img.height() - 1));
            int outside = 0, inside = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (qGray(img.pixel(x, y)) < 200)
                        ++(block.contains(x, y) ? inside : outside);
            EXPECT_EQ(outside, 0);
            EXPECT_GT(inside, 1000);
            // The organisation's cell, the right 50 mm below the 15 mm
            // line, holds its text.
            const QRect org(QPoint(int(img.width() - 55 * px) + 3, int(img.height() - 20 * px) + 3),
                            QPoint(int(img.width() - 5 * px) - 3, int(img.height() - 5 * px) - 3));
            int ink = 0;
            for (int y = org.top(); y <= org.bottom(); ++y)
                for (int x = org.left(); x <= org.right(); ++x)
                    ink += qGray(img.pixel(x, y)) < 200;
            EXPECT_GT(ink, 200);
        }
    }
}

namespace {

struct TFitCase {
    const char* What;
    int Field;       // a record text 0..15, or 16..19 for the memos of lists X, Y, Z, Q
    QString Text;    // lines split at "\n"
    const char* Say; // the field the editor names; null when the text fits
};

QWidget* fieldControl(TStampForm& form, int field) {
    QTextEdit* memos[] = {form.Memo2, form.Memo3, form.Memo4, form.Memo5};
    return field < kStampTextCount ? static_cast<QWidget*>(form.TextEdit(field))
                                   : memos[field - 16];
}

// A field's text typed key by key; a memo's pasted in one piece.
void typeInto(QWidget* control, const QString& text) {
    control->setFocus();
    if (auto* memo = qobject_cast<QTextEdit*>(control)) {
        memo->clear();
        memo->insertPlainText(text);
        QApplication::processEvents();
        return;
    }
    qobject_cast<QLineEdit*>(control)->clear();
    for (const QChar c : text) {
        const int key = c == QLatin1Char('\n') ? int(Qt::Key_Return) : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier,
                        c == QLatin1Char('\n') ? QStringLiteral("\r") : QString(c));
        QApplication::sendEvent(control, &press);
    }
    QApplication::processEvents();
}

} // namespace

// The editor says, naming the field, when a text will not fit its cell
// however it is wrapped or reduced, or when a list has more lines than the
// block keeps; the text is kept as typed all the same.
TEST_F(StampFitTest, TheEditorSaysWhenATextWillNotFitItsCell) {
    const TFitCase cases[] = {
        {"a long role", 12, QStringLiteral("Гл. инженер проекта"), nullptr},
        {"a dated role", 15, QStringLiteral("Утв. 01.09.2026"), nullptr},
        {"a hyphenated surname", 4, QStringLiteral("Сидорова-Ковалевская"), nullptr},
        {"the organisation on one line", 19, kOrganisation, nullptr},
        {"the organisation on four lines", 19, kOrganisationLines.join(QLatin1Char('\n')), nullptr},
        {"a role of a whole sentence", 12,
         QStringLiteral("Главный инженер проекта вентиляции и дегазации шахты"), "Должность 3"},
        {"a surname with a long note", 9,
         QStringLiteral("Салтыков-Щедрин (по доверенности от 01.09.2026 № 144)"), "Фамилия 6"},
        {"a stage of many words", 1,
         QStringLiteral("Рабочая документация по вентиляции шахты «Северная-Глубокая»"), "Стадия"},
        {"a drawing name of a paragraph", 18,
         QString(QStringLiteral("Схема вентиляции шахты с расчётом воздухораспределения "))
             .repeated(12),
         "Наименование чертежа"},
        {"nine lines of the organisation", 19, QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9"),
         "Организация"},
    };
    for (const TFitCase& c : cases) {
        SCOPED_TRACE(c.What);
        fillBlock({QStringLiteral("Институт")});
        TStampForm form;
        form.LoadFields();
        form.show();
        QApplication::processEvents();
        auto* note = form.findChild<QLabel*>(QStringLiteral("LNote"));
        ASSERT_NE(note, nullptr);
        EXPECT_FALSE(note->isVisible()) << note->text().toStdString();
        typeInto(fieldControl(form, c.Field), c.Text);
        if (c.Say) {
            EXPECT_TRUE(note->isVisible());
            EXPECT_TRUE(
                note->text().contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.Say))))
                << note->text().toStdString();
            EXPECT_TRUE(note->text().contains(QStringLiteral("не помещается")))
                << note->text().toStdString();
        } else {
            EXPECT_FALSE(note->isVisible()) << note->text().toStdString();
        }
        // The editor warns, it does not refuse: the text is stored as typed.
        form.StoreFields();
        if (c.Field < kStampTextCount) {
            EXPECT_EQ(StampData.Text(c.Field), c.Text);
        } else {
            const TStampList* lists[] = {&StampLists.X, &StampLists.Y, &StampLists.Z,
                                         &StampLists.Q};
            const QStringList typed = c.Text.split(QLatin1Char('\n'));
            EXPECT_EQ(lists[c.Field - 16]->Items(), typed.mid(0, kStampListCapacity));
        }

        // Opened again on what was stored, it says the same at once.
        TStampForm again;
        again.LoadFields();
        again.show();
        QApplication::processEvents();
        auto* noteAgain = again.findChild<QLabel*>(QStringLiteral("LNote"));
        EXPECT_EQ(noteAgain->isVisible(), c.Say != nullptr) << noteAgain->text().toStdString();
        if (qEnvironmentVariableIsSet("VZ_GRAB_DIR") && c.Say)
            form.grab().save(QDir(qEnvironmentVariable("VZ_GRAB_DIR"))
                                 .filePath(QStringLiteral("stamp_fit_%1.png").arg(c.Field)));
    }
}
