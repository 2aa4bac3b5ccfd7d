#pragma once

// The built plug-in library (QUORLIN_PLUGIN_PATH), opened once per test
// binary, and new instances of it through its VST2 entry, as hosts make them.

#include "Vst2Host.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

inline const Vst2Library& getPluginLibrary()
{
    static std::unique_ptr<Vst2Library> library = []
    {
        std::string error;
        auto lib = Vst2Library::open (QUORLIN_PLUGIN_PATH, error);
        if (lib == nullptr)
            ADD_FAILURE() << error;
        return lib;
    }();

    return *library;
}

inline std::unique_ptr<Vst2Instance> createPluginInstance()
{
    std::string error;
    auto instance = Vst2Instance::create (getPluginLibrary(), error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}
