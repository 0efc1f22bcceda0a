require "test_helper"

# Hostile input for every module function: each call with a malformed argument must either
# return a result of the function's own shape or raise one of the conversion errors below;
# it must never crash, hang or leave the engine in a state that changes a later,
# well-formed run. Arguments are generated from a table of well-formed shapes per function:
# every node of every argument, at every nesting level, is replaced in turn by each value of
# a fixed list of hostile values. Everything is deterministic; under GC.stress a seeded
# sample of the cases runs.
module Storm
  ALLOWED = [TypeError, ArgumentError, RangeError, IndexError, FrozenError, NoMemoryError].freeze
  SEED = 20261210
  V = QEL_Vandrel

  module_function

  # ------------------------------------------------------------------ well-formed pieces

  IDENTITY = [1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0].freeze

  def rec(x = 1, y = 1, z = 0, idx: 0, dist: 0.5, normal: [0.0, 0.0, 1.0])
    [[x, y, z], normal.dup, 1.0, 123, idx, dist, [1.0, 1.0, 1.0], 0.25]
  end

  def defn(mode = "center") = [nil, 1, 100, mode, [-0.5, -0.5, 0], [0.5, 0.5, 1]]

  def ring(x0 = 0, y0 = 0, size = 4, z = 0)
    first = [x0, y0, z]
    [first, [x0 + size, y0, z], [x0 + size, y0 + size, z], [x0, y0 + size, z], first]
  end

  def settings_scale = [true, "xy", 80, 120, 80, 120, 90, 110]

  def transform_hash(points = [rec, rec(2, 2, 0, idx: 1, normal: [0.3, 0.0, 0.95])])
    { "seed" => 1, "points" => points, "comp_defs" => [[defn, defn("corner")]],
      "scale" => [true, "xyz", 80, 120, 80, 120, 80, 120],
      "rotation" => [true, 0, 0.1, 0, 0.1, 0, 6.28], "translation" => [true, -1, 1, -1, 1, 0, 0],
      "pointing" => 50, "swap_yz" => true, "mirror" => true, "vmirror" => true, "r90_180_270" => true }
  end

  def defs_hash(points = [rec, rec(2, 2)])
    { "points" => points, "defs" => [defn, defn], "probability_total" => 2, "clusters" => false,
      "clusters_perturb" => false, "clusters_size" => 10, "clusters_blur" => 1, "clusters_noise" => 1, "seed" => 3 }
  end

  def areas_hash(include = 2, curves = [ring(0, 0, 4)[0..3]])
    { "include" => include, "points" => [rec, rec(6, 6)], "curves" => curves, "area_density_falloff" => true,
      "area_scale_falloff" => false, "boundary_check" => "distance", "project_custom_axis" => false,
      "custom_axis" => [0, 0, -1], "seed" => 5, "global_warning_time" => 100, "elapsed_time" => 0, "confirmed" => false }
  end

  def union_hash(erase = false)
    { "project_custom_axis" => true, "custom_axis" => [0, 1, -1], "erase" => erase,
      "area" => [ring(0, 0, 1)], "circle" => ring(0.5, 0, 1) }
  end

  # ------------------------------------------------------------------ argument shapes

  # Per function, one or more lambdas that build a fresh well-formed argument list (the
  # engine updates some arguments in place, so nothing is shared between calls).
  SHAPES = {
    cpp_erase_points: [-> { [[[0, 0, 0], [7.9, 0, 5], [8, 0, 0]], [0, 0, 0]] }],
    cpp_custom_axis: [-> { [[rec, rec(2, 3, 4)], [0, 1, -1], true] }],
    cpp_initialize_surface: [-> { [[Scenes.square(2), [[[0, 0, 0], [2, 0, 1], [0, 3, 0]], [0, 0, 1]]], true, [0, 1, -1]] }],
    cpp_initialize_curves: [-> { [[[[0, 0, 0], [1, 0, 0], [1, 1, 0]], [[2, 2, 0], [3, 3, 0]]]] }],
    cpp_initialize_object_areas: [-> { [[[[[0, 0, 0], [1, 0, 0], [1, 1, 0]]], [[[2, 2, 0], [3, 2, 0], [3, 3, 0]]]]] }],
    cpp_generate_uniform_points: [-> { [2, 2, 10, 10, 0.5, 0.5, 30, 7] }],
    cpp_generate_random_points: [-> { [0.5, "faces", 1, 7] }, -> { [0.5, "projection", 1, 7] }],
    cpp_generate_vertices_points: [-> { [[1, [2]]] }],
    cpp_generate_faces_points: [-> { [] }],
    cpp_project_down: [-> { [[[1, 1, 5], [2.5, 2.5, -5]], [100, 0, false]] }],
    cpp_points_seeds: [-> { [[rec, rec(2, 3)], 7] }],
    cpp_points_defs: [-> { [defs_hash] }],
    cpp_areas: [-> { [areas_hash(2)] }, -> { [areas_hash(3)] },
                -> { [areas_hash(1, [[[[0, 0, 0], [4, 0, 0]], [[4, 0, 0], [4, 4, 0]]]])] }],
    cpp_object_areas: [-> { [[rec, rec(6, 6)], nil, [100, 0, false]] }],
    cpp_boundary_check: [-> { [[rec, rec(dist: -1.0)], ["size", 0.1, 100], [defn, defn("corner")], nil] },
                         -> { [[rec, rec(dist: 2.0)], ["distance", 1.0, 100], [defn], nil] }],
    cpp_area_falloff: [-> { [[rec, rec(dist: 3.0)], [true, false, 2, 50], [true, true, 2, 50], nil, nil] }],
    cpp_altitude_range: [-> { [[rec, rec(1, 1, 3)], 0, 10, 2, 2, true, true, 5] }],
    cpp_slope_range: [-> { [[rec, rec(normal: [0.5, 0.0, 0.8])], 0, 45, 5, 5, true, true, 5] }],
    cpp_camera: [-> { [[rec, rec(0, 5, 1)], [[0, -10, 2], [0, 1, 0], [0, 0, 1], 1.2, 0.8], true, 0.1, 1, true, 50, 5, 9] }],
    cpp_collisions: [-> { [[rec, rec(1.2, 1, 0, idx: 1)], [defn, defn("corner")], 100, 4] }],
    cpp_scale: [-> { [[rec, rec(idx: -1)], [[defn, defn]], settings_scale, nil] }],
    cpp_random_transform: [-> { [transform_hash] }],
    cpp_bboxes: [-> { [[[IDENTITY.dup, 0], [IDENTITY.dup, 1]], [defn, defn("corner")]] }],
    cpp_guid: [-> { [] }],
    cpp_guids: [-> { [3] }],
    cpp_render_generate: [-> { [[], IDENTITY.dup] }],
    cpp_paint_area_union: [-> { [union_hash(false)] }, -> { [union_hash(true)] }],
    cpp_paint_area_simplify_paths: [-> { [[ring, [[0, 0, 0], [0.001, 0, 0], [1, 0, 0], [1, 1, 0], [0, 0, 0]]], 0.1] }],
    cpp_paint_area_simplify_polytree: [-> { [[[ring(0, 0, 4), false, [[ring(1, 1, 1).reverse, true, []]]]], 0.1] }],
    cpp_paint_area_path_orientation: [-> { [[[0, 0, 0], [1, 0, 0], [1, 1, 0]]] }],
    cpp_funcall: [-> { [] }],
  }.freeze

  # ------------------------------------------------------------------ result shapes

  def float?(v) = v.is_a?(Float)
  def point?(v) = v.is_a?(Array) && v.size == 3 && v.all? { |c| float?(c) }
  def flag?(v) = v == true || v == false
  def rows?(v) = v.is_a?(Array) && v.all? { |r| r.is_a?(Array) }
  def record?(v) = v.is_a?(Array) && v.size == 8 && point?(v[0]) && float?(v[2]) && float?(v[7])
  def records?(v) = v.is_a?(Array) && v.all? { |r| record?(r) }
  def triple?(v) = v.is_a?(Array) && v.size == 3 && flag?(v[0]) && flag?(v[1]) && rows?(v[2]) && (!v[0] || v[2].empty?)
  def guid?(v) = v.is_a?(String) && v.match?(/\A\h{8}-\h{4}-\h{4}-\h{4}-\h{12}\z/) && v == v.downcase
  def closed_ring?(v) = v.is_a?(Array) && (v.empty? || (v.all? { |p| point?(p) } && v.last.equal?(v.first)))
  def tree?(v)
    v.is_a?(Array) && v.all? { |e| e.is_a?(Array) && e.size == 3 && closed_ring?(e[0]) && flag?(e[1]) && tree?(e[2]) }
  end

  # Whether result has the shape the function returns for these arguments.
  RESULTS = {
    cpp_erase_points: ->(r, _) { r.is_a?(Array) && r.all? { |i| i.is_a?(Integer) } },
    cpp_custom_axis: ->(r, _) { r.is_a?(Array) && r.all? { |row| row.is_a?(Array) && point?(row[0]) } },
    cpp_initialize_surface: ->(r, _) { float?(r) },
    cpp_initialize_curves: ->(r, _) { r == true },
    cpp_initialize_object_areas: ->(r, _) { r == true },
    cpp_generate_uniform_points: ->(r, _) { r.is_a?(Array) && r.all? { |p| point?(p) || record?(p) } },
    cpp_generate_random_points: ->(r, _) { r.is_a?(Array) && r.all? { |p| point?(p) || record?(p) } },
    cpp_generate_vertices_points: ->(r, a) { r.equal?(a[0]) || records?(r) },
    cpp_generate_faces_points: ->(r, _) { records?(r) },
    cpp_project_down: ->(r, _) { triple?(r) && records?(r[2]) },
    cpp_points_seeds: ->(r, a) { r.equal?(a[0]) },
    cpp_points_defs: ->(r, a) { r.equal?(a[0]["points"]) },
    cpp_areas: ->(r, _) { triple?(r) },
    cpp_object_areas: ->(r, _) { triple?(r) },
    cpp_boundary_check: ->(r, _) { rows?(r) },
    cpp_area_falloff: ->(r, _) { rows?(r) && r.all? { |row| float?(row[2]) } },
    cpp_altitude_range: ->(r, _) { rows?(r) },
    cpp_slope_range: ->(r, _) { rows?(r) },
    cpp_camera: ->(r, a) { rows?(r) && r.all? { |row| a[0].any? { |given| given.equal?(row) } } },
    cpp_collisions: ->(r, a) { rows?(r) && r.all? { |row| a[0].any? { |given| given.equal?(row) } } },
    cpp_scale: ->(r, _) { rows?(r) && r.all? { |row| point?(row[6]) } },
    cpp_random_transform: lambda { |r, _|
      r.is_a?(Array) && r.all? { |t| t.is_a?(Array) && t.size == 2 && t[0].is_a?(Array) && t[0].size == 16 && t[0].all? { |c| float?(c) } && t[1].is_a?(Integer) }
    },
    cpp_bboxes: ->(r, _) { r.is_a?(Array) && r.all? { |e| e.is_a?(Array) && e.size == 12 && e.all? { |s| s.size == 2 && s.all? { |p| point?(p) } } } },
    cpp_guid: ->(r, _) { guid?(r) },
    cpp_guids: ->(r, _) { r.is_a?(Array) && r.all? { |g| guid?(g) } },
    cpp_render_generate: ->(r, a) { r == true && a[0].last.is_a?(Hash) && guid?(a[0].last["uuid"]) && a[0].last["transformation"].equal?(a[1]) },
    cpp_paint_area_union: ->(r, _) { r.is_a?(Array) && r.size == 2 && r[0].all? { |g| closed_ring?(g) } && tree?(r[1]) },
    cpp_paint_area_simplify_paths: ->(r, _) { r.is_a?(Array) && r.all? { |g| g.is_a?(Array) } },
    cpp_paint_area_simplify_polytree: ->(r, _) { r.is_a?(Array) },
    cpp_paint_area_path_orientation: ->(r, _) { flag?(r) },
    cpp_funcall: ->(r, _) { r == true },
  }.freeze

  # ------------------------------------------------------------------ hostile values

  def recursive_array
    a = [1, 2]
    a << a
  end

  HOSTILE = {
    "nil" => -> { nil },
    "true" => -> { true },
    "zero" => -> { 0 },
    "minus one" => -> { -1 },
    "seven" => -> { 7 },
    "NaN" => -> { Float::NAN },
    "Infinity" => -> { Float::INFINITY },
    "-Infinity" => -> { -Float::INFINITY },
    "1e30" => -> { 1e30 },
    "-3.4e38" => -> { -3.4e38 },
    "1e300" => -> { 1e300 },
    "2**31" => -> { 2**31 },
    "-2**40" => -> { -2**40 },
    "2**64" => -> { 2**64 },
    "String" => -> { "center" },
    "String with NUL" => -> { "xy\0z" },
    "Symbol" => -> { :xyz },
    "Hash" => -> { { "points" => [] } },
    "empty Array" => -> { [] },
    "frozen Array" => -> { [1, 2, 3].freeze },
    "recursive Array" => -> { recursive_array },
    "Object" => -> { Object.new },
  }.freeze

  # The variants of an Array node besides replacing it: too short, too long, frozen, and
  # containing itself.
  def array_variants(node)
    list = {
      "emptied" => -> { [] },
      "without its last element" => -> { node[0...-1] },
      "with extra elements" => -> { node + [node.last, 7, nil] },
      "frozen" => -> { node.dup.freeze },
      "holding itself" => -> { a = node.dup; a << a },
    }
    list.delete("without its last element") if node.empty?
    list
  end

  def hash_variants(node)
    { "emptied" => -> { {} }, "frozen" => -> { node.dup.freeze },
      "with Symbol keys" => -> { node.transform_keys { |k| k.is_a?(String) ? k.to_sym : k } } }
  end

  # Every node of value as a path of indices and keys, the root first.
  def paths(value, prefix = [], out = [])
    out << prefix
    case value
    when Array then value.each_with_index { |v, i| paths(v, prefix + [i], out) }
    when Hash then value.each { |k, v| paths(v, prefix + [k], out) }
    end
    out
  end

  def dig(value, path) = path.empty? ? value : dig(value[path[0]], path[1..])

  # A copy of value along path with the node at path replaced; the rest is shared.
  def replace(value, path, replacement)
    return replacement if path.empty?
    copy = value.dup
    copy[path[0]] = replace(value[path[0]], path[1..], replacement)
    copy
  end

  # [label, arguments] for every mutation of every node of a well-formed argument list
  # (the list itself is not mutated: the arity is the interpreter's business).
  def mutations(build)
    template = build.call
    cases = []
    paths(template).drop(1).each do |path|
      node = dig(template, path)
      variants = HOSTILE.dup
      variants.merge!(array_variants(node)) if node.is_a?(Array)
      variants.merge!(hash_variants(node)) if node.is_a?(Hash)
      variants.each do |label, make|
        cases << ["#{path.inspect} #{label}", -> { replace(build.call, path, make.call) }]
      end
    end
    cases
  end
end

class StormTest < Minitest::Test
  include Storm
  V = QEL_Vandrel
  PROMPT_KEYS = ["Computing this setup is taking more than ", " seconds, do you want to abort?"].freeze

  def setup
    super
    V.instance_variable_set(:@transl8, PROMPT_KEYS.to_h { |k| [k, k] })
    @failures = []
  end

  # ------------------------------------------------------------------ running calls

  # One call: a result of the function's shape or an allowed exception; anything else is
  # recorded as a failure of the case.
  def storm_call(name, args, label)
    begin
      result = V.public_send(name, *args)
    rescue *ALLOWED
      return
    rescue StandardError, SystemStackError, ScriptError => e
      @failures << "#{name} #{label}: raised #{e.class}: #{e.message[0, 160]}"
      return
    end
    return if RESULTS.fetch(name).call(result, args)
    @failures << "#{name} #{label}: result of unexpected shape #{result.inspect[0, 160]}"
  end

  STRESSED = VandrelTest::GC_MODE == "stress"

  # Cases sampled with a fixed seed under GC.stress, where every allocation collects and a
  # call takes tens of milliseconds.
  def bounded(cases, salt)
    return cases unless STRESSED
    cases.sample([sized(cases.size) / 15, 4].max, random: Random.new(SEED + salt))
  end

  def storm(names, before_each: nil, except: ->(_name, _label) { false })
    names.each_with_index do |name, n|
      SHAPES.fetch(name).each_with_index do |build, variant|
        cases = [["well-formed", build]] + mutations(build)
        cases.reject! { |label, _| except.call(name, label) }
        bounded(cases, n * 10 + variant).each do |label, make|
          before_each&.call
          storm_call(name, make.call, label)
        end
      end
    end
  end

  def assert_no_failures
    assert @failures.empty?, "#{@failures.size} calls misbehaved:\n#{@failures.first(25).join("\n")}"
  end

  # ------------------------------------------------------------------ the pipeline

  def call(name, *args) = V.public_send(name, *args)

  # A well-formed scatter whose results depend only on the seeds passed: definition indices
  # are set by hand, since the shuffle that deals them runs on from call to call.
  def pipeline
    out = {}
    faces = Scenes.terrain(STRESSED ? 2 : 3, 30.0)
    out[:surface] = call(:cpp_initialize_surface, faces, false, [0, 0, -1])
    out[:objects] = call(:cpp_initialize_object_areas, [[[[10, 10, 0], [14, 10, 0], [14, 14, 0], [10, 14, 0]]]])
    out[:faces] = call(:cpp_generate_faces_points)
    density = STRESSED ? 0.05 : 0.2
    out[:random] = call(:cpp_generate_random_points, density, "faces", 1.0, 11)
    out[:above] = call(:cpp_generate_random_points, density, "projection", 1.0, 12)
    spacing = STRESSED ? 8 : 3
    grid = call(:cpp_generate_uniform_points, spacing, spacing, 20, 20, 0.5, 0.5, 15, 42)
    out[:grid] = grid
    return out unless grid.is_a?(Array)

    out[:projected] = call(:cpp_project_down, grid, [1000, 0, true])
    rows = out[:projected].is_a?(Array) ? out[:projected][2] : []
    out[:seeds] = call(:cpp_points_seeds, rows, 7).map(&:dup)
    call(:cpp_points_defs, Storm.defs_hash(rows))
    rows.each_with_index do |r, i|
      r[4] = i % 3 == 2 ? -1 : i % 2
      r[5] = -1.0
    end
    defs = [Storm.defn, Storm.defn("corner")]
    out[:objects_kept] = call(:cpp_object_areas, rows, nil, [1000, 0, true])
    areas = Storm.areas_hash(3, [Storm.ring(2, 2, 5)[0..3], Storm.ring(20, 3, 4)[0..3]]).merge("points" => rows)
    out[:areas] = call(:cpp_areas, areas)
    kept = out[:areas].is_a?(Array) ? out[:areas][2] : rows
    out[:scaled] = call(:cpp_scale, kept, [defs], Storm.settings_scale, nil)
    scaled = out[:scaled].is_a?(Array) ? out[:scaled] : kept
    out[:boundary] = call(:cpp_boundary_check, scaled, ["size", 0.1, 100], defs, nil)
    out[:falloff] = call(:cpp_area_falloff, scaled, [true, false, 2, 50], [true, true, 2, 50], nil, nil)
    out[:altitude] = call(:cpp_altitude_range, scaled, -1, 3, 1, 1, true, true, 5)
    out[:slope] = call(:cpp_slope_range, scaled, 0, 40, 5, 5, true, true, 6)
    out[:camera] = call(:cpp_camera, scaled, [[15, -20, 10], [0, 1, -0.3], [0, 0, 1], 1.0, 0.7], true, 0.1, 1, true, 45, 5, 9)
    call(:cpp_collisions, scaled.reject { |r| r[4] == -1 }, defs, 100, 4)
    out[:transforms] = call(:cpp_random_transform, Storm.transform_hash(scaled).merge("comp_defs" => [defs]))
    out[:bboxes] = call(:cpp_bboxes, out[:transforms].first(3), defs) if out[:transforms].is_a?(Array)
    out[:world] = call(:cpp_custom_axis, scaled, [0.2, 0.1, -1], true)
    out[:erase] = call(:cpp_erase_points, grid, [10, 10, 0])

    out[:curves] = call(:cpp_initialize_curves, [[[0, 0, 0], [10, 0, 0], [10, 7, 1]], [[-3, 2, 0], [-1, 9, 0]]])
    out[:curve_uniform] = call(:cpp_generate_uniform_points, spacing / 2.0, 0, 30, 0, 0.25, 0, 0, 17)
    out[:curve_random] = call(:cpp_generate_random_points, 1.0, "faces", 1.0, 18)
    out[:curve_vertices] = call(:cpp_generate_vertices_points, nil)

    out[:union] = call(:cpp_paint_area_union, Storm.union_hash(false))
    out[:erased] = call(:cpp_paint_area_union, Storm.union_hash(true))
    out[:simplified] = call(:cpp_paint_area_simplify_paths, [Storm.ring, Storm.ring(1, 1, 0.001)], 0.1)
    out[:simplified_tree] = call(:cpp_paint_area_simplify_polytree, [[Storm.ring, false, []]], 0.1)
    out[:orientation] = call(:cpp_paint_area_path_orientation, Storm.ring.reverse)
    out
  end

  # Taken once, before the first storm of the run.
  def baseline = (@@baseline ||= pipeline)

  def assert_pipeline_unchanged
    gc_checkpoint
    after = pipeline
    changed = baseline.keys.reject { |k| baseline[k] == after[k] }
    assert changed.empty?, "a well-formed run after the storm differs in #{changed.inspect}"
  end

  def storm_and_compare(names, before_each: nil)
    baseline
    storm(names, before_each: before_each)
    assert_no_failures
    assert_pipeline_unchanged
  end

  # ------------------------------------------------------------------ scenes

  FACE_NORMAL = [0.0, 0.0, 1.0].freeze
  DEGENERATE_FACES = {
    "no face" => [],
    "a face without points" => [[[], FACE_NORMAL]],
    "a face of one point" => [[[[1, 1, 1]], FACE_NORMAL]],
    "a face of two points" => [[[[0, 0, 0], [1, 1, 0]], FACE_NORMAL]],
    "a face of one point repeated" => [[[[2, 2, 0]] * 4, FACE_NORMAL]],
    "a collinear face" => [[[[0, 0, 0], [1, 1, 0], [2, 2, 0], [3, 3, 0]], FACE_NORMAL]],
    "a bow tie" => [[[[0, 0, 0], [4, 4, 0], [4, 0, 0], [0, 4, 0]], FACE_NORMAL]],
    "a vertical face" => [[[[0, 0, 0], [4, 0, 0], [4, 0, 4], [0, 0, 4]], FACE_NORMAL]],
    "a face with a NaN vertex" => [[[[0, 0, 0], [Float::NAN, 0, 0], [1, 1, 0]], FACE_NORMAL]],
    "a face with an infinite vertex" => [[[[0, 0, 0], [Float::INFINITY, 0, 0], [1, 1, 0]], FACE_NORMAL]],
    "a huge face" => [Scenes.square(2e30, 0, x0: -1e30, y0: -1e30)],
    "a face at the float limit" => [Scenes.square(3.4e38, -3.4e38, x0: -3.4e38)],
    "a tiny face far out" => [Scenes.square(1e-3, 0, x0: 1e7, y0: 1e7)],
    "a face of no area beside a good one" => [[[[2, 2, 0]] * 3, FACE_NORMAL], Scenes.square(4)],
  }.freeze
  DEGENERATE_CURVES = {
    "no curve" => [],
    "a curve without points" => [[]],
    "a curve of one point" => [[[1, 1, 1]]],
    "a curve of one point repeated" => [[[1, 1, 1]] * 3],
    "a vertical curve" => [[[0, 0, 0], [0, 0, 5]]],
    "a curve with a NaN point" => [[[0, 0, 0], [Float::NAN, 1, 0], [2, 2, 0]]],
    "a huge curve" => [[[-1e30, 0, 0], [1e30, 0, 0]]],
    "a curve at the float limit" => [[[-3.4e38, 0, 0], [3.4e38, 0, 0]]],
    "a short curve far out" => [[[1e7, 1e7, 0], [1e7 + 1e-3, 1e7, 0]]],
    "a zero-length curve beside a good one" => [[[1, 1, 0], [1, 1, 0]], [[0, 0, 0], [4, 0, 0]]],
  }.freeze
  DEGENERATE_OBJECTS = {
    "no object" => [],
    "an object without polygons" => [[]],
    "an empty polygon" => [[[]]],
    "a polygon of one point" => [[[[1, 1, 0]]]],
    "a polygon of two points" => [[[[0, 0, 0], [1, 1, 0]]]],
    "a polygon with a NaN point" => [[[[0, 0, 0], [Float::NAN, 0, 0], [1, 1, 0]]]],
    "a huge polygon" => [[[[-1e30, -1e30, 0], [1e30, -1e30, 0], [0, 1e30, 0]]]],
  }.freeze

  # The functions that read the scene state.
  SCENE_READERS = %i[cpp_generate_uniform_points cpp_generate_random_points cpp_generate_vertices_points
                     cpp_generate_faces_points cpp_project_down cpp_object_areas].freeze

  HUGE_FACES = ["a huge face", "a face at the float limit"].freeze

  # A grid spacing of 0 or beyond the float range over a face near the float limit: the
  # grid's size estimate (0 times infinity, or NaN) lets it through, and the rows run on
  # until the float step stalls, millions of cells later (seconds, hundreds of MB).
  # Left to test_grids_over_huge_faces_are_refused_before_they_run.
  def slow_grid?(scene, name, label)
    HUGE_FACES.include?(scene) && name == :cpp_generate_uniform_points &&
      label.match?(/\A\[[01]\] (zero|Infinity|1e300)\z/)
  end

  # A face of zero area (or a curve of zero length) makes the point count estimate NaN, which
  # lets any density through: a huge one then runs for ever on the next face or curve.
  # Left to test_random_points_with_a_huge_density_are_refused_beside_an_empty_face.
  POISONED = ["a face of no area beside a good one", "a zero-length curve beside a good one"].freeze
  HUGE_NUMBERS = ["Infinity", "-Infinity", "1e30", "-3.4e38", "1e300", "2**31", "-2**40", "2**64"].freeze

  def endless_density?(scene, name, label)
    POISONED.include?(scene) && name == :cpp_generate_random_points &&
      HUGE_NUMBERS.any? { |n| label == "[0] #{n}" || label == "[2] #{n}" }
  end

  # Well-formed and hostile calls of the scene readers, against every kind of scene.
  # Scenes the loaders refuse as broken geometry (a face of fewer than three points, a curve
  # of fewer than two, a coordinate that is not a finite float).
  REFUSED = ["a face without points", "a face of one point", "a face of two points", "a face with a NaN vertex",
             "a face with an infinite vertex", "a curve without points", "a curve of one point",
             "a curve with a NaN point", "a polygon with a NaN point"].freeze

  # A refused scene is not stormed: the readers would meet the scene loaded before it.
  def storm_scene_readers(scenes)
    scenes.each do |scene, load|
      if REFUSED.include?(scene.delete_prefix("object areas: "))
        assert_raises(ArgumentError, scene) { load.call }
        next
      end
      load.call
      before = @failures.size
      storm(SCENE_READERS, except: ->(name, label) { slow_grid?(scene, name, label) || endless_density?(scene, name, label) })
      @failures[before..] = @failures[before..].map { |f| "[#{scene}] #{f}" }
    end
  end

  # ------------------------------------------------------------------ the storms

  def test_every_registered_function_has_argument_and_result_shapes
    missing = V.singleton_methods.grep(/\Acpp_/) - SHAPES.keys
    assert_empty missing, "no argument shapes for #{missing.inspect}"
    assert_empty SHAPES.keys - RESULTS.keys
  end

  # Every storm below calls its functions unconditionally: a lost registration fails there and
  # here, by name.
  def test_every_function_with_shapes_is_registered
    assert_empty SHAPES.keys - V.singleton_methods, "not registered"
  end

  def test_tools_survive_hostile_arguments
    storm_and_compare(%i[cpp_erase_points cpp_funcall cpp_custom_axis])
  end

  def test_loaders_survive_hostile_arguments
    storm_and_compare(%i[cpp_initialize_surface cpp_initialize_curves cpp_initialize_object_areas])
  end

  def test_generators_and_projection_survive_hostile_arguments_on_every_kind_of_scene
    baseline
    scenes = {
      "a small surface" => -> { V.cpp_initialize_surface([Scenes.square(4), Scenes.square(2, 1, x0: 1, y0: 1)], false, [0, 0, -1]) },
      "a rotated surface" => -> { V.cpp_initialize_surface([Scenes.square(4)], true, [1, 0, 0]) },
      "small curves" => -> { V.cpp_initialize_curves([[[0, 0, 0], [4, 0, 0], [4, 3, 0]], [[1, 1, 0], [1, 2, 0]]]) },
    }
    scenes.merge!(DEGENERATE_FACES.transform_values { |faces| -> { V.cpp_initialize_surface(faces, false, [0, 0, -1]) } })
    scenes.merge!(DEGENERATE_CURVES.transform_values { |curves| -> { V.cpp_initialize_curves(curves) } })
    objects = DEGENERATE_OBJECTS.transform_values do |areas|
      lambda {
        V.cpp_initialize_surface([Scenes.square(4)], false, [0, 0, -1])
        V.cpp_initialize_object_areas(areas)
      }
    end
    scenes.merge!(objects.transform_keys { |k| "object areas: #{k}" })
    storm_scene_readers(bounded(scenes.to_a, 7))
    assert_no_failures
    assert_pipeline_unchanged
  end

  def test_grids_over_huge_faces_are_refused_before_they_run
    baseline
    HUGE_FACES.each do |scene|
      V.cpp_initialize_surface(DEGENERATE_FACES.fetch(scene), false, [0, 0, -1])
      [[0, 2], [Float::INFINITY, 2], [1e300, 2], [2, 0], [2, Float::INFINITY]].each do |sx, sy|
        storm_call(:cpp_generate_uniform_points, [sx, sy, 10, 10, 0.5, 0.5, 30, 7], "#{scene} spacing #{sx}, #{sy}")
      end
    end
    assert_no_failures
    assert_pipeline_unchanged
  end

  def test_random_points_with_a_huge_density_are_refused_beside_an_empty_face
    baseline
    V.cpp_initialize_surface(DEGENERATE_FACES.fetch(POISONED[0]), false, [0, 0, -1])
    storm_call(:cpp_generate_random_points, [Float::INFINITY, "faces", 1, 7], POISONED[0])
    V.cpp_initialize_curves(DEGENERATE_CURVES.fetch(POISONED[1]))
    storm_call(:cpp_generate_random_points, [1e30, "faces", 1, 7], POISONED[1])
    assert_no_failures
    assert_pipeline_unchanged
  end

  def test_seeds_and_definitions_survive_hostile_arguments
    storm_and_compare(%i[cpp_points_seeds cpp_points_defs])
  end

  def test_area_filters_survive_hostile_arguments
    storm_and_compare(%i[cpp_areas cpp_object_areas],
                      before_each: -> { V.cpp_initialize_object_areas([[[[0, 0, 0], [2, 0, 0], [2, 2, 0]]]]) })
  end

  def test_area_filters_survive_degenerate_outlines
    baseline
    rings = { "no point" => [], "one point" => [[1, 1, 0]], "two points" => [[0, 0, 0], [2, 2, 0]],
              "one point repeated" => [[1, 1, 0]] * 4, "collinear" => [[0, 0, 0], [1, 1, 0], [2, 2, 0]],
              "a bow tie" => [[0, 0, 0], [4, 4, 0], [4, 0, 0], [0, 4, 0]],
              "a NaN point" => [[0, 0, 0], [Float::NAN, 0, 0], [2, 2, 0]],
              "huge" => [[-1e30, -1e30, 0], [1e30, -1e30, 0], [0, 1e30, 0]],
              "at the float limit" => [[-3.4e38, -3.4e38, 0], [3.4e38, -3.4e38, 0], [0, 3.4e38, 0]] }
    rings.each do |label, r|
      [2, 3].each { |mode| storm_call(:cpp_areas, [Storm.areas_hash(mode, [r, Storm.ring[0..3]])], "#{label} mode #{mode}") }
      segments = r.each_cons(2).to_a
      storm_call(:cpp_areas, [Storm.areas_hash(1, [segments, []])], "#{label} as segments")
    end
    assert_no_failures
    assert_pipeline_unchanged
  end

  def test_boundary_falloff_altitude_and_slope_filters_survive_hostile_arguments
    storm_and_compare(%i[cpp_boundary_check cpp_area_falloff cpp_altitude_range cpp_slope_range])
  end

  def test_camera_and_collisions_survive_hostile_arguments
    storm_and_compare(%i[cpp_camera cpp_collisions])
  end

  def test_scaling_and_transformations_survive_hostile_arguments
    storm_and_compare(%i[cpp_scale cpp_random_transform])
  end

  def test_preview_boxes_guids_and_render_records_survive_hostile_arguments
    storm_and_compare(%i[cpp_bboxes cpp_guid cpp_guids cpp_render_generate])
  end

  def test_paint_areas_survive_hostile_arguments
    storm_and_compare(%i[cpp_paint_area_union cpp_paint_area_simplify_paths cpp_paint_area_simplify_polytree
                         cpp_paint_area_path_orientation])
  end

  def test_paint_areas_survive_degenerate_and_far_rings
    baseline
    rings = { "no point" => [], "one point" => [[1, 1, 0]], "two points" => [[0, 0, 0], [2, 2, 0]],
              "one point repeated" => [[1, 1, 0]] * 4, "collinear" => [[0, 0, 0], [1, 1, 0], [2, 2, 0], [0, 0, 0]],
              "a bow tie" => [[0, 0, 0], [1, 1, 0], [1, 0, 0], [0, 1, 0]],
              "below the grid" => [[0, 0, 0], [0.000001, 0, 0], [0.000001, 0.000001, 0]],
              "at the edge of the range" => [[-4.6e13, -4.6e13, 1], [4.6e13, -4.6e13, 2], [0, 4.6e13, 3]],
              "beyond the range" => [[-1e14, 0, 0], [1e14, 0, 0], [0, 1e14, 0]],
              "in the wide range" => [[-2e4, -2e4, 0], [2e4, -2e4, 0], [0, 2e4, 0]],
              "a NaN point" => [[0, 0, 0], [Float::NAN, 0, 0], [1, 1, 0]],
              "an infinite point" => [[0, 0, 0], [Float::INFINITY, 0, 0], [1, 1, 0]] }
    rings.each do |label, r|
      [[[r], Storm.ring(0, 0, 1)], [[Storm.ring(0, 0, 1)], r], [[r, r.reverse], r]].each do |area, brush|
        [false, true].product([false, true]) do |erase, project|
          settings = Storm.union_hash(erase).merge("area" => area, "circle" => brush, "project_custom_axis" => project)
          storm_call(:cpp_paint_area_union, [settings], "#{label} erase #{erase} project #{project}")
        end
      end
      storm_call(:cpp_paint_area_simplify_paths, [[r, r], 0.1], label)
      storm_call(:cpp_paint_area_simplify_polytree, [[[r, false, [[r, true, []]]]], 0.1], label)
      storm_call(:cpp_paint_area_path_orientation, [r], label)
    end
    assert_no_failures
    assert_pipeline_unchanged
  end

  # ------------------------------------------------------------------ in-place updates

  # The steps that update records in place stop at the first record that fails: the ones
  # before it keep their update, the ones after it are untouched.
  def test_in_place_updates_stop_at_the_failing_record
    bad_records = { "a position that is not a number" => -> { [["x", 0, 0]] },
                    "a frozen record" => -> { Storm.rec.freeze },
                    "a record that is not an Array" => -> { 5 } }
    bad_records.each do |label, bad|
      rows = [Storm.rec(1, 1), Storm.rec(2, 2), bad.call, Storm.rec(4, 4), Storm.rec(5, 5)]
      rows.each { |r| r[3] = :untouched if r.is_a?(Array) && !r.frozen? }
      assert_raises(*ALLOWED, label) { V.cpp_points_seeds(rows, 7) }
      assert_equal [Integer, Integer], rows[0..1].map { |r| r[3].class }, label
      assert_equal [:untouched, :untouched], rows[3..4].map { |r| r[3] }, label

      # The definition step reads no position.
      next if label == "a position that is not a number"
      rows = [Storm.rec(1, 1), Storm.rec(2, 2), bad.call, Storm.rec(4, 4), Storm.rec(5, 5)]
      rows.each { |r| (r[4], r[5] = :untouched, :untouched) if r.is_a?(Array) && !r.frozen? }
      assert_raises(*ALLOWED, label) { V.cpp_points_defs(Storm.defs_hash(rows)) }
      rows[0..1].each do |r|
        assert_includes [0, 1], r[4], label
        assert_equal(-1.0, r[5], label)
      end
      rows[3..4].each { |r| assert_equal [:untouched, :untouched], r[4..5], label }
    end
  end

  def test_definitions_read_their_settings_before_updating_any_record
    %w[clusters_size clusters_blur clusters_noise seed].each do |key|
      rows = [Storm.rec, Storm.rec(2, 2)]
      rows.each { |r| r[4] = :untouched }
      assert_raises(TypeError, key) { V.cpp_points_defs(Storm.defs_hash(rows).merge(key => nil)) }
      assert_equal [:untouched, :untouched], rows.map { |r| r[4] }, key
    end
  end

  def test_render_records_are_appended_only_to_a_list_that_takes_them
    list = [:kept].freeze
    assert_raises(FrozenError) { V.cpp_render_generate(list, Storm::IDENTITY) }
    assert_equal [:kept], list
    [nil, 5, "list", {}].each do |not_a_list|
      assert_raises(TypeError) { V.cpp_render_generate(not_a_list, Storm::IDENTITY) }
    end
    list = [:kept]
    assert_equal true, V.cpp_render_generate(list, nil)
    assert_equal 2, list.size
    assert_nil list.last["transformation"]
  end

  # ------------------------------------------------------------------ conversions that run Ruby code

  def test_conversions_that_reload_the_scene_while_it_is_read
    reload = -> { Reentrant.new(2) { V.cpp_initialize_surface([], false, [0, 0, -1]) } }
    V.cpp_initialize_surface([Scenes.square(4), Scenes.square(4, 1)], false, [0, 0, -1])
    storm_call(:cpp_project_down, [[[1, 1, 5], [reload.call, 2, 5], [3, 3, 5]], [100, 0, false]], "reloading projection")
    V.cpp_initialize_surface([Scenes.square(4), Scenes.square(4, 1)], false, [0, 0, -1])
    storm_call(:cpp_generate_uniform_points, [reload.call, 2, 0, 0, 0, 0, 0, 1], "reloading grid")
    V.cpp_initialize_surface([Scenes.square(4), Scenes.square(4, 1)], false, [0, 0, -1])
    storm_call(:cpp_generate_random_points, [reload.call, "faces", 1, 1], "reloading random points")
    V.cpp_initialize_object_areas([[[[0, 0, 0], [1, 0, 0], [1, 1, 0]]]] * 3)
    shrink = Reentrant.new(5) { V.cpp_initialize_object_areas([]) }
    storm_call(:cpp_object_areas, [[Storm.rec(5, 5), [[shrink, 5, 0], nil, 1.0, 1, 0, -1.0]], nil, [100, 0, false]],
               "reloading object areas")
    hash = Hash.new { V.cpp_initialize_surface([], false, [0, 0, -1]) && nil }.merge(Storm.areas_hash)
    hash.delete("seed")
    storm_call(:cpp_areas, [hash], "a Hash whose default reloads the scene")
    assert_no_failures
    assert_pipeline_unchanged
  end

  # Each loader resized its containers before a conversion reloaded them: the rest of the
  # outer load then writes past their end.
  LOADER_REENTRY = {
    cpp_initialize_surface: lambda { |shrink|
      V.cpp_initialize_surface(Array.new(5) { Scenes.square(2) }, false, [0, 0, -1])
      faces = Array.new(5) { Scenes.square(2) }
      faces[1] = [[[0, 0, 0], [shrink.call { V.cpp_initialize_surface([], false, [0, 0, -1]) }, 0, 0], [1, 1, 0]], [0, 0, 1]]
      V.cpp_initialize_surface(faces, false, [0, 0, -1])
    },
    cpp_initialize_curves: lambda { |shrink|
      V.cpp_initialize_curves(Array.new(5) { [[0, 0, 0], [1, 0, 0], [2, 0, 0]] })
      curves = Array.new(5) { [[0, 0, 0], [1, 0, 0]] }
      curves[1] = [[0, 0, 0], [shrink.call { V.cpp_initialize_curves([]) }, 0, 0]]
      V.cpp_initialize_curves(curves)
    },
    cpp_initialize_object_areas: lambda { |shrink|
      V.cpp_initialize_object_areas(Array.new(5) { [[[0, 0, 0], [1, 0, 0], [1, 1, 0]]] })
      areas = Array.new(5) { [[[0, 0, 0], [1, 0, 0], [1, 1, 0]]] }
      areas[1] = [[[0, 0, 0], [shrink.call { V.cpp_initialize_object_areas([]) }, 0, 0], [1, 1, 0]]]
      V.cpp_initialize_object_areas(areas)
    },
  }.freeze

  LOADER_REENTRY.each do |name, load|
    define_method("test_#{name}_survives_a_conversion_that_reloads_it") do
      begin
        load.call(->(&block) { Reentrant.new(1, &block) })
      rescue *ALLOWED
        nil  # a refused load is fine; the reload below must still give the baseline
      end
      assert_pipeline_unchanged
    end
  end

  # A definition record that a conversion replaces, or a definition list that a conversion
  # grows, while the step reads the definitions.
  def definitions_changed_during_the_call(name, change, second_index)
    list = [Storm.defn, Storm.defn("corner")]
    row = Storm.rec(1, 1, 0, idx: 0)
    row[2] = Reentrant.new(1.0) { change.call(list) }
    second = Storm.rec(2, 2, 0, idx: second_index)
    args = if name == :cpp_scale
             [[row, second], [list], Storm.settings_scale, nil]
           else
             [Storm.transform_hash([row, second]).merge("comp_defs" => [list])]
           end
    storm_call(name, args, "definitions changed during the call")
    assert_no_failures
    assert_pipeline_unchanged
  end

  %i[cpp_scale cpp_random_transform].each do |name|
    define_method("test_#{name}_survives_a_definition_replaced_during_the_call") do
      definitions_changed_during_the_call(name, ->(list) { list[1] = 5 }, 1)
    end
  end

  def test_cpp_random_transform_survives_definitions_added_during_the_call
    definitions_changed_during_the_call(:cpp_random_transform, ->(list) { 4.times { list << Storm.defn } }, 5)
  end
end
