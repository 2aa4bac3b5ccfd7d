#pragma once

// Maps parameters to coefficient packets. When the host reports a new value
// the parameter's packets are marked dirty; when it asks for coefficients
// every dirty packet is filled by its handler and posted to the field it
// belongs to through the controller.
//
// Registration runs at effect initialisation, SetDirty on the thread that
// delivers host updates, Dispatch on the thread that asks for coefficients;
// each holds the dispatcher's lock for its whole run, handlers and posts
// included. The lock is re-entrant, so a handler may call back in.

#include "AAX_CLock.h"
#include "AAX_CPacket.h"
#include "AAX_IPacketHandler.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

class AAX_IController;
class AAX_IEffectParameters;

class AAX_CPacketDispatcher
{
public:
    AAX_CPacketDispatcher() = default;
    AAX_CPacketDispatcher (const AAX_CPacketDispatcher&) = delete;
    AAX_CPacketDispatcher& operator= (const AAX_CPacketDispatcher&) = delete;
    ~AAX_CPacketDispatcher();

    // Before any other use; takes no lock.
    void Initialize (AAX_IController* controller, AAX_IEffectParameters* effectParameters);

    // Adds a copy of handler for the parameter on the field's packet (made on
    // first use; a negative field gives no packet) and marks that packet
    // dirty, so the next dispatch posts it. Registrations stay until the
    // dispatcher goes. A null identifier is refused with -20004.
    AAX_Result RegisterPacket (AAX_CParamID parameterID, AAX_CFieldIndex field, const AAX_IPacketHandler& handler);

    // Marks every packet of the parameter; an unknown parameter changes nothing.
    AAX_Result SetDirty (AAX_CParamID parameterID, bool dirty);

    // Fills and posts every dirty packet once (8 bytes, zero-padded) and
    // clears its flag, whether or not its handler succeeded. Answers the last
    // post's result, 0 when nothing was posted.
    AAX_Result Dispatch();

    // A handler procedure: the parameter's value as a 32-bit 0/1 (bool),
    // float, 32-bit integer or 64-bit float, the first its parameter offers.
    AAX_Result GenerateSingleValuePacket (AAX_CParamID parameterID, AAX_CPacket& packet);

private:
    struct Registration
    {
        AAX_CPacket* packet;   // null for a negative field
        std::unique_ptr<AAX_IPacketHandler> handler;
    };

    std::map<AAX_CFieldIndex, std::unique_ptr<AAX_CPacket>> packets;
    std::multimap<std::string, Registration> handlers;
    AAX_IController* controller = nullptr;
    AAX_IEffectParameters* effectParameters = nullptr;
    AAX_CLock lock;
};
