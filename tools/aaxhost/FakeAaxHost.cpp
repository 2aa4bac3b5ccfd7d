/*
 * Implements the recording host that a plug-in library registers against and is run on. Every
 * object the library can call logs each call under its own name, with a number and the arguments,
 * then returns the object's `answer`; the calls that carry a description (fields, procedures,
 * names, properties, packets, parameter registrations, traces) are also kept in the object for
 * later reading. FakeAaxHost owns every object through make. The fixed objects are made once in
 * the constructor, while collections, descriptors, property maps and host services are made on
 * demand when the library asks the component factory. The `offers` flags decide which classes and
 * interfaces are handed out, including whether second versions are answered. The host unknown is
 * the library's way in: it hands out the factory and the instance services, and passes
 * effect-parameter queries on to the instance's effect object when one is set.
 */
#include "FakeAaxHost.h"

#include "formats/aax/platform/AAX_ResultCodes.h"
#include "formats/aax/platform/ACFIdentifiers.h"

namespace
{
// Turns a null text pointer from the library into an empty string, so the recorded names, messages
// and parameter IDs never hold a null.
std::string textOf (const char* text)
{
    return text != nullptr ? text : "";
}

// The object answers its first version always and its second when the host offers second versions.
IACFUnknown* versioned (IACFUnknown* object, bool secondVersions, const acfIID& asked, const acfIID& first,
                        const acfIID& second)
{
    // For example, with `secondVersions` false a query for the second IID answers null, while a
    // query for the first IID answers the object whatever the flag.
    if (asked == first || (asked == second && secondVersions))
        return object;

    return nullptr;
}
} // namespace

//==============================================================================
// The unknown handed to the library: the factory and the instance services.
class FakeAaxHost::HostUnknown final : public FakeUnknownOf<IACFUnknown>
{
public:
    using FakeUnknownOf::FakeUnknownOf;

    // Tried in a fixed order, so an IID that several objects could answer goes to the first one
    // offered: factory, controller, automation, transport, view container, then the instance's
    // effect, then the base class.
    IACFUnknown* interfaceFor (const acfIID& interfaceID) override
    {
        const auto& offered = host.offers;

        // The factory is answered only when offered; a null here stops the search instead of
        // falling through to the other objects.
        if (interfaceID == ACFIdentifiers::componentFactory)
            return offered.componentFactory ? &host.factory() : nullptr;

        // Each service object would also answer the base unknown IID, so that answer is skipped;
        // the unknown IID falls through to the base class and is answered for the host unknown
        // itself, not for a service object.
        if (offered.controller)
            if (auto* found = host.controller().interfaceFor (interfaceID); found != nullptr && interfaceID != ACFIdentifiers::unknown)
                return found;

        if (offered.automation)
            if (auto* found = host.automation().interfaceFor (interfaceID); found != nullptr && interfaceID != ACFIdentifiers::unknown)
                return found;

        if (offered.transport)
            if (auto* found = host.transport().interfaceFor (interfaceID); found != nullptr && interfaceID != ACFIdentifiers::unknown)
                return found;

        if (offered.viewContainer)
            if (auto* found = host.viewContainer().interfaceFor (interfaceID); found != nullptr && interfaceID != ACFIdentifiers::unknown)
                return found;

        // Effect-parameter interfaces can be asked of the host only while `instanceEffect` is set;
        // before that, or once it is cleared, the query goes to the base class.
        if (host.instanceEffect != nullptr
            && (interfaceID == ACFIdentifiers::effectParameters || interfaceID == ACFIdentifiers::effectParametersV2))
            return effectInterface (interfaceID);

        // Anything no offered object answered is left to the shared base behaviour.
        return FakeUnknownOf::interfaceFor (interfaceID);
    }

private:
    // The library object's own answer, uncounted again: the caller counts it once.
    IACFUnknown* effectInterface (const acfIID& interfaceID)
    {
        void* found = nullptr;

        // A failed query, or a success that leaves the pointer null, both come back as null, so
        // the caller sees the same result as for an interface no object answers.
        if (host.instanceEffect->QueryInterface (interfaceID, &found) != AAXResult::success || found == nullptr)
            return nullptr;

        auto* answered = static_cast<IACFUnknown*> (found);
        answered->Release();
        return answered;
    }
};

//==============================================================================
FakeAaxHost::FakeAaxHost()
{
    // The seven fixed objects, each made once, logged under its name and owned by `objects` for
    // the host's whole life, so the pointers kept here never dangle while the host exists.
    unknownObject = make<HostUnknown> ("host");
    factoryObject = make<FakeComponentFactory> ("factory");
    definitionObject = make<FakePluginDefinition> ("definition");
    controllerObject = make<FakeController> ("controller");
    automationObject = make<FakeAutomation> ("automation");
    transportObject = make<FakeTransport> ("transport");
    viewContainerObject = make<FakeViewContainer> ("viewContainer");
}

FakeAaxHost::~FakeAaxHost() = default;

IACFUnknown* FakeAaxHost::unknown()
{
    return unknownObject;
}

FakeHostObject& FakeAaxHost::hostUnknownObject()
{
    return *unknownObject;
}

int FakeAaxHost::outstandingReferences() const
{
    // Sums the counts of every object made through make, both the fixed ones and those made on
    // demand for the library.
    int total = 0;

    for (const auto& object : objects)
        total += object->references();

    return total;
}

template <typename Fake>
Fake* FakeAaxHost::make (const std::string& name)
{
    // Each fake is built with a reference to this host, which it uses for the log, the offers and
    // the lookups of other fakes.
    auto object = std::make_unique<Fake> (*this, name);
    auto* made = object.get();
    // Naming the pointer lets the log show this name wherever the object's address appears among a
    // call's arguments.
    log.namePointer (static_cast<IACFUnknown*> (made), name);
    // Held by unique_ptr, so the object does not move when the vector grows, and the raw pointer
    // returned stays valid until the host is destroyed.
    objects.push_back (std::move (object));
    return made;
}

IACFUnknown* FakeAaxHost::create (const acfCLSID& classID, const acfIID& interfaceID)
{
    FakeHostObject* made = nullptr;

    // Names count from one per class: the first collection is "collection1", the second
    // "collection2". A class that is not offered, or an unknown class ID, leaves `made` null.
    if (classID == ACFIdentifiers::collectionClass && offers.collection)
        made = collections.emplace_back (make<FakeCollection> ("collection" + std::to_string (collections.size() + 1)));
    else if (classID == ACFIdentifiers::effectDescriptorClass && offers.effectDescriptor)
        made = effectDescriptors.emplace_back (make<FakeEffectDescriptor> ("effect" + std::to_string (effectDescriptors.size() + 1)));
    else if (classID == ACFIdentifiers::componentDescriptorClass && offers.componentDescriptor)
        made = componentDescriptors.emplace_back (make<FakeComponentDescriptor> ("component" + std::to_string (componentDescriptors.size() + 1)));
    else if (classID == ACFIdentifiers::propertyMapClass && offers.propertyMap)
        made = propertyMaps.emplace_back (make<FakePropertyMap> ("map" + std::to_string (propertyMaps.size() + 1)));
    else if (classID == ACFIdentifiers::hostServicesClass && offers.hostServices)
        made = hostServices.emplace_back (make<FakeHostServices> ("services" + std::to_string (hostServices.size() + 1)));

    // An object is made even when it then answers no interface for the IID asked; it stays owned
    // and listed by the host, but the caller gets null.
    auto* answered = made != nullptr ? made->interfaceFor (interfaceID) : nullptr;

    // Only an answered pointer gains a reference, the one the caller receives.
    if (answered != nullptr)
        answered->AddRef();

    return answered;
}

AAX_Result FakeComponentFactory::CreateInstance (const acfCLSID& classID, IACFUnknown* outer, const acfIID& interfaceID,
                                                 void** outObject)
{
    // The call is logged before the output pointer is checked, so a call with no output still
    // appears in the log.
    host.log.add (name, 3, classID, outer, interfaceID);

    // Without a place to write the object, nothing is made.
    if (outObject == nullptr)
        return AAXResult::hostObjectMissing;

    *outObject = host.create (classID, interfaceID);
    // A class the host does not offer, or an interface its object does not answer, returns
    // noInterface instead of the configured `answer`.
    return *outObject != nullptr ? answer : AAXResult::noInterface;
}

//==============================================================================
AAX_CBoolean FakePropertyMap::GetProperty (AAX_CPropertyID property, AAX_CPropertyValue* outValue)
{
    // The lookup happens even when `outValue` is null, so the call still reports whether the
    // property exists.
    host.log.add (name, 3, property, outValue);
    const auto found = properties.find (property);

    // On a missing property `outValue` is left as it was, and 0 is returned.
    if (found == properties.end())
        return 0;

    if (outValue != nullptr)
        *outValue = found->second;

    return 1;
}

AAX_Result FakePropertyMap::AddProperty (AAX_CPropertyID property, AAX_CPropertyValue value)
{
    host.log.add (name, 4, property, value);
    // Adding an existing property replaces its value; the map holds one value per property ID.
    properties[property] = value;
    return answer;
}

AAX_Result FakePropertyMap::RemoveProperty (AAX_CPropertyID property)
{
    host.log.add (name, 5, property);
    // Removing a property that was never added does nothing and still returns `answer`.
    properties.erase (property);
    return answer;
}

AAX_Result FakePropertyMap::Op6 (AAX_CPropertyID property, const void* values, acfUInt32 count)
{
    host.log.add (name, 6, property, values, count);
    return answer;
}

AAX_CBoolean FakePropertyMap::Op7 (AAX_CPropertyID property, const void** outValues, acfUInt32* outCount)
{
    // Always reports the property missing and writes nothing to either output.
    host.log.add (name, 7, property, outValues, outCount);
    return 0;
}

IACFUnknown* FakePropertyMap::interfaceFor (const acfIID& interfaceID)
{
    if (auto* found = versioned (this, host.offers.secondVersions, interfaceID, ACFIdentifiers::propertyMap,
                                 ACFIdentifiers::propertyMapV2))
        return found;

    return FakeUnknownOf::interfaceFor (interfaceID);
}

//==============================================================================
AAX_Result FakeComponentDescriptor::Op3()
{
    host.log.add (name, 3);
    return answer;
}

AAX_Result FakeComponentDescriptor::Op4 (acfUInt32 first, acfUInt32 second)
{
    host.log.add (name, 4, first, second);
    return answer;
}

AAX_Result FakeComponentDescriptor::AddAudioIn (AAX_CFieldIndex field)
{
    host.log.add (name, 5, field);
    // Fields are kept in call order, with unused size, option and name slots zeroed or empty, so a
    // reader can tell each kind from its tag alone.
    fields.push_back ({ Field::audioIn, field, 0, 0, {} });
    return answer;
}

AAX_Result FakeComponentDescriptor::AddAudioOut (AAX_CFieldIndex field)
{
    host.log.add (name, 6, field);
    fields.push_back ({ Field::audioOut, field, 0, 0, {} });
    return answer;
}

AAX_Result FakeComponentDescriptor::AddAudioBufferLength (AAX_CFieldIndex field)
{
    host.log.add (name, 7, field);
    fields.push_back ({ Field::bufferLength, field, 0, 0, {} });
    return answer;
}

AAX_Result FakeComponentDescriptor::Op8 (AAX_CFieldIndex field)
{
    host.log.add (name, 8, field);
    return answer;
}

AAX_Result FakeComponentDescriptor::Op9 (AAX_CFieldIndex field)
{
    host.log.add (name, 9, field);
    return answer;
}

AAX_Result FakeComponentDescriptor::AddSideChainIn (AAX_CFieldIndex field)
{
    host.log.add (name, 10, field);
    fields.push_back ({ Field::sideChainIn, field, 0, 0, {} });
    return answer;
}

AAX_Result FakeComponentDescriptor::AddDataInPort (AAX_CFieldIndex field, acfUInt32 packetSize, acfUInt32 mode)
{
    host.log.add (name, 11, field, packetSize, mode);
    fields.push_back ({ Field::dataInPort, field, packetSize, mode, {} });
    return answer;
}

AAX_Result FakeComponentDescriptor::AddAuxOutputStem (AAX_CFieldIndex field, acfSInt32 stemFormat, const char* stemName)
{
    host.log.add (name, 12, field, stemFormat, stemName);
    // The stem format goes in the slot that data ports use for their mode, and the stem name in
    // the text slot.
    fields.push_back ({ Field::auxOutputStem, field, 0, stemFormat, textOf (stemName) });
    return answer;
}

AAX_Result FakeComponentDescriptor::AddPrivateData (AAX_CFieldIndex field, acfSInt32 size, acfUInt32 options)
{
    host.log.add (name, 13, field, size, options);
    // The requested byte size and options are kept for the instance, which uses them when it sets
    // up the private data it has the effect fill.
    fields.push_back ({ Field::privateData, field, size, options, {} });
    return answer;
}

AAX_Result FakeComponentDescriptor::Op14 (acfUInt32 first, acfUInt32 second)
{
    host.log.add (name, 14, first, second);
    return answer;
}

AAX_Result FakeComponentDescriptor::Op15 (acfUInt32 first, acfUInt32 second, void* data, acfUInt32 size)
{
    host.log.add (name, 15, first, second, data, size);
    return answer;
}

AAX_Result FakeComponentDescriptor::AddProcessProc (AAX_CProcessProc process, AAX_IACFPropertyMap* properties,
                                                    void* first, void* second, void* third)
{
    host.log.add (name, 16, process, properties, first, second, third);
    // The procedure is recorded even when the property map pointer is not one the host can find;
    // its map entry then holds whatever find gives back for it.
    processProcs.push_back ({ process, host.find<FakePropertyMap> (properties) });
    return answer;
}

AAX_Result FakeComponentDescriptor::Op17 (void* first, void* second, AAX_IACFPropertyMap* properties,
                                          acfUInt32 third, acfUInt32 fourth)
{
    host.log.add (name, 17, first, second, properties, third, fourth);
    return answer;
}

AAX_Result FakeComponentDescriptor::Op18 (acfUInt32 first, void* data, acfUInt32 size)
{
    host.log.add (name, 18, first, data, size);
    return answer;
}

AAX_Result FakeComponentDescriptor::Op19 (acfUInt32 first, acfUInt32 second)
{
    host.log.add (name, 19, first, second);
    return answer;
}

IACFUnknown* FakeComponentDescriptor::interfaceFor (const acfIID& interfaceID)
{
    if (auto* found = versioned (this, host.offers.secondVersions, interfaceID, ACFIdentifiers::componentDescriptor,
                                 ACFIdentifiers::componentDescriptorV2))
        return found;

    return FakeUnknownOf::interfaceFor (interfaceID);
}

//==============================================================================
AAX_Result FakeEffectDescriptor::AddComponent (AAX_IACFComponentDescriptor* component)
{
    host.log.add (name, 3, component);

    // A component pointer the host cannot match to one of its own descriptors is logged but not
    // added to `components`.
    if (auto* found = host.find<FakeComponentDescriptor> (component))
        components.push_back (found);

    return answer;
}

AAX_Result FakeEffectDescriptor::AddName (const char* newName)
{
    host.log.add (name, 4, newName);
    names.push_back (textOf (newName));
    return answer;
}

AAX_Result FakeEffectDescriptor::AddCategory (acfUInt32 category)
{
    host.log.add (name, 5, category);
    // Categories build up bit by bit: adding 0x1 and then 0x4 leaves 0x5, and adding the same
    // category twice changes nothing.
    categories |= category;
    return answer;
}

AAX_Result FakeEffectDescriptor::Op6 (acfUInt32 value, void* data)
{
    host.log.add (name, 6, value, data);
    return answer;
}

AAX_Result FakeEffectDescriptor::AddProcPtr (AAX_CreateObjectProc proc, AAX_CProcPtrID kind)
{
    host.log.add (name, 7, proc, kind);
    // One procedure per kind; registering the same kind again replaces the earlier procedure.
    procs[kind] = proc;
    return answer;
}

AAX_Result FakeEffectDescriptor::SetProperties (AAX_IACFPropertyMap* newProperties)
{
    host.log.add (name, 8, newProperties);
    // A later call replaces the earlier map, which is looked up the same way as in the other
    // SetProperties calls.
    properties = host.find<FakePropertyMap> (newProperties);
    return answer;
}

AAX_Result FakeEffectDescriptor::Op9 (acfUInt32 value, void* data)
{
    host.log.add (name, 9, value, data);
    return answer;
}

AAX_Result FakeEffectDescriptor::Op10 (acfUInt32 value, void* data, AAX_IACFPropertyMap* map)
{
    host.log.add (name, 10, value, data, map);
    return answer;
}

AAX_Result FakeEffectDescriptor::Op11 (acfUInt32 first, acfUInt32 second, void* data, acfUInt32 size)
{
    host.log.add (name, 11, first, second, data, size);
    return answer;
}

IACFUnknown* FakeEffectDescriptor::interfaceFor (const acfIID& interfaceID)
{
    if (auto* found = versioned (this, host.offers.secondVersions, interfaceID, ACFIdentifiers::effectDescriptor,
                                 ACFIdentifiers::effectDescriptorV2))
        return found;

    return FakeUnknownOf::interfaceFor (interfaceID);
}

//==============================================================================
AAX_Result FakeCollection::Op3 (void* data)
{
    host.log.add (name, 3, data);
    return answer;
}

AAX_Result FakeCollection::Op4 (void* data)
{
    host.log.add (name, 4, data);
    return answer;
}

AAX_Result FakeCollection::Op5 (void* data)
{
    host.log.add (name, 5, data);
    return answer;
}

AAX_Result FakeCollection::Op6 (void* data)
{
    host.log.add (name, 6, data);
    return answer;
}

AAX_Result FakeCollection::AddEffect (const char* effectID, AAX_IACFEffectDescriptor* effect)
{
    host.log.add (name, 7, effectID, effect);
    effects.push_back ({ textOf (effectID), host.find<FakeEffectDescriptor> (effect) });
    return answer;
}

AAX_Result FakeCollection::SetManufacturerName (const char* newName)
{
    host.log.add (name, 8, newName);
    manufacturerName = textOf (newName);
    return answer;
}

AAX_Result FakeCollection::AddPackageName (const char* packageName)
{
    host.log.add (name, 9, packageName);
    packageNames.push_back (textOf (packageName));
    return answer;
}

AAX_Result FakeCollection::SetPackageVersion (acfUInt32 version)
{
    host.log.add (name, 10, version);
    packageVersion = version;
    return answer;
}

AAX_Result FakeCollection::SetProperties (AAX_IACFPropertyMap* newProperties)
{
    host.log.add (name, 11, newProperties);
    properties = host.find<FakePropertyMap> (newProperties);
    return answer;
}

IACFUnknown* FakeCollection::interfaceFor (const acfIID& interfaceID)
{
    // Unlike the other descriptors the collection has no second version; only the one IID answers
    // this object.
    if (interfaceID == ACFIdentifiers::collection)
        return this;

    // Querying the collection is how the library reaches the host's plug-in definition object, and
    // it gets null when that object is not offered.
    if (interfaceID == ACFIdentifiers::pluginDefinition)
        return host.offers.pluginDefinition ? &host.pluginDefinition() : nullptr;

    return FakeUnknownOf::interfaceFor (interfaceID);
}

//==============================================================================
AAX_Result FakeHostServices::Op3 (const char* first, acfSInt32 value, const char* second)
{
    host.log.add (name, 3, first, value, second);
    return answer;
}

AAX_Result FakeHostServices::Trace (acfUInt32 priority, const char* message)
{
    host.log.add (name, 4, priority, message);
    // Each message is kept with its priority in arrival order; a null message is kept as an empty
    // string.
    traces.push_back ({ priority, textOf (message) });
    return answer;
}

IACFUnknown* FakeHostServices::interfaceFor (const acfIID& interfaceID)
{
    return interfaceID == ACFIdentifiers::hostServices ? this : FakeUnknownOf::interfaceFor (interfaceID);
}

//==============================================================================
AAX_Result FakeController::Op3 (void* data)
{
    host.log.add (name, 3, data);
    return answer;
}

AAX_Result FakeController::GetSampleRate (float* outSampleRate)
{
    host.log.add (name, 4, outSampleRate);

    // Each getter writes its stored value only through a non-null pointer, but returns `answer`
    // either way.
    if (outSampleRate != nullptr)
        *outSampleRate = sampleRate;

    return answer;
}

AAX_Result FakeController::GetInputStemFormat (acfSInt32* outStemFormat)
{
    host.log.add (name, 5, outStemFormat);

    if (outStemFormat != nullptr)
        *outStemFormat = inputStemFormat;

    return answer;
}

AAX_Result FakeController::GetOutputStemFormat (acfSInt32* outStemFormat)
{
    host.log.add (name, 6, outStemFormat);

    if (outStemFormat != nullptr)
        *outStemFormat = outputStemFormat;

    return answer;
}

AAX_Result FakeController::Op7 (void* data)
{
    host.log.add (name, 7, data);
    return answer;
}

AAX_Result FakeController::Op8 (acfUInt32 value, void* data)
{
    host.log.add (name, 8, value, data);
    return answer;
}

AAX_Result FakeController::Op9 (void* data)
{
    host.log.add (name, 9, data);
    return answer;
}

AAX_Result FakeController::SetSignalLatency (acfSInt32 samples)
{
    host.log.add (name, 10, samples);
    // The latency is kept as given, negative or zero included, and the latest call wins.
    latency = samples;
    return answer;
}

AAX_Result FakeController::Op11 (void* first, void* second, acfUInt32 value)
{
    host.log.add (name, 11, first, second, value);
    return answer;
}

AAX_Result FakeController::PostPacket (AAX_CFieldIndex field, const void* data, acfUInt32 size)
{
    host.log.add (name, 12, field, data, size);

    // When the packet store is full it is cut back to half the limit before the new packet is
    // added. For example, with a limit of 8 and 8 packets stored, `older` is 8 - 4 = 4, the four
    // oldest are erased, and the store holds 5 packets after the push.
    if (packetLimit > 0 && packets.size() >= packetLimit)
    {
        // With a limit of 1, half the limit is 0, so every stored packet is dropped before the new
        // one goes in.
        const auto older = packets.size() - packetLimit / 2;
        packets.erase (packets.begin(), packets.begin() + (std::ptrdiff_t) older);
        // Every packet erased this way is counted, so the total posted is the packets stored plus
        // `packetsDropped`.
        packetsDropped += older;
    }

    // The bytes are copied, so the packet stays readable after the library reuses or frees its
    // buffer; a null pointer is stored as an empty packet whatever its size.
    const auto* bytes = static_cast<const unsigned char*> (data);
    packets.push_back ({ field, bytes != nullptr ? std::vector<unsigned char> (bytes, bytes + size)
                                                 : std::vector<unsigned char>() });
    return answer;
}

AAX_Result FakeController::Op13 (acfUInt32 value, void* data)
{
    host.log.add (name, 13, value, data);
    return answer;
}

AAX_Result FakeController::Op14 (acfUInt32 value, void* data)
{
    host.log.add (name, 14, value, data);
    return answer;
}

AAX_Result FakeController::Op15 (acfUInt32 value)
{
    host.log.add (name, 15, value);
    return answer;
}

AAX_Result FakeController::Op16 (acfUInt32 value, void* data)
{
    host.log.add (name, 16, value, data);
    return answer;
}

AAX_Result FakeController::Op17 (acfUInt32 value)
{
    host.log.add (name, 17, value);
    return answer;
}

AAX_Result FakeController::Op18 (void* data)
{
    host.log.add (name, 18, data);
    return answer;
}

AAX_Result FakeController::Op19 (void* first, void* second)
{
    host.log.add (name, 19, first, second);
    return answer;
}

AAX_Result FakeController::Op20 (acfUInt32 value, void* data, acfUInt32 size)
{
    host.log.add (name, 20, value, data, size);
    return answer;
}

AAX_Result FakeController::Op21 (void* data)
{
    host.log.add (name, 21, data);
    return answer;
}

AAX_Result FakeController::Op22 (acfSInt64* outValue)
{
    // Nothing is written to `outValue`; the caller keeps whatever it held.
    host.log.add (name, 22, outValue);
    return answer;
}

AAX_Result FakeController::Op23 (void* data)
{
    host.log.add (name, 23, data);
    return answer;
}

IACFUnknown* FakeController::interfaceFor (const acfIID& interfaceID)
{
    if (auto* found = versioned (this, host.offers.secondVersions, interfaceID, ACFIdentifiers::controller,
                                 ACFIdentifiers::controllerV2))
        return found;

    return FakeUnknownOf::interfaceFor (interfaceID);
}

//==============================================================================
AAX_Result FakeAutomation::RegisterParameter (AAX_CParamID parameter)
{
    host.log.add (name, 3, parameter);
    // The registered IDs form a set, so registering an ID twice keeps one entry, and one
    // unregister removes it.
    registered.insert (textOf (parameter));
    return answer;
}

AAX_Result FakeAutomation::UnregisterParameter (AAX_CParamID parameter)
{
    host.log.add (name, 4, parameter);
    // Unregistering an ID that was never registered leaves the set unchanged.
    registered.erase (textOf (parameter));
    return answer;
}

AAX_Result FakeAutomation::PostSetValueRequest (AAX_CParamID parameter, double normalized)
{
    host.log.add (name, 5, parameter, normalized);

    // Without a handler the request is only logged. With one, the handler runs before this
    // returns, so the answer to a set request comes within the plug-in's own call.
    if (onSetValueRequest)
        onSetValueRequest (textOf (parameter), normalized);

    return answer;
}

AAX_Result FakeAutomation::PostCurrentValue (AAX_CParamID parameter, double normalized)
{
    host.log.add (name, 6, parameter, normalized);
    return answer;
}

AAX_Result FakeAutomation::PostTouchRequest (AAX_CParamID parameter)
{
    host.log.add (name, 7, parameter);
    return answer;
}

AAX_Result FakeAutomation::PostReleaseRequest (AAX_CParamID parameter)
{
    host.log.add (name, 8, parameter);
    return answer;
}

AAX_Result FakeAutomation::Op9 (AAX_CParamID parameter, void* data)
{
    host.log.add (name, 9, parameter, data);
    return answer;
}

IACFUnknown* FakeAutomation::interfaceFor (const acfIID& interfaceID)
{
    return interfaceID == ACFIdentifiers::automationDelegate ? this : FakeUnknownOf::interfaceFor (interfaceID);
}

//==============================================================================
AAX_Result FakeTransport::GetCurrentTempo (double* outBeatsPerMinute)
{
    host.log.add (name, 3, outBeatsPerMinute);

    if (outBeatsPerMinute != nullptr)
        *outBeatsPerMinute = tempo;

    return answer;
}

AAX_Result FakeTransport::GetCurrentMeter (acfSInt32* outNumerator, acfSInt32* outDenominator)
{
    host.log.add (name, 4, outNumerator, outDenominator);

    // The meter is written only when both outputs are given; with either one null, neither is
    // touched.
    if (outNumerator != nullptr && outDenominator != nullptr)
    {
        *outNumerator = meterNumerator;
        *outDenominator = meterDenominator;
    }

    return answer;
}

AAX_Result FakeTransport::IsTransportPlaying (AAX_CBoolean* outPlaying)
{
    host.log.add (name, 5, outPlaying);

    if (outPlaying != nullptr)
        *outPlaying = playing ? 1 : 0;

    return answer;
}

AAX_Result FakeTransport::GetCurrentTickPosition (acfSInt64* outTicks)
{
    host.log.add (name, 6, outTicks);

    if (outTicks != nullptr)
        *outTicks = tickPosition;

    return answer;
}

AAX_Result FakeTransport::GetCurrentLoopPosition (AAX_CBoolean* outLooping, acfSInt64* outStartTick,
                                                  acfSInt64* outEndTick)
{
    host.log.add (name, 7, outLooping, outStartTick, outEndTick);

    // All three loop outputs must be given; otherwise none is written.
    if (outLooping != nullptr && outStartTick != nullptr && outEndTick != nullptr)
    {
        *outLooping = looping ? 1 : 0;
        *outStartTick = loopStartTick;
        *outEndTick = loopEndTick;
    }

    return answer;
}

AAX_Result FakeTransport::GetCurrentSampleLocation (acfSInt64* outSamples)
{
    host.log.add (name, 8, outSamples);

    if (outSamples != nullptr)
        *outSamples = sampleLocation;

    return answer;
}

AAX_Result FakeTransport::Op9 (void* first, void* second)
{
    host.log.add (name, 9, first, second);
    return answer;
}

AAX_Result FakeTransport::Op10 (acfSInt64 first, acfSInt64 second, acfSInt64 third, acfSInt64 fourth)
{
    host.log.add (name, 10, first, second, third, fourth);
    return answer;
}

AAX_Result FakeTransport::Op11 (void* data)
{
    host.log.add (name, 11, data);
    return answer;
}

AAX_Result FakeTransport::Op12 (void* data)
{
    host.log.add (name, 12, data);
    return answer;
}

AAX_Result FakeTransport::GetSelectionStartPosition (acfSInt64* outSamples)
{
    host.log.add (name, 13, outSamples);

    if (outSamples != nullptr)
        *outSamples = selectionStart;

    return answer;
}

AAX_Result FakeTransport::GetTimeCodeInfo (acfSInt32* outFrameRateCode, acfSInt32* outOffset)
{
    host.log.add (name, 14, outFrameRateCode, outOffset);

    // Like the meter, the time code is written as a pair or not at all.
    if (outFrameRateCode != nullptr && outOffset != nullptr)
    {
        *outFrameRateCode = frameRateCode;
        *outOffset = timeCodeOffset;
    }

    return answer;
}

AAX_Result FakeTransport::Op15 (void* first, void* second)
{
    host.log.add (name, 15, first, second);
    return answer;
}

AAX_Result FakeTransport::Op16 (void* data)
{
    host.log.add (name, 16, data);
    return answer;
}

IACFUnknown* FakeTransport::interfaceFor (const acfIID& interfaceID)
{
    if (auto* found = versioned (this, host.offers.secondVersions, interfaceID, ACFIdentifiers::transport,
                                 ACFIdentifiers::transportV2))
        return found;

    return FakeUnknownOf::interfaceFor (interfaceID);
}

//==============================================================================
acfSInt32 FakeViewContainer::GetType()
{
    host.log.add (name, 3);
    return type;
}

void* FakeViewContainer::GetPtr()
{
    host.log.add (name, 4);
    return nativeView;
}

AAX_Result FakeViewContainer::GetModifiers (acfUInt32* outModifiers)
{
    host.log.add (name, 5, outModifiers);

    // The modifiers are only reported: no call here changes them.
    if (outModifiers != nullptr)
        *outModifiers = modifiers;

    return answer;
}

AAX_Result FakeViewContainer::SetViewSize (AAX_Point& size)
{
    host.log.add (name, 6, size);
    // The size is stored as the plug-in asked, with no check, and returned as the same `answer`.
    viewSize = size;
    return answer;
}

AAX_Result FakeViewContainer::HandleParameterMouseDown (AAX_CParamID parameter, acfUInt32 keys)
{
    host.log.add (name, 7, parameter, keys);
    return answer;
}

AAX_Result FakeViewContainer::HandleParameterMouseDrag (AAX_CParamID parameter, acfUInt32 keys)
{
    host.log.add (name, 8, parameter, keys);
    return answer;
}

AAX_Result FakeViewContainer::HandleParameterMouseUp (AAX_CParamID parameter, acfUInt32 keys)
{
    host.log.add (name, 9, parameter, keys);
    return answer;
}

IACFUnknown* FakeViewContainer::interfaceFor (const acfIID& interfaceID)
{
    return interfaceID == ACFIdentifiers::viewContainer ? this : FakeUnknownOf::interfaceFor (interfaceID);
}
