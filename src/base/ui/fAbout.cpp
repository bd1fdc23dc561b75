/*
 * Builds the about window at pixel coordinates and then fits it to its contents. The constructor
 * creates the widgets but leaves the name, memo, picture and link empty. Setup, meant to run
 * before the window is shown, fills them from the program information and recomputes the window
 * size from the memo outward. layoutBottom then keeps the link and the bottom buttons in place
 * after construction, after Setup and on each resize, using the right gaps that AddButton records.
 */
#include "fAbout.h"

#include "ASystem.h"
#include "AUIControls.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace {
constexpr int kBottomHeight = 34;
} // namespace

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("О программе"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    resize(348, 192);

    lbName = new QLabel(this);
    lbName->setObjectName(QStringLiteral("lbName"));
    lbName->setGeometry(96, 0, 251, 41);
    lbName->setAlignment(Qt::AlignCenter);
    lbName->setWordWrap(true);
    QFont nameFont(QStringLiteral("Arial"));
    nameFont.setPixelSize(15);
    nameFont.setBold(true);
    lbName->setFont(nameFont);

    Panel1 = new TUIPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(4, 16, 83, 81);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Image1 = new TUIImage(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setStretch(true);
    Image1->setProportional(true);
    SetWidgetAlign(Image1, UIAlign::Client);

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setGeometry(96, 40, 249, 113);
    Memo->setReadOnly(true);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette pal = Memo->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    Memo->setPalette(pal);

    BottomPanel = new TUIPanel(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    BottomPanel->resize(width(), kBottomHeight);
    SetWidgetAlign(BottomPanel, UIAlign::Bottom);

    OkButton = AddButton(270, 75, nullptr, QStringLiteral("OK"));
    OkButton->setObjectName(QStringLiteral("OKBtn"));
    OkButton->setDefault(true);
    OkButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    connect(OkButton, &QPushButton::clicked, this, [this] { done(UIModal::Ok); });

    LinkLabel = new QLabel(this);
    LinkLabel->setObjectName(QStringLiteral("LinkLabel"));
    LinkLabel->move(4, 143);
    LinkLabel->setCursor(Qt::PointingHandCursor);
    QFont linkFont = LinkLabel->font();
    linkFont.setUnderline(true);
    LinkLabel->setFont(linkFont);
    QPalette linkPal = LinkLabel->palette();
    linkPal.setColor(QPalette::WindowText, Qt::blue);
    LinkLabel->setPalette(linkPal);
    // QLabel has no clicked signal, so the form filters the label's mouse events and opens the
    // link in eventFilter.
    LinkLabel->installEventFilter(this);
    LinkLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    // Everything layoutBottom touches exists from here on. A resize event arriving earlier would
    // find LinkLabel null, so the flag turns it away.
    m_layoutDone = true;
    layoutBottom();
}

QPushButton* TAboutForm::AddButton(int left, int width, std::function<void()> handler,
                                   const QString& caption) {
    auto* button = new QPushButton(caption, BottomPanel);
    // Push buttons in a dialog are auto-default otherwise, and Enter could then press an extra
    // button that has the focus instead of OK.
    button->setAutoDefault(false);
    button->setGeometry(left, 4, width, 25);
    button->show();
    if (handler)
        connect(button, &QPushButton::clicked, this, [handler] { handler(); });
    // The distance from the panel's right edge is stored, not the left position: left 10 and width
    // 75 on a panel 348 wide leave 263, so at width 400 the button moves to 400 - 263 - 75 = 62.
    m_anchored.push_back({button, BottomPanel->width() - (left + width)});
    return button;
}

void TAboutForm::Setup(int width, int height) {
    const QString url = GetUrl();
    LinkLabel->setText(url);
    LinkLabel->adjustSize();
    // A shown address needs room, so the memo gives up 10 pixels; a height above 0 passed in
    // replaces this below.
    if (!url.isEmpty())
        Memo->resize(Memo->width(), Memo->height() - 10);
    lbName->setText(GetProductName());

    QStringList lines;
    // Empty values add no line, so absent version fields leave no bare prefixes in the memo.
    auto add = [&lines](const QString& prefix, const QString& value) {
        if (!value.isEmpty())
            lines << prefix + value;
    };
    add(QStringLiteral("Имя файла: "), GetProgramName());
    add(QStringLiteral("Версия: "), GetVersionStr());
    add(QStringLiteral("Версия продукта: "), GetProductVersionStr());
    add(QString(), GetRightsNotice());
    add(QStringLiteral("Компания: "), GetCompanyName());
    add(QString(), GetDescription());
    Memo->setPlainText(lines.join(QLatin1Char('\n')));
    setWindowTitle(QStringLiteral("О программе"));

    QPixmap picture;
    // The parts are joined without a separator, so the folder must come with its trailing slash. A
    // missing or unreadable file falls back to the application icon.
    const QString path = GetProgramDir() + GetProgramName() + QStringLiteral(".bmp");
    if (!QFileInfo::exists(path) || !picture.load(path))
        picture = QApplication::windowIcon().pixmap(64, 64);
    Image1->setPicture(picture);

    if (width > 0)
        Memo->resize(width, Memo->height());
    if (height > 0)
        Memo->resize(Memo->width(), height);
    // With the memo at x 96 and its first width of 249 this gives 96 + 249 + 8 = 353.
    const int clientWidth = Memo->x() + Memo->width() + 8;
    const int clientHeight =
        Memo->y() + Memo->height() + LinkLabel->height() + BottomPanel->height() + 8;
    resize(clientWidth, clientHeight);
    layoutBottom();
}

void TAboutForm::layoutBottom() {
    if (!m_layoutDone)
        return;
    RealignChildren(this);
    LinkLabel->move(LinkLabel->x(), BottomPanel->y() - LinkLabel->height() - 4);
    for (auto& a : m_anchored)
        a.widget->move(BottomPanel->width() - a.rightGap - a.widget->width(), 4);
    // The OK button keeps 75 x 25 at the right end, 4 pixels from the edge.
    if (OkButton)
        OkButton->setGeometry(BottomPanel->width() - 4 - 75, 4, 75, 25);
}

void TAboutForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layoutBottom();
}

// The release is only observed: the event still goes to the base class and on to the label. An
// empty address opens nothing.
bool TAboutForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LinkLabel && event->type() == QEvent::MouseButtonRelease &&
        !LinkLabel->text().isEmpty())
        ShellExecuteFile(QStringLiteral("Open"), LinkLabel->text(), QString(), QString());
    return QDialog::eventFilter(watched, event);
}
