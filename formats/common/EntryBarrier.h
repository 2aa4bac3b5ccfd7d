#pragma once

// Where a host's call enters the plug-in: whatever is thrown below (out of
// memory, above all) ends here as the protocol's neutral answer instead of
// unwinding into the host, which would end it. No framework code, so that a
// protocol's base layer can use it too.

#include <utility>

template <typename Result, typename Call>
Result callAnsweringOnFailure (Result answerOnFailure, Call&& call) noexcept
{
    try
    {
        return std::forward<Call> (call)();
    }
    catch (...)
    {
        return answerOnFailure;
    }
}

template <typename Call>
void callIgnoringFailure (Call&& call) noexcept
{
    try
    {
        std::forward<Call> (call)();
    }
    catch (...)
    {
    }
}
