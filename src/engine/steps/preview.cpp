#include "preview.h"

#include <guid.h>
#include <sys/random.h>

#include <cerrno>
#include <sstream>
#include <stdexcept>

#include "Geometry/AABB.h"
#include "Geometry/BoxNumbering.h"

namespace engine {

// The eight corners of a definition box as the instance places them.
namespace {
struct PlacedCorners {
    math::float3 corners[math::box::kNumCorners];
    math::float3 CornerPoint(int i) const { return corners[i]; }
};
}  // namespace

// Each corner goes through the whole matrix, so that a per-axis scale, a mirror or a shear
// shapes the box exactly as it shapes the instance.
BoxEdges placed_box_edges(const math::AABB &box, const math::float4x4 &transform) {
    PlacedCorners placed;
    for (int i = 0; i < math::box::kNumCorners; ++i) placed.corners[i] = transform.TransformPos(box.CornerPoint(i));
    BoxEdges edges;
    for (int e = 0; e < math::box::kNumEdges; ++e) edges[e] = math::box::Edge(placed, e);
    return edges;
}

std::vector<BoxEdges> preview_boxes(const std::vector<PlacedItem> &items, const std::vector<Definition> &definitions,
                                    Pace &pace) {
    std::vector<math::AABB> boxes;
    for (const Definition &d : definitions) boxes.emplace_back(d.box_min, d.box_max);
    std::vector<BoxEdges> out;
    out.reserve(items.size());
    for (const PlacedItem &item : items) {
        pace.tick();
        check_definition_index(item.definition, static_cast<int>(boxes.size()));
        out.push_back(placed_box_edges(boxes[item.definition], item.transform));
    }
    return out;
}

// From the kernel's generator: the dependency's own source reseeds the C library's rand
// stream from the clock, which seeded steps share with the host.
static void fill_random(unsigned char *bytes, size_t count) {
    while (count > 0) {
        const ssize_t got = getrandom(bytes, count, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("no random bytes for a GUID");
        }
        bytes += got;
        count -= static_cast<size_t>(got);
    }
}

// A random GUID, marked as one (version 4, RFC 4122 variant) as the dependency marks its own.
std::string new_guid_text() {
    unsigned char bytes[16];
    fill_random(bytes, sizeof bytes);
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    std::ostringstream text;
    text << Guid(bytes);
    return text.str();
}

}  // namespace engine
