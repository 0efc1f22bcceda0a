/*
 * A treap over a vector of index-linked nodes whose in-order sequence mirrors the active edge
 * list. Freed slots go to free_ and are reused. Each node's count holds the feeding edges in its
 * subtree, and every change of shape or of a feeds flag is followed by recounts up to the root.
 * Random priorities kept heap-ordered by rotations bound the depth. FeedingBefore climbs from a
 * node to the root, while Feeding descends from the root, both reading these counts.
 */
#include "clipping/internal/OutputEdgeTally.h"

namespace clip {

void OutputEdgeTally::Clear() {
    nodes_.clear();
    free_.clear();
    root_ = -1;
}

void OutputEdgeTally::RecountUp(std::int32_t n) {
    // Bottom-up order matters: each Recount reads its children's counts.
    for (; n >= 0; n = nodes_[n].parent) Recount(n);
}

void OutputEdgeTally::Relink(std::int32_t parent, std::int32_t child) {
    const std::int32_t grand = nodes_[parent].parent;
    if (child >= 0) nodes_[child].parent = grand;
    // child may be -1, which empties the slot, or the whole tree when parent was the root.
    if (grand < 0)
        root_ = child;
    else if (nodes_[grand].left == parent)
        nodes_[grand].left = child;
    else
        nodes_[grand].right = child;
}

void OutputEdgeTally::RotateUp(std::int32_t n) {
    const std::int32_t p = nodes_[n].parent;
    // n first takes p's place under the grandparent; then p adopts n's inner subtree and becomes
    // n's child.
    Relink(p, n);
    if (nodes_[p].left == n) {
        nodes_[p].left = nodes_[n].right;
        if (nodes_[n].right >= 0) nodes_[nodes_[n].right].parent = p;
        nodes_[n].right = p;
    } else {
        nodes_[p].right = nodes_[n].left;
        if (nodes_[n].left >= 0) nodes_[nodes_[n].left].parent = p;
        nodes_[n].left = p;
    }
    nodes_[p].parent = n;
    // p is recounted before n, since p is now n's child.
    Recount(p);
    Recount(n);
}

void OutputEdgeTally::InsertAfter(TEdge *edge, const TEdge *before) {
    // A fixed sequence of priorities: the tree's shape never changes a result, only its cost.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    std::int32_t n;
    if (free_.empty()) {
        n = static_cast<std::int32_t>(nodes_.size());
        nodes_.emplace_back();
    } else {
        n = free_.back();
        free_.pop_back();
    }
    // The count starts at 0; RecountUp sets it below.
    nodes_[n] = Node{edge, -1, -1, -1, seed_, 0, Feeds(*edge)};
    edge->tallyNode = n;
    // The new place: right child of `before`, or left child of the first node after it.
    std::int32_t parent = -1;
    bool asLeft = true;
    if (!before) {
        // With no predecessor, the new node becomes the left child of the leftmost node and so
        // comes first.
        for (std::int32_t p = root_; p >= 0; p = nodes_[p].left) parent = p;
    } else if (nodes_[before->tallyNode].right < 0) {
        parent = before->tallyNode;
        asLeft = false;
    } else {
        // Otherwise it becomes the left child of the leftmost node of before's right subtree,
        // which is before's in-order successor.
        for (std::int32_t p = nodes_[before->tallyNode].right; p >= 0; p = nodes_[p].left) parent = p;
    }
    nodes_[n].parent = parent;
    if (parent < 0)
        root_ = n;
    else if (asLeft)
        nodes_[parent].left = n;
    else
        nodes_[parent].right = n;
    // Counts on the whole path must be right before rotating, since RotateUp recounts only the two
    // nodes it moves. The rotations then lift n while its priority exceeds its parent's.
    RecountUp(n);
    while (nodes_[n].parent >= 0 && nodes_[nodes_[n].parent].priority < nodes_[n].priority) RotateUp(n);
}

void OutputEdgeTally::Remove(TEdge *edge) {
    const std::int32_t n = edge->tallyNode;
    if (n < 0) return;
    while (nodes_[n].left >= 0 && nodes_[n].right >= 0) {
        const std::int32_t l = nodes_[n].left, r = nodes_[n].right;
        // Lifting the child with the higher priority keeps heap order while n sinks until it has
        // at most one child.
        RotateUp(nodes_[l].priority > nodes_[r].priority ? l : r);
    }
    const std::int32_t child = nodes_[n].left >= 0 ? nodes_[n].left : nodes_[n].right;
    const std::int32_t parent = nodes_[n].parent;
    Relink(n, child);
    // The ancestors still count n's feeds flag until this recount.
    if (parent >= 0) RecountUp(parent);
    edge->tallyNode = -1;
    free_.push_back(n);
}

void OutputEdgeTally::Exchange(TEdge *a, TEdge *b) {
    const std::int32_t na = a->tallyNode, nb = b->tallyNode;
    if (na < 0 || nb < 0) return;
    // Only the edges trade nodes; the tree's shape stays, so their places in order swap.
    nodes_[na].edge = b;
    nodes_[nb].edge = a;
    a->tallyNode = nb;
    b->tallyNode = na;
    Refresh(a);
    Refresh(b);
}

void OutputEdgeTally::Replace(TEdge *edge, TEdge *successor) {
    const std::int32_t n = edge->tallyNode;
    if (n < 0) return;
    edge->tallyNode = -1;
    nodes_[n].edge = successor;
    successor->tallyNode = n;
    Refresh(successor);
}

void OutputEdgeTally::Refresh(TEdge *edge) {
    const std::int32_t n = edge->tallyNode;
    // An unchanged flag needs no walk to the root.
    if (n < 0 || nodes_[n].feeds == Feeds(*edge)) return;
    nodes_[n].feeds = !nodes_[n].feeds;
    RecountUp(n);
}

std::int32_t OutputEdgeTally::FeedingBefore(const TEdge *edge) const {
    std::int32_t n = edge->tallyNode;
    // Edges left of n are its left subtree, plus, for each ancestor reached from the right, that
    // ancestor and its left subtree. Example: n is the root's right child, the root feeds and its
    // left subtree counts 2, so the result is Count(n.left) + 3.
    std::int32_t count = Count(nodes_[n].left);
    for (std::int32_t p = nodes_[n].parent; p >= 0; n = p, p = nodes_[p].parent) {
        if (nodes_[p].right == n) count += Count(nodes_[p].left) + nodes_[p].feeds;
    }
    return count;
}

// k must be below the root's count, the number of feeding edges. At each node, k below the left
// count goes left; otherwise the left subtree and a feeding node are skipped and the walk goes
// right.
const TEdge *OutputEdgeTally::Feeding(std::int32_t k) const {
    std::int32_t n = root_;
    for (;;) {
        const std::int32_t left = Count(nodes_[n].left);
        if (k < left) {
            n = nodes_[n].left;
            continue;
        }
        k -= left;
        if (nodes_[n].feeds) {
            if (k == 0) return nodes_[n].edge;
            --k;
        }
        n = nodes_[n].right;
    }
}

}  // namespace clip
