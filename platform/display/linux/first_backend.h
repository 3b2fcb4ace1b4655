#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/display/backend.h"

namespace kv {

using BackendMaker = std::function<std::unique_ptr<Backend>()>;

// The first of several back ends, made and tried in turn, that opens; with
// none given, opening fails without asking any library for anything.
std::unique_ptr<Backend> make_first_backend(std::vector<BackendMaker> makers);

}  // namespace kv
