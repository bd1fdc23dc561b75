/*
 * Shows one of two texts in a read-only memo, switched by a pair of exclusive tool buttons. The
 * caller sets ShortText and DetailText first and then calls Prepare, which shows the short text
 * and decides whether the details can be chosen. The switches read the strings at the click, not
 * at construction.
 */
#include "fError.h"

#include "AUIControls.h"

#include <QButtonGroup>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

TErrorForm::TErrorForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ErrorForm"));
    setWindowTitle(QStringLiteral("ВНИМАНИЕ!"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(369, 97);

    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("Panel1"));
    top->setGeometry(0, 0, 369, 50);
    top->setFrameShape(QFrame::Panel);
    top->setFrameShadow(QFrame::Sunken);
    Memo = new QPlainTextEdit(top);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setGeometry(2, 2, 365, 46);
    Memo->setReadOnly(true);
    Memo->setFrameShape(QFrame::NoFrame);
    QFont bold = Memo->font();
    bold.setBold(true);
    Memo->setFont(bold);
    QPalette pal = Memo->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    pal.setColor(QPalette::Text, QColor(128, 0, 0));
    Memo->setPalette(pal);

    BitBtn1 = new QPushButton(QStringLiteral("&ОК"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(8, 62, 75, 25);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(UIModal::Ok); });

    // The font is captured by reference, which holds because the lambda is called only inside the
    // constructor.
    auto makeSpeed = [this, &bold](const char* name, const QString& text, int left) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setFont(bold);
        b->setGeometry(left, 62, 90, 25);
        return b;
    };
    SpeedButton1 = makeSpeed("SpeedButton1", QStringLiteral("&Кратко"), 180);
    SpeedButton2 = makeSpeed("SpeedButton2", QStringLiteral("&Подробно"), 272);
    auto* group = new QButtonGroup(this);
    // One of the two stays down, so the pressed button tells which text is in the memo.
    group->setExclusive(true);
    group->addButton(SpeedButton1);
    group->addButton(SpeedButton2);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { Memo->setPlainText(ShortText); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { Memo->setPlainText(DetailText); });
}

void TErrorForm::Prepare() {
    // setChecked does not emit clicked, so the short text is put into the memo separately below.
    SpeedButton1->setChecked(true);
    SpeedButton2->setEnabled(!DetailText.isEmpty());
    Memo->setPlainText(ShortText);
    // The short text stands in the middle of the memo.
    QTextOption option = Memo->document()->defaultTextOption();
    // The option is taken from the document and put back changed, so its other settings, such as
    // wrapping, are kept.
    option.setAlignment(Qt::AlignHCenter);
    Memo->document()->setDefaultTextOption(option);
}
