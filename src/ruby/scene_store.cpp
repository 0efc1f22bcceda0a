#include "scene_store.h"

#include <utility>

#include "guard.h"

namespace binding {

// The face normals of the installed surface. They live in a Ruby Array that the collector
// marks (and updates when it compacts), so the engine refers to them by index only; hidden
// from ObjectSpace, so that no script can empty it under the projection.
static VALUE surface_normals = Qnil;

// Registers the store with the collector on first use, so that no Array is ever kept there
// unmarked.
static void register_normals() {
    if (!NIL_P(surface_normals)) return;
    protect([] {
        // Registered before the Array is made: registering allocates, and a collection
        // then must already see the new Array.
        rb_gc_register_address(&surface_normals);
        surface_normals = rb_obj_hide(rb_ary_new());
        return Qnil;
    });
}

HeldScene hold_scene() {
    register_normals();
    return {engine::current_scene(), surface_normals};
}

void store_surface(std::shared_ptr<const engine::Surface> surface, VALUE normals) {
    register_normals();
    engine::install_surface(std::move(surface));
    surface_normals = normals;
}

}  // namespace binding
