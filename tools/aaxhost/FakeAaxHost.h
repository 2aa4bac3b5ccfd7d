#pragma once

// A host of our own for the AAX library, built from the same interface
// headers: its unknown offers the component factory and the instance
// services, the factory makes the description objects, and every object
// records each call it receives (in one AaxCallLog, in order) and keeps what
// it was told, so that a test or a tool can read back the description, the
// parameter traffic and the posted packets.
//
// Reference counts are tracked, never acted on: the host owns every object
// until it is destroyed, so counts can be checked after the library let go.
// What the host offers and what it answers is set before use.

#include "AaxCallLog.h"

#include "formats/aax/platform/AAX_IACFDescription.h"
#include "formats/aax/platform/AAX_IACFInstance.h"
#include "formats/aax/platform/AAX_ResultCodes.h"
#include "formats/aax/platform/ACFIdentifiers.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class FakeAaxHost;

// Counting and naming, shared by every host object.
class FakeHostObject
{
public:
    FakeHostObject (FakeAaxHost& owner, std::string objectName) : host (owner), name (std::move (objectName)) {}
    virtual ~FakeHostObject() = default;

    // The counted references the library still holds (the host holds none).
    int references() const noexcept   { return referenceCount; }

    // The interface for the identifier (every host interface starts with
    // the unknown, so one pointer serves), or null.
    virtual IACFUnknown* interfaceFor (const acfIID& interfaceID) = 0;

    // What the object answers to every result-returning entry.
    AAX_Result answer = 0;

    FakeAaxHost& host;
    const std::string name;

protected:
    int referenceCount = 0;
};

// IACFUnknown for a host interface: QueryInterface (recorded as entry 0)
// hands out a counted pointer for the identifiers the object answers.
template <typename Interface>
class FakeUnknownOf : public Interface, public FakeHostObject
{
public:
    using FakeHostObject::FakeHostObject;

    AAX_Result QueryInterface (const acfIID& interfaceID, void** outInterface) override;
    acfUInt32 AddRef() override    { return (acfUInt32) ++referenceCount; }
    acfUInt32 Release() override   { return (acfUInt32) --referenceCount; }

    IACFUnknown* interfaceFor (const acfIID& interfaceID) override;
};

//==============================================================================
// Description objects.

class FakePropertyMap final : public FakeUnknownOf<AAX_IACFPropertyMap_V2>
{
public:
    using FakeUnknownOf::FakeUnknownOf;

    AAX_CBoolean GetProperty (AAX_CPropertyID property, AAX_CPropertyValue* outValue) override;
    AAX_Result AddProperty (AAX_CPropertyID property, AAX_CPropertyValue value) override;
    AAX_Result RemoveProperty (AAX_CPropertyID property) override;
    AAX_Result Op6 (AAX_CPropertyID, const void*, acfUInt32) override;
    AAX_CBoolean Op7 (AAX_CPropertyID, const void**, acfUInt32*) override;

    std::map<AAX_CPropertyID, AAX_CPropertyValue> properties;

    IACFUnknown* interfaceFor (const acfIID& interfaceID) override;
};

class FakeComponentDescriptor final : public FakeUnknownOf<AAX_IACFComponentDescriptor_V2>
{
public:
    using FakeUnknownOf::FakeUnknownOf;

    AAX_Result Op3() override;
    AAX_Result Op4 (acfUInt32, acfUInt32) override;
    AAX_Result AddAudioIn (AAX_CFieldIndex field) override;
    AAX_Result AddAudioOut (AAX_CFieldIndex field) override;
    AAX_Result AddAudioBufferLength (AAX_CFieldIndex field) override;
    AAX_Result Op8 (AAX_CFieldIndex) override;
    AAX_Result Op9 (AAX_CFieldIndex) override;
    AAX_Result AddSideChainIn (AAX_CFieldIndex field) override;
    AAX_Result AddDataInPort (AAX_CFieldIndex field, acfUInt32 packetSize, acfUInt32 mode) override;
    AAX_Result AddAuxOutputStem (AAX_CFieldIndex field, acfSInt32 stemFormat, const char* name) override;
    AAX_Result AddPrivateData (AAX_CFieldIndex field, acfSInt32 size, acfUInt32 options) override;
    AAX_Result Op14 (acfUInt32, acfUInt32) override;
    AAX_Result Op15 (acfUInt32, acfUInt32, void*, acfUInt32) override;
    AAX_Result AddProcessProc (AAX_CProcessProc process, AAX_IACFPropertyMap* properties, void* first,
                               void* second, void* third) override;
    AAX_Result Op17 (void*, void*, AAX_IACFPropertyMap*, acfUInt32, acfUInt32) override;
    AAX_Result Op18 (acfUInt32, void*, acfUInt32) override;
    AAX_Result Op19 (acfUInt32, acfUInt32) override;

    struct Field
    {
        enum Kind { audioIn, audioOut, bufferLength, sideChainIn, dataInPort, privateData, auxOutputStem } kind;
        AAX_CFieldIndex index;
        acfSInt64 size = 0;      // packet or data size
        acfSInt64 option = 0;    // port mode, data options or stem format
        std::string name;        // aux output stems
    };

    struct ProcessProc
    {
        AAX_CProcessProc process;
        FakePropertyMap* properties;
    };

    std::vector<Field> fields;
    std::vector<ProcessProc> processProcs;

    IACFUnknown* interfaceFor (const acfIID& interfaceID) override;
};

class FakeEffectDescriptor final : public FakeUnknownOf<AAX_IACFEffectDescriptor_V2>
{
public:
    using FakeUnknownOf::FakeUnknownOf;

    AAX_Result AddComponent (AAX_IACFComponentDescriptor* component) override;
    AAX_Result AddName (const char* name) override;
    AAX_Result AddCategory (acfUInt32 category) override;
    AAX_Result Op6 (acfUInt32, void*) override;
    AAX_Result AddProcPtr (AAX_CreateObjectProc proc, AAX_CProcPtrID kind) override;
    AAX_Result SetProperties (AAX_IACFPropertyMap* properties) override;
    AAX_Result Op9 (acfUInt32, void*) override;
    AAX_Result Op10 (acfUInt32, void*, AAX_IACFPropertyMap*) override;
    AAX_Result Op11 (acfUInt32, acfUInt32, void*, acfUInt32) override;

    std::vector<std::string> names;
    acfUInt32 categories = 0;
    std::map<AAX_CProcPtrID, AAX_CreateObjectProc> procs;
    std::vector<FakeComponentDescriptor*> components;
    FakePropertyMap* properties = nullptr;

    IACFUnknown* interfaceFor (const acfIID& interfaceID) override;
};

// What the collection hands out at the end of a registration.
class FakePluginDefinition final : public FakeUnknownOf<IACFPluginDefinition>
{
public:
    using FakeUnknownOf::FakeUnknownOf;
};

class FakeCollection final : public FakeUnknownOf<AAX_IACFCollection>
{
public:
    using FakeUnknownOf::FakeUnknownOf;

    AAX_Result Op3 (void*) override;
    AAX_Result Op4 (void*) override;
    AAX_Result Op5 (void*) override;
    AAX_Result Op6 (void*) override;
    AAX_Result AddEffect (const char* effectID, AAX_IACFEffectDescriptor* effect) override;
    AAX_Result SetManufacturerName (const char* name) override;
    AAX_Result AddPackageName (const char* name) override;
    AAX_Result SetPackageVersion (acfUInt32 version) override;
    AAX_Result SetProperties (AAX_IACFPropertyMap* properties) override;

    struct Effect
    {
        std::string identifier;
        FakeEffectDescriptor* descriptor;
    };

    std::vector<Effect> effects;
    std::string manufacturerName;
    std::vector<std::string> packageNames;
    acfUInt32 packageVersion = 0;
    FakePropertyMap* properties = nullptr;

    IACFUnknown* interfaceFor (const acfIID& interfaceID) override;
};

class FakeHostServices final : public FakeUnknownOf<AAX_IACFHostServices>
{
public:
    using FakeUnknownOf::FakeUnknownOf;

    AAX_Result Op3 (const char*, acfSInt32, const char*) override;
    AAX_Result Trace (acfUInt32 priority, const char* message) override;

    struct Message
    {
        acfUInt32 priority;
        std::string text;
    };

    std::vector<Message> traces;

    IACFUnknown* interfaceFor (const acfIID& interfaceID) override;
};

class FakeComponentFactory final : public FakeUnknownOf<IACFComponentFactory>
{
public:
    using FakeUnknownOf::FakeUnknownOf;

    AAX_Result CreateInstance (const acfCLSID& classID, IACFUnknown* outer, const acfIID& interfaceID,
                               void** outObject) override;
};

//==============================================================================
// Services of a running instance.

class FakeController final : public FakeUnknownOf<AAX_IACFController_V2>
{
public:
    using FakeUnknownOf::FakeUnknownOf;

    AAX_Result Op3 (void*) override;
    AAX_Result GetSampleRate (float* outSampleRate) override;
    AAX_Result GetInputStemFormat (acfSInt32* outStemFormat) override;
    AAX_Result GetOutputStemFormat (acfSInt32* outStemFormat) override;
    AAX_Result Op7 (void*) override;
    AAX_Result Op8 (acfUInt32, void*) override;
    AAX_Result Op9 (void*) override;
    AAX_Result SetSignalLatency (acfSInt32 samples) override;
    AAX_Result Op11 (void*, void*, acfUInt32) override;
    AAX_Result PostPacket (AAX_CFieldIndex field, const void* data, acfUInt32 size) override;
    AAX_Result Op13 (acfUInt32, void*) override;
    AAX_Result Op14 (acfUInt32, void*) override;
    AAX_Result Op15 (acfUInt32) override;
    AAX_Result Op16 (acfUInt32, void*) override;
    AAX_Result Op17 (acfUInt32) override;
    AAX_Result Op18 (void*) override;
    AAX_Result Op19 (void*, void*) override;
    AAX_Result Op20 (acfUInt32, void*, acfUInt32) override;
    AAX_Result Op21 (void*) override;
    AAX_Result Op22 (acfSInt64* outValue) override;
    AAX_Result Op23 (void*) override;

    struct Packet
    {
        AAX_CFieldIndex field;
        std::vector<unsigned char> bytes;
    };

    float sampleRate = 48000.0f;
    acfSInt32 inputStemFormat = 0x00010002;
    acfSInt32 outputStemFormat = 0x00010002;
    acfSInt32 latency = 0;

    // The packets posted, in order; like the call log, at most packetLimit
    // of them: when it is reached the older half goes, counted in
    // packetsDropped (0 keeps everything).
    std::vector<Packet> packets;
    std::size_t packetLimit = 100000;
    std::size_t packetsDropped = 0;

    IACFUnknown* interfaceFor (const acfIID& interfaceID) override;
};

class FakeAutomation final : public FakeUnknownOf<AAX_IACFAutomationDelegate>
{
public:
    using FakeUnknownOf::FakeUnknownOf;

    AAX_Result RegisterParameter (AAX_CParamID parameter) override;
    AAX_Result UnregisterParameter (AAX_CParamID parameter) override;
    AAX_Result PostSetValueRequest (AAX_CParamID parameter, double normalized) override;
    AAX_Result PostCurrentValue (AAX_CParamID parameter, double normalized) override;
    AAX_Result PostTouchRequest (AAX_CParamID parameter) override;
    AAX_Result PostReleaseRequest (AAX_CParamID parameter) override;
    AAX_Result Op9 (AAX_CParamID, void*) override;

    std::set<std::string> registered;

    // Called with every set request, as a host answers it (by updating the effect).
    std::function<void (const std::string& parameter, double normalized)> onSetValueRequest;

    IACFUnknown* interfaceFor (const acfIID& interfaceID) override;
};

class FakeTransport final : public FakeUnknownOf<AAX_IACFTransport_V2>
{
public:
    using FakeUnknownOf::FakeUnknownOf;

    AAX_Result GetCurrentTempo (double* outBeatsPerMinute) override;
    AAX_Result GetCurrentMeter (acfSInt32* outNumerator, acfSInt32* outDenominator) override;
    AAX_Result IsTransportPlaying (AAX_CBoolean* outPlaying) override;
    AAX_Result GetCurrentTickPosition (acfSInt64* outTicks) override;
    AAX_Result GetCurrentLoopPosition (AAX_CBoolean* outLooping, acfSInt64* outStartTick,
                                       acfSInt64* outEndTick) override;
    AAX_Result GetCurrentSampleLocation (acfSInt64* outSamples) override;
    AAX_Result Op9 (void*, void*) override;
    AAX_Result Op10 (acfSInt64, acfSInt64, acfSInt64, acfSInt64) override;
    AAX_Result Op11 (void*) override;
    AAX_Result Op12 (void*) override;
    AAX_Result GetSelectionStartPosition (acfSInt64* outSamples) override;
    AAX_Result GetTimeCodeInfo (acfSInt32* outFrameRateCode, acfSInt32* outOffset) override;
    AAX_Result Op15 (void*, void*) override;
    AAX_Result Op16 (void*) override;

    double tempo = 120.0;
    acfSInt32 meterNumerator = 4;
    acfSInt32 meterDenominator = 4;
    bool playing = false;
    acfSInt64 tickPosition = 0;
    bool looping = false;
    acfSInt64 loopStartTick = 0;
    acfSInt64 loopEndTick = 0;
    acfSInt64 sampleLocation = 0;
    acfSInt64 selectionStart = 0;
    acfSInt32 frameRateCode = 0;
    acfSInt32 timeCodeOffset = 0;

    IACFUnknown* interfaceFor (const acfIID& interfaceID) override;
};

class FakeViewContainer final : public FakeUnknownOf<AAX_IACFViewContainer>
{
public:
    using FakeUnknownOf::FakeUnknownOf;

    acfSInt32 GetType() override;
    void* GetPtr() override;
    AAX_Result GetModifiers (acfUInt32* outModifiers) override;
    AAX_Result SetViewSize (AAX_Point& size) override;
    AAX_Result HandleParameterMouseDown (AAX_CParamID parameter, acfUInt32 modifiers) override;
    AAX_Result HandleParameterMouseDrag (AAX_CParamID parameter, acfUInt32 modifiers) override;
    AAX_Result HandleParameterMouseUp (AAX_CParamID parameter, acfUInt32 modifiers) override;

    acfSInt32 type = 1;
    void* nativeView = nullptr;
    acfUInt32 modifiers = 0;
    AAX_Point viewSize {};

    IACFUnknown* interfaceFor (const acfIID& interfaceID) override;
};

//==============================================================================
class FakeAaxHost
{
public:
    // What the host offers; change before the library asks.
    struct Offers
    {
        bool componentFactory = true;
        bool collection = true;           // the factory makes each class only when offered
        bool effectDescriptor = true;
        bool componentDescriptor = true;
        bool propertyMap = true;
        bool hostServices = true;
        bool secondVersions = true;       // created and instance objects answer their second version
        bool pluginDefinition = true;     // the collection hands out the plug-in definition
        bool controller = true;
        bool automation = true;
        bool transport = true;
        bool viewContainer = true;
    };

    FakeAaxHost();
    FakeAaxHost (const FakeAaxHost&) = delete;
    FakeAaxHost& operator= (const FakeAaxHost&) = delete;
    ~FakeAaxHost();

    // The unknown the host hands to the library's exports and objects.
    IACFUnknown* unknown();

    Offers offers;
    AaxCallLog log;

    // The instance's effect-parameters object, which the host hands to an
    // editor object that asks its unknown for it; null answers nothing.
    IACFUnknown* instanceEffect = nullptr;

    // References the library holds on any of the host's objects, over all of them.
    int outstandingReferences() const;

    FakeHostObject& hostUnknownObject();
    FakeComponentFactory& factory()           { return *factoryObject; }
    FakePluginDefinition& pluginDefinition()  { return *definitionObject; }
    FakeController& controller()              { return *controllerObject; }
    FakeAutomation& automation()              { return *automationObject; }
    FakeTransport& transport()                { return *transportObject; }
    FakeViewContainer& viewContainer()        { return *viewContainerObject; }

    // The description objects the factory made, in order.
    std::vector<FakeCollection*> collections;
    std::vector<FakeEffectDescriptor*> effectDescriptors;
    std::vector<FakeComponentDescriptor*> componentDescriptors;
    std::vector<FakePropertyMap*> propertyMaps;
    std::vector<FakeHostServices*> hostServices;

    // The host's object behind a pointer the library passed back, or null.
    template <typename Fake, typename Interface>
    Fake* find (Interface* pointer) const
    {
        for (const auto& object : objects)
        {
            if (auto* fake = dynamic_cast<Fake*> (object.get()); fake != nullptr && static_cast<Interface*> (fake) == pointer)
                return fake;
        }

        return nullptr;
    }

private:
    friend class FakeComponentFactory;

    template <typename Fake>
    Fake* make (const std::string& name);

    // Made by the factory: counted once for the caller.
    IACFUnknown* create (const acfCLSID& classID, const acfIID& interfaceID);

    class HostUnknown;

    std::vector<std::unique_ptr<FakeHostObject>> objects;
    HostUnknown* unknownObject = nullptr;
    FakeComponentFactory* factoryObject = nullptr;
    FakePluginDefinition* definitionObject = nullptr;
    FakeController* controllerObject = nullptr;
    FakeAutomation* automationObject = nullptr;
    FakeTransport* transportObject = nullptr;
    FakeViewContainer* viewContainerObject = nullptr;
};

//==============================================================================
template <typename Interface>
AAX_Result FakeUnknownOf<Interface>::QueryInterface (const acfIID& interfaceID, void** outInterface)
{
    host.log.add (name, 0, interfaceID);

    if (outInterface == nullptr)
        return AAXResult::noInterface;

    auto* found = interfaceFor (interfaceID);
    *outInterface = found;

    if (found == nullptr)
        return AAXResult::noInterface;

    found->AddRef();
    return AAXResult::success;
}

template <typename Interface>
IACFUnknown* FakeUnknownOf<Interface>::interfaceFor (const acfIID& interfaceID)
{
    return interfaceID == ACFIdentifiers::unknown ? this : nullptr;
}
