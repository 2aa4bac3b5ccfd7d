#pragma once

// What a test that repeats an operation many times sees of the memory the
// process holds, to find what each round leaves behind. AddressSanitizer
// holds freed memory back on purpose (and finds leaks itself), so the measure
// only means something without it.

#include <cstdio>
#include <functional>

#if defined(__SANITIZE_ADDRESS__)
constexpr bool underAddressSanitizer = true;
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer)
constexpr bool underAddressSanitizer = true;
 #else
constexpr bool underAddressSanitizer = false;
 #endif
#else
constexpr bool underAddressSanitizer = false;
#endif

// The process's resident memory, in kilobytes; 0 when it cannot be read.
inline long residentKilobytes()
{
    long pages = 0, resident = 0;

    if (FILE* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (statm);
    }

    return resident * 4;
}

// Runs a round a few times first, so that it fills the caches it fills once
// (fonts, images), then `rounds` times more: how much the resident memory
// grew over those, in kilobytes; 0 under AddressSanitizer.
inline long residentGrowthOver (int rounds, const std::function<void (int round)>& round)
{
    for (int n = 0; n < 5; ++n)
        round (n);

    const long before = residentKilobytes();

    for (int n = 0; n < rounds; ++n)
        round (n);

    return underAddressSanitizer ? 0 : residentKilobytes() - before;
}
