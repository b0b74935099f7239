// reference_shots [--language CODE] [--death] DIR: the screens that the DOSBox session must
// show, rendered by the same core on the modelled PC, as DIR/NAME.ppm. The keys follow the
// session's path: 1 for sound, Space past the title, 1 for the normal game (sound, title, menu,
// play), then Escape (warning); and in further runs one puff of Space from the play screen
// instead (puffed_TICKS, for each length of the puff in ticks). With --death, one more run holds
// Space from the play screen until the figure dies: death_000, death_001, ... are the screens
// that it shows from the first ring on, each one different from the one before, up to the title
// that follows. The texts are in the language given, Slovenian by default.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/game_state.hpp"
#include "game/texts.hpp"
#include "host/model/model_pc.hpp"
#include "host/model/tick_clock.hpp"
#include "host/model/virtual_pc.hpp"
#include "machine/graphics.hpp"

namespace {

using vortelan::model::mode5_colours;

constexpr std::uint64_t ms(std::uint64_t n) {
  return n * 1'000'000;
}
constexpr int min_puff_ticks = 10;
constexpr int max_puff_ticks = 50;

// Shots named "death" are kept only while the figure is dead, and only when the screen
// changed since the last one kept, numbered in order.
class ShotPc final : public vortelan::model::VirtualPc {
 public:
  explicit ShotPc(std::string folder) : folder_(std::move(folder)) {}
  bool ok() const { return ok_; }
  int death_screens() const { return death_screens_; }

 protected:
  void take_shot(const std::string& name) override {
    if (name == "death") {
      if (vortelan::game_state.alive != 0) return;
      const std::uint8_t* memory = screen();
      if (!last_death_.empty() && std::equal(last_death_.begin(), last_death_.end(), memory)) {
        return;
      }
      last_death_.assign(memory, memory + vortelan::video_memory_size);
      char numbered[16];
      std::snprintf(numbered, sizeof numbered, "death_%03d", death_screens_++);
      write(numbered);
      return;
    }
    write(name);
  }

 private:
  void write(const std::string& name) {
    const std::string path = folder_ + "/" + name + ".ppm";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
      ok_ = false;
      return;
    }
    std::fprintf(file, "P6\n320 200\n255\n");
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const auto& c = mode5_colours[vortelan::pixel_in(screen(), x, y)];
        const unsigned char rgb[3] = {c.r, c.g, c.b};
        std::fwrite(rgb, 1, 3, file);
      }
    }
    ok_ = std::fclose(file) == 0 && ok_;
  }

  std::string folder_;
  bool ok_ = true;
  std::vector<std::uint8_t> last_death_;
  int death_screens_ = 0;
};

// A key pressed at the time and held for 150 ms.
void key(vortelan::model::VirtualPc& pc, std::uint64_t at_ns, std::uint8_t code) {
  pc.key_byte(at_ns, code);
  pc.key_byte(at_ns + ms(150), static_cast<std::uint8_t>(code | 0x80));
}

// The keys of the session up to the play screen; the shots only where `with_shots`.
void play_to_the_game(ShotPc& pc, bool with_shots) {
  using Kind = vortelan::model::TimedCommand::Kind;
  const auto shot = [&](std::uint64_t at_ms, const char* name) {
    if (with_shots) pc.add({ms(at_ms), Kind::shot, 0, name});
  };
  shot(500, "sound");
  key(pc, ms(600), 0x02);  // 1: sound on
  shot(3000, "title");
  key(pc, ms(3100), 0x39);  // Space
  shot(4000, "menu");
  key(pc, ms(4100), 0x02);  // 1: the normal game, after the jingle
  shot(9000, "play");
}

}  // namespace

int main(int argc, char** argv) {
  vortelan::Language language = vortelan::Language::Slovenian;
  if (argc == 4 && std::string(argv[1]) == "--language" &&
      vortelan::language_from_code(argv[2], language)) {
    argv += 2;
    argc -= 2;
  }
  bool death = false;
  if (argc == 3 && std::string(argv[1]) == "--death") {
    death = true;
    ++argv;
    --argc;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: reference_shots [--language sl|en] [--death] DIR\n");
    return 2;
  }
  vortelan::select_language(language);
  using Kind = vortelan::model::TimedCommand::Kind;
  bool ok = true;
  {
    ShotPc pc(argv[1]);
    play_to_the_game(pc, true);
    key(pc, ms(9100), 0x01);  // Escape
    pc.add({ms(10000), Kind::shot, 0, "warning"});
    pc.end_at(ms(10500));
    pc.run();
    ok = ok && pc.ok();
  }
  // The screen after one puff, for Space held from 10 to 50 ticks: the score is one more for
  // each tick of inhaling, and nothing else on the screen depends on the length.
  for (int ticks = min_puff_ticks; ticks <= max_puff_ticks; ++ticks) {
    ShotPc pc(argv[1]);
    play_to_the_game(pc, false);
    const std::uint64_t press = ms(9100);
    const std::uint64_t release = press + vortelan::model::tick_time_ns(ticks);
    pc.key_byte(press, 0x39);
    pc.key_byte(release, 0xB9);
    pc.add({release + ms(3000), Kind::shot, 0, "puffed_" + std::to_string(ticks)});
    pc.end_at(release + ms(3500));
    pc.run();
    ok = ok && pc.ok();
  }
  if (death) {
    // Space from the play screen on: the figure dies after 4 ticks of raising and 101 of
    // inhaling, and the death takes 75 ticks of rings, about a second of captions and three
    // seconds' pause before the title. Space goes up during the rings, which do not read it.
    ShotPc pc(argv[1]);
    play_to_the_game(pc, false);
    const std::uint64_t press = ms(9100);
    const std::uint64_t release = press + vortelan::model::tick_time_ns(110);
    const std::uint64_t title = press + ms(16000);
    std::vector<vortelan::model::TimedCommand> commands = {{press, Kind::key_byte, 0x39, {}},
                                                           {release, Kind::key_byte, 0xB9, {}}};
    for (std::uint64_t t = press + vortelan::model::tick_time_ns(100); t < title; t += ms(10)) {
      commands.push_back({t, Kind::shot, 0, "death"});
    }
    std::stable_sort(commands.begin(), commands.end(),
                     [](const auto& a, const auto& b) { return a.time_ns < b.time_ns; });
    for (auto& command : commands) pc.add(std::move(command));
    pc.end_at(title);
    pc.run();
    ok = ok && pc.ok() && pc.death_screens() > 0;
  }
  return ok ? 0 : 1;
}
