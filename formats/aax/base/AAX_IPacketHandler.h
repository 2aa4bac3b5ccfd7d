#pragma once

// Fills a packet for a parameter when the dispatcher sends it.

#include "AAX_CPacket.h"

class AAX_IPacketHandler
{
public:
    virtual ~AAX_IPacketHandler() = default;

    virtual AAX_IPacketHandler* Clone() const = 0;   // owned by the caller
    virtual AAX_Result CallHandler (AAX_CParamID parameterID, AAX_CPacket& packet) const = 0;

protected:
    // Clone copies the concrete object, and with it this part.
    AAX_IPacketHandler() = default;
    AAX_IPacketHandler (const AAX_IPacketHandler&) = default;
    AAX_IPacketHandler& operator= (const AAX_IPacketHandler&) = default;
};
