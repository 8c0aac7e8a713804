// One libFuzzer target; TARVO_FUZZ_TARGET names the driver of harness.h.
#include <cstddef>
#include <cstdint>

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (TARVO_FUZZ_TARGET(data, size) != 0) __builtin_trap();  // the model was left inconsistent
    return 0;
}
