// Preview boxes of placed instances, GUIDs and render records.
#include "engine/steps/preview.h"
#include "convert.h"
#include "guard.h"
#include "host.h"
#include "module_functions.h"

namespace binding {

// Each item is [transformation, definition index]; the index is checked against the number of
// definitions read from `definitions`, and the failure is reported at the item's place, such as
// items[4][1]. Pace ticks once per item, so pending interrupts can leave the step while the items
// are read. The engine then makes one box per item.
static VALUE bboxes(VALUE items, VALUE definitions) {
    RubyHooks hooks;
    engine::Pace pace(hooks);
    const std::vector<engine::Definition> defs = read_definitions(definitions, kReadBox, Where("definitions"));
    const Where at("items");
    // The items are read from this snapshot, and RB_GC_GUARD at the end keeps it alive until the
    // result has been built.
    VALUE list = snapshot(items, at);
    const int n = array_length(list, at);
    std::vector<engine::PlacedItem> placed(n);
    for (int i = 0; i < n; ++i) {
        pace.tick();
        const Where item_at(at, i);
        const VALUE item = array_entry(list, i, at);
        placed[i].transform = read_transform(array_entry(item, 0, item_at), Where(item_at, 0L));
        const Where index_at(item_at, 1L);
        placed[i].definition = read_int(array_entry(item, 1, item_at), index_at);
        check_definition(placed[i].definition, static_cast<int>(defs.size()), index_at);
    }
    const std::vector<engine::BoxEdges> boxes = engine::preview_boxes(placed, defs, pace);
    // The 12 edges of each box, each as [Point, Point].
    const VALUE result = build_array(boxes.size(), pace, [&](size_t i) {
        VALUE edges[12];  // on the stack, where the collector sees the edges made so far
        // rb_assoc_new makes a two-entry Array, so each edge comes out as [a, b].
        for (size_t e = 0; e < 12; ++e) edges[e] = rb_assoc_new(new_point(boxes[i][e].a), new_point(boxes[i][e].b));
        return rb_ary_new_from_values(12, edges);
    });
    // Keeps the snapshot referenced on the stack until every box edge has been allocated.
    RB_GC_GUARD(list);
    return result;
}

static VALUE new_guid() { return text_value(engine::new_guid_text()); }

static VALUE guids(VALUE count) {
    RubyHooks hooks;
    engine::Pace pace(hooks);
    const int n = read_int(count, Where("count"));
    // The count is refused before any GUID is made. A zero or negative count skips the loop and
    // gives an empty Array.
    if (n > engine::kMaxGuids) throw RubyError(rb_eRangeError, "count: %d would make more than 16777216 GUIDs", n);
    const VALUE result = new_array();
    for (int i = 0; i < n; ++i) {
        pace.tick();
        array_push(result, new_guid());
    }
    return result;
}

static VALUE render_generate(VALUE list, VALUE transformation) {
    const Where at("list");
    // Both checks come before the GUID is made, so a frozen or non-Array list raises with its
    // place and nothing is pushed. The new record is a Hash with the string keys "uuid" and
    // "transformation", and the call returns true, not the list.
    check_array(list, at);
    check_unfrozen(list, at);
    const VALUE guid = new_guid();
    protect([&] {
        VALUE record = rb_hash_new();
        rb_hash_aset(record, rb_utf8_str_new_cstr("uuid"), guid);
        rb_hash_aset(record, rb_utf8_str_new_cstr("transformation"), transformation);
        return rb_ary_push(list, record);
    });
    return Qtrue;
}

}  // namespace binding

using binding::guarded;

// Each C entry point ignores its receiver and runs its step inside guarded, under its own name.
extern "C" VALUE cpp_bboxes(VALUE, VALUE items, VALUE definitions) {
    return guarded("cpp_bboxes", [&] { return binding::bboxes(items, definitions); });
}

extern "C" VALUE cpp_guid(VALUE) {
    return guarded("cpp_guid", [] { return binding::new_guid(); });
}

extern "C" VALUE cpp_guids(VALUE, VALUE count) {
    return guarded("cpp_guids", [&] { return binding::guids(count); });
}

extern "C" VALUE cpp_render_generate(VALUE, VALUE list, VALUE transformation) {
    return guarded("cpp_render_generate", [&] { return binding::render_generate(list, transformation); });
}
