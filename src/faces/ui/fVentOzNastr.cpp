/*
 * Builds a dialog that changes the fonts of three widgets it does not own. SetFonts hands over the
 * targets and fills the read-only edits with their family names; a "..." button then runs
 * ChooseFont, which asks selectFont for a font, applies it to the target and refreshes the names.
 * The large-font flag lives only in its check box, so the caller sets it before showing the dialog
 * and reads it back afterwards.
 */
#include "fVentOzNastr.h"

#include "AUIDialogs.h"
#include "AWideString.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The function-local static is constructed on first use, so a replacement can be installed from
// any initialisation code.
TOzFontProc& fontProc() {
    static TOzFontProc p;
    return p;
}

// On false from UI_SelectFont the font is left as it was passed in.
bool selectFont(QFont& font) {
    if (fontProc())
        return fontProc()(font);
    AWideStr name = QStringToAWide(font.family());
    int32_t size = font.pointSize();
    const bool ok = UI_SelectFont(&name, &size, 0);
    if (ok) {
        // A font sized in pixels reports a point size of -1, and setPointSize takes only sizes
        // above 0, hence the test on the size.
        font.setFamily(AWideToQString(name));
        if (size > 0)
            font.setPointSize(size);
    }
    // The string is released on both outcomes, and only after the family has been copied out of
    // it.
    AWideStr_Free(name);
    return ok;
}

} // namespace

// An empty function brings UI_SelectFont back.
void SetOzFontProc(TOzFontProc proc) {
    fontProc() = std::move(proc);
}

TOzNastr::TOzNastr(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("OzNastr"));
    setWindowTitle(QStringLiteral("Настройка - параметры расчета"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(415, 416);
    setStyleSheet(QStringLiteral("QLabel, QCheckBox { color: navy; font-weight: bold; }"));
    auto* v = new QVBoxLayout(this);
    auto* pages = new QTabWidget(this);
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    auto row = [&](int r, const QString& caption, const char* edit, const char* button) {
        g->addWidget(new QLabel(caption, page), r * 2, 0, 1, 2);
        auto* e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(edit));
        e->setReadOnly(true);
        auto* b = new QPushButton(QStringLiteral("..."), page);
        b->setObjectName(QString::fromLatin1(button));
        b->setFixedWidth(32);
        g->addWidget(e, r * 2 + 1, 0);
        g->addWidget(b, r * 2 + 1, 1);
        return std::make_pair(e, b);
    };
    // The numbers of edits and buttons do not run in step: the results pair Edit4 with Button2.
    std::tie(Edit1, Button1) = row(0, QStringLiteral("Исходные данные"), "Edit1", "Button1");
    std::tie(Edit4, Button2) = row(1, QStringLiteral("Результаты расчета"), "Edit4", "Button2");
    std::tie(Edit3, Button3) = row(2, QStringLiteral("Отчеты"), "Edit3", "Button3");
    cbBigFont = new QCheckBox(QStringLiteral("Используется большой шрифт"), page);
    cbBigFont->setObjectName(QStringLiteral("cbBigFont"));
    g->addWidget(cbBigFont, 6, 0, 1, 2);
    g->setRowStretch(7, 1);
    pages->addTab(page, QStringLiteral("Шрифт"));
    v->addWidget(pages, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BitBtnOK"));
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("BitBtnCancel"));
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    v->addLayout(bottom);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The lambdas read the target at the click, so SetFonts may come after construction.
    connect(Button1, &QPushButton::clicked, this, [this] { ChooseFont(m_initial); });
    connect(Button2, &QPushButton::clicked, this, [this] { ChooseFont(m_results); });
    connect(Button3, &QPushButton::clicked, this, [this] { ChooseFont(m_reports); });
}

void TOzNastr::SetBigFont(bool flag) {
    cbBigFont->setChecked(flag);
}

bool TOzNastr::GetBigFont() const {
    return cbBigFont->isChecked();
}

// Reports come before results here, and all three share one type, so swapped arguments would still
// compile.
void TOzNastr::SetFonts(QWidget* initialData, QWidget* reports, QWidget* results) {
    m_initial = initialData;
    m_reports = reports;
    m_results = results;
    showNames();
}

// The edit of a null target keeps its text.
void TOzNastr::showNames() {
    if (m_initial)
        Edit1->setText(m_initial->font().family());
    if (m_reports)
        Edit3->setText(m_reports->font().family());
    if (m_results)
        Edit4->setText(m_results->font().family());
}

bool TOzNastr::ChooseFont(QWidget* target) {
    if (!target)
        return false;
    QFont font = target->font();
    if (!selectFont(font))
        return false;
    // Starts from the target's own font so that only family and size change; weight, slant and the
    // rest stay.
    QFont applied = target->font();
    applied.setFamily(font.family());
    if (font.pointSize() > 0)
        applied.setPointSize(font.pointSize());
    target->setFont(applied);
    showNames();
    return true;
}
