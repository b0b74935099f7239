// Links the core with no C++ library and runs it on a PC that has no keyboard: the program
// reaches its first key poll, which ends the run.
#include <cstdlib>

#include "machine/frame.hpp"
#include "machine/pc.hpp"

extern "C" void __cxa_pure_virtual() {
  std::abort();
}

namespace {

class SilentPc final : public vortelan::Pc {
 public:
  std::uint8_t port_in(std::uint16_t) override { return 0; }
  void port_out(std::uint16_t, std::uint8_t) override {}
  std::uint16_t bios_data_word(std::uint16_t) override { return 0; }
  vortelan::DosTime dos_time_of_day() override { return {}; }
  vortelan::FarPointer dos_get_vector(std::uint8_t) override { return {}; }
  void dos_set_vector(std::uint8_t, vortelan::FarPointer) override {}
  vortelan::FarPointer keyboard_interrupt_address() override { return {}; }
  void bios_set_video_mode(vortelan::VideoMode mode) override { mode_ = mode; }
  vortelan::VideoMode bios_video_mode() override { return mode_; }
  std::uint8_t* video_memory() override { return memory_; }
  void video_memory_written() override { drawn_ = true; }
  void poll() override { std::_Exit(drawn_ && mode_.number == 5 ? 0 : 1); }
  [[noreturn]] void dos_terminate(std::uint8_t code) override { std::_Exit(code); }
  void game_finished(std::uint16_t, std::uint32_t) override {}

 private:
  vortelan::VideoMode mode_{3, 25};
  std::uint8_t memory_[0x4000] = {};
  bool drawn_ = false;
};

SilentPc silent_pc;

}  // namespace

int main() {
  vortelan::start_program(silent_pc);
}
