#pragma once

// The built plug-in library (QUORLIN_PLUGIN_PATH), opened once per test
// binary, and units of it opened through one of its AudioUnit entries, as
// hosts open them.

#include "AuHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

inline const AuLibrary& getLibrary()
{
    static std::unique_ptr<AuLibrary> library = []
    {
        std::string error;
        auto lib = AuLibrary::open (QUORLIN_PLUGIN_PATH, error);
        if (lib == nullptr)
            ADD_FAILURE() << error;
        return lib;
    }();

    return *library;
}

inline std::unique_ptr<AuInstance> openUnit (AuEntry entry, const AudioComponentDescription& description = getRegisteredDescription())
{
    std::string error;
    auto unit = AuInstance::open (getLibrary(), entry, error, description);
    EXPECT_NE (unit, nullptr) << error;
    return unit;
}

inline const char* nameOf (AuEntry entry)
{
    return entry == AuEntry::factory ? "factory" : "component";
}
