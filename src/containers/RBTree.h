/*
 * Keeps records sorted by a caller-supplied comparison in a binary tree whose node colours limit
 * its height to about twice the base-2 logarithm of the node count. Find walks down and reports
 * where the search ended, and InsertAt takes that node as the parent, so the two work as a pair,
 * as in Add. Insertion and deletion first change links as in a plain search tree, then a fixup
 * pass recolours and rotates until the balance rules hold again. Missing children all point at one
 * shared black node, so the fixups can read colours without null checks.
 */
#pragma once
// Red-black tree with a sentinel, shared by the string dictionary and the float
// priority queue. Deletion relinks the in-order successor node instead of
// copying records, so a reference to any node other than the deleted one stays
// valid: the priority queue hands nodes out as handles.

#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

class ERBTreeError : public std::runtime_error {
public:
    explicit ERBTreeError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

template <class Record> class TRBTree {
public:
    struct Node {
        Node* Left = nullptr;
        Node* Right = nullptr;
        Node* Parent = nullptr; // nullptr at the root
        // Black by default, which the sentinel relies on; InsertAt turns new nodes red.
        bool Red = false;
        // The sentinel carries a record too, so Record must be default-constructible.
        Record Rec{};
    };
    // Negative, 0 or positive as a sorts before, with or after b.
    using Comparison = std::function<int(const Record& a, const Record& b)>;

    explicit TRBTree(Comparison compare)
        : m_compare(std::move(compare)), m_sentinel(std::make_unique<Node>()) {
        m_sentinel->Left = m_sentinel->Right = m_sentinel.get();
        // With the sentinel as root of an empty tree, loops that stop at the sentinel need no
        // separate test for emptiness.
        m_root = m_sentinel.get();
    }
    TRBTree(const TRBTree&) = delete;
    TRBTree& operator=(const TRBTree&) = delete;
    // Clear still needs m_sentinel to know where to stop; members are destroyed only after this
    // body has run.
    virtual ~TRBTree() { Clear(); }

    int32_t Count() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    Node* Root() const { return m_root; }
    const Node* Sentinel() const { return m_sentinel.get(); }

    void Clear() {
        freeSubtree(m_root);
        m_root = m_sentinel.get();
        m_count = 0;
    }

    // True and the node when an equal record is held; otherwise false and the
    // node a new record would hang under (nullptr in an empty tree).
    bool Find(const Record& rec, Node*& node) const {
        node = nullptr;
        Node* x = m_root;
        while (x != m_sentinel.get()) {
            // node trails one step behind x. With 10 at the root and children 5 and 15, a search
            // for 12 visits 10 and 15, falls onto the sentinel and leaves node at 15.
            node = x;
            const int c = m_compare(rec, x->Rec);
            if (c == 0)
                return true;
            x = c < 0 ? x->Left : x->Right;
        }
        return false;
    }

    Node* FindNode(const Record& rec) const {
        Node* n;
        return Find(rec, n) ? n : nullptr;
    }

    // Hangs a new red node under parent (as found by Find for an absent record).
    Node* InsertAt(const Record& rec, Node* parent) {
        auto fresh = std::make_unique<Node>();
        Node* z = fresh.release();
        z->Rec = rec;
        z->Left = z->Right = m_sentinel.get();
        // A red node adds nothing to the black count of a path, so the fixup only has to deal with
        // a red parent or a red root.
        z->Red = true;
        z->Parent = parent;
        // Find returns the parent but not the side, so the comparison is repeated here; an equal
        // record goes right. The chosen side must be empty, or the subtree hanging there would be
        // lost.
        if (!parent)
            m_root = z;
        else if (m_compare(rec, parent->Rec) < 0)
            parent->Left = z;
        else
            parent->Right = z;
        insertFixup(z);
        ++m_count;
        return z;
    }

    // The existing equal node (inserted = false) or a new one.
    Node* Add(const Record& rec, bool& inserted) {
        Node* n;
        if (Find(rec, n)) {
            inserted = false;
            return n;
        }
        inserted = true;
        return InsertAt(rec, n);
    }
    Node* AddRecord(const Record& rec) {
        bool inserted;
        return Add(rec, inserted);
    }

    void DeleteNode(Node* z) {
        Node* const S = m_sentinel.get();
        if (!z || z == S)
            throw ERBTreeError(QStringLiteral("TRBTree.DeleteNode: invalid node"));
        // y is the node to unlink: z itself if it has a free side, else its in-order successor,
        // which has no left child. Deleting 10 with children 5 and 20, where 20 has the left child
        // 15, unlinks 15.
        Node* y = (z->Left == S || z->Right == S) ? z : leftmost(z->Right);
        Node* x = y->Left != S ? y->Left : y->Right;
        // Set even when x is the sentinel, because deleteFixup climbs from x through Parent.
        x->Parent = y->Parent;
        if (!y->Parent)
            m_root = x;
        else if (y == y->Parent->Left)
            y->Parent->Left = x;
        else
            y->Parent->Right = x;
        // Losing a red node leaves the black counts intact. The fixup runs while z is still
        // linked, so it may move or recolour z.
        if (!y->Red)
            deleteFixup(x);
        // y takes z's parent, children and colour as they stand after the fixup, so they must not
        // be read any earlier.
        if (y != z) {
            y->Parent = z->Parent;
            if (!z->Parent)
                m_root = y;
            else if (z == z->Parent->Left)
                z->Parent->Left = y;
            else
                z->Parent->Right = y;
            y->Left = z->Left;
            y->Right = z->Right;
            if (y->Left != S)
                y->Left->Parent = y;
            if (y->Right != S)
                y->Right->Parent = y;
            y->Red = z->Red;
        }
        std::unique_ptr<Node> dead(z);
        --m_count;
    }

    // The leftmost node; nullptr when empty.
    Node* Min() const { return m_count <= 0 ? nullptr : leftmost(m_root); }

    // Pre-order: a node, its left subtree, its right subtree.
    void ForEach(const std::function<void(Record&)>& visit) { preOrder(m_root, visit); }
    // Key order.
    void ForEachInOrder(const std::function<void(Record&)>& visit) { inOrder(m_root, visit); }

private:
    // x must be a real node: given the sentinel this would return the sentinel, which is why Min
    // tests the count first.
    Node* leftmost(Node* x) const {
        while (x->Left != m_sentinel.get())
            x = x->Left;
        return x;
    }
    void freeSubtree(Node* x) {
        if (x == m_sentinel.get())
            return;
        // Both subtrees go first, because their links are read from x.
        freeSubtree(x->Left);
        freeSubtree(x->Right);
        std::unique_ptr<Node> dead(x);
    }
    // The visitor may change a record but not the part the comparison looks at, since nothing
    // sorts the node again.
    void preOrder(Node* x, const std::function<void(Record&)>& visit) {
        if (x == m_sentinel.get())
            return;
        Node* right = x->Right;
        visit(x->Rec);
        preOrder(x->Left, visit);
        preOrder(right, visit);
    }
    void inOrder(Node* x, const std::function<void(Record&)>& visit) {
        if (x == m_sentinel.get())
            return;
        inOrder(x->Left, visit);
        visit(x->Rec);
        inOrder(x->Right, visit);
    }
    // Lifts the right child y into the place of x. The old left subtree of y holds keys between x
    // and y, so it moves under x and key order is kept; y must be a real node.
    void rotateLeft(Node* x) {
        Node* y = x->Right;
        x->Right = y->Left;
        if (y->Left != m_sentinel.get())
            y->Left->Parent = x;
        y->Parent = x->Parent;
        if (!x->Parent)
            m_root = y;
        else if (x == x->Parent->Left)
            x->Parent->Left = y;
        else
            x->Parent->Right = y;
        y->Left = x;
        x->Parent = y;
    }
    void rotateRight(Node* x) {
        Node* y = x->Left;
        x->Left = y->Right;
        if (y->Right != m_sentinel.get())
            y->Right->Parent = x;
        y->Parent = x->Parent;
        if (!x->Parent)
            m_root = y;
        else if (x == x->Parent->Right)
            x->Parent->Right = y;
        else
            x->Parent->Left = y;
        y->Right = x;
        x->Parent = y;
    }
    // x is red throughout. A red parent cannot be the root, which is black, so the grandparent g
    // exists.
    void insertFixup(Node* x) {
        while (x != m_root && x->Parent->Red) {
            Node* p = x->Parent;
            Node* g = p->Parent;
            if (p == g->Left) {
                Node* u = g->Right;
                // With a red uncle, recolouring is enough here, but g is now red and may clash
                // with its own parent, so the loop goes on from g.
                if (u->Red) {
                    p->Red = false;
                    u->Red = false;
                    g->Red = true;
                    x = g;
                    continue;
                }
                // An inner grandchild is first turned into an outer one. After adding 3, 1 and 2,
                // rotating 1 left puts 2 above 1, and the rotation of 3 below then leaves 2 over 1
                // and 3.
                if (x == p->Right) {
                    x = p;
                    rotateLeft(x);
                    p = x->Parent;
                }
                p->Red = false;
                g->Red = true;
                rotateRight(g);
            } else {
                Node* u = g->Left;
                if (u->Red) {
                    p->Red = false;
                    u->Red = false;
                    g->Red = true;
                    x = g;
                    continue;
                }
                if (x == p->Left) {
                    x = p;
                    rotateRight(x);
                    p = x->Parent;
                }
                p->Red = false;
                g->Red = true;
                rotateLeft(g);
            }
        }
        m_root->Red = false;
    }
    // The paths through x are one black node short. The loop passes the shortage upwards or
    // settles it by rotation; a red x is just turned black at the end.
    void deleteFixup(Node* x) {
        while (x != m_root && !x->Red) {
            if (x == x->Parent->Left) {
                Node* w = x->Parent->Right;
                // A red sibling is rotated above the parent, so that the cases below can count on
                // a black w.
                if (w->Red) {
                    w->Red = false;
                    x->Parent->Red = true;
                    rotateLeft(x->Parent);
                    w = x->Parent->Right;
                }
                // Reddening w makes its side equally short, so the shortage now belongs to the
                // parent.
                if (!w->Left->Red && !w->Right->Red) {
                    w->Red = true;
                    x = x->Parent;
                } else {
                    // The final rotation needs a red outer child of w, so a red inner one is
                    // rotated outwards first.
                    if (!w->Right->Red) {
                        w->Left->Red = false;
                        w->Red = true;
                        rotateRight(w);
                        w = x->Parent->Right;
                    }
                    w->Red = x->Parent->Red;
                    x->Parent->Red = false;
                    w->Right->Red = false;
                    rotateLeft(x->Parent);
                    // The shortage is settled; x at the root ends the loop.
                    x = m_root;
                }
            } else {
                Node* w = x->Parent->Left;
                if (w->Red) {
                    w->Red = false;
                    x->Parent->Red = true;
                    rotateRight(x->Parent);
                    w = x->Parent->Left;
                }
                if (!w->Right->Red && !w->Left->Red) {
                    w->Red = true;
                    x = x->Parent;
                } else {
                    if (!w->Left->Red) {
                        w->Right->Red = false;
                        w->Red = true;
                        rotateLeft(w);
                        w = x->Parent->Left;
                    }
                    w->Red = x->Parent->Red;
                    x->Parent->Red = false;
                    w->Left->Red = false;
                    rotateRight(x->Parent);
                    x = m_root;
                }
            }
        }
        x->Red = false;
    }

    Comparison m_compare;
    // Owned here, unlike the other nodes, which freeSubtree and DeleteNode free.
    std::unique_ptr<Node> m_sentinel;
    Node* m_root;
    int32_t m_count = 0;
};
