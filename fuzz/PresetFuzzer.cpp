// Any bytes as a preset file: never a crash, processing resumed afterwards,
// and a preset saved from the result must load back to the same settings.
//
// The processor reads presets with SettingsDocument and changes nothing when
// that refuses the file, as it does for nearly every input here. Every input
// is read into one processor kept until a file is taken, so a refused file
// is read once; a file that is taken goes through the round trip in that
// processor, which then makes way for a new one, so that every input meets a
// processor as new and a crash reproduces on its own.
//
// Whether the file was taken shows in the kept processor's page, which is
// one no preset can set: every file the reader takes sets the page, so none
// is read twice to know. Its other settings are a new processor's, and the
// page is only read when playing and saving, so a taken file leaves the
// kept processor as it would leave a new one.

#include "FuzzSupport.h"
#include "ProcessorSnapshot.h"

#include "processor/QuorlinAudioProcessor.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
// Outside the pages a preset can name (0 to 2).
constexpr auto unreadPage = static_cast<Page> (-1);

juce::MemoryBlock stateOf (QuorlinAudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

// A new processor, made ahead in batches.
std::unique_ptr<QuorlinAudioProcessor> takeNewProcessor()
{
    static NewObjects<QuorlinAudioProcessor> processors ([] { return std::make_unique<QuorlinAudioProcessor>(); });
    return processors.take();
}

std::unique_ptr<QuorlinAudioProcessor> takeProcessorToKeep()
{
    auto processor = takeNewProcessor();
    processor->editorState.page = unreadPage;
    return processor;
}

struct Session
{
    const juce::File& home = getFuzzHome();   // before any processor looks for its preset folder
    const juce::File input = home.getChildFile ("Input.atp");
    const juce::File saved = home.getChildFile ("Saved.atp");

    std::unique_ptr<QuorlinAudioProcessor> kept = takeProcessorToKeep();
    const juce::MemoryBlock keptState = stateOf (*kept);   // the same for every processor kept
};

Session& getSession()
{
    static auto* session = new Session();
    return *session;
}

void load (QuorlinAudioProcessor& processor, const juce::File& file)
{
    processor.loadPresetFile (file);

    if (processor.isSuspended())
        std::abort();
}

// The processor has just read the input. Its state is written as a host
// would save it, values from the input and all; the state after reading the
// saved preset back is written only when its settings differ (or when
// checking), and then decides.
void checkRoundTrip (QuorlinAudioProcessor& processor, const Session& session)
{
    const auto loadedState = stateOf (processor);
    const ProcessorSnapshot loaded (processor);

    if (processor.savePresetFile (session.saved).failed())
        std::abort();

    load (processor, session.saved);

    if (ProcessorSnapshot (processor) == loaded && ! isCheckingFixedStart())
        return;

    if (stateOf (processor) != loadedState)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& session = getSession();

    if (! writeFileQuickly (session.input, data, size))
        std::abort();

    load (*session.kept, session.input);

    if (session.kept->editorState.page == unreadPage)
    {
        if (isCheckingFixedStart() && stateOf (*session.kept) != session.keptState)
            std::abort();
    }
    else
    {
        checkRoundTrip (*session.kept, session);
        session.kept = takeProcessorToKeep();
    }

    forgetPooledStrings();
    return 0;
}
