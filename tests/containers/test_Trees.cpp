/*
 * Tests a string-keyed dictionary and a priority queue, both built on the same red-black tree. Two
 * recursive helpers walk the real nodes, stopping at the tree's sentinel, to measure height and
 * verify colours, links and black heights after many changes. The queue is driven through handles
 * that callers keep between calls, and a std::set of priority and item pairs acts as the reference
 * for its order.
 */
#include "PQueue.h"
#include "SPDic.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

namespace {
// Counts nodes on the longest path down; the sentinel that stands in for a missing child adds
// nothing.
template <class R> int height(const TRBTree<R>& t, const typename TRBTree<R>::Node* n) {
    if (n == t.Sentinel())
        return 0;
    return 1 + std::max(height(t, n->Left), height(t, n->Right));
}

// Red-black rules: no red node has a red child, equal black heights, parents right.
template <class R> int checkNode(const TRBTree<R>& t, const typename TRBTree<R>::Node* n) {
    // The sentinel counts as one black level, so both sides of a leaf start from the same value.
    if (n == t.Sentinel())
        return 1;
    if (n->Red) {
        // Children are read without a sentinel test, which works only while the sentinel itself
        // stays black.
        EXPECT_FALSE(n->Left->Red);
        EXPECT_FALSE(n->Right->Red);
    }
    // The sentinel stands for many missing children at once, so its parent link cannot match each
    // of them and is left out.
    if (n->Left != t.Sentinel()) {
        EXPECT_EQ(n->Left->Parent, n);
    }
    if (n->Right != t.Sentinel()) {
        EXPECT_EQ(n->Right->Parent, n);
    }
    const int l = checkNode(t, n->Left);
    const int r = checkNode(t, n->Right);
    EXPECT_EQ(l, r);
    return l + (n->Red ? 0 : 1);
}
} // namespace

TEST(Dictionary, PutFindRemoveAndCase) {
    TStrPtrDic d;
    // A non-null junk value shows that Find itself writes null to the parent when the tree is
    // empty.
    TDic::Node* parent = reinterpret_cast<TDic::Node*>(1);
    EXPECT_FALSE(d.Find(TDicRecord{"x", nullptr}, parent));
    EXPECT_EQ(parent, nullptr);
    EXPECT_EQ(d.Min(), nullptr);
    int a, b;
    EXPECT_TRUE(d.Put("Ключ", &a));
    // False means the key already existed, yet the value is still replaced: the lookup below finds
    // &b. Keys match without regard to case, Cyrillic included.
    EXPECT_FALSE(d.Put("КЛЮЧ", &b));
    EXPECT_EQ(d.Count(), 1);
    ASSERT_NE(d.FindValue("ключ"), nullptr);
    EXPECT_EQ(*d.FindValue("ключ"), &b);
    try {
        d.Remove("missing");
        FAIL();
    } catch (const EDicError& e) {
        EXPECT_STREQ(e.what(), "Key 'missing' not found");
    }
    EXPECT_EQ(d.Count(), 1);
    EXPECT_THROW(d.Remove(QStringLiteral("kЛюч")), EDicError); // Latin k: another key
    d.Remove(QStringLiteral("ключ"));
    EXPECT_EQ(d.Count(), 0);
}

TEST(Dictionary, WalkOrders) {
    TStrPtrDic d;
    for (const char* k : {"b", "c", "a"})
        d.Put(k, nullptr);
    QStringList inOrder, preOrder;
    d.ForEachInOrder([&](TDicRecord& r) { inOrder << r.Key; });
    d.ForEach([&](TDicRecord& r) { preOrder << r.Key; });
    EXPECT_EQ(inOrder, (QStringList{"a", "b", "c"}));
    // Inserting b, c, a needs no rotation, so b stays the root and the pre-order walk starts
    // there.
    EXPECT_EQ(preOrder, (QStringList{"b", "a", "c"}));
}

TEST(RBTree, BalancedUnderAscendingInsertAndRandomDeletes) {
    TStrPtrDic d;
    // Zero padding makes text order equal numeric order, so the keys arrive ascending, which would
    // turn an unbalanced tree into a list 1000 deep.
    for (int i = 0; i < 1000; ++i)
        d.Put(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), nullptr);
    // A red-black tree of n nodes is at most 2*log2(n+1) high; for 1000 nodes that is about 19.9,
    // so 19 levels.
    EXPECT_LE(height(d, d.Root()), 2 * std::log2(1001.0));
    checkNode(d, d.Root());
    std::mt19937 rng(5);
    for (int i = 0; i < 600; ++i) {
        const QString k = QStringLiteral("%1").arg(int(rng() % 1000), 5, 10, QLatin1Char('0'));
        // The generator can repeat a key that is already gone, and Remove raises for a missing
        // one.
        if (d.FindValue(k))
            d.Remove(k);
    }
    checkNode(d, d.Root());
    EXPECT_FALSE(d.Root()->Red);
    QString last;
    int n = 0;
    d.ForEachInOrder([&](TDicRecord& r) {
        EXPECT_LT(last, r.Key);
        last = r.Key;
        ++n;
    });
    EXPECT_EQ(n, d.Count());
}

TEST(RBTree, DeleteInvalidNode) {
    TStrPtrDic d;
    d.Put("a", nullptr);
    // Both null and the sentinel can come out of a walk as "no node"; deleting either must raise
    // and leave the count alone.
    for (TDic::Node* bad :
         {static_cast<TDic::Node*>(nullptr), const_cast<TDic::Node*>(d.Sentinel())}) {
        try {
            d.DeleteNode(bad);
            FAIL();
        } catch (const ERBTreeError& e) {
            EXPECT_STREQ(e.what(), "TRBTree.DeleteNode: invalid node");
        }
    }
    EXPECT_EQ(d.Count(), 1);
}

TEST(PriorityQueue, OrderTiesAndChanges) {
    TFloatPriorityQueue q;
    const int32_t A = 7, B = 3, C = 5;
    q.Add(A, 2.0);
    q.Add(B, 1.0);
    auto hc = q.Add(C, 2.0);
    // Adding the same item with the same priority again returns the existing handle, and the count
    // stays at 3.
    EXPECT_EQ(q.Add(C, 2.0), hc);
    EXPECT_EQ(q.Count(), 3);
    EXPECT_EQ(q.ExtractMin(), B);
    EXPECT_EQ(q.ExtractMin(), C); // equal priority: the lower item first
    // A null handle makes ChangePriority add the item. Passing the returned handle then moves that
    // entry from 5.0 to 0.5 without adding a second one.
    auto hx = q.ChangePriority(nullptr, 9, 5.0);
    EXPECT_EQ(q.Count(), 2);
    q.ChangePriority(hx, 9, 0.5);
    EXPECT_EQ(q.Count(), 2);
    EXPECT_EQ(q.ExtractMin(), 9);
    EXPECT_EQ(q.ExtractMin(), A);
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_THROW(q.ExtractMin(), ERBTreeError);
}

TEST(PriorityQueue, HandlesSurviveOtherDeletions) {
    // Random changes through kept handles must always agree with a std::set.
    TFloatPriorityQueue q;
    std::mt19937 rng(9);
    std::vector<TFloatPriorityQueue::Handle> handle(200, nullptr);
    std::vector<double> prio(200, 0);
    // Pairs sort by priority and then by item, the same tie rule as the queue, so begin() is the
    // expected minimum.
    std::set<std::pair<double, int>> model;
    for (int step = 0; step < 5000; ++step) {
        const int item = int(rng() % 200);
        if (rng() % 4 == 0 && !model.empty()) {
            const int got = q.ExtractMin();
            EXPECT_EQ(got, model.begin()->second);
            model.erase(model.begin());
            // The extracted entry is gone, so its handle must be cleared; null makes the next
            // change add the item afresh.
            handle[size_t(got)] = nullptr;
            continue;
        }
        // Fifty priorities for 200 items force frequent ties.
        const double p = double(rng() % 50);
        // The model entry is found by its old priority, so it must be erased before prio is
        // overwritten below.
        if (handle[size_t(item)])
            model.erase({prio[size_t(item)], item});
        handle[size_t(item)] = q.ChangePriority(handle[size_t(item)], item, p);
        prio[size_t(item)] = p;
        model.insert({p, item});
        ASSERT_EQ(q.Count(), int32_t(model.size()));
    }
    checkNode(q.tree(), q.tree().Root());
}

TEST(PriorityQueue, RecordLayout) {
    TVMemStream s;
    TFloatPriorityQueue::WriteRecord(s, TQueueRecord{4, 2.5});
    // A 32-bit item and a double need 12 bytes, but the stored record takes 16, so the padding is
    // part of the format.
    EXPECT_EQ(s.Size(), 16);
    s.Seek(0);
    const TQueueRecord r = TFloatPriorityQueue::ReadRecord(s);
    EXPECT_EQ(r.Item, 4);
    EXPECT_EQ(r.Priority, 2.5);
}
