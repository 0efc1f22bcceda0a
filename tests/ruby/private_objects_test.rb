require "test_helper"
require "rbconfig"
require "open3"

# A script cannot crash the host by reaching into the extension: the Arrays a step works on
# (its snapshot of the rows, a tree builder's levels, the stored face normals) are out of
# ObjectSpace's reach, and an Array that Ruby code may have changed is read with its length
# checked. Each attack runs in a child interpreter, since before the fix it ended the process.
class PrivateObjectsTest < Minitest::Test
  V = QEL_Vandrel

  EXTENSION_DIR = File.dirname($LOADED_FEATURES.find { |f| f.end_with?("/Vandrel.so") })

  # Runs script in a fresh interpreter with the extension loaded; returns its standard output.
  def run_attack(script)
    out, err, status = Open3.capture3(RbConfig.ruby, "-I", EXTENSION_DIR, "-e", "require 'Vandrel'\n#{script}")
    assert status.success?, "the attack ended the interpreter (#{status.inspect}):\n#{err.lines.first(6).join}"
    out
  end

  # The tree builder's list of levels is an Array of entry lists; the walker's list of the
  # lists it walks looks the same. A coordinate's to_f empties every such Array it finds.
  TREE_ATTACK = <<~'RUBY'
    class Sneaky
      def initialize(v) = @v = v
      def to_f
        ObjectSpace.each_object(Array) do |a|
          next if $before.key?(a) || a.frozen? || a.length < 2
          next unless a.all? { |l| l.is_a?(Array) && l.all? { |e| e.is_a?(Array) && e.length == 3 && [true, false].include?(e[1]) } }
          a.clear
        end
        @v.to_f
      end
    end
    ring = ->(x, n) { pts = Array.new(n) { |i| [x + Math.cos(i), Math.sin(i), n] }; pts << pts[0] }
    sneaky = ->(r) { r.map { |p| p.map { |c| Sneaky.new(c) } } }
    plain = [[ring.(0, 5), false, [[ring.(1, 4), true, [[ring.(2, 6), false, []]]], [ring.(3, 4), true, []]]],
             [ring.(4, 7), false, []]]
    wrap = ->(entries) { entries.map { |r, hole, kids| [sneaky.(r), hole, wrap.(kids)] } }
    attacked = wrap.(plain)
    $before = {}.compare_by_identity
    ObjectSpace.each_object(Array) { |a| $before[a] = true }
    got = QEL_Vandrel.cpp_paint_area_simplify_polytree(attacked, 0.001)
    puts got == QEL_Vandrel.cpp_paint_area_simplify_polytree(plain, 0.001) ? "same" : "differs"
  RUBY

  def test_a_tree_builders_levels_are_out_of_reach
    assert_equal "same\n", run_attack(TREE_ATTACK)
  end

  # Another thread finds the step's copy of the rows (an Array as long as the rows, holding
  # the same first record) and empties it while the step waits at a tick.
  ROWS_ATTACK = <<~'RUBY'
    STEP = ARGV_STEP
    n = 200_000
    rows = Array.new(n) { |i| [[(i % 500) * 1.5, (i / 500) * 1.5, 0.0], [0.0, 0.0, 1.0], 1.0, 0, 0, -1.0, [1.0, 1.0, 1.0], 0.0] }
    defs = [["d", 1, 100, "center", [-1, -1, 0], [1, 1, 0]]]
    camera = [[0, 0, 50], [1, 1, -0.1], [0, 0, 1], 1.5, 1.5]
    found = 0
    attacker = Thread.new do
      loop do
        ObjectSpace.each_object(Array) do |a|
          next unless a.length == n && !a.equal?(rows) && a[0].equal?(rows[0])
          a.clear
          found += 1
        end
        Thread.pass
      end
    end
    given = rows.to_h { |r| [r, true] }.compare_by_identity
    results = Array.new(6) do
      kept = case STEP
             when :collisions then QEL_Vandrel.cpp_collisions(rows, defs, 100, 1)
             when :camera then QEL_Vandrel.cpp_camera(rows, camera, true, 0.1, 0, true, 400.0, 50.0, 3)
             end
      # The given records themselves, each once (the collision test's order is random).
      kept.all? { |r| given.key?(r) } && kept.uniq(&:object_id).size == kept.size ? :valid : :invalid
    rescue StandardError => e
      e.class
    end
    attacker.kill
    puts results.uniq == [:valid] ? "valid" : "invalid: #{results.inspect}"
    puts "found #{found}"
  RUBY

  def test_a_steps_copy_of_the_rows_is_out_of_reach
    %i[collisions camera].each do |step|
      out = run_attack(ROWS_ATTACK.sub("ARGV_STEP", ":#{step}"))
      assert_equal "valid", out.lines.first.chomp, step.to_s
      assert_equal "found 0", out.lines.last.chomp, "#{step}: the attacker found the step's own Array"
    end
  end

  # The stored face normals are held in an Array of the extension's own; emptying every Array
  # of normals the script can find changes nothing that the projection returns.
  def test_the_stored_normals_are_out_of_reach
    normal = [0.0, 0.0, 1.0]
    V.cpp_initialize_surface([Scenes.square(10, 0, normal: normal)], false, [0, 0, -1])
    ObjectSpace.each_object(Array) { |a| a.clear if !a.frozen? && a.length == 1 && a[0].equal?(normal) }
    _, _, records = V.cpp_project_down([[5.0, 5.0, 3.0]], [1e9, 0, true])
    assert_same normal, records[0][1]
  end
end
