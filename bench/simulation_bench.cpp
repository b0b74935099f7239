// Virtual time per second of real time over a scripted ten-minute session: five rounds of a
// Normal game (two puffs and a death by a full gauge) and a Cancer game (two puffs and the
// countdown to its end), with sound.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <variant>

#include "host/headless/headless_pc.hpp"
#include "host/headless/script.hpp"

namespace {

constexpr std::uint64_t session_ms = 600'000;
constexpr std::uint64_t round_ms = 120'000;

std::string session() {
  std::string script = "100 down 1\n150 up 1\n";
  const auto at = [&](std::uint64_t ms, const char* command) {
    script += std::to_string(ms) + " " + command + "\n";
  };
  const auto press = [&](std::uint64_t from_ms, std::uint64_t to_ms, const char* key) {
    at(from_ms, (std::string("down ") + key).c_str());
    at(to_ms, (std::string("up ") + key).c_str());
  };
  for (std::uint64_t c = 2'000; c + round_ms <= session_ms + 2'000; c += round_ms) {
    press(c, c + 50, "space");               // the title
    press(c + 1'000, c + 1'050, "1");        // Normal; the game starts 3 s later
    press(c + 5'000, c + 7'000, "space");    // a puff
    press(c + 10'000, c + 12'000, "space");  // and another
    press(c + 15'000, c + 25'000, "space");  // held until the figure dies
    press(c + 31'000, c + 31'050, "space");  // the title again
    press(c + 32'000, c + 32'050, "2");      // Cancer
    press(c + 36'000, c + 37'000, "space");
    press(c + 41'000, c + 42'000, "space");  // then the countdown runs out
  }
  at(session_ms, "end");
  return script;
}

void run_session(benchmark::State& state) {
  const std::string text = session();
  if (!std::holds_alternative<vortelan::headless::ScriptSummary>(
          vortelan::headless::check_script(text))) {
    state.SkipWithError("the session's script is wrong");
    return;
  }
  std::uint64_t virtual_ns = 0;
  for (auto _ : state) {
    vortelan::headless::ScriptCommands commands(text);
    vortelan::headless::HeadlessPc pc(0, {}, commands);
    pc.run();
    virtual_ns = pc.time_ns();
    benchmark::DoNotOptimize(virtual_ns);
  }
  if (virtual_ns != session_ms * 1'000'000)
    state.SkipWithError(("the session ended early: " + std::to_string(virtual_ns)).c_str());
  state.counters["virtual_per_real"] = benchmark::Counter(
      static_cast<double>(session_ms) / 1000.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(run_session)->Unit(benchmark::kMillisecond);

}  // namespace
