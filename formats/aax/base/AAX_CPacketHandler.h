/*
 * Stores a dispatcher pointer and up to two member-function pointers. CallHandler prefers the
 * two-argument procedure, which also receives the parameter identifier, so the third constructor's
 * one-argument procedure is never reached while the second is set. Clone copies only the pointers,
 * so every copy calls the same dispatcher object.
 */
#pragma once

// A packet handler that calls a member operation of a dispatcher (virtual
// ones resolve through the dispatcher object): the two-argument form when
// set, else the one-argument form.

#include "AAX_IPacketHandler.h"

#include "formats/aax/platform/AAX_ResultCodes.h"

template <class Dispatcher>
class AAX_CPacketHandler final : public AAX_IPacketHandler
{
public:
    using OneArgumentProc = AAX_Result (Dispatcher::*) (AAX_CPacket&);
    using TwoArgumentProc = AAX_Result (Dispatcher::*) (AAX_CParamID, AAX_CPacket&);

    AAX_CPacketHandler (Dispatcher* dispatcherToCall, OneArgumentProc proc)
        : dispatcher (dispatcherToCall), oneArgument (proc) {}

    AAX_CPacketHandler (Dispatcher* dispatcherToCall, TwoArgumentProc proc)
        : dispatcher (dispatcherToCall), twoArguments (proc) {}

    AAX_CPacketHandler (Dispatcher* dispatcherToCall, OneArgumentProc first, TwoArgumentProc second)
        : dispatcher (dispatcherToCall), oneArgument (first), twoArguments (second) {}

    AAX_IPacketHandler* Clone() const override   { return new AAX_CPacketHandler (*this); }

    AAX_Result CallHandler (AAX_CParamID parameterID, AAX_CPacket& packet) const override
    {
        // A null dispatcher, or no procedure at all, gives hostObjectMissing, which Dispatch
        // treats as a failed handler: nothing is posted and the packet's flag is still cleared.
        if (dispatcher == nullptr)
            return AAXResult::hostObjectMissing;

        if (twoArguments != nullptr)
            return (dispatcher->*twoArguments) (parameterID, packet);

        if (oneArgument != nullptr)
            return (dispatcher->*oneArgument) (packet);

        return AAXResult::hostObjectMissing;
    }

private:
    Dispatcher* dispatcher = nullptr;
    OneArgumentProc oneArgument = nullptr;
    TwoArgumentProc twoArguments = nullptr;
};
