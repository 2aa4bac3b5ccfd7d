#pragma once

#include "CallLog.h"

#include "formats/vst2/base/AEffect.h"

#include <ostream>
#include <vector>

// One call the plug-in made to its host, as the host received it.
struct HostCall
{
    AEffect* effect = nullptr;
    VstInt32 opcode = 0;
    VstInt32 index = 0;
    VstIntPtr value = 0;
    void* ptr = nullptr;
    float opt = 0.0f;

    bool operator== (const HostCall& other) const
    {
        return effect == other.effect && opcode == other.opcode && index == other.index
            && value == other.value && ptr == other.ptr && opt == other.opt;
    }
};

inline std::ostream& operator<< (std::ostream& out, const HostCall& call)
{
    return out << "{opcode " << call.opcode << ", index " << call.index << ", value " << call.value
               << ", ptr " << call.ptr << ", opt " << call.opt << '}';
}

// A host that records every call and answers each with one scripted value.
// Like a real host it finds itself through the record's user field.
class FakeHost
{
public:
    static VstIntPtr callback (AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
    {
        auto* host = effect != nullptr ? static_cast<FakeHost*> (effect->user) : nullptr;

        if (host == nullptr)
            return 0;

        host->calls.push_back ({ effect, opcode, index, value, ptr, opt });

        if (host->log != nullptr)
            host->log->add ("host", opcode);

        return host->answer;
    }

    void attachTo (AEffect* effect)   { effect->user = this; }

    std::vector<HostCall> calls;
    VstIntPtr answer = 0;
    CallLog* log = nullptr;   // when set, calls are also noted there, in order with the plug-in's own
};
