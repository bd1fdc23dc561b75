#include "fPreview.h"

#include <QLabel>
#include <QVBoxLayout>

TFormPreView::TFormPreView(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormPreView"));
    setWindowTitle(QStringLiteral("Предварительный просмотр"));
    setWindowState(Qt::WindowMaximized);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    Image1->setStyleSheet(QStringLiteral("background: white"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(Panel1);
    box->addWidget(Image1, 1);
}
