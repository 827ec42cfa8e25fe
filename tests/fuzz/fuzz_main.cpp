// libFuzzer driver for one target, chosen at build time (GLYCORA_FUZZ_TARGET).
#include "targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return GLYCORA_FUZZ_TARGET(data, size);
}
