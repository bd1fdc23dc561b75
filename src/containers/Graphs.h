#pragma once
// General graph of vertices and edges, each (and the graph) carrying typed
// named attributes, with minimum-weight paths for the route search.
//
// Stored forms: references that are 4-byte values in the binary form (Pointer
// attributes, the Temp work value) are 32-bit slot indices on 64-bit Linux;
// they are not restored by reading. The root, source and sink vertices are
// restored from the vertex indices written for them. In a path search Temp of
// a vertex holds the index + 1 of the edge that last improved it (0 = none).

#include "AttrSet.h"
#include "Boolv.h"
#include "NumberVectors.h"
#include "Pointerv.h"

#include <functional>
#include <span>

class TGraph;
class TVertex;
class TEdge;

class TGraphObject : public TAttrSet {
public:
    explicit TGraphObject(TAttrMap* map) : TAttrSet(map) {}
    const char* ClassName() const override { return "TGraphObject"; }
    // Values by name, then Index, Temp and State. "Incompatible classes" for
    // anything but a graph object.
    void Assign(const TVector& source) override;

    int32_t Index = 0;
    uint8_t State = 0;
    int32_t Temp = 0;

    static constexpr uint8_t stDestroying = 0x01;
    static constexpr uint8_t stConnectedKnown = 0x02;
    static constexpr uint8_t stPartsValid = 0x04;

protected:
    explicit TGraphObject(std::unique_ptr<TAttrMap> ownedMap) : TAttrSet(std::move(ownedMap)) {}
};

class TGraphElement : public TGraphObject {
public:
    TGraphElement(TGraph* graph, TAttrMap* map) : TGraphObject(map), m_graph(graph) {}
    const char* ClassName() const override { return "TGraphElement"; }
    void Assign(const TVector& source) override;
    void Pack() override;
    // The element record: values, State, Temp, has-local byte, the local set.
    void WriteToStream(TVStream& stream) const override;
    void ReadFromStream(TVStream& stream) override;

    // Attributes of this element alone; created on first call.
    TAutoAttrSet* Local();
    TAutoAttrSet* LocalIfAny() const { return m_local.get(); }
    TGraph* Graph() const { return m_graph; }

private:
    TGraph* m_graph;
    std::unique_ptr<TAutoAttrSet> m_local;
};

class TVertex : public TGraphElement {
public:
    explicit TVertex(TGraph* graph);
    const char* ClassName() const override { return "TVertex"; }
    void Pack() override;

    // Edges touching the vertex (a loop stands twice); not owned.
    TPointerVector IncidentEdges;
    TEdge* IncidentEdge(int32_t i) const { return static_cast<TEdge*>(IncidentEdges.Item(i)); }
    TVertex* Neighbour(int32_t i) const;

    int32_t PartNo();

    bool IsRoot() const;
    void SetIsRoot(bool root);
    TVertex* Parent();
    void SetParent(TVertex* p);
    void LinkParent(TVertex* p);
    void SetIsNwSource(bool source);
    void SetIsNwSink(bool sink);

private:
    friend class TGraph;
    bool hasParent();
    void setHasParent(bool v);
};

class TEdge : public TGraphElement {
public:
    TEdge(TGraph* graph, TVertex* v1, TVertex* v2);
    const char* ClassName() const override { return "TEdge"; }

    TVertex* V1;
    TVertex* V2;

    TVertex* OtherEnd(const TVertex* v) const { return v == V1 ? V2 : (v == V2 ? V1 : nullptr); }
    bool IsLoop() const { return V1 == V2; }
    // Needs the Weighted feature: "attribute '.Weight' not defined" otherwise.
    void SetWeight(double weight);
};

// false: the edge may not be used from that vertex.
using TEdgeFilter = std::function<bool(TEdge* edge, TVertex* from)>;
// false: the vertex may not be entered.
using TVertexFilter = std::function<bool(TVertex* vertex)>;

class TGraph : public TGraphObject {
public:
    static constexpr uint8_t Directed = 0x01;
    static constexpr uint8_t Tree = 0x02;
    static constexpr uint8_t Network = 0x04;
    static constexpr uint8_t Weighted = 0x08;
    static constexpr uint8_t Geom2D = 0x10;
    static constexpr uint8_t Geom3D = 0x20;
    // The distance of a vertex not reached.
    static constexpr double Infinity = 1.7e308;

    TGraph();
    ~TGraph() override;
    const char* ClassName() const override { return "TGraph"; }

    uint8_t Features() const { return m_features; }
    bool Connected = false;
    int32_t PartCount = 0;
    int32_t Reserved = 0;

    TAttrMap& VertexAttrMap() { return *m_vertexMap; }
    TAttrMap& EdgeAttrMap() { return *m_edgeMap; }
    const TPointerVector& Vertices() const { return m_vertices; }
    const TPointerVector& Edges() const { return m_edges; }
    int32_t VertexCount() const { return m_vertices.Count(); }
    int32_t EdgeCount() const { return m_edges.Count(); }

    TVertex* AddVertex();
    // A negative count: "Wrong vector size (%d)", nothing added.
    void AddVertices(int32_t count);
    // Vertex indices out of range: "Error in parameters".
    TEdge* AddEdge(int32_t i, int32_t j);
    TEdge* AddEdgeBetween(TVertex* a, TVertex* b);
    // One edge per pair (pairs[0], pairs[1]), (pairs[2], pairs[3]) ... up to the
    // high index. An odd number of entries or an index out of range raises
    // "Error in parameters" before any edge is added.
    void AddEdges(const int32_t* pairs, int32_t highIndex);
    void AddEdges(std::span<const int32_t> pairs) {
        AddEdges(pairs.data(), int32_t(pairs.size()) - 1);
    }
    TVertex* GetVertex(int32_t i) const { return static_cast<TVertex*>(m_vertices.Item(i)); }
    TEdge* GetEdge(int32_t i) const { return static_cast<TEdge*>(m_edges.Item(i)); }
    // First edge of a's incidence list whose other end is b, direction ignored.
    TEdge* FindEdge(TVertex* a, TVertex* b) const;
    // Remove the element from the graph and free it.
    void FreeEdge(TEdge* e);
    void FreeVertex(TVertex* v);

    void SetFeatures(uint8_t features);
    int32_t CreateVertexAttr(const QString& name, int type);
    int32_t CreateEdgeAttr(const QString& name, int type);
    bool DropVertexAttr(const QString& name);
    bool DropEdgeAttr(const QString& name);

    // Weight of a minimum-weight path: 0 when from = to, -1 when there is none.
    // The path (cleared first) gets the edges in order from `from` to `to`.
    // In a Directed graph an edge is used only from V1 to V2.
    double FindMinPath(TVertex* from, TVertex* to, TPointerVector* edgePath);
    double FindMinPathEx(TVertex* from, TVertex* to, TPointerVector* edgePath,
                         const TEdgeFilter& edgeFilter, const TVertexFilter& vertexFilter);
    // k edges give k + 1 vertices; false (and an empty list) when an edge does
    // not touch the vertex reached so far.
    bool EdgePathToVertexPath(TVertex* from, const TPointerVector& edges,
                              TPointerVector& vertices) const;
    bool EdgeStartsAt(TEdge* e, TVertex* v) const { return e->V1 == v; }
    // Labels distances from `from` until `to` leaves the queue; the target is
    // never expanded. Equal distances never replace a stored one, and queued
    // vertices of equal distance come out by ascending index.
    void Dijkstra(TVertex* from, TVertex* to, F64v::TNumberVector& distances,
                  const TEdgeFilter& edgeFilter, const TVertexFilter& vertexFilter);

    // Numbers the connected parts into the vertex attribute ".Separate".
    int FindParts();
    void EnsureParts();
    void SetState(uint8_t state);

    TVertex* Root();
    void SetRoot(TVertex* v);
    TVertex* NwSource();
    void SetNwSource(TVertex* v);
    TVertex* NwSink();
    void SetNwSink(TVertex* v);

    void Assign(const TVector& source) override;
    void Pack() override;
    // Frees every element; features, maps and the graph's own values stay.
    void Clear() override;
    void WriteToStream(TVStream& stream) const override;
    // Counts, vertex indices and references are checked against the stream
    // and the vertices read: a corrupted form raises instead of misreading.
    void ReadFromStream(TVStream& stream) override;

private:
    friend class TVertex;
    friend class TEdge;
    void registerEdge(TEdge* e);
    void freeAll();
    void elementsChanged();
    static void zeroAttr(TAttrSet& set, int32_t offset, int type);
    TVertex* vertexAt(int32_t index) const;

    uint8_t m_features = 0;
    bool m_reading = false;
    std::unique_ptr<TAttrMap> m_vertexMap;
    std::unique_ptr<TAttrMap> m_edgeMap;
    TPointerVector m_vertices;
    TPointerVector m_edges;
};
