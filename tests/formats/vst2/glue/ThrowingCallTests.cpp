// Whatever the processor throws (out of memory above all) must never unwind
// through the record's callbacks into a VST2 host, which it would end: each
// callback answers the protocol's neutral value instead. Driven through the
// wrapper's record around a processor that throws from every operation a
// host can reach.

#include "Vst2Host.h"
#include "formats/common/JuceLibraryReference.h"
#include "formats/vst2/glue/JuceVSTWrapper.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

namespace
{
// Shared switch read by every throwing override. It stays false while the wrapper is built and
// opened so that setup succeeds, and it is set back to false at the end so later tests in the same
// process see a processor that behaves.
bool throwing = false;

// std::bad_alloc stands for the out-of-memory case that the file's opening comment singles out.
void throwWhenAsked()
{
    if (throwing)
        throw std::bad_alloc();
}

class ThrowingParameter : public juce::AudioProcessorParameter
{
public:
    float getValue() const override                              { throwWhenAsked(); return value; }
    void setValue (float v) override                             { throwWhenAsked(); value = v; }
    float getDefaultValue() const override                       { return 0.5f; }
    juce::String getName (int) const override                    { throwWhenAsked(); return "Level"; }
    juce::String getLabel() const override                       { throwWhenAsked(); return {}; }
    juce::String getText (float v, int) const override           { throwWhenAsked(); return juce::String (v); }
    float getValueForText (const juce::String& t) const override { throwWhenAsked(); return t.getFloatValue(); }

private:
    float value = 0.5f;
};

class ThrowingProcessor : public juce::AudioProcessor
{
public:
    ThrowingProcessor()
        : juce::AudioProcessor (BusesProperties().withInput ("In", juce::AudioChannelSet::stereo())
                                                 .withOutput ("Out", juce::AudioChannelSet::stereo()))
    {
        // The processor takes ownership of the parameter. As its only parameter it sits at index
        // 0, which is the index every parameter call in the test uses.
        addParameter (new ThrowingParameter());
    }

    const juce::String getName() const override                          { return "Throwing"; }
    void prepareToPlay (double, int) override                            { throwWhenAsked(); }
    void releaseResources() override                                     {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override { throwWhenAsked(); }
    double getTailLengthSeconds() const override                         { return 0.0; }
    bool acceptsMidi() const override                                    { return false; }
    bool producesMidi() const override                                   { return false; }
    juce::AudioProcessorEditor* createEditor() override                  { return nullptr; }
    bool hasEditor() const override                                      { return false; }
    int getNumPrograms() override                                        { return 1; }
    int getCurrentProgram() override                                     { return 0; }
    void setCurrentProgram (int) override                                { throwWhenAsked(); }
    const juce::String getProgramName (int) override                     { throwWhenAsked(); return {}; }
    void changeProgramName (int, const juce::String&) override           { throwWhenAsked(); }
    // Appends a single byte only when not throwing, so the chunk is never empty.
    void getStateInformation (juce::MemoryBlock& m) override             { throwWhenAsked(); m.append ("x", 1); }
    void setStateInformation (const void*, int) override                 { throwWhenAsked(); }
};

// Builds the wrapper with new and hands only its AEffect back to the host harness, as a plugin's
// entry point would; nothing here keeps or frees the wrapper.
AEffect* throwingEntry (audioMasterCallback audioMaster)
{
    return (new JuceVSTWrapper (audioMaster, std::make_unique<ThrowingProcessor>(), std::make_unique<JuceLibraryReference>()))
        ->getAeffect();
}
} // namespace

TEST (Vst2WrapperThrowing, NothingAProcessorThrowsReachesTheHost)
{
    std::string error;
    auto instance = Vst2Instance::create (throwingEntry, "throwing processor", error);
    // Creation failure ends the test at once, and the message prints the reason
    // Vst2Instance::create wrote into error.
    ASSERT_NE (instance, nullptr) << error;

    AEffect* effect = instance->getEffect();
    std::vector<float> left (256, 0.25f), right (256, 0.25f);
    float* channels[] = { left.data(), right.data() };
    // Scratch text shared by effGetParamDisplay, which writes into it, and effString2Parameter,
    // which reads from it.
    char text[256] = {};
    char chunk[] = "chunk";
    // effGetChunk is given the address of this pointer to fill with the chunk's location.
    void* chunkData = nullptr;

    // The name labels any failure message, and the function returns what the host would see.
    // Callbacks that return void report 0 so they pass through the same check.
    struct Call { const char* what; std::function<VstIntPtr()> call; };
    // Each entry drives one dispatcher opcode or AEffect callback into the wrapper.
    // effString2Parameter refills text first so it does not read output left by
    // effGetParamDisplay.
    const Call calls[] = {
        { "effMainsChanged", [&] { return effect->dispatcher (effect, effMainsChanged, 0, 1, nullptr, 0.0f); } },
        { "effGetChunk", [&] { return effect->dispatcher (effect, effGetChunk, 0, 0, &chunkData, 0.0f); } },
        { "effSetChunk", [&] { return effect->dispatcher (effect, effSetChunk, 0, (VstIntPtr) sizeof (chunk), chunk, 0.0f); } },
        { "effGetParamDisplay", [&] { return effect->dispatcher (effect, effGetParamDisplay, 0, 0, text, 0.0f); } },
        { "effString2Parameter", [&] { std::strcpy (text, "0.3"); return effect->dispatcher (effect, effString2Parameter, 0, 0, text, 0.0f); } },
        { "effSetProgram", [&] { return effect->dispatcher (effect, effSetProgram, 0, 0, nullptr, 0.0f); } },
        { "setParameter", [&] { effect->setParameter (effect, 0, 0.75f); return (VstIntPtr) 0; } },
        { "getParameter", [&] { return (VstIntPtr) effect->getParameter (effect, 0); } },
        { "processReplacing", [&] { effect->processReplacing (effect, channels, channels, 256); return (VstIntPtr) 0; } },
    };

    // Opening happens before throwing is enabled, so the instance is fully set up when the calls
    // start.
    instance->dispatch (effOpen);
    throwing = true;

    for (const auto& [what, call] : calls)
    {
        // Starting from -1 means a call that throws never assigns answer. It then fails the
        // equality check as well, for example -1 against the expected 0.
        VstIntPtr answer = -1;
        EXPECT_NO_THROW (answer = call()) << what;
        EXPECT_EQ (answer, 0) << what;
    }

    // EXPECT failures do not leave the loop early, so this reset is always reached.
    throwing = false;
}
