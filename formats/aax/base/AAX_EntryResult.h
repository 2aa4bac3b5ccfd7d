#pragma once

// How a call from the AAX host turns whatever is thrown below it into the
// result it returns, so that no exception ever reaches the host. The one
// barrier every protocol uses (formats/common/EntryBarrier.h), with the
// answer the object model gives a failed call.

#include "formats/aax/platform/AAX_ResultCodes.h"
#include "formats/common/EntryBarrier.h"

#include <utility>

// Runs call and answers its result; anything thrown (out of memory, the code
// a wrapper throws for a missing host object) answers AAXResult::unexpected.
template <typename Call>
AAX_Result AAX_CallReturningResult (Call&& call) noexcept
{
    return callAnsweringOnFailure (AAXResult::unexpected, std::forward<Call> (call));
}
