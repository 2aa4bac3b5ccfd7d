// The speaker-arrangement tools. An arrangement is a header followed by one
// speaker record per channel, so it is allocated as raw zeroed bytes of the
// size its channel count needs, and freed the same way.

#include "AudioEffectX.h"

#include <cstdlib>
#include <cstring>

bool AudioEffectX::allocateArrangement (VstSpeakerArrangement** arrangement, VstInt32 numChannels)
{
    if (arrangement == nullptr)
        return false;

    std::free (*arrangement);
    *arrangement = nullptr;

    if (numChannels < 0)
        return false;

    auto* allocated = static_cast<VstSpeakerArrangement*> (std::calloc (1, getSpeakerArrangementSize (numChannels)));

    if (allocated == nullptr)
        return false;

    allocated->numChannels = numChannels;
    *arrangement = allocated;
    return true;
}

bool AudioEffectX::deallocateArrangement (VstSpeakerArrangement** arrangement)
{
    if (arrangement == nullptr)
        return false;

    std::free (*arrangement);
    *arrangement = nullptr;
    return true;
}

bool AudioEffectX::copySpeaker (VstSpeakerProperties* to, VstSpeakerProperties* from)
{
    if (to == nullptr || from == nullptr)
        return false;

    to->azimuth = from->azimuth;
    to->elevation = from->elevation;
    to->radius = from->radius;
    to->reserved = from->reserved;

    // The source's name need not be terminated: copy what fits, and zero the
    // rest so that the last byte of the name always ends it.
    const auto* end = static_cast<const char*> (std::memchr (from->name, 0, kVstMaxSpeakerNameLength));
    const auto length = end != nullptr ? static_cast<std::size_t> (end - from->name)
                                       : static_cast<std::size_t> (kVstMaxSpeakerNameLength);
    std::memcpy (to->name, from->name, length);
    std::memset (to->name + length, 0, sizeof (to->name) - length);

    to->type = from->type;
    std::memcpy (to->future, from->future, sizeof (to->future));
    return true;
}

bool AudioEffectX::matchArrangement (VstSpeakerArrangement** to, VstSpeakerArrangement* from)
{
    if (from == nullptr)
        return false;

    // Through the virtual table, so that a deriving class's allocation applies.
    if (! deallocateArrangement (to) || ! allocateArrangement (to, from->numChannels))
        return false;

    (*to)->type = from->type;

    for (VstInt32 channel = 0; channel < from->numChannels; ++channel)
        if (! copySpeaker (getSpeaker (*to, channel), getSpeaker (from, channel)))
            return false;

    return true;
}
