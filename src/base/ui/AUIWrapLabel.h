#pragma once
// A caption beside a value: on one line where its column has the room, and
// wrapped between words, whole, where a narrow column gives it less. (A
// plain word-wrapped label asks for a quarter of its line and wraps even on
// a wide window.)

#include <QLabel>

#include <algorithm>

class TAUIWrapLabel : public QLabel {
public:
    explicit TAUIWrapLabel(const QString& text = QString(), QWidget* parent = nullptr)
        : QLabel(text, parent) {
        setWordWrap(true);
    }
    explicit TAUIWrapLabel(QWidget* parent) : TAUIWrapLabel(QString(), parent) {}

    // The width of the text on one line (with the label's margins), and the
    // height it then takes.
    QSize sizeHint() const override {
        ensurePolished();
        const QMargins m = contentsMargins();
        const int width = fontMetrics().horizontalAdvance(text()) + m.left() + m.right() +
                          2 * margin() + std::max(0, indent()) + 1;
        return QSize(width, heightForWidth(width));
    }
};
