#pragma once
// The print preview: the pages a print would make, whole sheets with the
// frame and the title block, one under another, each fitted to the window at
// first; the window scrolls through them. Its tool strip prints them (the
// window closes accepted, and the print dialog prints), zooms in and out,
// fits them to the window again and closes it.

#include <QDialog>
#include <QImage>
#include <QVector>

class QLabel;
class QPushButton;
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

    // The zoom against the fitted size: 1 fits each sheet to the window.
    double Zoom() const { return m_zoom; }
    void ZoomIn();
    void ZoomOut();
    void ZoomToFit();

    QWidget* Panel1;
    QPushButton *PrintBtn, *ZoomInBtn, *ZoomOutBtn, *FitBtn, *CloseBtn;
    QLabel* PagesLabel;
    QScrollArea* ScrollBox;
    QLabel* Image1;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Every page scaled to show whole in the visible part of the window,
    // times the zoom.
    void fitPages();
    void setZoom(double zoom);
    QWidget* m_sheets;
    QVector<QImage> m_pages;
    QVector<QLabel*> m_labels;
    QSize m_room;
    bool m_dirty = true;
    double m_zoom = 1.0;
};
