/*
 * Flattens a PolyTree into a list of contours. The recursive walk is pre-order, so each contour
 * comes before those nested in it.
 */
#include "clipping/TreePaths.h"

namespace clip {

void AddPolyNodeToPaths(const PolyNode &node, NodeType nodeType, Paths &paths) {
    // OpenNode yields nothing from this walk.
    if (nodeType == OpenNode) return;
    // ClosedNode skips open nodes but still descends into their children.
    const bool listed = !(nodeType == ClosedNode && node.IsOpen());
    // The root's empty contour is never listed.
    if (listed && !node.contour.empty()) paths.push_back(node.contour);
    for (const PolyNode *child : node.childs) AddPolyNodeToPaths(*child, nodeType, paths);
}

namespace {
void TreeToPaths(const PolyTree &tree, NodeType nodeType, Paths &paths) {
    paths.clear();
    // Total counts every contour below the root, an upper bound on what is appended.
    paths.reserve(tree.Total());
    AddPolyNodeToPaths(tree, nodeType, paths);
}
}  // namespace

void PolyTreeToPaths(const PolyTree &tree, Paths &paths) { TreeToPaths(tree, AnyNode, paths); }

void ClosedPathsFromPolyTree(const PolyTree &tree, Paths &paths) { TreeToPaths(tree, ClosedNode, paths); }

void OpenPathsFromPolyTree(const PolyTree &tree, Paths &paths) {
    paths.clear();
    // Only the root's direct children are checked.
    for (const PolyNode *child : tree.childs) {
        if (child->IsOpen()) paths.push_back(child->contour);
    }
}

}  // namespace clip
