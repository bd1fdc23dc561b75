/*
 * Orders records in a tree by priority, then item, so taking the minimum is a lookup of one node
 * and a priority change is a delete followed by an add.
 */
#include "PQueue.h"

namespace {
int compareRecords(const TQueueRecord& a, const TQueueRecord& b) {
    if (a.Priority < b.Priority)
        return -1;
    if (a.Priority > b.Priority)
        return 1;
    return a.Item < b.Item ? -1 : (a.Item > b.Item ? 1 : 0);
}
} // namespace

TFloatPriorityQueue::TFloatPriorityQueue() : m_tree(compareRecords) {}

TFloatPriorityQueue::Handle TFloatPriorityQueue::Add(int32_t item, double priority) {
    return m_tree.AddRecord(TQueueRecord{item, priority});
}

int32_t TFloatPriorityQueue::ExtractMin() {
    Handle n = m_tree.Min();
    if (!n)
        throw ERBTreeError(QStringLiteral("TFloatPriorityQueue.ExtractMin: queue is empty"));
    // Copied out first, because the node must not be read once it is deleted.
    const int32_t item = n->Rec.Item;
    m_tree.DeleteNode(n);
    return item;
}

TFloatPriorityQueue::Handle TFloatPriorityQueue::ChangePriority(Handle handle, int32_t item,
                                                                double priority) {
    // The delete comes first for the case of an unchanged pair: Add would find it still queued and
    // return this same node, which the delete would then remove.
    if (handle)
        m_tree.DeleteNode(handle);
    return Add(item, priority);
}

void TFloatPriorityQueue::WriteRecord(TVStream& stream, const TQueueRecord& rec) {
    stream.WriteInt32(rec.Item);
    stream.WriteInt32(0);
    stream.WriteDouble(rec.Priority);
}

TQueueRecord TFloatPriorityQueue::ReadRecord(TVStream& stream) {
    TQueueRecord rec;
    rec.Item = stream.ReadInt32();
    // Skips the padding so that the priority is read from offset 8.
    stream.ReadInt32();
    rec.Priority = stream.ReadDouble();
    return rec;
}
