#include "support/answering.h"

#include <algorithm>

namespace tenvik::testing {

Answering::Answering() {
  since_.start();
  tick_.callOnTimeout(this, [this] { longest_ = std::max(longest_, since_.restart()); });
  tick_.start(20);
}

}  // namespace tenvik::testing
