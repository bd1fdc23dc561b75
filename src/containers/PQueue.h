#pragma once
// Priority queue of float priorities whose entries can change priority through
// the handle that Add gave. Items are 32-bit slot indices (the graph queues
// vertex indices): equal priorities come out in ascending item order, and a
// (priority, item) pair is held at most once.

#include "RBTree.h"
#include "VStream.h"

struct TQueueRecord {
    int32_t Item = 0;
    double Priority = 0;
};

class TFloatPriorityQueue {
public:
    using Tree = TRBTree<TQueueRecord>;
    using Handle = Tree::Node*;

    TFloatPriorityQueue();

    bool IsEmpty() const { return m_tree.IsEmpty(); }
    int32_t Count() const { return m_tree.Count(); }
    // The handle of the pair; an already queued pair is not added again.
    Handle Add(int32_t item, double priority);
    // The item of least priority (then least item). An empty queue raises
    // ERBTreeError instead of reading past the tree.
    int32_t ExtractMin();
    // nullptr: Add. Otherwise the handle's entry is replaced; the old handle
    // is invalid afterwards, the handles of other entries stay valid.
    Handle ChangePriority(Handle handle, int32_t item, double priority);

    const Tree& tree() const { return m_tree; }

    // A record as 16 bytes: item, 4 bytes of padding, priority.
    static void WriteRecord(TVStream& stream, const TQueueRecord& rec);
    static TQueueRecord ReadRecord(TVStream& stream);

private:
    Tree m_tree;
};
