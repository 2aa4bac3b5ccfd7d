/*
 * Builds the effect description the host registers: one descriptor with names, category and the
 * GUI and parameters creation procedures, then one component per input and output stem pair the
 * processor accepts. To learn those pairs it creates a temporary processor of the AAX wrapper type
 * and tries each mono and stereo combination with checkBusesLayoutSupported. Each accepted pair
 * becomes a component with the same fields, private data and properties; components differ only in
 * stem formats and plug-in IDs. Finally the effect, maker name, package names and version go into
 * the collection.
 */
#include "JuceAAX_Description.h"

#include "JuceAAX_GUI.h"
#include "JuceAAX_Processor.h"

#include "formats/aax/base/AAX_EffectDescriptions.h"
#include "formats/aax/platform/AAX_ResultCodes.h"
#include "formats/common/JuceLibraryReference.h"
#include "formats/common/PluginCreation.h"
#include "processor/ProductIdentity.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

namespace AAXClasses
{
namespace
{
// The data port that receives the master bypass packets: 4-byte packets, mode 1.
constexpr acfUInt32 bypassPacketSize = 4;
constexpr acfUInt32 bypassPortMode = 1;

// Private data of the algorithm: the instance's address (8 bytes) and a reserved word.
constexpr acfSInt32 instanceDataSize = 8;
constexpr acfSInt32 reservedDataSize = 4;

// Component properties; the meaning of 60 and 304 is the host's.
namespace Property
{
// The maker and product codes come from ProductIdentity and are the same for every component.
constexpr AAX_CPropertyID makerCode = 11;
constexpr AAX_CPropertyID productCode = 12;
constexpr AAX_CPropertyID pluginID = 13;
constexpr AAX_CPropertyID secondPluginID = 14;
constexpr AAX_CPropertyID inputStemFormat = 51;
constexpr AAX_CPropertyID outputStemFormat = 52;
constexpr AAX_CPropertyID host60 = 60;
constexpr AAX_CPropertyID host304 = 304;
} // namespace Property

// These are base codes: each component adds its index to them, so the first configuration uses
// them unchanged.
constexpr AAX_CPropertyValue firstPluginID = aaxFourCharCode ('j', 'c', 'a', 'a');
constexpr AAX_CPropertyValue firstSecondPluginID = aaxFourCharCode ('j', 'y', 'a', 'a');

// The layouts whose stem formats are known here, in the order configurations are tried.
const std::pair<juce::AudioChannelSet, acfSInt32> stemLayouts[] = {
    { juce::AudioChannelSet::mono(), AAXStemFormat::mono },
    { juce::AudioChannelSet::stereo(), AAXStemFormat::stereo },
};

// One pair of stem-format codes taken from stemLayouts.
struct Configuration
{
    acfSInt32 inputStem, outputStem;
};

// Every distinct supported pair of input and output stem formats, inputs outer.
std::vector<Configuration> supportedConfigurations (juce::AudioProcessor& processor)
{
    std::vector<Configuration> configurations;

    // With inputs outer and every pair accepted, the order is mono to mono, mono to stereo, stereo
    // to mono, stereo to stereo, as indices 0 to 3.
    for (const auto& [input, inputStem] : stemLayouts)
    {
        for (const auto& [output, outputStem] : stemLayouts)
        {
            // Each trial layout has exactly one input bus and one output bus, so a processor that
            // requires more buses may accept none of these.
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (input);
            layout.outputBuses.add (output);

            if (processor.checkBusesLayoutSupported (layout))
                configurations.push_back ({ inputStem, outputStem });
        }
    }

    return configurations;
}

void describeComponent (AAX_IComponentDescriptor& component, const Configuration& configuration, int index)
{
    // Every component declares the same fields: audio in and out, buffer length, the bypass data
    // port and the two private data blocks.
    component.AddAudioIn (AAXField::audioIn);
    component.AddAudioOut (AAXField::audioOut);
    component.AddAudioBufferLength (AAXField::bufferLength);
    component.AddDataInPort (AAXField::bypassPort, bypassPacketSize, bypassPortMode);
    component.AddPrivateData (AAXField::instanceData, instanceDataSize, 0);
    component.AddPrivateData (AAXField::reservedData, reservedDataSize, 0);

    // Without a property map the component is still described, and its process procedure gets null
    // properties.
    auto* properties = component.NewPropertyMap();

    if (properties != nullptr)
    {
        properties->AddProperty (Property::makerCode, ProductIdentity::aaxMakerCode);
        properties->AddProperty (Property::productCode, ProductIdentity::aaxProductCode);
        properties->AddProperty (Property::host60, 1);
        properties->AddProperty (Property::inputStemFormat, configuration.inputStem);
        properties->AddProperty (Property::outputStemFormat, configuration.outputStem);
        // Index 1, for example, gives firstPluginID + 1 and firstSecondPluginID + 1, so each
        // configuration's IDs differ from the others.
        properties->AddProperty (Property::pluginID, firstPluginID + index);
        properties->AddProperty (Property::secondPluginID, firstSecondPluginID + index);
        properties->AddProperty (Property::host304, 1);
    }

    // No side-chain input and no output bus beyond the main one: nothing more to describe.
    component.AddProcessProc (&JuceAAX_Processor::algorithmProcessProc, properties, nullptr, nullptr, nullptr);
}
} // namespace

AAX_Result GetEffectDescriptions (AAX_ICollection* collection)
{
    if (collection == nullptr)
        return AAXResult::hostObjectMissing;

    // When no descriptor can be made, nothing is added to the collection and the caller sees
    // hostObjectMissing.
    auto* effect = collection->NewDescriptor();

    if (effect == nullptr)
        return AAXResult::hostObjectMissing;

    effect->AddName (ProductIdentity::productName);
    effect->AddName (ProductIdentity::productName);
    effect->AddCategory (AAXEffectIdentity::category);
    // The host makes the editor object and the effect-parameters object through these two
    // procedures.
    effect->AddProcPtr (&JuceAAX_GUI::Create, AAXProcKind::effectGUI);
    effect->AddProcPtr (&JuceAAX_Processor::Create, AAXProcKind::effectParameters);

    {
        // A processor made only to read its buses.
        const JuceLibraryReference libraryReference;
        // The library reference is declared first, so it outlives the processor; both are
        // destroyed at the end of this block, before the effect is added to the collection.
        const auto processor = createPluginFilterOfType (juce::AudioProcessor::wrapperType_AAX);
        const auto configurations = supportedConfigurations (*processor);

        // A component descriptor that cannot be made is skipped, but the index still advances, so
        // IDs follow the configuration's position, not the number of components added.
        for (int index = 0; index < (int) configurations.size(); ++index)
        {
            if (auto* component = effect->NewComponentDescriptor())
            {
                describeComponent (*component, configurations[(size_t) index], index);
                effect->AddComponent (component);
            }
        }
    }

    // The effect is added even with no component, which happens when the processor accepted no
    // layout.
    collection->AddEffect (AAXEffectIdentity::effectID().c_str(), effect);
    collection->SetManufacturerName (ProductIdentity::makerName);
    collection->AddPackageName (ProductIdentity::productName);
    collection->AddPackageName (ProductIdentity::productName);
    collection->SetPackageVersion ((acfUInt32) ProductIdentity::aaxPackageVersion);
    return AAXResult::success;
}
} // namespace AAXClasses
