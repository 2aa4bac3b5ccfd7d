/*
 * Keeps one packet per field and a multimap from parameter identifier to registrations, each
 * pointing at its packet and owning a handler copy. RegisterPacket creates and flags packets, and
 * SetDirty flags all packets of one parameter. Dispatch runs each flagged packet's handler, pads
 * the bytes to eight and posts them through the controller. GenerateSingleValuePacket is a handler
 * procedure that fills a packet from the parameter's typed value. Every entry point except
 * Initialize and GenerateSingleValuePacket holds the lock for its whole run.
 */
#include "AAX_CPacketDispatcher.h"

#include "AAX_IEffectParameters.h"
#include "AAX_IInstanceServices.h"
#include "AAX_IParameter.h"

#include "formats/aax/platform/AAX_ResultCodes.h"

namespace
{
// Every packet goes out at this size, whatever its value filled.
constexpr acfUInt32 postedPacketSize = 8;
} // namespace

AAX_CPacketDispatcher::~AAX_CPacketDispatcher()
{
    // The lock is held while the maps are emptied, so a Dispatch or SetDirty already running on
    // another thread completes first.
    AAX_CScopedLock scoped (lock);
    handlers.clear();
    packets.clear();
}

void AAX_CPacketDispatcher::Initialize (AAX_IController* controllerToUse, AAX_IEffectParameters* effectParametersToUse)
{
    controller = controllerToUse;
    effectParameters = effectParametersToUse;
}

AAX_Result AAX_CPacketDispatcher::RegisterPacket (AAX_CParamID parameterID, AAX_CFieldIndex field,
                                                  const AAX_IPacketHandler& handler)
{
    if (parameterID == nullptr)
        return AAXResult::hostObjectMissing;

    AAX_CScopedLock scoped (lock);
    AAX_CPacket* packet = nullptr;

    if (field >= 0)
    {
        // operator[] inserts an empty slot for a field seen for the first time. Parameters
        // registered on the same field share this one packet, and each registration keeps a raw
        // pointer to it that stays valid for the dispatcher's life.
        auto& slot = packets[field];

        if (slot == nullptr)
            slot = std::make_unique<AAX_CPacket> (field);

        // A packet registered again (the effect initialised again, its
        // parameters made anew) goes out at the next dispatch as a new one
        // does: else the host would keep the old parameter's value.
        packet = slot.get();
        packet->dirty = true;
    }

    // The multimap keeps duplicates: registering a parameter again adds a second entry, and
    // SetDirty then marks the packets of all its entries.
    handlers.emplace (parameterID, Registration { packet, std::unique_ptr<AAX_IPacketHandler> (handler.Clone()) });
    return AAXResult::success;
}

AAX_Result AAX_CPacketDispatcher::SetDirty (AAX_CParamID parameterID, bool dirty)
{
    if (parameterID == nullptr)
        return AAXResult::success;

    AAX_CScopedLock scoped (lock);
    const auto [first, last] = handlers.equal_range (parameterID);

    for (auto entry = first; entry != last; ++entry)
    {
        if (entry->second.packet != nullptr)
            entry->second.packet->dirty = dirty;
    }

    return AAXResult::success;
}

AAX_Result AAX_CPacketDispatcher::Dispatch()
{
    AAX_CScopedLock scoped (lock);
    AAX_Result result = AAXResult::success;

    for (auto& [parameterID, registration] : handlers)
    {
        auto* packet = registration.packet;

        if (packet == nullptr || ! packet->dirty)
            continue;

        // Whatever size the handler set, the bytes are then forced to eight. A 4-byte float is
        // followed by four zero bytes, because resize zero-fills only the new elements. A double
        // fills all eight.
        if (registration.handler->CallHandler (parameterID.c_str(), *packet) == AAXResult::success)
        {
            packet->size = (acfSInt32) postedPacketSize;
            packet->data.resize (postedPacketSize);
            // Only the last post's result is kept, so an earlier failure is overwritten by a later
            // success.
            result = controller != nullptr
                   ? controller->PostPacket (packet->fieldIndex, packet->data.data(), postedPacketSize)
                   : AAXResult::hostObjectMissing;
        }

        // Cleared either way: a failing packet is not retried until its parameter changes.
        packet->dirty = false;
    }

    return result;
}

AAX_Result AAX_CPacketDispatcher::GenerateSingleValuePacket (AAX_CParamID parameterID, AAX_CPacket& packet)
{
    AAX_IParameter* parameter = nullptr;

    // A missing effect, an unknown identifier or a null parameter all give hostObjectMissing, and
    // Dispatch then posts nothing for this packet.
    if (effectParameters == nullptr || effectParameters->GetParameter (parameterID, &parameter) != AAXResult::success
        || parameter == nullptr)
        return AAXResult::hostObjectMissing;

    bool boolValue = false;
    float floatValue = 0.0f;
    acfSInt32 intValue = 0;
    double doubleValue = 0.0;

    // Order matters for a parameter that answers several getters. An AAX_CParameter answers only
    // for its own value type, so exactly one branch matches: a bool parameter is sent as a 32-bit
    // 1 or 0, and a float parameter as its 4-byte float.
    if (parameter->GetValueAsBool (&boolValue))
        packet.Set<acfSInt32> (boolValue ? 1 : 0);
    else if (parameter->GetValueAsFloat (&floatValue))
        packet.Set (floatValue);
    else if (parameter->GetValueAsInt32 (&intValue))
        packet.Set (intValue);
    else if (parameter->GetValueAsDouble (&doubleValue))
        packet.Set (doubleValue);
    else
        return AAXResult::hostObjectMissing;

    return AAXResult::success;
}
