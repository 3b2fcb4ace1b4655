#pragma once

#include "platform/dropping_ring.h"

namespace kv {

// Decoded keys in the order typed: 512 slots, at most 511 keys.
using KeyRing = DroppingRing<int, 512>;

}  // namespace kv
