#pragma once

// Owns one reference to a Core Foundation object and releases it when it
// goes: for the objects a function makes and hands on only when it succeeds.

#include "formats/audiounit/platform/CoreFoundation.h"

#include <memory>
#include <new>
#include <type_traits>

struct CFReleaser
{
    void operator() (CFTypeRef object) const noexcept   { CFRelease (object); }
};

template <typename Ref>
using CFHolder = std::unique_ptr<std::remove_pointer_t<Ref>, CFReleaser>;

// Takes a reference the caller owns; a null one (a create function that ran
// out of memory) throws std::bad_alloc.
template <typename Ref>
CFHolder<Ref> holdCreated (Ref object)
{
    if (object == nullptr)
        throw std::bad_alloc();

    return CFHolder<Ref> (object);
}
