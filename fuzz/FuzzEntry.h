#pragma once

#include <cstddef>
#include <cstdint>

// libFuzzer's entry, which every target defines: one input per call.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);
