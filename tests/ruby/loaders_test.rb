require "test_helper"

class LoadersTest < Minitest::Test
  TRIANGLE = [[[0, 0, 0], [2, 0, 1], [0, 3, 0]], [0.0, 0.0, 1.0]].freeze

  def test_surface_load_returns_the_smallest_x_of_all_vertices
    [
      [[], false, [0, 0, -1], Float::INFINITY],
      [[TRIANGLE], false, [0, 0, -1], 0.0],
      [[TRIANGLE, [[[-4.5, 1, 1], [0, 0, 0], [1, 1, 1]], nil]], false, [0, 0, -1], -4.5],
      [[TRIANGLE], false, [0, 0, 1], 0.0],   # the axis only counts when asked for
      [[TRIANGLE], true, [0, 0, 1], -2.0],   # a half turn about y negates x
    ].each do |faces, use_axis, axis, expected|
      got = QEL_Vandrel.cpp_initialize_surface(faces, use_axis, axis)
      expected.infinite? ? assert_equal(expected, got) : assert_in_delta(expected, got, 1e-5)
    end
  end

  def test_loaders_report_success
    assert_equal true, QEL_Vandrel.cpp_initialize_curves([[[0, 0, 0], [1, 0, 0]], [[1, 1, 1], [1, 1, 1]]])
    assert_equal true, QEL_Vandrel.cpp_initialize_curves([])
    assert_equal true, QEL_Vandrel.cpp_initialize_object_areas([[[[1, 2, 5], [3, 2, 5], [3, 4, 5]]]])
  end

  # Geometry that no step can use (a face without a plane, a curve without a segment, a
  # coordinate that is not a finite float) is refused with its place, and the scene loaded
  # before stays.
  def test_broken_geometry_is_refused_with_its_place_and_the_scene_kept
    nan, inf = Float::NAN, Float::INFINITY
    face = ->(*points) { [points, [0.0, 0.0, 1.0]] }
    ok = [[0, 0, 0], [1, 0, 0], [0, 1, 0]]
    [
      [:cpp_initialize_surface, [[TRIANGLE, face.()], false, [0, 0, -1]], "faces[1][0]: a face needs at least 3 points, not 0"],
      [:cpp_initialize_surface, [[face.([1, 1, 1])], false, [0, 0, -1]], "faces[0][0]: a face needs at least 3 points, not 1"],
      [:cpp_initialize_surface, [[face.([0, 0, 0], [1, 1, 0])], true, [1, 0, 0]], "faces[0][0]: a face needs at least 3 points, not 2"],
      [:cpp_initialize_surface, [[TRIANGLE, face.([0, 0, 0], [nan, 0, 0], [1, 1, 0])], false, [0, 0, -1]],
       "faces[1][0][1]: coordinates must be finite numbers within the float range, not [nan, 0, 0]"],
      [:cpp_initialize_surface, [[face.(*ok, [0, inf, 0])], false, [0, 0, -1]],
       "faces[0][0][3]: coordinates must be finite numbers within the float range, not [0, inf, 0]"],
      [:cpp_initialize_surface, [[face.([0, 0, 1e39], *ok)], false, [0, 0, -1]],
       "faces[0][0][0]: coordinates must be finite numbers within the float range, not [0, 0, inf]"],
      [:cpp_initialize_curves, [[ok, [[1, 1, 1]]]], "curves[1]: a curve needs at least 2 points, not 1"],
      [:cpp_initialize_curves, [[[]]], "curves[0]: a curve needs at least 2 points, not 0"],
      [:cpp_initialize_curves, [[ok, [[0, 0, 0], [-inf, 0, 0]]]],
       "curves[1][1]: coordinates must be finite numbers within the float range, not [-inf, 0, 0]"],
      [:cpp_initialize_object_areas, [[[ok], [ok, [[0, 0, 0], [1, nan, 0], [1, 1, 0]]]]],
       "areas[1][1][1]: coordinates must be finite numbers within the float range, not [1, nan, 0]"],
    ].each do |name, args, place_and_reason|
      QEL_Vandrel.cpp_initialize_surface([TRIANGLE], false, [0, 0, -1])
      QEL_Vandrel.cpp_initialize_curves([[[0, 0, 0], [4, 0, 0]]])
      QEL_Vandrel.cpp_initialize_object_areas([[[[5, 5, 0], [6, 5, 0], [6, 6, 0]]]])
      error = assert_raises(ArgumentError, name.to_s) { QEL_Vandrel.public_send(name, *args) }
      assert_equal "#{name}: #{place_and_reason}", error.message
      assert_equal [[[0.6666666865348816, 1.0, 0.3333333432674408]]], QEL_Vandrel.cpp_generate_faces_points.map { |r| [r[0]] },
                   "#{name}: the faces stay"
      assert_equal [[0.0, 0.0, 0.0]], QEL_Vandrel.cpp_generate_vertices_points(nil).map(&:first), "#{name}: the curves stay"
      rows = [[[5.5, 5.2, 0], [0, 0, 1], 1.0, 1, 0, -1.0, [1, 1, 1], 0.0]]
      assert_equal [], QEL_Vandrel.cpp_object_areas(rows, nil, [100, 0, true])[2], "#{name}: the footprints stay"
    end
  end

  def test_malformed_scenes_raise
    [
      -> { QEL_Vandrel.cpp_initialize_surface(nil, false, [0, 0, -1]) },
      -> { QEL_Vandrel.cpp_initialize_surface([[nil, 1]], false, [0, 0, -1]) },
      -> { QEL_Vandrel.cpp_initialize_surface([[[[0, 0]], 1]], false, [0, 0, -1]) },
      -> { QEL_Vandrel.cpp_initialize_surface([TRIANGLE], false, nil) },
      -> { QEL_Vandrel.cpp_initialize_curves([[[0, 0, 0], "p"]]) },
      -> { QEL_Vandrel.cpp_initialize_curves([nil]) },
      -> { QEL_Vandrel.cpp_initialize_object_areas([[nil]]) },
      -> { QEL_Vandrel.cpp_initialize_object_areas(5) },
    ].each_with_index do |call, i|
      assert_raises(TypeError, "case #{i}") { call.call }
    end
  end
end
