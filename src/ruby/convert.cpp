/*
 * Converts between Ruby values and engine types: numbers, points, texts, records, definitions,
 * transforms, budgets and clip outlines are read from Arrays and Hashes, and Ruby Arrays are built
 * back from them. Each read carries a Where, a chain of keys and indices from a root name, and
 * interpreter calls that can raise run inside protect, most also inside at_place with that place.
 * RecordMemory instances share one static vector, so the largest record buffer so far is reused by
 * the next call. Outline trees use one nested form, [ring, is_hole, children], both when walk_tree
 * reads them and when TreeBuilder and tree_value write them.
 */
#include "convert.h"

#include <ruby/encoding.h>

#include <algorithm>
#include <climits>
#include <deque>

#include "engine/steps/paint_areas.h"
#include "guard.h"

namespace binding {

// Gathers the chain from this place up to its root, starts with the root's key, and then appends
// each descendant as ["key"] or [index]. For example, Where(Where(Where("settings"), "points"), 3)
// gives settings["points"][3].
std::string Where::text() const {
    std::vector<const Where *> chain;
    for (const Where *w = this; w; w = w->parent_) chain.push_back(w);
    std::string out = chain.back()->key_;
    for (auto w = chain.rbegin() + 1; w != chain.rend(); ++w)
        out += (*w)->key_ ? "[\"" + std::string((*w)->key_) + "\"]" : "[" + std::to_string((*w)->index_) + "]";
    return out;
}

// rb_check_type returns quietly when the type matches; otherwise the interpreter's own TypeError
// is raised under protect and at_place with this place.
void raise_not_of_type(VALUE v, ruby_value_type type, const Where &at) {
    at_place(at, [&] {
        protect([&] {
            rb_check_type(v, type);  // raises with the interpreter's own message
            return Qnil;
        });
    });
}

// A length above INT_MAX raises RangeError instead of being cut short by the cast to int.
int array_length(VALUE ary, const Where &at) {
    check_array(ary, at);
    const long n = RARRAY_LEN(ary);
    if (n > INT_MAX) throw RubyError(rb_eRangeError, "array length %ld too big to convert to `int'", n);
    return static_cast<int>(n);
}

VALUE array_entry(VALUE ary, long i, const Where &at) {
    check_array(ary, at);
    return entry_of(ary, i);
}

// The key is passed as a new String on each call, so only String keys match; a Symbol key of the
// same name is not found.
VALUE hash_value(VALUE hash, const char *key, const Where &at) {
    check_hash(hash, at);
    // A Hash with a default proc runs Ruby code on a missing key.
    return at_place(Where(at, key), [&] { return protect([&] { return rb_hash_aref(hash, rb_str_new_cstr(key)); }); });
}

// A long Array's sub-array shares its entries until one of the two is changed, which then
// copies them: no copy at all when neither is. Hidden, so that no script finds it.
VALUE snapshot(VALUE ary, const Where &at) {
    check_array(ary, at);
    return protect([&] { return rb_obj_hide(rb_ary_subseq(ary, 0, RARRAY_LEN(ary))); });
}

// A hidden Array that scripts cannot reach, used to hold intermediate values.
VALUE hidden_array(long capacity) {
    return protect([&] { return rb_obj_hide(rb_ary_new_capa(capacity)); });
}

// Any entry that is not an Array raises IndexError naming record i, so a caller never builds from
// a stale or replaced row.
VALUE row_of(VALUE list, long i) {
    const VALUE row = entry_of(list, i);
    if (!RB_TYPE_P(row, T_ARRAY)) rb_raise(rb_eIndexError, "record %ld is no longer in the step's rows", i);
    return row;
}

// Handles the fast path without calling the interpreter: only a Fixnum or a Float succeeds. Any
// other value returns false and leaves d unchanged.
bool plain_double(VALUE v, double &d) {
    if (RB_FIXNUM_P(v)) {
        d = static_cast<double>(FIX2LONG(v));
        return true;
    }
    if (!RB_FLOAT_TYPE_P(v)) return false;
    d = RFLOAT_VALUE(v);
    return true;
}

// Any value that is neither a Fixnum nor a Float goes to rb_num2dbl, which converts other numerics
// and raises TypeError for values such as nil or a String.
double read_double(VALUE v, const Where &at) {
    double d = 0;
    if (plain_double(v, d)) return d;
    at_place(at, [&] {
        protect([&] {
            d = rb_num2dbl(v);
            return Qnil;
        });
    });
    return d;
}

float read_float(VALUE v, const Where &at) { return static_cast<float>(read_double(v, at)); }

// A Fixnum in int range is returned directly. Anything else, such as 2147483648, goes to
// rb_num2int, which raises RangeError when the value is out of range.
int read_int(VALUE v, const Where &at) {
    if (RB_FIXNUM_P(v)) {
        const long n = FIX2LONG(v);
        if (n >= INT_MIN && n <= INT_MAX) return static_cast<int>(n);
    }
    long n = 0;
    at_place(at, [&] {
        protect([&] {
            n = rb_num2int(v);  // raises RangeError with the interpreter's message
            return Qnil;
        });
    });
    return static_cast<int>(n);
}

// Uses Ruby truth, so only nil and false give false; 0 and "" give true.
bool read_flag(VALUE v) { return RTEST(v); }

// rb_string_value_cstr may replace v with the String it converted to, and raises when the text
// contains a NUL byte. For that reason the length is taken from v after the call, and v is guarded
// until the copy is made.
std::string read_text(VALUE v, const Where &at) {
    const char *text = nullptr;
    at_place(at, [&] {
        protect([&] {
            text = rb_string_value_cstr(&v);
            return Qnil;
        });
    });
    std::string copy(text, RSTRING_LEN(v));
    RB_GC_GUARD(v);
    return copy;
}

math::float3 read_point(VALUE p, const Where &at) {
    check_array(p, at);
    // Named locals: the components are read in order x, y, z.
    const float x = read_float(entry_of(p, 0), Where(at, 0L));
    const float y = read_float(entry_of(p, 1), Where(at, 1L));
    const float z = read_float(entry_of(p, 2), Where(at, 2L));
    return math::float3(x, y, z);
}

// The non-raising counterpart of read_point: it gives false when p is not an Array or any of its
// first three components is not a Fixnum or a Float.
bool plain_point(VALUE p, math::float3 &point) {
    if (!RB_TYPE_P(p, T_ARRAY)) return false;
    double x, y, z;
    if (!plain_double(entry_of(p, 0), x) || !plain_double(entry_of(p, 1), y) || !plain_double(entry_of(p, 2), z))
        return false;
    point = math::float3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    return true;
}

// The pace is optional; when one is given, it ticks once before each point is read.
std::vector<math::float3> read_points(VALUE points, const Where &at, engine::Pace *pace) {
    const int m = array_length(points, at);
    std::vector<math::float3> result;
    result.reserve(m);
    for (int j = 0; j < m; ++j) {
        if (pace) pace->tick();
        Prefetch::ahead<Depth::object>(points, j);
        result.push_back(read_point(entry_of(points, j), Where(at, j)));
    }
    return result;
}

// The row is first fetched with the rows' place, then checked as an Array at the place rows[i].
RecordReader::RecordReader(VALUE rows, long i, const Where &rows_at)
    : row_(array_entry(rows, i, rows_at)), at_(rows_at, i) {
    check_array(row_, at_);
}

void check_definition(int index, int count, const Where &at) {
    at_place(at, [&] { engine::check_definition_index(index, count); });
}

int RecordReader::definition_of(int count) const {
    const int d = definition();
    check_definition(d, count, Where(at_, kDefinition));
    return d;
}

// A definition of -1 means the record has none and skips the index check; any other value must be
// valid for count.
int RecordReader::definition_or_none(int count) const {
    const int d = definition();
    if (d != -1) check_definition(d, count, Where(at_, kDefinition));
    return d;
}

math::float3 RecordReader::plan_axis_scale() const {
    const Where at(at_, kAxisScale);
    const VALUE axis_scale = slot(kAxisScale);
    const float sx = read_float(array_entry(axis_scale, 0, at), Where(at, 0L));
    const float sy = read_float(array_entry(axis_scale, 1, at), Where(at, 1L));
    return math::float3(sx, sy, 1.0f);
}

// The memory of the largest call so far, while no call holds it.
static std::vector<engine::PointRecord> &kept_record_memory() {
    static std::vector<engine::PointRecord> kept;
    return kept;
}

// Takes over the kept buffer by swapping, leaving the static vector empty, so a RecordMemory made
// while this one lives starts with no reserved memory.
RecordMemory::RecordMemory() { records_.swap(kept_record_memory()); }

// Hands its buffer back only when that buffer has more capacity than the one already kept;
// otherwise the buffer is freed with this object.
RecordMemory::~RecordMemory() {
    std::vector<engine::PointRecord> &kept = kept_record_memory();
    if (records_.capacity() > kept.capacity()) records_.swap(kept);
}

// The fields bitmask chooses which slots are read, and unread fields keep their Definition
// defaults. Reading uses rb_ary_entry, so a missing slot reads as nil and then fails with its
// place; centred is true only for the exact text "center".
std::vector<engine::Definition> read_definitions(VALUE list, unsigned fields, const Where &at) {
    const int n = array_length(list, at);
    std::vector<engine::Definition> definitions(n);
    for (int i = 0; i < n; ++i) {
        const Where def_at(at, i);
        const VALUE def = array_entry(list, i, at);
        check_array(def, def_at);
        engine::Definition &d = definitions[i];
        if (fields & kReadOrigin) d.centred = read_text(rb_ary_entry(def, kOrigin), Where(def_at, kOrigin)) == "center";
        if (fields & kReadBox) {
            d.box_min = read_point(rb_ary_entry(def, kBoxMin), Where(def_at, kBoxMin));
            d.box_max = read_point(rb_ary_entry(def, kBoxMax), Where(def_at, kBoxMax));
        }
        if (fields & kReadScale)
            d.scale_percent = read_double(rb_ary_entry(def, kScalePercent), Where(def_at, kScalePercent));
        if (fields & kReadWeight) d.weight = read_float(rb_ary_entry(def, kWeight), Where(def_at, kWeight));
    }
    return definitions;
}

// Reads 16 numbers in column-major order: entry 4c+r goes to row r, column c. For example, entry
// 13 lands at row 1, column 3. new_transform writes the same layout.
math::float4x4 read_transform(VALUE array, const Where &at) {
    math::float4x4 m;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            const long k = 4 * c + r;
            m.At(r, c) = read_float(array_entry(array, k, at), Where(at, k));
        }
    return m;
}

VALUE new_transform(const math::float4x4 &m) {
    VALUE columns[16];  // on the stack, where the collector sees the Floats made so far
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) columns[4 * c + r] = DBL2NUM(m.At(r, c));
    return rb_ary_new_from_values(16, columns);
}

// The status Array is [warning time, elapsed time, confirmed].
engine::TimeBudget read_budget(VALUE status, const Where &at) {
    // Named locals: warning, elapsed and confirmed are read in this order.
    const double warning = read_double(array_entry(status, 0, at), Where(at, 0L));
    const double elapsed = read_double(array_entry(status, 1, at), Where(at, 1L));
    const bool confirmed = read_flag(array_entry(status, 2, at));
    return {warning, elapsed, confirmed};
}

// ---------------------------------------------------------------- outlines

static clip::IntPoint read_clip_point(VALUE p, const Where &at) {
    // Each coordinate is converted by engine::clip_coordinate_of inside at_place, so a failing
    // conversion names its component. A component missing from a short Array reads as nil and
    // raises there.
    check_array(p, at);
    // Named locals: the components are read in order x, y, z.
    const auto coordinate = [&](long k) {
        const Where place(at, k);
        return at_place(place, [&] { return engine::clip_coordinate_of(read_double(rb_ary_entry(p, k), place)); });
    };
    const std::int64_t x = coordinate(0);
    const std::int64_t y = coordinate(1);
    const std::int64_t z = coordinate(2);
    return clip::IntPoint(x, y, z);
}

clip::Path read_path(VALUE ring, const Where &at) {
    const int n = array_length(ring, at);
    clip::Path path;
    path.reserve(n);
    for (int i = 0; i < n; ++i) path.push_back(read_clip_point(rb_ary_entry(ring, i), Where(at, i)));
    return path;
}

clip::Paths read_paths(VALUE rings, const Where &at) {
    const int n = array_length(rings, at);
    clip::Paths paths;
    paths.reserve(n);
    for (int i = 0; i < n; ++i) paths.push_back(read_path(rb_ary_entry(rings, i), Where(at, i)));
    return paths;
}

// Turns the integer clip coordinates back into model coordinates as three Floats.
static VALUE clip_point_value(const clip::IntPoint &pt) {
    return protect([&] {
        const VALUE xyz[3] = {DBL2NUM(engine::model_coordinate(pt.X)), DBL2NUM(engine::model_coordinate(pt.Y)),
                              DBL2NUM(engine::model_coordinate(pt.Z))};
        return rb_ary_new_from_values(3, xyz);
    });
}

// Each point is optionally rotated by q before conversion. The ring is then closed by pushing its
// first point object again, so n points give n+1 entries and an empty path gives an empty Array.
VALUE path_value(const clip::Path &path, bool rotate, const math::Quat &q) {
    const VALUE ring = new_array();
    for (const clip::IntPoint &pt : path)
        array_push(ring, clip_point_value(rotate ? engine::intpoint_quat_trans(pt, q) : pt));
    if (!path.empty()) array_push(ring, rb_ary_entry(ring, 0));  // the same object closes the ring
    return ring;
}

VALUE paths_value(const clip::Paths &paths, bool rotate, const math::Quat &q) {
    const VALUE rings = new_array();
    for (const clip::Path &path : paths) array_push(rings, path_value(path, rotate, q));
    return rings;
}

// levels_[d] is the list that receives entries at depth d; it starts with only the root list.
TreeBuilder::TreeBuilder() : levels_(hidden_array()) { array_push(levels_, new_array()); }

// Appends [ring, is_hole, children] to the list at this depth and makes the new children list the
// target for depth+1. Calls must therefore come in depth-first preorder: an add at depth+1 goes
// under the entry added last at depth.
void TreeBuilder::add(long depth, VALUE ring, VALUE is_hole) {
    protect([&] {
        const VALUE children = rb_ary_new();
        rb_ary_push(rb_ary_entry(levels_, depth), rb_ary_new_from_args(3, ring, is_hole, children));
        rb_ary_store(levels_, depth + 1, children);
        return Qnil;
    });
    RB_GC_GUARD(ring);
}

VALUE TreeBuilder::tree() const { return rb_ary_entry(levels_, 0); }

// Walks the [ring, is_hole, children] tree depth first in preorder with an explicit stack, passing
// each entry's depth and place to visit. Nesting deeper than kMaxTreeDepth, or more than
// kMaxTreeEntries entries, raises ArgumentError.
void walk_tree(VALUE tree, const Where &at,
               const std::function<void(VALUE entry, long depth, const Where &entry_at)> &visit) {
    struct Level {
        long next;
        long length;
    };
    std::vector<Level> levels;
    long entries = 0;
    // The list being walked at each depth is stored in this Array and read back from it at every
    // step; RB_GC_GUARD at the end keeps it reachable for the whole walk.
    VALUE lists = hidden_array();  // lists[d]: the entry list walked at depth d
    // The places of the entry visited at each depth and of its children list; a deque keeps
    // the places that later ones lead from where they are.
    std::deque<Where> entry_places, children_places;
    const auto list_place = [&](std::size_t depth) -> const Where & {
        return depth == 0 ? at : children_places[depth - 1];
    };
    auto enter = [&](VALUE list, const Where &list_at) {
        const int n = array_length(list, list_at);
        if (n == 0) return;
        // The depth cap is checked only when a non-empty list is entered, so empty children lists
        // at the limit are allowed.
        if (levels.size() == static_cast<std::size_t>(kMaxTreeDepth))
            throw RubyError(rb_eArgError, "%s: outline tree nested deeper than %d levels", at.text().c_str(),
                            kMaxTreeDepth);
        protect([&] {
            rb_ary_store(lists, static_cast<long>(levels.size()), list);
            return Qnil;
        });
        levels.push_back({0, n});
    };
    enter(tree, at);
    while (!levels.empty()) {
        Level &level = levels.back();
        if (level.next == level.length) {
            levels.pop_back();
            continue;
        }
        const std::size_t depth = levels.size() - 1;
        const long index = level.next++;
        // Drops the places of the previous entry at this depth and of any deeper entries, so that
        // entry_places[d] always belongs to the entry now visited at depth d.
        while (entry_places.size() > depth) {
            entry_places.pop_back();
            children_places.pop_back();
        }
        const Where &entry_at = entry_places.emplace_back(list_place(depth), index);
        const Where &children_at = children_places.emplace_back(entry_at, 2L);
        const VALUE entry = array_entry(rb_ary_entry(lists, static_cast<long>(depth)), index, list_place(depth));
        if (++entries > kMaxTreeEntries)
            throw RubyError(rb_eArgError, "%s: outline tree expands to more than %ld entries", entry_at.text().c_str(),
                            kMaxTreeEntries);
        check_array(entry, entry_at);
        visit(entry, static_cast<long>(depth), entry_at);
        // entry[2] is the children list; when it is missing it reads as nil, and array_length then
        // raises at a place such as tree[0][2].
        enter(rb_ary_entry(entry, 2), children_at);
    }
    RB_GC_GUARD(lists);
}

// Converts PolyNode children into the nested form that walk_tree reads, feeding TreeBuilder in
// preorder with depth equal to the stack height minus one.
VALUE tree_value(const std::vector<clip::PolyNode *> &nodes, bool rotate, const math::Quat &q) {
    struct Level {
        const std::vector<clip::PolyNode *> *nodes;
        std::size_t next;
    };
    // An explicit stack: a result may nest as deeply as its input.
    std::vector<Level> levels{{&nodes, 0}};
    TreeBuilder builder;
    while (!levels.empty()) {
        Level &level = levels.back();
        if (level.next == level.nodes->size()) {
            levels.pop_back();
            continue;
        }
        const clip::PolyNode &node = *(*level.nodes)[level.next++];
        const long depth = static_cast<long>(levels.size()) - 1;
        builder.add(depth, path_value(node.contour, rotate, q), node.IsHole() ? Qtrue : Qfalse);
        // Only nodes that have children push a level, so every level on the stack has entries to
        // visit.
        if (node.ChildCount() > 0) levels.push_back({&node.childs, 0});
    }
    return builder.tree();
}

// ---------------------------------------------------------------- builders

VALUE new_array(long capacity) {
    return protect([&] { return rb_ary_new_capa(capacity); });
}

void array_push(VALUE ary, VALUE value) {
    protect([&] { return rb_ary_push(ary, value); });
}

void check_unfrozen(VALUE ary, const Where &at) {
    // The interpreter's own FrozenError inspects the object, which on a deeply nested one
    // runs out of stack; the class is named instead.
    if (RB_OBJ_FROZEN(ary))
        throw RubyError(rb_eFrozenError, "%s: can't modify frozen %s", at.text().c_str(), rb_obj_classname(ary));
}

// Checks that the target is an Array and is not frozen before storing; rb_ary_store pads with nil
// when i is past the end.
void array_store(VALUE ary, long i, VALUE value, const Where &at) {
    check_array(ary, at);
    check_unfrozen(ary, at);
    at_place(at, [&] {
        protect([&] {
            rb_ary_store(ary, i, value);
            return Qnil;
        });
    });
}

VALUE float_value(double d) {
    return protect([&] { return DBL2NUM(d); });
}

VALUE text_value(const std::string &text) {
    return protect([&] { return rb_utf8_str_new(text.data(), static_cast<long>(text.size())); });
}

// Not wrapped in protect; point_value is the wrapped form.
VALUE new_point(const math::float3 &v) {
    const VALUE xyz[3] = {DBL2NUM(v.x), DBL2NUM(v.y), DBL2NUM(v.z)};
    return rb_ary_new_from_values(3, xyz);
}

VALUE point_value(const math::float3 &v) {
    return protect([&] { return new_point(v); });
}

// Returns shallow copies of the kept rows in kept order, leaving the originals unchanged. For
// example, Kept{index 4, changed, value 2.5} yields a copy of row 4 with 2.5 stored in the given
// slot.
VALUE kept_copies(VALUE list, const std::vector<engine::Kept> &kept, RecordSlot slot, engine::Pace &pace) {
    const long n = static_cast<long>(kept.size());
    const auto row = [&](long k) { return entry_of(list, kept[k].index); };
    return build_array(kept.size(), pace, [&](size_t i) {
        Prefetch::ahead<Depth::storage>(static_cast<long>(i), n, row);
        const engine::Kept &k = kept[i];
        const VALUE copy = rb_ary_dup(row_of(list, k.index));
        if (k.changed) rb_ary_store(copy, slot, DBL2NUM(k.value));
        return copy;
    });
}

// Builds a full record of kRecordSlots entries: position, normal, 1.0, four nils, and the heading
// last.
VALUE new_point_record(VALUE position, VALUE normal, float heading) {
    const VALUE slots[kRecordSlots] = {position, normal, DBL2NUM(1.0), Qnil, Qnil, Qnil, Qnil, DBL2NUM(heading)};
    return rb_ary_new_from_values(kRecordSlots, slots);
}

VALUE generated_record(const engine::GeneratedPoint &point) {
    return new_point_record(new_point(point.position), new_point(point.normal), point.heading);
}

// Returns [aborted, confirmed, records], with both flags as true or false.
VALUE status_triple(bool aborted, bool confirmed, VALUE records) {
    return protect(
        [&] { return rb_ary_new_from_args(3, aborted ? Qtrue : Qfalse, confirmed ? Qtrue : Qfalse, records); });
}

}  // namespace binding
