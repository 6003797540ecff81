// Arb and acb variables that initialise and clear themselves, for the
// reference routines that evaluate with Arb.
#pragma once

#include <acb.h>
#include <arb.h>

namespace cylfun::testing {

struct Acb {
  acb_t v;
  Acb() { acb_init(v); }
  ~Acb() { acb_clear(v); }
  Acb(const Acb&) = delete;
  Acb& operator=(const Acb&) = delete;
};

struct Arb {
  arb_t v;
  Arb() { arb_init(v); }
  ~Arb() { arb_clear(v); }
  Arb(const Arb&) = delete;
  Arb& operator=(const Arb&) = delete;
};

}  // namespace cylfun::testing
