#include "fPreview.h"

#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int kGap = 12;
}

TFormPreView::TFormPreView(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormPreView"));
    setWindowTitle(QStringLiteral("Предварительный просмотр"));
    setWindowState(Qt::WindowMaximized);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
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
}

QLabel* TFormPreView::PageLabel(int i) const {
    return i >= 0 && i < m_labels.size() ? m_labels[i] : nullptr;
}

void TFormPreView::SetPages(const QVector<QImage>& pages) {
    m_pages = pages;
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
    fitPages();
}

void TFormPreView::fitPages() {
    // The room a sheet has: the scroll area less the margins and the
    // vertical scroll bar that several sheets bring.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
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
        const QSize fitted = page.size().scaled(room, Qt::KeepAspectRatio);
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
    return QDialog::eventFilter(watched, event);
}

void TFormPreView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    fitPages();
}
