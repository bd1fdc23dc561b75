#pragma once
// A cell of an item view typed as a user types it: the editor opened on the
// cell, the text put in and Enter pressed, then the events that follow (a
// message told once the editor has closed) processed.

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace vztest {

// A text that a number cell refuses, with the field and the reason that the
// refusal's message names.
struct TRefusedCell {
    int col;
    const char* text;
    const char* field;
    const char* why;
};

// False when no editor opened on the cell.
inline bool TypeIntoCell(QAbstractItemView* view, int row, int col, const QString& text) {
    const QModelIndex cell = view->model()->index(row, col);
    view->setCurrentIndex(cell);
    view->edit(cell);
    QApplication::processEvents();
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    if (!editor)
        return false;
    editor->setText(text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    return true;
}

} // namespace vztest
