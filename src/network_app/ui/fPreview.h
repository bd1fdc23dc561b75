#pragma once
// The print preview: the pages a print would make, whole sheets with the
// frame and the title block, one under another, each fitted to the window,
// under an empty strip; the window scrolls through them.

#include <QDialog>
#include <QImage>
#include <QVector>

class QLabel;
class QScrollArea;
class QWidget;

class TFormPreView : public QDialog {
    Q_OBJECT
public:
    explicit TFormPreView(QWidget* parent = nullptr);

    // The sheets to show, in printing order.
    void SetPages(const QVector<QImage>& pages);
    int PageCount() const { return int(m_pages.size()); }
    // The label of a page (0-based); Image1 is the first page's.
    QLabel* PageLabel(int i) const;

    QWidget* Panel1;
    QScrollArea* ScrollBox;
    QLabel* Image1;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Every page scaled to show whole in the visible part of the window.
    void fitPages();
    QWidget* m_sheets;
    QVector<QImage> m_pages;
    QVector<QLabel*> m_labels;
    QSize m_room;
    bool m_dirty = true;
};
