#pragma once

#include <cstdint>
#include <vector>

#include "clipping/internal/Edge.h"

namespace clip {

// The active edge list's order kept in a balanced tree (a treap) that counts the edges
// feeding an output ring, so that the number of such edges left of an edge, and the nearest
// of them, take a logarithmic walk instead of one along the whole list. It mirrors the list:
// every insertion, removal, exchange and replacement of an active edge, and every change of
// whether one feeds output, is told to it. An edge's node is its `tallyNode`.
class OutputEdgeTally {
public:
    void Clear();
    // Lists edge right after `before`, or first when before is null.
    void InsertAfter(TEdge *edge, const TEdge *before);
    void Remove(TEdge *edge);
    // The two edges exchange their places.
    void Exchange(TEdge *a, TEdge *b);
    // The successor takes the place of an edge leaving the list.
    void Replace(TEdge *edge, TEdge *successor);
    // Re-reads whether a listed edge feeds output (an unlisted one is ignored).
    void Refresh(TEdge *edge);
    // How many edges left of this listed edge feed output.
    std::int32_t FeedingBefore(const TEdge *edge) const;
    // The k-th (from 0) feeding edge in list order.
    const TEdge *Feeding(std::int32_t k) const;

private:
    struct Node {
        TEdge *edge;
        std::int32_t left, right, parent;
        std::uint32_t priority;
        std::int32_t count;  // feeding edges in the subtree
        bool feeds;
    };
    static bool Feeds(const TEdge &e) { return e.outIndex >= 0 && e.windDelta != 0; }
    std::int32_t Count(std::int32_t n) const { return n < 0 ? 0 : nodes_[n].count; }
    void Recount(std::int32_t n) { nodes_[n].count = Count(nodes_[n].left) + Count(nodes_[n].right) + nodes_[n].feeds; }
    void RecountUp(std::int32_t n);
    // Lifts n above its parent.
    void RotateUp(std::int32_t n);
    // Puts child in parent's place under the grandparent (or as the root).
    void Relink(std::int32_t parent, std::int32_t child);

    std::vector<Node> nodes_;
    std::vector<std::int32_t> free_;
    std::int32_t root_ = -1;
    std::uint32_t seed_ = 2463534242u;
};

}  // namespace clip
