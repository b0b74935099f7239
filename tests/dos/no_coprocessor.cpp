// The probe of the test builds that compute as on a PC without a coprocessor, on a machine
// that has one: it finds none.

#include "host/dos/coprocessor.hpp"

namespace vortelan::dos {

bool coprocessor_present() {
  return false;
}

}  // namespace vortelan::dos
