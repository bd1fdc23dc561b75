// Painting a generated scheme of 6000 branches and 5000 nodes into a
// 4000 x 3000 image at fit-to-window zoom, with branch numbers, names and
// node numbers. Set VZ_SAVE_SCHEME_PNG to a file name to keep one rendering.

#include "GCanvas.h"
#include "SchemeFixtureBuilder.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {
void SetUpLook(TGCollFigure& d, int lineType, bool labels) {
    TGViewRec& v = d.SchemeViews[0];
    v.LineType = uint8_t(lineType);
    v.Color = 0xE0C080; // light blue fill
    v.Width = 8;
    v.PenWidth = 1;
    v.ShowBranchNumbers = labels;
    v.ShowNames = labels;
    v.ShowNodeNumbers = labels;
    for (uint8_t& l : v.Layers)
        l = 1;
    d.ApplySchemeView(0);
    d.NodeSize = 24;
    d.SignSize = 40;
    d.ArrowSize = 20;
}

void FitToWindow(TGCollFigure& d, int w, int h) {
    d.Scale = 0.001;
    d.ViewportWidth = w;
    d.ViewportHeight = h;
    TGRect e = d.GetExtent();
    e.Left -= 100, e.Right += 100, e.Top += 100, e.Bottom -= 100;
    d.ZoomToRect(e, false);
}

void Paint(TGCollFigure& d, QImage& img) {
    img.fill(Qt::white);
    QPainter p(&img);
    TGCanvas c(&p);
    d.Draw(&c, QString(), 0xFFFFFF, 0, false, false, false);
}

void BM_DrawScheme(benchmark::State& state) {
    TGCollFigure d;
    SchemeFixtureBuilder::BuildNetwork(d, 6000, 5000);
    SetUpLook(d, int(state.range(0)), state.range(1) != 0);
    FitToWindow(d, 4000, 3000);
    QImage img(4000, 3000, QImage::Format_RGB32);
    for (auto _ : state) {
        Paint(d, img);
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["figures"] = double(d.VisibleList.size());
    state.counters["scale"] = d.Scale;
    if (const QByteArray out = qgetenv("VZ_SAVE_SCHEME_PNG"); !out.isEmpty()) {
        const QString base = QString::fromLocal8Bit(out) +
                             QStringLiteral("-%1-%2").arg(state.range(0)).arg(state.range(1));
        img.save(base + QStringLiteral(".png"));
        // A corner at full size and the whole at a quarter, to look at.
        img.copy(0, 0, 1000, 700).save(base + QStringLiteral("-corner.png"));
        img.scaled(1000, 750, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            .save(base + QStringLiteral("-small.png"));
    }
}
} // namespace

// Arguments: line type (1 single, 2 double, 3 double with fill), labels.
BENCHMARK(BM_DrawScheme)
    ->Args({3, 1})
    ->Args({1, 1})
    ->Args({3, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts need the GUI application.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
