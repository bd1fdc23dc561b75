/*
 * Puts text on the system clipboard or empties it through Qt's application clipboard; with no
 * clipboard object, copying raises an exception while clearing does nothing and still gives 0.
 */
#include "AUIClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <stdexcept>

void CopyTextToClipboard(const QString& text) {
    if (text.isEmpty())
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        throw std::runtime_error("Буфер обмена недоступен");
    clipboard->setText(text, QClipboard::Clipboard);
}

int ClearClipboard() {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->clear(QClipboard::Clipboard);
    return 0;
}
