require "test_helper"
require "open3"
require "rbconfig"

# The manual's examples must keep running as written. An example is a ```ruby block after an
# `<!-- example: name -->` line; a ```text block right after it is the output it must print.
class ManualTest < Minitest::Test
  MANUAL = File.expand_path("../../docs/manual.md", __dir__)
  EXAMPLE = /<!-- example: (?<name>[^>]+?) -->\n```ruby\n(?<code>.*?)```\n(?:```text\n(?<output>.*?)```\n)?/m

  def manual = File.read(MANUAL)

  def examples
    manual.to_enum(:scan, EXAMPLE).map { Regexp.last_match }.map { |m| [m[:name], m[:code], m[:output]] }
  end

  # Each runs in a fresh interpreter, as a script would.
  def run_example(code)
    build = $LOAD_PATH.find { |dir| File.exist?(File.join(dir, "Vandrel.so")) }
    Open3.capture3(RbConfig.ruby, "-I", build, "-e", code)
  end

  def test_every_example_runs_and_prints_what_the_manual_shows
    refute_empty examples
    examples.each do |name, code, output|
      out, err, status = run_example(code)
      assert status.success?, "#{name}: #{err}"
      assert_equal output, out, name if output
    end
  end

  # A block that loads the extension is meant to run: it must be marked, so that it is run.
  def test_every_block_that_loads_the_extension_is_an_example
    blocks = manual.scan(/```ruby\n(.*?)```/m).flatten.select { |code| code.include?('require "Vandrel"') }
    assert_equal blocks.size, examples.size, "a ruby block that requires the extension is not marked as an example"
  end

  def test_the_complete_example_places_instances
    complete = examples.find { |name, _, _| name == "a complete scatter" } or flunk "the manual has no complete example"
    code = complete[1]
    out, err, status = run_example(code)
    assert status.success?, err
    match = out.match(/\A(\d+) candidates, (\d+) instances\n\z/) or flunk "unexpected output: #{out.inspect}"
    candidates, instances = match.captures.map(&:to_i)
    assert_equal 400, candidates
    assert_operator instances, :>, 0
    assert_operator instances, :<, candidates
  end
end
