/*
 * Loads an AAX plug-in library, reads the one effect it describes and runs instances of it against
 * fake host objects. AaxLibrary::open resolves the ACF exports; AaxPlugin::registerWith starts the
 * library and takes the collection and effect its FakeAaxHost recorded; AaxInstance::create picks
 * the component matching the stems, makes and initializes the effect-parameters object and fills
 * its private data. process hands that component's procedure a render context that setSlot,
 * setUpCall and generateCoefficients fill. A plug-in keeps a reference to its library and an
 * instance to its plug-in, so each must outlive what is made from it.
 */
#include "AaxHost.h"

#include "HostString.h"

#include "FourCharCodeText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <type_traits>

namespace
{
// Ticks a quarter note spans on the transport; advanceTransport converts samples into these.
constexpr double ticksPerQuarterNote = 960000.0;

std::string hex (std::int64_t value, int digits)
{
    char text[24];
    // The value is cut to 32 bits and padded to at least digits hex digits: hex(5, 2) gives
    // "0x05", hex(-1, 8) gives "0xffffffff".
    std::snprintf (text, sizeof (text), "0x%0*llx", digits, (unsigned long long) (std::uint32_t) value);
    return text;
}

const char* fieldKindName (FakeComponentDescriptor::Field::Kind kind)
{
    switch (kind)
    {
        case FakeComponentDescriptor::Field::audioIn:       return "audio in";
        case FakeComponentDescriptor::Field::audioOut:      return "audio out";
        case FakeComponentDescriptor::Field::bufferLength:  return "buffer length";
        case FakeComponentDescriptor::Field::sideChainIn:   return "side-chain in";
        case FakeComponentDescriptor::Field::dataInPort:    return "data port";
        case FakeComponentDescriptor::Field::privateData:   return "private data";
        case FakeComponentDescriptor::Field::auxOutputStem: return "aux output";
    }

    return "field";
}

// The counted interface the library object answers, or null.
template <typename Interface>
Interface* queryInterface (IACFUnknown* object, const acfIID& id)
{
    void* found = nullptr;

    // A null object and any answer other than success both give null; otherwise the found pointer
    // is taken as the asked-for interface.
    if (object == nullptr || object->QueryInterface (id, &found) != AAXResult::success)
        return nullptr;

    return static_cast<Interface*> (found);
}
} // namespace

//==============================================================================
AaxLibrary::AaxLibrary (void* handleToUse, std::string pathToUse) : handle (handleToUse), path (std::move (pathToUse)) {}

AaxLibrary::~AaxLibrary()
{
    if (handle != nullptr)
        dlclose (handle);
}

std::unique_ptr<AaxLibrary> AaxLibrary::open (const std::string& path, std::string& error)
{
    // RTLD_NOW resolves every symbol at load, so unresolved dependencies fail here with dlerror's
    // reason; RTLD_LOCAL keeps the library's symbols out of the global scope.
    void* handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
    {
        const char* why = dlerror();
        error = "cannot load " + path + ": " + (why != nullptr ? why : "unknown error");
        return nullptr;
    }

    std::unique_ptr<AaxLibrary> library (new AaxLibrary (handle, path));

    // Looks up one export into its typed member; only the first missing name is reported, yet
    // every lookup still runs.
    auto find = [&] (auto& proc, const char* name)
    {
        proc = reinterpret_cast<std::remove_reference_t<decltype (proc)>> (dlsym (handle, name));

        if (proc == nullptr && error.empty())
            error = path + " has no export " + name + ": not an AAX plug-in library";
    };

    // Cleared first: find writes only into an empty error, and a text left by the caller would
    // make a complete library fail the check below.
    error.clear();
    find (library->registerPlugin, "ACFRegisterPlugin");
    find (library->registerComponent, "ACFRegisterComponent");
    find (library->getClassFactory, "ACFGetClassFactory");
    find (library->canUnloadNow, "ACFCanUnloadNow");
    find (library->startup, "ACFStartup");
    find (library->shutdown, "ACFShutdown");
    find (library->getSDKVersion, "ACFGetSDKVersion");

    if (! error.empty())
        return nullptr;

    return library;
}

//==============================================================================
AaxPlugin::AaxPlugin (AaxLibrary& libraryToUse)
    : library (libraryToUse),
      registrationHost (std::make_unique<FakeAaxHost>())
{
}

AaxPlugin::~AaxPlugin()
{
    // The definition registerPlugin handed out is released before shutdown, while the library is
    // still started.
    if (definition != nullptr)
        definition->Release();

    library.shutdown();
}

std::unique_ptr<AaxPlugin> AaxPlugin::registerWith (AaxLibrary& library, std::string& error)
{
    // The plug-in is made first so that its registrationHost is the host the library registers
    // against.
    std::unique_ptr<AaxPlugin> plugin (new AaxPlugin (library));
    auto& host = *plugin->registrationHost;

    if (const auto started = library.startup (host.unknown()); started != AAXResult::success)
    {
        error = "ACFStartup answered " + std::to_string (started);
        return nullptr;
    }

    if (const auto registered = library.registerPlugin (host.unknown(), &plugin->definition);
        registered != AAXResult::success)
    {
        error = "ACFRegisterPlugin answered " + std::to_string (registered);
        return nullptr;
    }

    // Exactly one collection holding exactly one effect with a descriptor is accepted; anything
    // else, including an empty registration, is refused.
    if (host.collections.size() != 1 || host.collections[0]->effects.size() != 1
        || host.collections[0]->effects[0].descriptor == nullptr)
    {
        error = "the plug-in did not describe exactly one effect";
        return nullptr;
    }

    plugin->collection = host.collections[0];
    plugin->effect = plugin->collection->effects[0].descriptor;
    return plugin;
}

const FakeComponentDescriptor* AaxPlugin::findComponent (acfSInt32 inputStem, acfSInt32 outputStem) const
{
    // Only the first processing procedure's properties are examined; components without one, or
    // without its properties, are skipped, and the first match wins.
    for (const auto* component : effect->components)
    {
        if (component->processProcs.empty() || component->processProcs[0].properties == nullptr)
            continue;

        const auto& properties = component->processProcs[0].properties->properties;
        // Properties 51 and 52 must both be present and equal the asked-for input and output
        // stems.
        const auto input = properties.find (51), output = properties.find (52);

        if (input != properties.end() && output != properties.end() && input->second == inputStem
            && output->second == outputStem)
            return component;
    }

    return nullptr;
}

AAX_CreateObjectProc AaxPlugin::getEffectProc() const
{
    // Null when the effect registered no procedure of this kind.
    const auto found = effect->procs.find (AAXProcKind::effectParameters);
    return found != effect->procs.end() ? found->second : nullptr;
}

AAX_CreateObjectProc AaxPlugin::getGUIProc() const
{
    const auto found = effect->procs.find (AAXProcKind::effectGUI);
    return found != effect->procs.end() ? found->second : nullptr;
}

std::string AaxPlugin::describe() const
{
    std::ostringstream text;
    text << "Effect \"" << collection->effects[0].identifier << "\" by \"" << collection->manufacturerName << "\"\n";
    text << "  names:";

    for (const auto& name : effect->names)
        text << " \"" << name << "\"";

    text << "; category " << hex (effect->categories, 2) << "; procedures:";

    for (const auto& [kind, proc] : effect->procs)
        text << (kind == AAXProcKind::effectParameters ? " effect parameters" : kind == AAXProcKind::effectGUI ? " editor" : " other")
             << (proc != nullptr ? "" : " (null)");

    text << "\n  package:";

    for (const auto& name : collection->packageNames)
        text << " \"" << name << "\"";

    text << ", version " << hex (collection->packageVersion, 5) << "\n";

    int number = 0;

    for (const auto* component : effect->components)
    {
        text << "  component " << ++number << ":";

        for (const auto& field : component->fields)
        {
            // Each field prints as its index and kind, e.g. "[0 audio in]", with size and mode for
            // a data port, size for private data and the name for an aux output.
            text << " [" << field.index << " " << fieldKindName (field.kind);

            if (field.kind == FakeComponentDescriptor::Field::dataInPort)
                text << ", " << field.size << " bytes, mode " << field.option;
            else if (field.kind == FakeComponentDescriptor::Field::privateData)
                text << ", " << field.size << " bytes";
            else if (field.kind == FakeComponentDescriptor::Field::auxOutputStem)
                text << " \"" << field.name << "\"";

            text << "]";
        }

        text << "\n    properties:";

        for (const auto& proc : component->processProcs)
        {
            if (proc.properties == nullptr)
                continue;

            for (const auto& [property, value] : proc.properties->properties)
            {
                // Properties 11 to 14 print as four-character codes, every other one as at least
                // eight hex digits.
                const bool code = property == 11 || property == 12 || property == 13 || property == 14;
                text << " " << property << "=" << (code ? "'" + fourCharCodeText (value) + "'" : hex (value, 8));
            }
        }

        text << "\n    processing procedure: " << (component->processProcs.empty() ? "none" : "given") << "\n";
    }

    return text.str();
}

//==============================================================================
AaxInstance::AaxInstance (const AaxPlugin& pluginToUse, double rate) : plugin (pluginToUse), sampleRate (rate) {}

std::unique_ptr<AaxInstance> AaxInstance::create (const AaxPlugin& plugin, acfSInt32 inputStem, acfSInt32 outputStem,
                                                  double sampleRate, std::string& error)
{
    // The component must match both stems; a plug-in with no effect-parameters procedure is
    // refused as well, with the same message.
    const auto* component = plugin.findComponent (inputStem, outputStem);

    if (component == nullptr || component->processProcs.empty() || plugin.getEffectProc() == nullptr)
    {
        error = "the plug-in describes no component for stems " + hex (inputStem, 8) + " -> " + hex (outputStem, 8);
        return nullptr;
    }

    std::unique_ptr<AaxInstance> instance (new AaxInstance (plugin, sampleRate));
    auto& host = instance->host;
    // Rate and stem formats are in place on the controller before the effect is made, so they are
    // there when Initialize runs.
    host.controller().sampleRate = (float) sampleRate;
    host.controller().inputStemFormat = inputStem;
    host.controller().outputStemFormat = outputStem;
    // Channel counts are the low 16 bits of each stem.
    instance->numInputs = inputStem & 0xFFFF;
    instance->numOutputs = outputStem & 0xFFFF;
    instance->processProc = component->processProcs[0].process;

    // Only the effect-parameters V2 interface is kept from the made object; an object without it
    // ends creation with an error.
    auto* created = plugin.getEffectProc()();
    instance->effectParameters = queryInterface<AAX_IACFEffectParameters_V2> (created, ACFIdentifiers::effectParametersV2);

    if (instance->effectParameters == nullptr)
    {
        error = "the effect-parameters procedure made no effect-parameters object";
        return nullptr;
    }

    // The host gets the effect here and loses it in closeEffect before Uninitialize.
    host.instanceEffect = instance->effectParameters;

    // The host answers every set request at once with the value's update.
    auto* effect = instance->effectParameters;
    host.automation().onSetValueRequest = [effect] (const std::string& id, double value)
    {
        effect->UpdateParameterNormalizedValue (id.c_str(), value, 0);
    };

    if (const auto initialised = effect->Initialize (host.unknown()); initialised != AAXResult::success)
    {
        error = "Initialize answered " + std::to_string (initialised);
        return nullptr;
    }

    // Private data, as described, filled by the effect before the first call.
    for (const auto& field : component->fields)
    {
        if (field.kind != FakeComponentDescriptor::Field::privateData || field.size <= 0)
            continue;

        // The size is rounded up to whole 8-byte words, so 20 bytes take 3 words; the words start
        // as a fixed non-zero pattern, and ResetFieldData then writes the effect's initial data
        // into them.
        auto& data = instance->privateData.emplace_back ((std::size_t) (field.size + 7) / 8, 0xA5A5A5A5A5A5A5A5ull);
        effect->ResetFieldData (field.index, data.data(), (acfUInt32) field.size);
        // The block's address goes into the context slot at the field's index; privateData keeps
        // the storage as long as the instance lives.
        instance->setSlot (field.index, data.data());
    }

    // bufferLength is read through this pointer, so setUpCall only updates the member per block;
    // one GenerateCoefficients before any processing lets a bypass packet posted at set-up reach
    // the context.
    instance->context.bufferLength = &instance->bufferLength;
    instance->generateCoefficients();
    return instance;
}

AaxInstance::~AaxInstance()
{
    closeEditor();
    closeEffect();
}

void AaxInstance::closeEffect()
{
    if (effectParameters == nullptr)
        return;

    // Cleared first, so the host holds no pointer to the effect while it uninitializes and is
    // released.
    host.instanceEffect = nullptr;
    effectParameters->Uninitialize();
    effectParameters->Release();
    effectParameters = nullptr;
}

void AaxInstance::setSlot (AAX_CFieldIndex field, void* pointer)
{
    // The context is treated as an array of pointer-sized slots: with 8-byte pointers, field 2
    // writes bytes 16 to 23. Negative indices and those past the context's size are ignored;
    // memcpy writes the slot without a typed store.
    if (field >= 0 && (std::size_t) field < sizeof (context) / sizeof (void*))
        std::memcpy (reinterpret_cast<char*> (&context) + (std::size_t) field * sizeof (void*), &pointer, sizeof (pointer));
}

//==============================================================================
AAX_Result AaxInstance::setParameter (const std::string& id, double normalized)
{
    return effectParameters->SetParameterNormalizedValue (id.c_str(), normalized);
}

double AaxInstance::getParameter (const std::string& id) const
{
    // Stays -1 if the effect writes no value; the answer itself is not returned.
    double value = -1.0;
    effectParameters->GetParameterNormalizedValue (id.c_str(), &value);
    return value;
}

std::string AaxInstance::getParameterText (const std::string& id, int maxLength) const
{
    double value = 0.0;
    HostString text;

    // The text is for the current value; a failure of either call gives an empty string.
    if (effectParameters->GetParameterNormalizedValue (id.c_str(), &value) != AAXResult::success
        || effectParameters->GetParameterStringFromValue (id.c_str(), value, &text, maxLength) != AAXResult::success)
        return {};

    return text.str();
}

std::string AaxInstance::getParameterName (const std::string& id) const
{
    HostString name;
    effectParameters->GetParameterName (id.c_str(), &name);
    return name.str();
}

AAX_Result AaxInstance::generateCoefficients()
{
    // Coefficients are made first, then any bypass packet they posted is read.
    const auto generated = effectParameters->GenerateCoefficients();
    const auto& controller = host.controller();
    const auto& packets = controller.packets;

    // The port keeps the latest packet, at its declared size of 4 bytes.
    // packetsSeen counts every packet posted, those the host let go included.
    packetsSeen = std::max (packetsSeen, controller.packetsDropped);

    // With 3 packets dropped and 2 kept, packetsSeen rises to at least 3 and the loop reads
    // packets[0] and packets[1]; the next call reads only packets posted since. A later bypass
    // packet overwrites bypassWord, so the latest wins.
    for (; packetsSeen < controller.packetsDropped + packets.size(); ++packetsSeen)
    {
        const auto& packet = packets[packetsSeen - controller.packetsDropped];

        // Packets of other fields, and bypass packets shorter than the word, are passed over.
        if (packet.field == AAXField::bypassPort && packet.bytes.size() >= sizeof (bypassWord))
        {
            std::memcpy (&bypassWord, packet.bytes.data(), sizeof (bypassWord));
            // The context points at bypassWord, which lives in the instance, not at the packet's
            // bytes.
            context.bypassPort = &bypassWord;
        }
    }

    return generated;
}

AAX_RenderContext& AaxInstance::setUpCall (const float* const* inputs, float* const* outputs, int numSamples)
{
    // Playing and tempo are copied to the transport on each call, so a change between blocks
    // reaches the next block.
    host.transport().playing = playing;
    host.transport().tempo = tempo;
    bufferLength = numSamples;
    context.audioIn = inputs;
    context.audioOut = outputs;
    return context;
}

void AaxInstance::process (const float* const* inputs, float* const* outputs, int numSamples)
{
    // One instance, so the procedure gets a one-element range of context pointers.
    void* instances[] = { &setUpCall (inputs, outputs, numSamples) };
    processProc (instances, instances + 1);

    // The transport moves after the block, so a block sees the position where it starts.
    advanceTransport (numSamples);
}

void AaxInstance::advanceTransport (int numSamples)
{
    auto& transport = host.transport();

    if (! playing || numSamples <= 0)
        return;

    transport.sampleLocation += numSamples;

    // Whole ticks only, the remainder carried to the next call.
    const double ticks = numSamples / sampleRate * tempo / 60.0 * ticksPerQuarterNote + tickRemainder;
    // At 44100 Hz and 120 BPM, 100 samples are 100/44100*2*960000 = 4353.74 ticks: 4353 are added
    // and 0.74 waits for the next block.
    const double whole = std::floor (ticks);
    tickRemainder = ticks - whole;
    transport.tickPosition += (acfSInt64) whole;
}

//==============================================================================
std::vector<char> AaxInstance::getChunk (AAX_CTypeID chunkID, AAX_Result* result)
{
    acfUInt32 size = 0;
    // The size is the data's; the record adds the header in front, zeroed, with chunkID set before
    // GetChunk fills it.
    auto answered = effectParameters->GetChunkSize (chunkID, &size);
    std::vector<char> record;

    if (answered == AAXResult::success)
    {
        record.assign (AAX_chunkHeaderSize + size, 0);
        auto* chunk = reinterpret_cast<AAX_SPlugInChunk*> (record.data());
        chunk->chunkID = chunkID;
        answered = effectParameters->GetChunk (chunkID, chunk);

        if (answered != AAXResult::success)
            record.clear();
    }

    if (result != nullptr)
        *result = answered;

    return record;
}

AAX_Result AaxInstance::setChunk (AAX_CTypeID chunkID, const std::vector<char>& record)
{
    // A record shorter than a header reaches the effect as null, leaving the refusal to it.
    if (record.size() < AAX_chunkHeaderSize)
        return effectParameters->SetChunk (chunkID, nullptr);

    return effectParameters->SetChunk (chunkID, reinterpret_cast<const AAX_SPlugInChunk*> (record.data()));
}

bool AaxInstance::compareChunk (const std::vector<char>& record)
{
    AAX_CBoolean equal = 0;

    if (record.size() < AAX_chunkHeaderSize
        || effectParameters->CompareActiveChunk (reinterpret_cast<const AAX_SPlugInChunk*> (record.data()), &equal)
               != AAXResult::success)
        return false;

    return equal != 0;
}

//==============================================================================
bool readChunkFile (const std::string& path, AAX_CTypeID chunkID, std::vector<char>& record, std::string& error)
{
    record.clear();
    std::error_code failed;
    const auto length = std::filesystem::file_size (path, failed);

    if (failed)
    {
        error = "cannot read " + path + ": " + failed.message();
        return false;
    }

    // Sizes first, so that a huge file is never read.
    auto fault = length < AAX_chunkHeaderSize ? AaxChunkRecordFault::shorterThanHeader
               : length > aaxMaxChunkFileSize ? AaxChunkRecordFault::largerThanAnyChunk
                                              : AaxChunkRecordFault::none;

    if (fault == AaxChunkRecordFault::none)
    {
        std::ifstream file (path, std::ios::binary);
        record.resize ((std::size_t) length);

        if (! file.read (record.data(), (std::streamsize) length))
        {
            record.clear();
            error = "cannot read " + path;
            return false;
        }

        // Only a record of plausible size is read and checked; checkChunkRecord's fault picks the
        // message below.
        fault = checkChunkRecord (record.data(), record.size(), chunkID);
    }

    // The header is zeroed when the record is too short or was never read, so the messages never
    // read past the record.
    AAX_SPlugInChunk header {};

    if (record.size() >= AAX_chunkHeaderSize)
        std::memcpy (&header, record.data(), AAX_chunkHeaderSize);

    switch (fault)
    {
        case AaxChunkRecordFault::none:
            return true;

        case AaxChunkRecordFault::shorterThanHeader:
            error = path + " is no chunk record: " + std::to_string (length) + " bytes, the header alone takes "
                  + std::to_string (AAX_chunkHeaderSize);
            break;

        case AaxChunkRecordFault::largerThanAnyChunk:
            error = path + " is no chunk record: " + std::to_string (length) + " bytes, more than the "
                  + std::to_string (aaxMaxChunkFileSize) + " a chunk may take";
            break;

        case AaxChunkRecordFault::otherChunkType:
            error = path + " holds a chunk of type '" + fourCharCodeText ((std::int32_t) header.chunkID) + "', not '"
                  + fourCharCodeText ((std::int32_t) chunkID) + "'";
            break;

        case AaxChunkRecordFault::dataSizeDisagrees:
            // The file's data size is its length less the header, set beside the header's dataSize
            // in the message.
            error = path + " is damaged: its header announces " + std::to_string (header.dataSize)
                  + " bytes of data, the file holds " + std::to_string (length - AAX_chunkHeaderSize);
            break;
    }

    record.clear();
    return false;
}

//==============================================================================
bool AaxInstance::createEditor (std::string& error)
{
    if (editor != nullptr)
        return true;

    const auto proc = plugin.getGUIProc();
    // A plug-in without an editor procedure, or whose procedure makes no effect-GUI object, ends
    // up with no editor.
    editor = proc != nullptr ? queryInterface<AAX_IACFEffectGUI> (proc(), ACFIdentifiers::effectGUI) : nullptr;

    if (editor == nullptr)
    {
        error = "the editor procedure made no editor object";
        return false;
    }

    if (const auto initialised = editor->Initialize (host.unknown()); initialised != AAXResult::success)
    {
        error = "the editor's Initialize answered " + std::to_string (initialised);
        // The editor is released and reset, so a later call starts over.
        closeEditor();
        return false;
    }

    return true;
}

AAX_Result AaxInstance::attachEditor (std::uintptr_t window)
{
    if (editor == nullptr)
        return AAXResult::success;

    // The window is handed over as an X11 window identifier in the view container.
    host.viewContainer().type = AAXViewContainerType::x11Window;
    host.viewContainer().nativeView = reinterpret_cast<void*> (window);
    return editor->SetViewContainer (static_cast<AAX_IACFViewContainer*> (&host.viewContainer()));
}

AAX_Result AaxInstance::detachEditor()
{
    return editor != nullptr ? editor->SetViewContainer (nullptr) : AAXResult::success;
}

bool AaxInstance::openEditor (std::uintptr_t window, std::string& error)
{
    // Creating is skipped when an editor exists, so reopening attaches the existing editor to the
    // new window.
    if (! createEditor (error))
        return false;

    if (const auto attached = attachEditor (window); attached != AAXResult::success)
    {
        error = "SetViewContainer answered " + std::to_string (attached);
        return false;
    }

    return true;
}

void AaxInstance::closeEditor()
{
    if (editor == nullptr)
        return;

    editor->SetViewContainer (nullptr);
    editor->Uninitialize();
    editor->Release();
    editor = nullptr;
}

void AaxInstance::releaseEditor()
{
    // Unlike closeEditor, only Release runs: no detaching and no Uninitialize.
    if (editor != nullptr)
        editor->Release();

    editor = nullptr;
}
