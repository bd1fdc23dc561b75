#pragma once
// The photograph window of a figure: made once and kept, on top of the other
// windows, at the right edge of the screen; hidden when it loses the focus.
// JPEG photographs are decoded at 1/1 to 1/8 of their size (JpegScale 0..3),
// other pictures are shown stretched to the window's height.

#include <QImage>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

class TFormImage : public QWidget {
    Q_OBJECT
public:
    explicit TFormImage(QWidget* parent = nullptr);

    QWidget* Panel1;
    QPushButton* BitBtn1; // enlarge
    QPushButton* BitBtn2; // reduce
    QLabel* Image1;       // JPEG
    QLabel* Image2;       // other pictures

    int JpegScale = 0;
    QString FileName;
    bool IsJpeg = false;

    // Shows the file; false (with a message) when it is missing or cannot
    // be read, and then the window keeps what it showed.
    bool ShowFile(const QString& fileName);
    void Enlarge();
    void Reduce();

    // The scale a JPEG of that width opens at on a screen of that width.
    static int StartScale(int screenWidth, int pictureWidth);

protected:
    void changeEvent(QEvent* e) override;

private:
    QRect screenRect() const;
    void placeAtRightEdge();
    bool showJpegAt(int scale);
    void fitBitmap(const QImage& bitmap);
};

// The kept window (null before the first photograph).
TFormImage* ImageForm();
void ShowImageFile(const QString& fileName);
