#include "CACFUnknown.h"

#include "formats/aax/platform/AAX_ResultCodes.h"
#include "formats/aax/platform/ACFIdentifiers.h"

namespace
{
std::atomic<acfSInt32> activeObjects { 0 };
} // namespace

CACFUnknown::CACFUnknown() noexcept
    : outerUnknown (&privateUnknown),
      privateUnknown (*this)
{
    activeObjects.fetch_add (1);
}

CACFUnknown::~CACFUnknown()
{
    activeObjects.fetch_sub (1);
}

acfSInt32 CACFUnknown::GetActiveObjectCount() noexcept
{
    return activeObjects.load();
}

AAX_Result CACFUnknown::InitHook()
{
    return AAXResult::success;
}

void CACFUnknown::FinalReleaseHook()
{
}

void CACFUnknown::DeleteSelf()
{
    delete this;
}

AAX_Result CACFUnknown::InternalQueryInterface (const acfIID& interfaceID, void** outInterface)
{
    if (outInterface == nullptr)
        return AAXResult::noInterface;

    *outInterface = nullptr;

    if (interfaceID != ACFIdentifiers::unknown)
        return AAXResult::noInterface;

    *outInterface = &privateUnknown;
    privateUnknown.AddRef();
    return AAXResult::success;
}

acfUInt32 CACFUnknown::InternalAddRef()
{
    return (acfUInt32) (referenceCount.fetch_add (1) + 1);
}

acfUInt32 CACFUnknown::InternalRelease()
{
    // Only the value of this decrement decides: another thread may release
    // too. A release with nothing counted (a host releasing an object it
    // never counted) leaves the count at 0 and the object alone: below zero
    // the count would wrap, and the object would never be deleted.
    auto current = referenceCount.load();

    do
    {
        if (current <= 0)
            return 0;
    }
    while (! referenceCount.compare_exchange_weak (current, current - 1));

    const auto count = current - 1;

    if (count == 0)
    {
        FinalReleaseHook();
        DeleteSelf();
    }

    return (acfUInt32) count;
}
