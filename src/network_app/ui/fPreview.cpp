/*
 * Shows a list of page images one under another in a scrolling column, each scaled to the room of
 * the scroll area and then multiplied by the zoom. SetPages and setZoom mark the labels out of
 * date and call fitPages, which rebuilds the pixmaps; resizing and showing the window call it too,
 * and it returns early when nothing has changed. The window prints nothing itself: an accepted
 * result tells the caller to print.
 */
#include "fPreview.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Serves as the column's margins and as the space between sheets. fitPages takes two of it off
// each dimension, so the margins and that sum must change together.
constexpr int kGap = 12;
// Each step of the zoom; the smallest is the fitted size, the largest about
// the sheets' own resolution on a full-screen window.
constexpr double kZoomStep = 1.25;
// From 1.0, six steps in give about 3.81 and the seventh is cut to 4.0. On the way back the sixth
// step gives about 1.05, and the seventh, about 0.84, is raised to 1.0.
constexpr double kMaxZoom = 4.0;

QPushButton* stripButton(QWidget* strip, const char* name, const QString& caption,
                         const QString& tip, const QKeySequence& key) {
    auto* b = new QPushButton(caption, strip);
    b->setObjectName(QString::fromLatin1(name));
    // With neither auto-default nor focus, Enter does not press a strip button by chance and the
    // buttons do not take the keyboard from the scroll area.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    if (!key.isEmpty()) {
        b->setShortcut(key);
        b->setToolTip(tip + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) +
                      QLatin1Char(')'));
    } else {
        b->setToolTip(tip);
    }
    return b;
}
} // namespace

TFormPreView::TFormPreView(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormPreView"));
    setWindowTitle(QStringLiteral("Предварительный просмотр"));
    setWindowState(Qt::WindowMaximized);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    PrintBtn = stripButton(Panel1, "PrintBtn", QStringLiteral("Печать..."),
                           QStringLiteral("Напечатать эти листы"), QKeySequence::Print);
    ZoomInBtn = stripButton(Panel1, "ZoomInBtn", QStringLiteral("Увеличить"),
                            QStringLiteral("Увеличить листы"), QKeySequence::ZoomIn);
    ZoomOutBtn = stripButton(Panel1, "ZoomOutBtn", QStringLiteral("Уменьшить"),
                             QStringLiteral("Уменьшить листы"), QKeySequence::ZoomOut);
    FitBtn = stripButton(Panel1, "FitBtn", QStringLiteral("По размеру окна"),
                         QStringLiteral("Каждый лист целиком в окне"),
                         QKeySequence(Qt::CTRL | Qt::Key_0));
    CloseBtn = stripButton(Panel1, "CloseBtn", QStringLiteral("Закрыть"),
                           QStringLiteral("Закрыть просмотр"), QKeySequence());
    PagesLabel = new QLabel(Panel1);
    PagesLabel->setObjectName(QStringLiteral("PagesLabel"));
    auto* strip = new QHBoxLayout(Panel1);
    strip->setContentsMargins(8, 4, 8, 4);
    strip->addWidget(PrintBtn);
    strip->addSpacing(16);
    strip->addWidget(ZoomInBtn);
    strip->addWidget(ZoomOutBtn);
    strip->addWidget(FitBtn);
    strip->addSpacing(16);
    strip->addWidget(PagesLabel);
    strip->addStretch(1);
    strip->addWidget(CloseBtn);
    connect(PrintBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ZoomInBtn, &QPushButton::clicked, this, &TFormPreView::ZoomIn);
    connect(ZoomOutBtn, &QPushButton::clicked, this, &TFormPreView::ZoomOut);
    connect(FitBtn, &QPushButton::clicked, this, &TFormPreView::ZoomToFit);
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setWidgetResizable(true);
    ScrollBox->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The sheets lie on grey, as paper on a desk.
    ScrollBox->setStyleSheet(QStringLiteral("QScrollArea { background: #808080; }"));
    m_sheets = new QWidget;
    m_sheets->setObjectName(QStringLiteral("Sheets"));
    m_sheets->setStyleSheet(QStringLiteral("#Sheets { background: #808080; }"));
    auto* column = new QVBoxLayout(m_sheets);
    column->setContentsMargins(kGap, kGap, kGap, kGap);
    column->setSpacing(kGap);
    column->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The scroll area takes ownership of m_sheets here, which is why it was made without a parent.
    ScrollBox->setWidget(m_sheets);
    ScrollBox->installEventFilter(this);
    Image1 = new QLabel(m_sheets);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setStyleSheet(QStringLiteral("background: white"));
    column->addWidget(Image1, 0, Qt::AlignHCenter);
    m_labels << Image1;
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(Panel1);
    box->addWidget(ScrollBox, 1);
    // m_zoom is 1.0 already, so this call only sets the enabled state of the zoom buttons and
    // returns before fitPages.
    setZoom(1.0);
}

QLabel* TFormPreView::PageLabel(int i) const {
    return i >= 0 && i < m_labels.size() ? m_labels[i] : nullptr;
}

// Labels are reused: extra ones are deleted from the end and missing ones appended, so label i
// belongs to page i. Going from three pages to none deletes two and keeps Image1, which fitPages
// then clears.
void TFormPreView::SetPages(const QVector<QImage>& pages) {
    m_pages = pages;
    // The room may be the same as before; without this mark fitPages would return early and leave
    // the old pictures.
    m_dirty = true;
    auto* column = static_cast<QVBoxLayout*>(m_sheets->layout());
    while (m_labels.size() > std::max<qsizetype>(1, pages.size()))
        delete m_labels.takeLast();
    while (m_labels.size() < pages.size()) {
        auto* label = new QLabel(m_sheets);
        label->setObjectName(QStringLiteral("Image%1").arg(m_labels.size() + 1));
        label->setStyleSheet(QStringLiteral("background: white"));
        column->addWidget(label, 0, Qt::AlignHCenter);
        m_labels << label;
    }
    PagesLabel->setText(pages.isEmpty() ? QString()
                                        : QStringLiteral("Листов: %1").arg(pages.size()));
    PrintBtn->setEnabled(!pages.isEmpty());
    fitPages();
}

void TFormPreView::setZoom(double zoom) {
    zoom = std::clamp(zoom, 1.0, kMaxZoom);
    if (zoom < 1.0 + 1e-6) // steps back lead to the fitted size exactly
        zoom = 1.0;
    ZoomInBtn->setEnabled(zoom < kMaxZoom);
    ZoomOutBtn->setEnabled(zoom > 1.0);
    FitBtn->setEnabled(zoom > 1.0);
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    m_dirty = true;
    fitPages();
}

void TFormPreView::ZoomIn() {
    setZoom(m_zoom * kZoomStep);
}

void TFormPreView::ZoomOut() {
    setZoom(m_zoom / kZoomStep);
}

void TFormPreView::ZoomToFit() {
    setZoom(1.0);
}

void TFormPreView::fitPages() {
    // The room a sheet has: the scroll area less the margins and the
    // vertical scroll bar that several sheets bring.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The scroll area's own size is used, not its viewport's, so a scroll bar that comes or goes
    // does not change the room. With an area of 1000 by 800, a frame of 1 and a bar of 16, the
    // room is 1000 - 44 = 956 by 800 - 28 = 772. The lower limit of 40 keeps the size positive in
    // a tiny window.
    const QSize room = (ScrollBox->size() - QSize(2 * ScrollBox->frameWidth() + 2 * kGap + bar + 2,
                                                  2 * ScrollBox->frameWidth() + 2 * kGap + 2))
                           .expandedTo(QSize(40, 40));
    if (room == m_room && !m_dirty)
        return;
    m_room = room;
    m_dirty = false;
    for (int i = 0; i < m_pages.size(); ++i) {
        const QImage& page = m_pages[i];
        if (page.isNull())
            continue;
        // In a room of 956 by 772 a page of 735 by 1040 is limited by its height and becomes 545
        // by 772; at zoom 2 it is 1090 by 1544 and the window scrolls.
        const QSize fitted = page.size().scaled(room, Qt::KeepAspectRatio) * m_zoom;
        m_labels[i]->setPixmap(
            QPixmap::fromImage(page.scaled(fitted, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        m_labels[i]->setFixedSize(fitted);
    }
    if (m_pages.isEmpty())
        Image1->clear();
}

void TFormPreView::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    fitPages();
}

bool TFormPreView::eventFilter(QObject* watched, QEvent* event) {
    // The sheets follow the visible area, which the layout sizes after the
    // window.
    if (watched == ScrollBox && event->type() == QEvent::Resize)
        fitPages();
    // The resize is only observed here; the base class's answer is returned so that the scroll
    // area still handles it.
    return QDialog::eventFilter(watched, event);
}

void TFormPreView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    fitPages();
}
