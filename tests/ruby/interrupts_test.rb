require "test_helper"
require "timeout"

# Long steps stay in touch with the interpreter: Timeout and Thread#kill stop them promptly,
# other threads get their turn meanwhile, and nothing such a thread does changes a seeded
# step's draws or the records a step returns.
class InterruptsTest < Minitest::Test
  V = QEL_Vandrel
  STATUS = [1e9, 0, true].freeze

  # A number whose every conversion lets other threads run first.
  class Yielding < Numeric
    def initialize(value)
      super()
      @value = value
    end

    def to_f
      Thread.pass
      @value.to_f
    end
  end

  def record(x, y, z, scale: 1.0) = [[x, y, z], [0.0, 0.0, 1.0], scale, 17, 0, -1.0, [1.0, 1.0, 1.0], 0.0]

  def cpu_now = Process.clock_gettime(Process::CLOCK_PROCESS_CPUTIME_ID)

  def cpu_seconds
    start = cpu_now
    yield
    cpu_now - start
  end

  def collected_cpu_seconds(&call)
    GC.start # earlier garbage, which a step may leave to be collected after it, is not charged to the call
    cpu_seconds(&call)
  end

  # The size of a call's input at which it takes about `seconds` of CPU time, from the least
  # of three runs at the first size that takes a tenth of a second; the calls grow linearly
  # with their input. A loaded machine only ever adds to a run's time (page reclaim, memory
  # traffic of other processes), and one run inflated tenfold once sized a call so short that
  # it ended before the timeout could stop it. Only the call is measured: its input is made
  # by input.(size) beforehand.
  def size_for(seconds, start, input, &call)
    size = start
    loop do
      args = input.(size)
      taken = collected_cpu_seconds { call.(args) }
      taken = [taken, *Array.new(2) { collected_cpu_seconds { call.(args) } }].min if taken >= 0.1
      return (size * seconds / taken).ceil if taken >= 0.05
      size *= 4
    end
  end

  # How a step stopped, in CPU seconds: from a Thread#raise to the rescue, and from the start
  # of the call to the raise.
  Stop = Struct.new(:unwinding, :before)

  # The call, stopped by a Thread#raise that another thread makes `delay` seconds into it.
  # The raiser gets its turn only at one of the step's checks, and the step raises there at
  # once; so this shows what a stop costs once noticed, the unwinding, which releases what the
  # call built. (How often the checks come is timed check by check in the engine's own tests.)
  # The collector is held off, so that a collection of earlier garbage is not charged to it.
  def stop_after_raise(delay = 0.3, &call)
    main = Thread.current
    raised_at = nil
    raiser = Thread.new do
      sleep delay
      raised_at = cpu_now
      main.raise(Interrupt)
    end
    without_collector do
      started = cpu_now
      assert_raises(Interrupt, &call)
      Stop.new(cpu_now - raised_at, raised_at - started)
    end
  ensure
    raiser.kill.join
  end

  # The block's value, with the collector held off after a collection, so that collecting
  # earlier garbage is not charged to what the block measures.
  def without_collector
    GC.start
    GC.disable
    yield
  ensure
    GC.enable
  end

  def ms(seconds) = (seconds * 1000).round(1)

  # The least of three runs of a CPU time (or of a measurement, by `key`): a pause of the
  # virtual machine, which the kernel counts as CPU time (over 20 ms about once a second on the
  # project's machine, once 0.9 s), comes in some runs, while what the measured code does
  # itself comes in every run.
  def least_of_three(key = :itself, &run) = Array.new(3) { run.() }.min_by(&key)

  # Stopped, and not run on: a call that takes `lasts` seconds of CPU unwinds in less than
  # half the work it had left. A step that went on would take all of it; releasing what the
  # call built (a few hundred MB, with inputs sized by time) took 6 to 220 ms of CPU under the
  # sanitizer's allocator on a loaded machine.
  def assert_stops(label, lasts, &call)
    stop = least_of_three(:unwinding) { stop_after_raise(&call) }
    left = lasts - stop.before
    assert_operator stop.unwinding, :<, left / 2,
                    "#{label}: unwound in #{ms(stop.unwinding)} ms of CPU with #{ms(left)} ms of work left"
  end

  # The call sized to take about two seconds of CPU: Timeout.timeout(0.2) stops it long
  # before it would have finished, and a Thread#raise stops it without running on. The input is made
  # before the timeout starts, so that the interrupt reaches the step itself and not the Ruby
  # code that builds its input.
  def assert_times_out(label, start, input, &call)
    call.(input.(1)) # builds what the scene builds on first use (the projection's index), so the sizing sees the steady cost
    args = input.(size_for(2.0, start, input, &call))
    GC.start
    assert_raises(Timeout::Error, label) { Timeout.timeout(0.2) { call.(args) } }
    assert_stops(label, 2.0) { call.(args) }
  end

  def rings
    Array.new(10) { |k| Array.new(400) { |i| a = 2 * Math::PI * i / 400; [20 * k + 8 * Math.cos(a), 8 * Math.sin(a), 0] } }
  end

  def area_settings(points)
    { "include" => 2, "points" => points, "curves" => rings, "area_density_falloff" => true,
      "area_scale_falloff" => false, "boundary_check" => "distance", "project_custom_axis" => false,
      "custom_axis" => [0, 0, -1], "seed" => 5, "global_warning_time" => STATUS[0], "elapsed_time" => STATUS[1],
      "confirmed" => STATUS[2] }
  end

  def spread(n) = Array.new(n) { |i| record((i * 0.37) % 200, (i * 0.11) % 10, 0) }

  def test_timeout_stops_long_steps
    skip "timing runs are left to the plain and compact runs" if VandrelTest::GC_MODE == "stress"
    V.cpp_initialize_surface(Scenes.terrain(30, 300.0), false, [0, 0, -1])
    # Large inputs repeat one object: only the call's own work grows with them.
    above = Array.new(1000) { |i| [(i * 0.7) % 300, (i * 0.3) % 300, 50] }
    assert_times_out("projection", 20_000, ->(n) { Array.new(n) { |i| above[i % 1000] } }) { |points| V.cpp_project_down(points, STATUS) }
    records = spread(1000)
    assert_times_out("area filter", 2_000, ->(n) { area_settings(Array.new(n) { |i| records[i % 1000] }) }) { |settings| V.cpp_areas(settings) }
    defs = [[nil, 1, 100, "center", [-0.5, -0.5, 0], [0.5, 0.5, 1]]]
    row = record(1, 1, 0)
    assert_times_out("collisions", 20_000, ->(n) { Array.new(n, row) }) { |rows| V.cpp_collisions(rows, defs, 100, 3) }
    assert_times_out("GUIDs", 20_000, ->(n) { n }) { |n| V.cpp_guids(n) }
  end

  # A comb of n teeth 0.01 apart, 1 high, above a base at -0.01.
  def zigzag(n, shift) = Array.new(n) { |i| [i * 0.01 + shift, (i % 2) * 1.0, 0.0] } + [[(n - 1) * 0.01 + shift, -0.01, 0.0], [shift, -0.01, 0.0]]

  def paint_settings(n)
    { "project_custom_axis" => false, "custom_axis" => [0, 0, -1], "erase" => false, "area" => [zigzag(n, 0.0)],
      "circle" => zigzag(n, 0.005) }
  end

  # Two interleaved combs: their union grows faster than linearly with the teeth, so the size
  # that a linear estimate gives takes at least the three seconds it aims at. The input is
  # built before the clock starts, so that the timeout cannot fire in Ruby code instead.
  def test_timeout_stops_a_paint_area_union
    skip "timing runs are left to the plain and compact runs" if VandrelTest::GC_MODE == "stress"
    size = 1_000
    loop do
      settings = paint_settings(size)
      GC.start
      taken = cpu_seconds { V.cpp_paint_area_union(settings) }
      break size = (size * 3.0 / taken).ceil if taken >= 0.1
      size *= 2
    end
    settings = paint_settings(size)
    GC.start
    assert_raises(Timeout::Error) { Timeout.timeout(0.2) { V.cpp_paint_area_union(settings) } }
    assert_stops("union", 3.0) { V.cpp_paint_area_union(settings) }
  end

  def circle(n, r = 10.0) = [Array.new(n) { |i| a = 2 * Math::PI * i / n; [r * Math.cos(a), r * Math.sin(a), 0.0] }, [0.0, 0.0, 1.0]]

  # A face's triangulation grows with the square of its vertices: 20,000 take seconds, so
  # 100,000 would take minutes before the first random point.
  def test_timeout_stops_the_triangulation_of_a_huge_face
    skip "timing runs are left to the plain and compact runs" if VandrelTest::GC_MODE == "stress"
    V.cpp_initialize_surface([circle(100_000)], false, [0, 0, -1])
    assert_raises(Timeout::Error) { Timeout.timeout(0.2) { V.cpp_generate_random_points(1, "random", 1, 3) } }
    assert_stops("triangulation", 10.0) { V.cpp_generate_random_points(1, "random", 1, 3) }
  ensure
    V.cpp_initialize_surface([Scenes.square], false, [0, 0, -1])
  end

  # Killing the thread that runs a step stops it: CPU seconds from the kill to the join,
  # since the wall time a loaded machine takes to schedule the dying thread is not the
  # step's. The step keeps its GUIDs in a Ruby array, left to the collector, so its unwinding
  # releases next to nothing: the stop takes well under 50 ms.
  def test_thread_kill_stops_a_long_step
    skip "timing runs are left to the plain and compact runs" if VandrelTest::GC_MODE == "stress"
    size = size_for(3.0, 20_000, ->(n) { n }) { |n| V.cpp_guids(n) }
    latency = least_of_three do
      without_collector do
        worker = Thread.new { V.cpp_guids(size) }
        sleep 0.3
        assert worker.alive?, "the step is still running when killed"
        killed_at = cpu_now
        worker.kill
        worker.join
        cpu_now - killed_at
      end
    end
    assert_operator latency, :<, 0.05, "kill: stopped #{ms(latency)} ms of CPU after it"
  end

  # A small total over many definitions and records asks for a bag of hundreds of millions
  # of entries. Thread#raise, made once the step has run a while, stops it promptly, and no
  # record is written: records are written only after the whole deal.
  def test_thread_raise_stops_the_dealing_of_a_huge_bag_before_any_record_is_written
    skip "timing runs are left to the plain and compact runs" if VandrelTest::GC_MODE == "stress"
    defs = Array.new(1000) { [nil, 1, 100, "center", [0, 0, 0], [1, 1, 1]] }
    row = record(0, 0, 0).tap { |r| r[4] = r[5] = nil }
    settings = ->(n) { { "points" => Array.new(n, row), "defs" => defs, "probability_total" => 0.001, "clusters" => false,
                         "clusters_perturb" => false, "clusters_size" => 10, "clusters_blur" => 0, "clusters_noise" => 0, "seed" => 3 } }
    args = settings.(size_for(2.0, 20_000, settings) { |s| V.cpp_points_defs(s) })
    row[4] = row[5] = nil
    assert_stops("dealing", 2.0) { V.cpp_points_defs(args) }
    assert_nil row[4], "no definition written"
    assert_nil row[5], "no distance written"
  end

  def test_other_threads_run_during_a_long_step
    skip "timing runs are left to the plain and compact runs" if VandrelTest::GC_MODE == "stress"
    V.cpp_initialize_surface(Scenes.terrain(30, 300.0), false, [0, 0, -1])
    above = [5, 5, 50]
    points = Array.new(size_for(2.0, 20_000, ->(n) { Array.new(n, above) }) { |ps| V.cpp_project_down(ps, STATUS) }, above)
    beats = []
    heart = Thread.new do
      loop do
        beats << Process.clock_gettime(Process::CLOCK_MONOTONIC)
        sleep 0.01
      end
    end
    sleep 0.05
    started = Process.clock_gettime(Process::CLOCK_MONOTONIC)
    V.cpp_project_down(points, STATUS)
    finished = Process.clock_gettime(Process::CLOCK_MONOTONIC)
    heart.kill
    during = beats.count { |t| t > started && t < finished }
    # The interpreter hands a waiting thread its turn every tenth of a second; one beat per
    # half second leaves room for collections.
    assert_operator during, :>=, ((finished - started) * 2).floor, "#{during} beats in #{(finished - started).round(2)} s"
  end

  # Records on a slope through the altitude range's soft bands, where thinning draws.
  def banded_rows(scale) = Array.new(sized(60)) { |i| record(i * 0.1, 0, i * 0.1, scale: scale.(1.0)) }

  def test_a_seeded_step_draws_the_same_with_another_thread_reseeding
    reseeder = Thread.new do
      k = 0
      loop do
        CRand.seed(k += 1)
        Thread.pass
      end
    end
    [V.method(:cpp_altitude_range), V.method(:cpp_slope_range)].each do |step|
      plain = step.(banded_rows(->(s) { s }), 0, 6, 2, 2, true, true, 5).map { |r| [r[0], r[2]] }
      CRand.seed(1)
      threaded = step.(banded_rows(->(s) { Yielding.new(s) }), 0, 6, 2, 2, true, true, 5).map { |r| [r[0], r[2]] }
      assert_equal plain, threaded, step.name
      assert_operator plain.size, :<, banded_rows(->(s) { s }).size, "#{step.name} thins in its bands"
    end
    reseeder.kill
    reseeder.join
  end

  def test_a_rows_array_shrunk_by_a_conversion_gives_the_records_read
    defs = [[nil, 1, 100, "center", [-0.1, -0.1, 0], [0.1, 0.1, 1]]]
    rows = Array.new(20) { |i| record(i, 0, 0) }
    expected = V.cpp_collisions(rows.dup, defs, 100, 3).map { |r| r[0][0] }.sort
    rows[1][2] = Reentrant.new(1.0) { rows.clear }
    kept = V.cpp_collisions(rows, defs, 100, 3)
    assert_empty rows
    refute_includes kept, nil
    assert_equal expected, kept.map { |r| r[0][0] }.sort
  end

  def test_guid_counts_are_capped_like_the_generators
    error = assert_raises(RangeError) { V.cpp_guids(2**24 + 1) }
    assert_match(/16777216/, error.message)
    assert_equal [], V.cpp_guids(-3)
  end
end
