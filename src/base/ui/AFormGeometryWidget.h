#pragma once
// The form-geometry helpers over a top-level QWidget (its objectName() is the
// form's name, its geometry() and normalGeometry() the bounds).

#include "AFormGeometry.h"

class QWidget;

class AFormGeometryWidget : public IFormGeometry {
public:
    explicit AFormGeometryWidget(QWidget* widget) : m_widget(widget) {}

    QString formName() const override;
    QRect normalBounds() const override;
    void setNormalBounds(const QRect& bounds) override;
    TWindowState windowState() const override;
    void setWindowState(TWindowState state) override;

private:
    QWidget* m_widget;
};

// Conveniences over the adapter.
bool LoadFormGeometry(QWidget* form, TAbstractSettings* settings);
bool LoadFormGeometryEx(QWidget* form, TAbstractSettings* settings, const QString& section);
int SaveFormGeometry(QWidget* form, TAbstractSettings* settings);
int SaveFormGeometryEx(QWidget* form, TAbstractSettings* settings, const QString& section);
bool ReadFormBounds(QWidget* form, TAbstractSettings* settings, const QString& section,
                    bool positionOnly = false);
int WriteFormBounds(QWidget* form, TAbstractSettings* settings, const QString& section);

// Places a window that a command of source opens, where it hides nothing of
// source that the user still works with: to the right or the left of source
// when the screen has room there, else below or above it, else (source fills
// the screen) in source's lower right corner, below its menu and tool bars.
// The window's size is cut so that it fits on the screen with its frame; its
// size is not changed otherwise.
// Without a source the window is centred on its screen.
void PlaceBesideWindow(QWidget* window, const QWidget* source);
