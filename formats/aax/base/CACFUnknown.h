#pragma once

// The reference-counting part of every object the library hands to the host.
//
// A concrete object derives from its host interface and from CACFUnknown and
// forwards the interface's QueryInterface, AddRef and Release to
// GetOuterUnknown(); that is the object's private unknown (the library never
// aggregates), which ends in the Internal operations below. A new object has
// count 0; the Release that brings the count back to 0 deletes it, and a
// Release at count 0 changes nothing and answers 0.
//
// Every live CACFUnknown is counted process-wide, so that the host learns
// when the library may be unloaded. Counts change atomically: AddRef and
// Release may come from any host thread.

#include "formats/aax/platform/IACFUnknown.h"

#include <atomic>

class CACFUnknown
{
public:
    CACFUnknown() noexcept;
    CACFUnknown (const CACFUnknown&) = delete;
    CACFUnknown& operator= (const CACFUnknown&) = delete;
    virtual ~CACFUnknown();

    virtual AAX_Result InitHook();       // returns 0; no class here overrides it
    virtual void FinalReleaseHook();     // called just before the object deletes itself
    virtual void DeleteSelf();

    // The base offers the unknown alone. A class offering more interfaces
    // answers its own identifiers (a counted pointer, 0) and passes the rest here.
    virtual AAX_Result InternalQueryInterface (const acfIID& interfaceID, void** outInterface);
    virtual acfUInt32 InternalAddRef();
    virtual acfUInt32 InternalRelease();

    IACFUnknown* GetOuterUnknown() const noexcept   { return outerUnknown; }
    IACFUnknown* GetPrivateUnknown() noexcept        { return &privateUnknown; }

    // Library objects alive in this process; 0 means the host may unload the library.
    static acfSInt32 GetActiveObjectCount() noexcept;

private:
    class PrivateUnknown final : public IACFUnknown
    {
    public:
        explicit PrivateUnknown (CACFUnknown& ownerToUse) noexcept : owner (ownerToUse) {}

        AAX_Result QueryInterface (const acfIID& interfaceID, void** outInterface) override
        {
            return owner.InternalQueryInterface (interfaceID, outInterface);
        }

        acfUInt32 AddRef() override    { return owner.InternalAddRef(); }
        acfUInt32 Release() override   { return owner.InternalRelease(); }

    private:
        CACFUnknown& owner;
    };

    std::atomic<acfSInt32> referenceCount { 0 };
    IACFUnknown* outerUnknown;
    PrivateUnknown privateUnknown;
};
