#pragma once
// Documents made in code: the tests, the benchmarks and the example-scheme
// generator build schemes through these helpers, which use the figures' own
// geometry setters and the document's list.

#include "GBranch.h"
#include "GCollFigure.h"
#include "GShapes.h"
#include "GSign.h"
#include "GTextPicture.h"

#include <QVector>

class SchemeFixtureBuilder {
public:
    explicit SchemeFixtureBuilder(TGCollFigure& doc) : m_doc(doc) {}

    TGBranchLine* AddBranch(int32_t number, TGPoint a, TGPoint b, int32_t startNode,
                            int32_t endNode, const QString& name = QString(), int layer = 0);
    // points: first point, intermediate vertices, last point (at least two).
    TGBranchPolyline* AddPolyline(int32_t number, const QVector<TGPoint>& points, int32_t startNode,
                                  int32_t endNode, const QString& name = QString(), int layer = 0);
    TGLine* AddLine(TGPoint a, TGPoint b, int layer = 0);
    TGRectangle* AddRectangle(TGPoint a, TGPoint b, int layer = 0);
    TGElipse* AddEllipse(TGPoint a, TGPoint b, bool circle, int layer = 0);
    TGArc* AddArc(TGPoint start, TGPoint end, TGPoint centre, int layer = 0);
    TGPolygon* AddPolygon(const QVector<TGPoint>& vertices, int layer = 0);
    TGVStolb* AddPanel(const QVector<TGPoint>& vertices, int32_t panelNumber, int layer = 0);
    TGText* AddText(const QString& text, TGPoint at, const TGFontRec& font, int layer = 0);
    // Bound to the library picture of that name when there is one.
    TGPicture* AddPicture(const QString& name, const TGRect& box, int layer = 0);
    // Laid out from the library sign of that name (unbound when absent).
    TGUO* AddSign(const QString& name, TGPoint anchor, int32_t size, int32_t angleDegrees,
                  int layer = 0);

    // A document with one figure of every kind and a non-default value in
    // every stored field (document settings, views, tables, nodes included).
    // Its sign comes from kFixtureLegendText; its picture "door" is put into
    // the picture library.
    static void FillEveryStoredField(TGCollFigure& doc);
    static const char* const kFixtureLegendText;

    // A generated network on a grid: nodes numbered 1..nodes, branches
    // numbered 1..branches (every tenth a polyline), all nodes used.
    static void BuildNetwork(TGCollFigure& doc, int branches, int nodes);

private:
    template <class T> T* Put(std::unique_ptr<T> f) {
        T* raw = f.get();
        m_doc.Add(std::move(f));
        return raw;
    }
    TGCollFigure& m_doc;
};
