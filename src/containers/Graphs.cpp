#include "Graphs.h"

#include "PQueue.h"

#include <cstring>
#include <vector>

namespace {
const QString kRoot = QStringLiteral(".Root");
const QString kHasPrnt = QStringLiteral(".HasPrnt");
const QString kNwSrc = QStringLiteral(".NwSrc");
const QString kNwSink = QStringLiteral(".NwSink");
const QString kMaxFlow = QStringLiteral(".MaxFlow");
const QString kFlow = QStringLiteral(".Flow");
const QString kWeight = QStringLiteral(".Weight");
const QString kX = QStringLiteral(".X");
const QString kY = QStringLiteral(".Y");
const QString kZ = QStringLiteral(".Z");
const QString kSeparate = QStringLiteral(".Separate");
} // namespace

// ---- TGraphObject, TGraphElement

void TGraphObject::Assign(const TVector& source) {
    const auto* g = dynamic_cast<const TGraphObject*>(&source);
    if (!g)
        ClassError(QStringLiteral("Incompatible classes"));
    TAttrSet::Assign(source);
    Index = g->Index;
    Temp = g->Temp;
    State = g->State;
}

void TGraphElement::Assign(const TVector& source) {
    const auto* e = dynamic_cast<const TGraphElement*>(&source);
    if (!e)
        ClassError(QStringLiteral("Incompatible classes"));
    TGraphObject::Assign(source);
    if (e->m_local)
        Local()->Assign(*e->m_local);
    else
        m_local.reset();
}

void TGraphElement::Pack() {
    TVector::Pack();
    if (m_local)
        m_local->Pack();
}

TAutoAttrSet* TGraphElement::Local() {
    if (!m_local)
        m_local = std::make_unique<TAutoAttrSet>();
    return m_local.get();
}

void TGraphElement::WriteToStream(TVStream& stream) const {
    TAttrSet::WriteToStream(stream);
    stream.WriteByte(State);
    stream.WriteInt32(Temp);
    stream.WriteByte(m_local ? 1 : 0);
    if (m_local)
        m_local->WriteToStream(stream);
}

void TGraphElement::ReadFromStream(TVStream& stream) {
    TAttrSet::ReadFromStream(stream);
    State = stream.ReadByte();
    Temp = stream.ReadInt32();
    if (stream.ReadByte() != 0)
        Local()->ReadFromStream(stream);
    else
        m_local.reset();
}

// ---- TVertex

TVertex::TVertex(TGraph* graph) : TGraphElement(graph, graph->m_vertexMap.get()) {}

void TVertex::Pack() {
    TGraphElement::Pack();
    IncidentEdges.Pack();
}

TVertex* TVertex::Neighbour(int32_t i) const {
    return IncidentEdge(i)->OtherEnd(this);
}

int32_t TVertex::PartNo() {
    Graph()->EnsureParts();
    return GetInt32At(Map()->Offset(kSeparate));
}

bool TVertex::hasParent() {
    return GetBoolAt(Map()->Offset(kHasPrnt));
}
void TVertex::setHasParent(bool v) {
    SetBoolAt(Map()->Offset(kHasPrnt), v);
}

bool TVertex::IsRoot() const {
    return Graph()->Root() == this;
}

TVertex* TVertex::Parent() {
    if (!hasParent() || IncidentEdges.Count() == 0)
        return nullptr;
    return Neighbour(0);
}

void TVertex::LinkParent(TVertex* p) {
    if (!p) {
        setHasParent(false);
        return;
    }
    TEdge* e = Graph()->FindEdge(this, p);
    if (!e)
        e = Graph()->AddEdgeBetween(p, this);
    IncidentEdges.Move(IncidentEdges.IndexOf(e), 0);
    setHasParent(true);
}

void TVertex::SetParent(TVertex* p) {
    if (IsRoot()) {
        if (!Graph()->FindEdge(this, p))
            Graph()->AddEdgeBetween(this, p);
        p->SetIsRoot(true);
        return;
    }
    TVertex* q = Parent();
    if (q == p)
        return;
    if (q) {
        if (TEdge* e = Graph()->FindEdge(q, this))
            Graph()->FreeEdge(e);
    }
    LinkParent(p);
}

void TVertex::SetIsRoot(bool root) {
    TGraph* g = Graph();
    if (!root) {
        if (IsRoot())
            g->SetPointer(kRoot, nullptr);
        return;
    }
    g->SetPointer(kRoot, this);
    setHasParent(false);
    for (int32_t i = 0; i < IncidentEdges.Count(); ++i)
        Neighbour(i)->SetParent(this);
}

void TVertex::SetIsNwSource(bool source) {
    if (source)
        Graph()->SetPointer(kNwSrc, this);
    else if (Graph()->NwSource() == this)
        Graph()->SetPointer(kNwSrc, nullptr);
}

void TVertex::SetIsNwSink(bool sink) {
    if (sink)
        Graph()->SetPointer(kNwSink, this);
    else if (Graph()->NwSink() == this)
        Graph()->SetPointer(kNwSink, nullptr);
}

// ---- TEdge

TEdge::TEdge(TGraph* graph, TVertex* v1, TVertex* v2)
    : TGraphElement(graph, graph->m_edgeMap.get()), V1(v1), V2(v2) {}

void TEdge::SetWeight(double weight) {
    SetFloat64At(Map()->Offset(kWeight), weight);
}

// ---- TGraph

TGraph::TGraph()
    : TGraphObject(std::make_unique<TAttrMap>()), m_vertexMap(std::make_unique<TAttrMap>()),
      m_edgeMap(std::make_unique<TAttrMap>()) {}

TGraph::~TGraph() {
    freeAll();
}

void TGraph::freeAll() {
    State |= stDestroying;
    for (int32_t i = 0; i < m_edges.Count(); ++i)
        std::unique_ptr<TEdge>(GetEdge(i)).reset();
    for (int32_t i = 0; i < m_vertices.Count(); ++i)
        std::unique_ptr<TVertex>(GetVertex(i)).reset();
    m_edges.SetToDefault();
    m_vertices.SetToDefault();
}

void TGraph::elementsChanged() {
    if (!m_reading)
        SetState(State & ~(stConnectedKnown | stPartsValid));
}

TVertex* TGraph::vertexAt(int32_t index) const {
    if (index < 0 || index >= m_vertices.Count())
        ClassError(QStringLiteral("Error in parameters"));
    return GetVertex(index);
}

TVertex* TGraph::AddVertex() {
    auto v = std::make_unique<TVertex>(this);
    v->Index = m_vertices.Count();
    m_vertices.Add(v.get());
    TVertex* raw = v.release();
    elementsChanged();
    return raw;
}

void TGraph::AddVertices(int32_t count) {
    m_vertices.SetCapacity(m_vertices.Count() + count);
    for (int32_t i = 0; i < count; ++i)
        AddVertex();
}

void TGraph::registerEdge(TEdge* e) {
    e->V1->IncidentEdges.Add(e);
    e->V2->IncidentEdges.Add(e);
    const int32_t at = m_edges.Count();
    m_edges.Insert(at, e);
    e->Index = at;
    for (int32_t k = at + 1; k < m_edges.Count(); ++k)
        GetEdge(k)->Index = k;
    elementsChanged();
}

TEdge* TGraph::AddEdge(int32_t i, int32_t j) {
    return AddEdgeBetween(vertexAt(i), vertexAt(j));
}

TEdge* TGraph::AddEdgeBetween(TVertex* a, TVertex* b) {
    auto e = std::make_unique<TEdge>(this, a, b);
    registerEdge(e.get());
    return e.release();
}

void TGraph::AddEdges(const int32_t* pairs, int32_t highIndex) {
    if (highIndex < 0)
        return;
    // An unpaired last entry would read past the array.
    if (highIndex % 2 == 0)
        ClassError(QStringLiteral("Error in parameters"));
    for (int32_t k = 0; k <= highIndex; ++k)
        vertexAt(pairs[k]);
    for (int32_t k = 0; k + 1 <= highIndex; k += 2)
        AddEdge(pairs[k], pairs[k + 1]);
}

TEdge* TGraph::FindEdge(TVertex* a, TVertex* b) const {
    if (!a)
        return nullptr;
    for (int32_t i = 0; i < a->IncidentEdges.Count(); ++i) {
        TEdge* e = a->IncidentEdge(i);
        if (e && e->OtherEnd(a) == b)
            return e;
    }
    return nullptr;
}

void TGraph::FreeEdge(TEdge* e) {
    std::unique_ptr<TEdge> owned(e);
    if (State & stDestroying)
        return;
    e->State |= stDestroying;
    if (m_features & Tree) {
        TVertex* v1 = e->V1;
        TVertex* v2 = e->V2;
        if (v1->hasParent() && v1->IncidentEdges.Count() > 0 && v1->IncidentEdge(0) == e)
            v1->setHasParent(false);
        else if (v2->hasParent() && v2->IncidentEdges.Count() > 0 && v2->IncidentEdge(0) == e)
            v2->setHasParent(false);
    }
    for (TVertex* end : {e->V1, e->V2}) {
        if (end->State & stDestroying)
            continue;
        const int32_t k = end->IncidentEdges.IndexOf(e);
        if (k >= 0)
            end->IncidentEdges.Delete(k);
    }
    const int32_t at = e->Index;
    m_edges.Delete(at);
    for (int32_t k = at; k < m_edges.Count(); ++k)
        GetEdge(k)->Index = k;
    elementsChanged();
}

void TGraph::FreeVertex(TVertex* v) {
    std::unique_ptr<TVertex> owned(v);
    if (State & stDestroying)
        return;
    v->State |= stDestroying;
    TPointerVector& list = v->IncidentEdges;
    for (int32_t i = 0; i < list.Count(); ++i) {
        auto* e = static_cast<TEdge*>(list.Item(i));
        if (!e)
            continue;
        if (e->IsLoop())
            for (int32_t k = 0; k < list.Count(); ++k)
                if (list.Item(k) == e)
                    list.SetItem(k, nullptr);
        FreeEdge(e);
    }
    if ((m_features & Tree) && Root() == v)
        SetPointer(kRoot, nullptr);
    if (m_features & Network) {
        if (NwSource() == v)
            SetPointer(kNwSrc, nullptr);
        if (NwSink() == v)
            SetPointer(kNwSink, nullptr);
    }
    const int32_t at = v->Index;
    m_vertices.Delete(at);
    for (int32_t k = at; k < m_vertices.Count(); ++k)
        GetVertex(k)->Index = k;
    elementsChanged();
}

void TGraph::zeroAttr(TAttrSet& set, int32_t offset, int type) {
    if (offset < set.Count()) {
        const int32_t n = std::min<int32_t>(AttrTypeSize(type), set.Count() - offset);
        std::memset(set.Data() + offset, 0, size_t(n));
    }
}

int32_t TGraph::CreateVertexAttr(const QString& name, int type) {
    const int32_t offset = m_vertexMap->SafeDefine(name, type);
    if (offset >= 0)
        for (int32_t i = 0; i < m_vertices.Count(); ++i)
            zeroAttr(*GetVertex(i), offset, type);
    return offset;
}

int32_t TGraph::CreateEdgeAttr(const QString& name, int type) {
    const int32_t offset = m_edgeMap->SafeDefine(name, type);
    if (offset >= 0)
        for (int32_t i = 0; i < m_edges.Count(); ++i)
            zeroAttr(*GetEdge(i), offset, type);
    return offset;
}

bool TGraph::DropVertexAttr(const QString& name) {
    return m_vertexMap->Drop(name);
}
bool TGraph::DropEdgeAttr(const QString& name) {
    return m_edgeMap->Drop(name);
}

void TGraph::SetFeatures(uint8_t f) {
    if (f == m_features)
        return;
    auto graphAttr = [this](const QString& name, int type) {
        const int32_t offset = Map()->SafeDefine(name, type);
        if (offset >= 0)
            zeroAttr(*this, offset, type);
    };
    if (f & Tree) {
        graphAttr(kRoot, atPointer);
        CreateVertexAttr(kHasPrnt, atBool);
    } else {
        Map()->Drop(kRoot);
        DropVertexAttr(kHasPrnt);
    }
    if (f & Network) {
        graphAttr(kNwSrc, atPointer);
        graphAttr(kNwSink, atPointer);
        CreateEdgeAttr(kMaxFlow, atFloat64);
        CreateEdgeAttr(kFlow, atFloat64);
        f |= Directed;
    } else {
        Map()->Drop(kNwSrc);
        Map()->Drop(kNwSink);
        DropEdgeAttr(kMaxFlow);
        DropEdgeAttr(kFlow);
    }
    if (f & Weighted)
        CreateEdgeAttr(kWeight, atFloat64);
    else
        DropEdgeAttr(kWeight);
    if (f & Geom3D)
        f |= Geom2D;
    if (f & Geom2D) {
        CreateVertexAttr(kX, atFloat64);
        CreateVertexAttr(kY, atFloat64);
    } else {
        DropVertexAttr(kX);
        DropVertexAttr(kY);
    }
    if (f & Geom3D)
        CreateVertexAttr(kZ, atFloat64);
    else
        DropVertexAttr(kZ);
    m_features = f;
}

// ---- paths

double TGraph::FindMinPath(TVertex* from, TVertex* to, TPointerVector* edgePath) {
    if (m_features & Directed)
        return FindMinPathEx(from, to, edgePath,
                             [this](TEdge* e, TVertex* v) { return EdgeStartsAt(e, v); }, {});
    return FindMinPathEx(from, to, edgePath, {}, {});
}

double TGraph::FindMinPathEx(TVertex* from, TVertex* to, TPointerVector* edgePath,
                             const TEdgeFilter& edgeFilter, const TVertexFilter& vertexFilter) {
    if (edgePath)
        edgePath->Clear();
    if (from == to)
        return 0;
    if ((State & stPartsValid) && from->PartNo() != to->PartNo())
        return -1;
    F64v::TNumberVector distances(m_vertices.Count(), Infinity);
    Dijkstra(from, to, distances, edgeFilter, vertexFilter);
    const double result = distances.Get(to->Index);
    if (result >= Infinity)
        return -1;
    if (edgePath) {
        TVertex* cur = to;
        for (int32_t steps = 0; cur != from; ++steps) {
            if (cur->Temp <= 0 || cur->Temp > m_edges.Count() || steps > m_vertices.Count())
                ClassError(QStringLiteral("Error in parameters"));
            TEdge* e = GetEdge(cur->Temp - 1);
            edgePath->Add(e);
            cur = e->OtherEnd(cur);
        }
        edgePath->Pack();
        edgePath->Reverse();
    }
    return result;
}

void TGraph::Dijkstra(TVertex* from, TVertex* to, F64v::TNumberVector& distances,
                      const TEdgeFilter& edgeFilter, const TVertexFilter& vertexFilter) {
    const int32_t w = m_edgeMap->Offset(kWeight);
    const int32_t n = m_vertices.Count();
    for (int32_t i = 0; i < n; ++i)
        GetVertex(i)->Temp = 0;
    TFloatPriorityQueue queue;
    std::vector<TFloatPriorityQueue::Handle> handles(size_t(n), nullptr);
    TBoolVector open(n, true);
    distances.Set(from->Index, 0);
    TVertex* current = from;
    for (;;) {
        const double d = distances.Get(current->Index);
        open.Set(current->Index, false);
        const TPointerVector& list = current->IncidentEdges;
        for (int32_t k = 0; k < list.Count(); ++k) {
            TEdge* e = static_cast<TEdge*>(list.Item(k));
            if (edgeFilter && !edgeFilter(e, current))
                continue;
            TVertex* u = e->OtherEnd(current);
            if (!open.Get(u->Index))
                continue;
            if (vertexFilter && !vertexFilter(u))
                continue;
            const double c = double((long double)d + (long double)e->GetFloat64At(w));
            if (distances.Get(u->Index) > c) {
                u->Temp = e->Index + 1;
                distances.Set(u->Index, c);
                handles[size_t(u->Index)] =
                    queue.ChangePriority(handles[size_t(u->Index)], u->Index, c);
            }
        }
        if (queue.IsEmpty())
            break;
        current = GetVertex(queue.ExtractMin());
        if (current == to)
            break;
    }
}

bool TGraph::EdgePathToVertexPath(TVertex* from, const TPointerVector& edges,
                                  TPointerVector& vertices) const {
    vertices.Clear();
    if (edges.Count() == 0)
        return true;
    TVertex* cur = from;
    for (int32_t i = 0; i < edges.Count(); ++i) {
        auto* e = static_cast<TEdge*>(edges.Item(i));
        TVertex* next;
        if (cur == e->V1)
            next = e->V2;
        else if (cur == e->V2)
            next = e->V1;
        else {
            vertices.Clear();
            return false;
        }
        vertices.Add(cur);
        cur = next;
    }
    vertices.Add(cur);
    vertices.Pack();
    return true;
}

// ---- parts

void TGraph::SetState(uint8_t state) {
    const bool was = State & stPartsValid;
    const bool now = state & stPartsValid;
    if (now && !was)
        CreateVertexAttr(kSeparate, atInt32);
    else if (!now && was)
        DropVertexAttr(kSeparate);
    State = state;
}

int TGraph::FindParts() {
    const uint8_t remembered = State;
    SetState(State | stPartsValid);
    try {
        if ((State & stConnectedKnown) && Connected) {
            PartCount = 1;
            return 0;
        }
        PartCount = 0;
        const int32_t n = m_vertices.Count();
        for (int32_t i = 0; i < n; ++i)
            GetVertex(i)->Temp = -1;
        std::vector<TVertex*> level;
        std::vector<TVertex*> next;
        for (int32_t i = 0; i < n; ++i) {
            TVertex* v = GetVertex(i);
            if (v->Temp != -1)
                continue;
            v->Temp = PartCount;
            level.assign(1, v);
            for (;;) {
                next.clear();
                for (TVertex* u : level)
                    for (int32_t k = 0; k < u->IncidentEdges.Count(); ++k) {
                        TVertex* x = u->Neighbour(k);
                        if (x->Temp == -1) {
                            x->Temp = PartCount;
                            next.push_back(x);
                        }
                    }
                if (next.empty())
                    break;
                level.swap(next);
            }
            ++PartCount;
        }
        Connected = PartCount == 1;
        State |= stConnectedKnown;
        const int32_t sep = m_vertexMap->Offset(kSeparate);
        for (int32_t i = 0; i < n; ++i)
            GetVertex(i)->SetInt32At(sep, GetVertex(i)->Temp);
    } catch (...) {
        SetState(remembered);
        throw;
    }
    return 0;
}

void TGraph::EnsureParts() {
    if (!(State & stPartsValid))
        FindParts();
}

// ---- tree and network references

TVertex* TGraph::Root() {
    return static_cast<TVertex*>(GetPointer(kRoot));
}

void TGraph::SetRoot(TVertex* v) {
    if (v)
        v->SetIsRoot(true);
    else
        SetPointer(kRoot, nullptr);
}

TVertex* TGraph::NwSource() {
    return static_cast<TVertex*>(GetPointer(kNwSrc));
}

void TGraph::SetNwSource(TVertex* v) {
    if (v)
        v->SetIsNwSource(true);
    else
        SetPointer(kNwSrc, nullptr);
}

TVertex* TGraph::NwSink() {
    return static_cast<TVertex*>(GetPointer(kNwSink));
}

void TGraph::SetNwSink(TVertex* v) {
    if (v)
        v->SetIsNwSink(true);
    else
        SetPointer(kNwSink, nullptr);
}

// ---- copy, pack, clear

void TGraph::Clear() {
    freeAll();
    State &= ~stDestroying;
    m_edges.Clear();
    m_vertices.Clear();
    SetState(0);
}

void TGraph::Assign(const TVector& source) {
    const auto* g = dynamic_cast<const TGraph*>(&source);
    if (!g)
        ClassError(QStringLiteral("Incompatible classes"));
    if (g == this)
        return;
    Clear();
    Map()->Assign(*g->Map());
    m_vertexMap->Assign(*g->m_vertexMap);
    m_edgeMap->Assign(*g->m_edgeMap);
    for (int32_t i = 0; i < g->VertexCount(); ++i)
        AddVertex()->Assign(*g->GetVertex(i));
    for (int32_t i = 0; i < g->EdgeCount(); ++i) {
        const TEdge* se = g->GetEdge(i);
        AddEdge(se->V1->Index, se->V2->Index)->Assign(*se);
    }
    TGraphObject::Assign(*g);
    Connected = g->Connected;
    PartCount = g->PartCount;
    Reserved = g->Reserved;
    SetFeatures(g->m_features);
    auto* src = const_cast<TGraph*>(g);
    if (m_features & Tree) {
        TVertex* r = src->Root();
        SetPointer(kRoot, r ? GetVertex(r->Index) : nullptr);
    }
    if (m_features & Network) {
        TVertex* s = src->NwSource();
        TVertex* k = src->NwSink();
        SetPointer(kNwSrc, s ? GetVertex(s->Index) : nullptr);
        SetPointer(kNwSink, k ? GetVertex(k->Index) : nullptr);
    }
}

void TGraph::Pack() {
    TVector::Pack();
    m_vertices.Pack();
    m_edges.Pack();
    for (int32_t i = 0; i < VertexCount(); ++i)
        GetVertex(i)->Pack();
    for (int32_t i = 0; i < EdgeCount(); ++i)
        GetEdge(i)->Pack();
}

// ---- binary form

void TGraph::WriteToStream(TVStream& stream) const {
    auto* self = const_cast<TGraph*>(this);
    Map()->WriteToStream(stream);
    m_vertexMap->WriteToStream(stream);
    m_edgeMap->WriteToStream(stream);
    TAttrSet::WriteToStream(stream);
    stream.WriteByte(State);
    stream.WriteInt32(Temp);
    stream.WriteByte(m_features);
    stream.WriteByte(Connected ? 1 : 0);
    stream.WriteInt32(PartCount);
    stream.WriteInt32(Reserved);
    stream.WriteInt32(VertexCount());
    for (int32_t i = 0; i < VertexCount(); ++i)
        GetVertex(i)->WriteToStream(stream);
    stream.WriteInt32(EdgeCount());
    for (int32_t i = 0; i < EdgeCount(); ++i) {
        const TEdge* e = GetEdge(i);
        stream.WriteInt32(e->V1->Index);
        stream.WriteInt32(e->V2->Index);
        e->WriteToStream(stream);
    }
    auto indexOf = [](TVertex* v) { return v ? v->Index : -1; };
    if (m_features & Tree)
        stream.WriteInt32(indexOf(self->Root()));
    if (m_features & Network) {
        stream.WriteInt32(indexOf(self->NwSource()));
        stream.WriteInt32(indexOf(self->NwSink()));
    }
}

void TGraph::ReadFromStream(TVStream& stream) {
    Clear();
    Map()->ReadFromStream(stream);
    m_vertexMap->ReadFromStream(stream);
    m_edgeMap->ReadFromStream(stream);
    TAttrSet::ReadFromStream(stream);
    State = stream.ReadByte();
    Temp = stream.ReadInt32();
    m_features = stream.ReadByte();
    Connected = stream.ReadByte() != 0;
    PartCount = stream.ReadInt32();
    Reserved = stream.ReadInt32();
    // The smallest element record takes 10 bytes (4 + 1 + 4 + 1), an edge 8 more.
    const int32_t nv = stream.ReadInt32();
    if (nv < 0 || int64_t(nv) * 10 > stream.Remaining())
        stream.Error(QStringLiteral("Read after end error"));
    m_reading = true;
    try {
        AddVertices(nv);
        for (int32_t i = 0; i < nv; ++i)
            GetVertex(i)->ReadFromStream(stream);
        const int32_t ne = stream.ReadInt32();
        if (ne < 0 || int64_t(ne) * 18 > stream.Remaining())
            stream.Error(QStringLiteral("Read after end error"));
        m_edges.SetCapacity(ne);
        for (int32_t i = 0; i < ne; ++i) {
            const int32_t a = stream.ReadInt32();
            const int32_t b = stream.ReadInt32();
            AddEdge(a, b)->ReadFromStream(stream);
        }
    } catch (...) {
        m_reading = false;
        throw;
    }
    m_reading = false;
    auto readVertex = [&]() -> TVertex* {
        const int32_t k = stream.ReadInt32();
        return k == -1 ? nullptr : vertexAt(k);
    };
    if (m_features & Tree)
        SetPointer(kRoot, readVertex());
    if (m_features & Network) {
        TVertex* s = readVertex();
        TVertex* k = readVertex();
        SetPointer(kNwSrc, s);
        SetPointer(kNwSink, k);
    }
}
