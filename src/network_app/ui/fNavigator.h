#pragma once
// The overview window "Обзор": the whole scheme drawn small with the scheme
// window's view as a red frame; a click moves the view there.

#include "GTypes.h"

#include <QImage>
#include <QWidget>

class TGCollFigure;

// Pixels per world unit that fit the extent into a picture of the size.
double NavigatorScale(const TGRect& extent, int width, int height);
// The world rectangle a picture of the size shows so that the scheme's
// extent stands whole in its middle, kNavigatorMargin pixels clear of every
// edge; the extent itself when it has no size.
inline constexpr int kNavigatorMargin = 6;
TGRect NavigatorExtent(const TGRect& scheme, int width, int height);
// The view's frame in picture pixels (Left, Top, Right, Bottom; y down).
TGRect NavigatorFrame(const TGRect& extent, const TGRect& view, double scale);
// The frame moved to be centred on (cx, cy), its size kept.
TGRect NavigatorFrameCentredOn(const TGRect& frame, int cx, int cy);
// The world rectangle a frame of a picture of the size stands for.
TGRect NavigatorWorldRect(const TGRect& extent, const TGRect& frame, int width, int height);

class TNavigatorImage;

class TNavigatorForm : public QWidget {
    Q_OBJECT
public:
    explicit TNavigatorForm(QWidget* parent = nullptr);

    TNavigatorImage* ImageNavigator = nullptr;
    TGRect Frame() const { return m_frame; }
    const QImage& Picture() const { return m_picture; }
    // The world rectangle the picture shows.
    TGRect Extent() const { return m_extent; }

    // The scheme and the frame of the document's view, drawn anew.
    void DrawNavigatorView();
    // The scheme window shows the scheme anew: after an edit the picture is
    // drawn again before it is next shown, after a move of the view alone
    // only its frame moves.
    void SchemeRepainted();
    // A press in the picture: the frame and the scheme window's view move
    // to the point; the scheme window is redrawn.
    void DrawNavigatorFrame(int cx, int cy);

protected:
    bool event(QEvent* e) override;

private:
    friend class TNavigatorImage;
    // What the picture of the scheme was drawn from, apart from the view:
    // the view moved with it unchanged, only the frame moves.
    struct TDrawnState {
        uint64_t Generation = 0;
        bool Modified = false;
        uint64_t Figures = 0;
        bool operator==(const TDrawnState&) const = default;
    };
    static TDrawnState drawnState(const TGCollFigure& d);
    void render();
    // Before the picture is shown: drawn again after an edit, the frame
    // moved after a move of the view.
    void freshen();
    // The picture: the scheme as drawn last, the frame at `frame` over it.
    void placeFrame(const TGRect& frame);
    QImage m_scheme; // without the frame
    QImage m_picture;
    TGRect m_frame;
    TGRect m_extent;
    bool m_stale = false;
    bool m_frameStale = false;
    TGRect m_seenView;
    double m_seenScale = 0;
    TDrawnState m_drawn;
};

// The picture of the overview window.
class TNavigatorImage : public QWidget {
    Q_OBJECT
public:
    explicit TNavigatorImage(TNavigatorForm* form);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TNavigatorForm* m_form;
};

// "Обзор" (btnNavigator): the window of the run, made on first use, shown.
TNavigatorForm* ShowNavigator();
void FreeNavigator();
// Told by the scheme window each time it draws the scheme anew.
void NavigatorFollowScheme();
