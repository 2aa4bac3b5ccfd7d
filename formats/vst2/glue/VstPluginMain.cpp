// The plug-in library's VST2 entries (declared in VstPluginMain.h).

#include "VstPluginMain.h"
#include "JuceVSTWrapper.h"

#include "formats/common/PluginCreation.h"

#include <memory>

namespace
{
// Message thread (the host's). Null when the host speaks no VST2 version or
// anything in the construction fails; no exception leaves the library.
AEffect* createInstance (audioMasterCallback audioMaster)
{
    if (audioMaster == nullptr || audioMaster (nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;

    try
    {
        auto reference = std::make_unique<JuceLibraryReference>();
        auto processor = createPluginFilterOfType (juce::AudioProcessor::wrapperType_VST);

        if (processor == nullptr)
            return nullptr;

        auto* wrapper = new JuceVSTWrapper (audioMaster, std::move (processor), std::move (reference));
        return wrapper->getAeffect();
    }
    catch (...)
    {
        return nullptr;
    }
}
} // namespace

extern "C"
{
AEffect* VSTPluginMain (audioMasterCallback audioMaster)
{
    return createInstance (audioMaster);
}

AEffect* main_macho (audioMasterCallback audioMaster)
{
    return createInstance (audioMaster);
}
}
