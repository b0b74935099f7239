// probe [/50] FILE: writes the handlers on interrupt 9 (the keyboard) and 75h (the
// coprocessor's errors) and the video mode to FILE, as
//   VECTOR9=ssss:oooo VECTOR75=ssss:oooo MODE=mm ROWS=rr
// so that a test can compare the machine before and after the game. /50 first switches the
// text screen to 50 rows (43 on an EGA), so that the game starts from a mode other than the
// usual one. Exit code 0, or 2 for a bad command line, 3 when the file cannot be written.

#include "dos_program.hpp"
#include "host/dos/start.hpp"

namespace {

using vortelan::dos::Registers;

char* put_hex(char* out, std::uint16_t value, int digits) {
  for (int i = digits - 1; i >= 0; --i) {
    out[i] = "0123456789ABCDEF"[value & 0xF];
    value = static_cast<std::uint16_t>(value >> 4);
  }
  return out + digits;
}

char* put_decimal(char* out, std::uint16_t value) {
  char digits[5];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value = static_cast<std::uint16_t>(value / 10);
  } while (value != 0);
  while (n > 0) *out++ = digits[--n];
  return out;
}

char* put_text(char* out, const char* text) {
  while (*text != '\0') *out++ = *text++;
  return out;
}

}  // namespace

extern "C" [[noreturn]] void dos_main() {
  using namespace vortelan;
  dos::run_static_constructors();
  dos_test::CommandLine args;
  bool fifty_rows = false;
  const char* file_name = nullptr;
  for (int i = 0; i < args.count(); ++i) {
    if (dos_test::same_text(args.word(i), "/50")) {
      fifty_rows = true;
    } else {
      file_name = args.word(i);
    }
  }
  if (file_name == nullptr) dos::terminate(2);

  if (fifty_rows) {
    Registers r;
    r.eax = 0x1112;  // the 8x8 font, in the text mode as it is
    dos::interrupt<0x10>(r);
  }

  const dos::Vector vector9 = dos::get_vector(9);
  const dos::Vector vector75 = dos::get_vector(0x75);
  Registers r;
  r.eax = 0x0F00;
  dos::interrupt<0x10>(r);
  const std::uint8_t mode = r.al() & 0x7F;
  const std::uint8_t rows_less_one = dos::far_byte(0x40, 0x84);

  char line[80];
  char* p = put_text(line, "VECTOR9=");
  p = put_hex(p, vector9.segment, 4);
  *p++ = ':';
  p = put_hex(p, vector9.offset, 4);
  p = put_text(p, " VECTOR75=");
  p = put_hex(p, vector75.segment, 4);
  *p++ = ':';
  p = put_hex(p, vector75.offset, 4);
  p = put_text(p, " MODE=");
  p = put_hex(p, mode, 2);
  p = put_text(p, " ROWS=");
  p = put_decimal(p, rows_less_one != 0 ? rows_less_one + 1 : 25);
  p = put_text(p, "\r\n");

  dos_test::OutputFile file(file_name);
  file.write(line, static_cast<std::uint16_t>(p - line));
  file.close();
  dos::terminate(file.ok() ? 0 : 3);
}
