#pragma once
// The about window: product name, picture, the program's information and its
// web address, with an OK button and room for extra buttons.

#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TUIImage;
class TUIPanel;

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);

    // Fills the window from the program information; a width or height above 0
    // sets the memo's size, and the window fits the memo.
    void Setup(int width, int height);
    // A button on the bottom panel at (left, 4), width x 25, kept at its
    // distance from the right and bottom edges.
    QPushButton* AddButton(int left, int width, std::function<void()> handler,
                           const QString& caption);

    QLabel* lbName = nullptr;
    TUIPanel* Panel1 = nullptr;
    TUIImage* Image1 = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QWidget* BottomPanel = nullptr;
    QLabel* LinkLabel = nullptr;
    QPushButton* OkButton = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutBottom();
    struct TAnchored {
        QWidget* widget;
        int rightGap;
    };
    std::vector<TAnchored> m_anchored;
    bool m_layoutDone = false;
};
