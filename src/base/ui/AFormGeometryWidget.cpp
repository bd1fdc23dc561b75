#include "AFormGeometryWidget.h"

#include <QWidget>

QString AFormGeometryWidget::formName() const {
    return m_widget->objectName();
}

QRect AFormGeometryWidget::normalBounds() const {
    if (m_widget->isMaximized() || m_widget->isMinimized() || m_widget->isFullScreen())
        return m_widget->normalGeometry();
    return m_widget->geometry();
}

void AFormGeometryWidget::setNormalBounds(const QRect& bounds) {
    m_widget->setGeometry(bounds);
}

TWindowState AFormGeometryWidget::windowState() const {
    const Qt::WindowStates s = m_widget->windowState();
    if (s & Qt::WindowMinimized)
        return TWindowState::wsMinimized;
    if (s & Qt::WindowMaximized)
        return TWindowState::wsMaximized;
    return TWindowState::wsNormal;
}

void AFormGeometryWidget::setWindowState(TWindowState state) {
    switch (state) {
    case TWindowState::wsMinimized:
        m_widget->setWindowState(Qt::WindowMinimized);
        break;
    case TWindowState::wsMaximized:
        m_widget->setWindowState(Qt::WindowMaximized);
        break;
    case TWindowState::wsNormal:
        m_widget->setWindowState(Qt::WindowNoState);
        break;
    }
}

bool LoadFormGeometry(QWidget* form, TAbstractSettings* settings) {
    if (!form)
        return false;
    AFormGeometryWidget adapter(form);
    return LoadFormGeometry(adapter, settings);
}

bool LoadFormGeometryEx(QWidget* form, TAbstractSettings* settings, const QString& section) {
    if (!form)
        return false;
    AFormGeometryWidget adapter(form);
    return LoadFormGeometryEx(adapter, settings, section);
}

int SaveFormGeometry(QWidget* form, TAbstractSettings* settings) {
    if (!form)
        return 0;
    AFormGeometryWidget adapter(form);
    return SaveFormGeometry(adapter, settings);
}

int SaveFormGeometryEx(QWidget* form, TAbstractSettings* settings, const QString& section) {
    if (!form)
        return 0;
    AFormGeometryWidget adapter(form);
    return SaveFormGeometryEx(adapter, settings, section);
}

bool ReadFormBounds(QWidget* form, TAbstractSettings* settings, const QString& section,
                    bool positionOnly) {
    if (!form)
        return false;
    AFormGeometryWidget adapter(form);
    return ReadFormBounds(adapter, settings, section, positionOnly);
}

int WriteFormBounds(QWidget* form, TAbstractSettings* settings, const QString& section) {
    if (!form)
        return 0;
    AFormGeometryWidget adapter(form);
    return WriteFormBounds(adapter, settings, section);
}
