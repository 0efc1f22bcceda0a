require "test_helper"

# A conversion that fails says where: the function, the argument and the path into it,
# before the interpreter's own message; the exception class stays the interpreter's.
class ErrorPlacesTest < Minitest::Test
  V = QEL_Vandrel
  NIL_ARRAY = "wrong argument type nil (expected Array)".freeze
  NO_TO_I = Class.new(Numeric).new # a number that cannot be made an Integer

  def rec(x = 1, y = 1) = [[x, y, 0], [0.0, 0.0, 1.0], 1.0, 7, 0, 0.5, [1.0, 1.0, 1.0], 0.0]
  def defn = [nil, 1, 100, "center", [-0.5, -0.5, 0], [0.5, 0.5, 1]]

  # Nested deeper than inspect can go: a message that inspects it runs out of stack.
  def deep_nest = (1..100_000).reduce([]) { |inner, _| [inner] }

  def paint_hash(changes)
    { "project_custom_axis" => false, "custom_axis" => [0, 0, -1], "erase" => false, "area" => [], "circle" => [] }.merge(changes)
  end

  def areas_hash
    { "include" => 2, "points" => [rec], "curves" => [[[0, 0, 0], [4, 0, 0], [4, 4, 0]]], "area_density_falloff" => false,
      "area_scale_falloff" => false, "boundary_check" => "distance", "project_custom_axis" => false,
      "custom_axis" => [0, 0, -1], "seed" => 5, "global_warning_time" => 100, "elapsed_time" => 0, "confirmed" => true }
  end

  def transform_hash(points)
    { "seed" => 1, "points" => points, "comp_defs" => [[defn]], "scale" => [false, "xyz", 100, 100, 100, 100, 100, 100],
      "rotation" => [false, 0, 0, 0, 0, 0, 0], "translation" => [false, 0, 0, 0, 0, 0, 0], "pointing" => 0,
      "swap_yz" => false, "mirror" => false, "vmirror" => false, "r90_180_270" => false }
  end

  def test_failed_conversions_name_the_function_and_the_place
    before_scale = Array.new(13) { rec(_1 * 3, 0) }.tap { |rows| rows[12][6] = nil }
    symbol_keys = areas_hash.transform_keys(&:to_sym)
    V.cpp_initialize_surface([Scenes.square], false, [0, 0, -1]) # for the generators
    [
      [:cpp_areas, [areas_hash.tap { _1.delete("points") }], TypeError, %(cpp_areas: settings["points"]: #{NIL_ARRAY})],
      [:cpp_areas, [areas_hash.tap { _1.delete("curves") }], TypeError, %(cpp_areas: settings["curves"]: #{NIL_ARRAY})],
      [:cpp_areas, [symbol_keys], TypeError, %(cpp_areas: settings["include"]: )],
      [:cpp_areas, [areas_hash.merge("curves" => [[[0, 0, 0], [4, nil, 0]]])], TypeError, %(cpp_areas: settings["curves"][0][1][1]: )],
      [:cpp_collisions, [before_scale, [defn], 100, 3], TypeError, "cpp_collisions: rows[12][6]: #{NIL_ARRAY}"],
      [:cpp_collisions, [[rec], [defn.tap { _1[4] = nil }], 100, 3], TypeError, "cpp_collisions: definitions[0][4]: #{NIL_ARRAY}"],
      [:cpp_project_down, [[[1, 1, 1], [1, "x", 1]], [100, 0, true]], TypeError, "cpp_project_down: points[1][1]: "],
      [:cpp_project_down, [[[1, 1, 1]], [nil, 0, true]], TypeError, "cpp_project_down: status[0]: "],
      [:cpp_scale, [[rec, rec.tap { _1[3] = 2**40 }], [[defn]], [true, "xyz", 80, 120, 80, 120, 80, 120], nil], RangeError,
       "cpp_scale: rows[1][3]: "],
      [:cpp_random_transform, [transform_hash([rec, rec.tap { _1[1] = nil }])], TypeError,
       %(cpp_random_transform: settings["points"][1][1]: #{NIL_ARRAY})],
      [:cpp_random_transform, [transform_hash([rec]).merge("rotation" => [true, 0, 0, 0, :x, 0, 0])], TypeError,
       %(cpp_random_transform: settings["rotation"][4]: )],
      [:cpp_initialize_surface, [[Scenes.square, [[[0, 0, 0], [1, :y, 0], [1, 1, 0]], nil]], false, [0, 0, -1]], TypeError,
       "cpp_initialize_surface: faces[1][0][1][1]: "],
      [:cpp_initialize_object_areas, [[[[[0, 0, 0]]], 5]], TypeError, "cpp_initialize_object_areas: areas[1]: "],
      [:cpp_points_defs, [{ "points" => [rec], "defs" => [defn], "probability_total" => 1, "seed" => nil,
                            "clusters_size" => 1, "clusters_blur" => 1, "clusters_noise" => 1 }], TypeError,
       %(cpp_points_defs: settings["seed"]: )],
      [:cpp_paint_area_union, [{ "project_custom_axis" => false, "custom_axis" => [0, 0, -1], "erase" => false,
                                 "area" => [[[0, 0, 0], nil]], "circle" => [] }], TypeError,
       %(cpp_paint_area_union: settings["area"][0][1]: #{NIL_ARRAY})],
      [:cpp_bboxes, [[[Array.new(16, 0.0), "0"]], [defn]], TypeError, "cpp_bboxes: items[0][1]: "],
      [:cpp_bboxes, [[[Array.new(16, 0.0), 0], [Array.new(16, 0.0), 3]], [defn]], IndexError,
       "cpp_bboxes: items[1][1]: definition index 3 out of range (1 definitions)"],
      [:cpp_collisions, [[rec, rec.tap { _1[4] = -1 }], [defn], 100, 3], IndexError,
       "cpp_collisions: rows[1][4]: definition index -1 out of range (1 definitions)"],
      [:cpp_scale, [[rec, rec.tap { _1[4] = 2 }], [[defn]], [true, "xyz", 80, 120, 80, 120, 80, 120], nil], IndexError,
       "cpp_scale: rows[1][4]: definition index 2 out of range (1 definitions)"],
      [:cpp_random_transform, [transform_hash([rec, rec.tap { _1[4] = -2 }])], IndexError,
       %(cpp_random_transform: settings["points"][1][4]: definition index -2 out of range (1 definitions))],
      [:cpp_generate_uniform_points, [-1, 1, 0, 0, 0, 0, 0, 1], ArgumentError,
       "cpp_generate_uniform_points: sx: must be a number of at least 0, not -1"],
      [:cpp_generate_uniform_points, [1e-5, 1e-5, 0, 0, 0, 0, 0, 1], RangeError,
       "cpp_generate_uniform_points: sx, sy: the grid would make more than 16777216 points"],
      [:cpp_generate_random_points, [1e5, "faces", 1, 1], RangeError,
       "cpp_generate_random_points: density, factor: the density would make more than 16777216 points"],
      [:cpp_guids, [2**24 + 1], RangeError, "cpp_guids: count: 16777217 would make more than 16777216 GUIDs"],
      [:cpp_render_generate, [[].freeze, Array.new(16, 0.0)], FrozenError, "cpp_render_generate: list: can't modify frozen Array"],
      [:cpp_points_seeds, [[rec], NO_TO_I], NoMethodError, "cpp_points_seeds: seed: undefined method `to_i'"],
      [:cpp_points_seeds, [[rec, rec.push(deep_nest).freeze], 3], FrozenError, "cpp_points_seeds: rows[1]: can't modify frozen Array"],
      [:cpp_paint_area_union, [paint_hash("area" => [[[0, 0, 0], [1e20, 0, 0], [1, 1, 0]]])], RangeError,
       %(cpp_paint_area_union: settings["area"][0][1][0]: Coordinate outside allowed range)],
      [:cpp_paint_area_union, [paint_hash("circle" => [[0, 0, 0], [0, Float::NAN, 0], [1, 1, 0]])], RangeError,
       %(cpp_paint_area_union: settings["circle"][1][1]: Coordinate outside allowed range)],
      [:cpp_paint_area_simplify_polytree, [[[[[0, 0, 0], [1, "x", 0]], false, []]], 0.1], TypeError,
       "cpp_paint_area_simplify_polytree: tree[0][0][1][1]: "],
      [:cpp_paint_area_simplify_polytree, [[[[[0, 0, 0]], false, [[[[0, 0, 0]], true, []], [[[0, :y, 0]], true, []]]]], 0.1],
       TypeError, "cpp_paint_area_simplify_polytree: tree[0][2][1][0][0][1]: "],
      [:cpp_paint_area_simplify_polytree, [[[[[0, 0, 0]], false, [[[[0, 0, 0]], true, 5]]]], 0.1], TypeError,
       "cpp_paint_area_simplify_polytree: tree[0][2][0][2]: "],
    ].each do |name, args, error_class, leading|
      error = assert_raises(error_class, name.to_s) { V.public_send(name, *args) }
      assert_equal error_class, error.class, name.to_s
      assert error.message.start_with?(leading), "#{name}: #{error.message.inspect} should start with #{leading.inspect}"
      refute_match(/:\s*$/, error.message, name.to_s)
    end
  end

  def test_errors_of_the_engine_keep_their_own_words_after_their_place
    error = assert_raises(IndexError) { V.cpp_collisions([rec.tap { _1[4] = 3 }], [defn], 100, 3) }
    assert_equal "cpp_collisions: rows[0][4]: definition index 3 out of range (1 definitions)", error.message
  end

  # The time-limit question needs the host's texts and message box only when it is first
  # asked: a missing one is reported then, naming the step that asked.
  def test_a_missing_prompt_host_names_the_step
    V.cpp_initialize_surface([Scenes.square], false, [0, 0, -1])
    texts = { "Computing this setup is taking more than " => "", " seconds, do you want to abort?" => "" }
    [
      [nil, TypeError, "cpp_project_down: @transl8: must be a Hash of the time-limit question's texts, not nil"],
      [texts, NoMethodError, "cpp_project_down: UI.messagebox: undefined method `messagebox'"],
    ].each do |translations, error_class, leading|
      error = without_messagebox do
        V.instance_variable_set(:@transl8, translations)
        assert_raises(error_class) { V.cpp_project_down([[0.5, 0.5, 1]], [-1, 0, false]) }
      end
      assert error.message.start_with?(leading), "#{error.message.inspect} should start with #{leading.inspect}"
    end
  ensure
    V.remove_instance_variable(:@transl8) if V.instance_variable_defined?(:@transl8)
  end

  # UI without its messagebox for the block's time.
  def without_messagebox
    UI.singleton_class.alias_method(:kept_messagebox, :messagebox)
    UI.singleton_class.remove_method(:messagebox)
    yield
  ensure
    UI.singleton_class.alias_method(:messagebox, :kept_messagebox)
    UI.singleton_class.remove_method(:kept_messagebox)
  end
end
