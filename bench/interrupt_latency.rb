# How long a seeded generator takes to stop when another thread interrupts it: a jittered grid
# of 16 million points (4000 x 4000 at spacing 1, 50 % jitter, the most a call may make) is
# interrupted with Thread#raise after a growing share of the CPU time a whole run takes, and
# the process CPU time from just before the raise to the worker's rescue is printed, with the
# collector's share of it. While the worker runs C++ code the raising thread only gets the
# interpreter at one of the step's interrupt checks, so the figure is what the step does
# after the check: unwinding, bringing the rand stream up to date, giving back its memory.
#
#   ruby -I build bench/interrupt_latency.rb [runs]
require "Vandrel"

class Interrupted < StandardError; end

V = QEL_Vandrel
GRID = [1, 1, 50, 50, 0, 0, 0, 7].freeze
RUNS = (ARGV[0] || 5).to_i

def cpu = Process.clock_gettime(Process::CLOCK_PROCESS_CPUTIME_ID)
def gc_ms = GC.stat(:time)

V.cpp_initialize_surface([[[[0, 0, 0], [4000, 0, 0], [4000, 4000, 0], [0, 4000, 0]], [0, 0, 1]]], false, [0, 0, -1])
GC.start
started = cpu
count = V.cpp_generate_uniform_points(*GRID).size
whole = cpu - started
printf("whole grid: %d points, %.2f s CPU\n", count, whole)

RUNS.times do |k|
  GC.start
  rescued = nil
  worker = Thread.new do
    V.cpp_generate_uniform_points(*GRID)
    nil
  rescue Interrupted
    rescued = [cpu, gc_ms]
  end
  # Polling needs the interpreter, which the step hands over at its interrupt checks.
  began = cpu
  Thread.pass while cpu - began < whole * (k + 1) / (RUNS + 1)
  exception = Interrupted.new
  raised_at = [cpu, gc_ms]
  worker.raise(exception)
  worker.join
  if rescued
    printf("raised after %.2f s: %.1f ms CPU to the rescue, %d ms of it collecting\n", raised_at[0] - began,
           (rescued[0] - raised_at[0]) * 1000, rescued[1] - raised_at[1])
  else
    printf("raised after %.2f s: the grid was complete\n", raised_at[0] - began)
  end
end
