// Virtual time per second of real time over the scripted ten-minute session of
// ten_minutes.script: five rounds of a Normal game and a Cancer game, with sound, and no
// outputs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>

#include "host/headless/headless_pc.hpp"
#include "host/headless/script.hpp"

namespace {

constexpr std::uint64_t session_ms = 600'000;

std::string read_session() {
  std::ifstream file(VORTELAN_BENCH_SESSION, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void run_session(benchmark::State& state) {
  const auto read = vortelan::headless::read_script(read_session());
  const auto* script = std::get_if<vortelan::headless::Script>(&read);
  if (script == nullptr) {
    state.SkipWithError("the session's script is missing or wrong: " VORTELAN_BENCH_SESSION);
    return;
  }
  std::uint64_t virtual_ns = 0;
  for (auto _ : state) {
    vortelan::headless::HeadlessPc pc(0, {}, script->commands);
    pc.run();
    // Read after the loop, so the run cannot be optimised away; no DoNotOptimize on it, as
    // with GCC its "+m,r" operand can drop this very store (seen on arm64).
    virtual_ns = pc.time_ns();
  }
  if (virtual_ns != session_ms * 1'000'000)
    state.SkipWithError(("the session ended early: " + std::to_string(virtual_ns)).c_str());
  state.counters["virtual_per_real"] = benchmark::Counter(
      static_cast<double>(session_ms) / 1000.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(run_session)->Unit(benchmark::kMillisecond);

}  // namespace
