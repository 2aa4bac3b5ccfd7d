/*
 * Loads a VST2 plug-in from a shared library, creates instances through its entry, and drives each
 * through the AEffect record's dispatcher and function pointers. Every call from the plug-in
 * arrives at the static hostCallback. It finds the owning Vst2Instance through the record's user
 * field, or through a thread-local pointer while the entry is still running, and passes the call
 * to answer. answer serves version, rate, block size and time info from the instance, and records
 * automation, edit and resize calls under a lock.
 */
#include "Vst2Host.h"

#include "processor/ProductIdentity.h"

#include <dlfcn.h>

#include <cmath>
#include <cstring>

namespace
{
// The instance being created: the plug-in may call the host from inside its
// entry, before its record (and so our pointer in it) exists.
thread_local Vst2Instance* instanceBeingCreated = nullptr;
} // namespace

//==============================================================================
std::unique_ptr<Vst2Library> Vst2Library::open (const std::string& path, std::string& error)
{
    // RTLD_NOW resolves every symbol at load time, so a missing symbol fails here rather than at a
    // later call; RTLD_LOCAL keeps the plug-in's symbols out of the global namespace.
    void* handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
    {
        const char* why = dlerror();
        error = "cannot load " + path + ": " + (why != nullptr ? why : "unknown error");
        return nullptr;
    }

    auto entry = reinterpret_cast<EntryFunction> (dlsym (handle, "VSTPluginMain"));

    if (entry == nullptr)
        entry = reinterpret_cast<EntryFunction> (dlsym (handle, "main"));

    if (entry == nullptr)
    {
        dlclose (handle);
        error = path + " has no VST2 entry (VSTPluginMain)";
        return nullptr;
    }

    return std::unique_ptr<Vst2Library> (new Vst2Library (handle, entry, path));
}

Vst2Library::Vst2Library (void* h, EntryFunction e, std::string p)
    : handle (h), entry (e), path (std::move (p)) {}

Vst2Library::~Vst2Library()
{
    // Instances created from this entry must be destroyed first, because their effClose and
    // callbacks run code in this library.
    dlclose (handle);
}

//==============================================================================
//==============================================================================
Vst2Instance::Vst2Instance (VstInt32 version) : hostVersion (version) {}

std::unique_ptr<Vst2Instance> Vst2Instance::create (const Vst2Library& library, std::string& error, VstInt32 hostVersion)
{
    return create (library.getEntry(), library.getPath(), error, hostVersion);
}

std::unique_ptr<Vst2Instance> Vst2Instance::create (Vst2Library::EntryFunction entry, const std::string& name,
                                                    std::string& error, VstInt32 hostVersion)
{
    std::unique_ptr<Vst2Instance> instance (new Vst2Instance (hostVersion));

    // Set around the entry call so that callbacks made inside it reach this instance before
    // effect->user is filled. thread_local keeps creations on other threads apart.
    instanceBeingCreated = instance.get();
    AEffect* effect = entry (&Vst2Instance::hostCallback);
    instanceBeingCreated = nullptr;

    if (effect == nullptr)
    {
        error = name + ": the entry returned no plug-in";
        return nullptr;
    }

    if (effect->magic != kEffectMagic)
    {
        error = name + ": the entry returned a record without the VST2 magic";
        return nullptr;
    }

    effect->user = instance.get();
    instance->effect = effect;
    return instance;
}

Vst2Instance::~Vst2Instance()
{
    close();
}

void Vst2Instance::close()
{
    // Nulling the record makes a second close, or the destructor after close, do nothing; every
    // other member needs a live record.
    if (effect != nullptr)
    {
        effect->dispatcher (effect, effClose, 0, 0, nullptr, 0.0f);
        effect = nullptr;   // the plug-in has deleted itself and its record
    }
}

VstIntPtr Vst2Instance::dispatch (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    return effect->dispatcher (effect, opcode, index, value, ptr, opt);
}

std::string Vst2Instance::getText (VstInt32 opcode, VstInt32 index, std::size_t size)
{
    // The buffer is zero-filled, so an opcode the plug-in ignores yields an empty string.
    std::vector<char> buffer (size, '\0');
    dispatch (opcode, index, 0, buffer.data(), 0.0f);
    return std::string (buffer.data(), strnlen (buffer.data(), buffer.size()));
}

void Vst2Instance::start (double rate, int maxBlockSize)
{
    // Stored before any opcode, so callbacks made during these calls already report the new rate
    // and block size. stop reverses the last two steps in reverse order.
    sampleRate = rate;
    blockSize = maxBlockSize;
    dispatch (effOpen);
    dispatch (effSetSampleRate, 0, 0, nullptr, (float) rate);
    dispatch (effSetBlockSize, 0, maxBlockSize);
    dispatch (effMainsChanged, 0, 1);
    dispatch (effStartProcess);
}

void Vst2Instance::stop()
{
    dispatch (effStopProcess);
    dispatch (effMainsChanged, 0, 0);
}

void Vst2Instance::setParameter (int index, float value)
{
    effect->setParameter (effect, index, value);
}

float Vst2Instance::getParameter (int index)
{
    return effect->getParameter (effect, index);
}

std::vector<char> Vst2Instance::getChunk (bool singleProgram)
{
    void* data = nullptr;
    const VstIntPtr size = dispatch (effGetChunk, singleProgram ? 1 : 0, 0, &data);

    // The bytes at the plug-in's pointer are copied into the vector; a null pointer, or a size of
    // zero or less, gives an empty vector.
    if (data == nullptr || size <= 0)
        return {};

    const char* bytes = static_cast<const char*> (data);
    return std::vector<char> (bytes, bytes + size);
}

VstIntPtr Vst2Instance::setChunk (const std::vector<char>& data, bool singleProgram)
{
    return dispatch (effSetChunk, singleProgram ? 1 : 0, (VstIntPtr) data.size(), const_cast<char*> (data.data()));
}

void Vst2Instance::processReplacing (float** inputs, float** outputs, int numSamples)
{
    effect->processReplacing (effect, inputs, outputs, numSamples);
    // The transport is advanced only after the plug-in returns, so time requests made inside
    // processReplacing see the position at the start of the block.
    transport.advance (numSamples, sampleRate);
}

bool Vst2Instance::getEditorSize (int& width, int& height)
{
    ERect* rect = nullptr;

    // A zero answer or a null rectangle means no size. Otherwise the size comes from the edges:
    // left 0 and right 400 give a width of 400.
    if (dispatch (effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr)
        return false;

    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
    return true;
}

bool Vst2Instance::openEditor (void* parentWindow)
{
    return dispatch (effEditOpen, 0, 0, parentWindow) != 0;
}

void Vst2Instance::idleEditor()
{
    dispatch (effEditIdle);
}

void Vst2Instance::closeEditor()
{
    dispatch (effEditClose);
}

std::vector<HostCallRecord> Vst2Instance::getCalls() const
{
    // A copy is returned under the lock, because the plug-in may append from its own threads at
    // the same time.
    const std::lock_guard<std::mutex> lock (callLock);
    return calls;
}

void Vst2Instance::clearCalls()
{
    const std::lock_guard<std::mutex> lock (callLock);
    calls.clear();
}

int Vst2Instance::countCalls (VstInt32 opcode) const
{
    const std::lock_guard<std::mutex> lock (callLock);
    int n = 0;
    for (const auto& call : calls)
        n += call.opcode == opcode ? 1 : 0;
    return n;
}

//==============================================================================
VstIntPtr Vst2Instance::hostCallback (AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // After creation, the record's user field names the instance. During the entry call that field
    // is still empty, so this thread's instanceBeingCreated is used instead.
    Vst2Instance* instance = effect != nullptr && effect->user != nullptr ? static_cast<Vst2Instance*> (effect->user)
                                                                         : instanceBeingCreated;

    // With no instance, only the version query gets an answer; every other query gets 0.
    if (instance == nullptr)
        return opcode == audioMasterVersion ? kVstVersion : 0;

    return instance->answer (opcode, index, value, ptr, opt);
}

VstIntPtr Vst2Instance::answer (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    switch (opcode)
    {
        case audioMasterVersion:
            return hostVersion;

        case audioMasterAutomate:
        case audioMasterBeginEdit:
        case audioMasterEndEdit:
        case audioMasterUpdateDisplay:
        case audioMasterIOChanged:
        case audioMasterNeedIdle:
        {
            {
                const std::lock_guard<std::mutex> lock (callLock);
                // The inner scope releases the lock before onAutomate runs, so a slow handler does
                // not block recording from other threads.
                calls.push_back ({ opcode, index, value, opt });
            }

            if (opcode == audioMasterAutomate && onAutomate != nullptr)
                onAutomate (index, opt);

            return opcode == audioMasterIOChanged ? 0 : 1;
        }

        case audioMasterSizeWindow:
        {
            {
                const std::lock_guard<std::mutex> lock (callLock);
                calls.push_back ({ opcode, index, value, opt });
            }

            // The call is recorded even when it is refused. It succeeds only when canSizeWindow is
            // set and the handler agrees; index is the width and value the height.
            return canSizeWindow && onSizeWindow != nullptr && onSizeWindow (index, (int) value) ? 1 : 0;
        }

        case audioMasterGetTime:
        {
            if (! transport.available)
                return 0;

            // timeInfo is a member, so the returned pointer outlives this call; it is rebuilt from
            // the transport on every request.
            timeInfo = {};
            timeInfo.samplePos = transport.samplePosition;
            timeInfo.sampleRate = sampleRate;
            timeInfo.ppqPos = transport.ppqPosition;
            timeInfo.tempo = transport.tempo;
            // The position rounded down to a whole bar of timeSigNumerator beats: ppq 9.5 in 4/4
            // gives 8.
            timeInfo.barStartPos = std::floor (transport.ppqPosition / transport.timeSigNumerator) * transport.timeSigNumerator;
            timeInfo.cycleStartPos = transport.loopStart;
            timeInfo.cycleEndPos = transport.loopEnd;
            timeInfo.timeSigNumerator = transport.timeSigNumerator;
            timeInfo.timeSigDenominator = transport.timeSigDenominator;
            timeInfo.flags = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstCyclePosValid | kVstTimeSigValid
                           | (transport.playing ? kVstTransportPlaying : 0)
                           | (transport.recording ? kVstTransportRecording : 0)
                           | (transport.looping ? kVstTransportCycleActive : 0);
            return reinterpret_cast<VstIntPtr> (&timeInfo);
        }

        case audioMasterGetSampleRate:          return (VstIntPtr) sampleRate;
        case audioMasterGetBlockSize:           return blockSize;
        case audioMasterGetCurrentProcessLevel: return processLevel;

        case audioMasterCanDo:
        {
            const char* what = static_cast<const char*> (ptr);
            if (what == nullptr)
                return 0;
            // sizeWindow follows canSizeWindow, sendVstTimeInfo and startStopProcess answer 1, and
            // every other query answers 0.
            if (std::strcmp (what, "sizeWindow") == 0)
                return canSizeWindow ? 1 : 0;
            return std::strcmp (what, "sendVstTimeInfo") == 0 || std::strcmp (what, "startStopProcess") == 0 ? 1 : 0;
        }

        case audioMasterGetVendorString:
        case audioMasterGetProductString:
            // The name is copied into the plug-in's buffer; 1 is returned even when ptr is null.
            if (ptr != nullptr)
                std::strcpy (static_cast<char*> (ptr), opcode == audioMasterGetVendorString ? ProductIdentity::makerName : "vst2host");
            return 1;

        default:
            return 0;
    }
}
