#pragma once
// What every harness shares: the entry libFuzzer calls, and a check that stops the run the
// way a sanitizer does, so that a broken promise is a finding like a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

#define TAVRELO_FUZZ_CHECK(Condition)                                                        \
    do {                                                                                     \
        if (!(Condition)) {                                                                  \
            std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #Condition);     \
            std::abort();                                                                    \
        }                                                                                    \
    } while (false)
