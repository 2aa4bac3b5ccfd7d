#pragma once

// A small AAX host built from the same interface headers as the library:
// it loads a plug-in library and finds its seven exports, registers the
// plug-in with a recording description host, and runs instances the way a
// host does: the effect object from the registered procedure, Initialize
// with the host's services, private data filled by the effect, parameters
// set through automation (every request answered at once), coefficients
// posted to the bypass port, audio through the processing procedure, chunks
// saved and restored, and the editor object attached to a window.

#include "ChunkRecordCheck.h"
#include "FakeAaxHost.h"

#include "formats/aax/platform/ACFExports.h"
#include "formats/aax/platform/AAX_IACFEffectGUI.h"
#include "formats/aax/platform/AAX_IACFEffectParameters.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AaxLibrary
{
public:
    // Opens the shared library and finds its exports; on failure returns null
    // and says why in `error`.
    static std::unique_ptr<AaxLibrary> open (const std::string& path, std::string& error);
    ~AaxLibrary();

    AaxLibrary (const AaxLibrary&) = delete;
    AaxLibrary& operator= (const AaxLibrary&) = delete;

    ACFRegisterPluginProc registerPlugin = nullptr;
    ACFRegisterComponentProc registerComponent = nullptr;
    ACFGetClassFactoryProc getClassFactory = nullptr;
    ACFCanUnloadNowProc canUnloadNow = nullptr;
    ACFStartupProc startup = nullptr;
    ACFShutdownProc shutdown = nullptr;
    ACFGetSDKVersionProc getSDKVersion = nullptr;

    const std::string& getPath() const noexcept   { return path; }

private:
    AaxLibrary (void* handle, std::string path);

    void* handle;
    std::string path;
};

//==============================================================================
// The plug-in as registered: ACFStartup, then ACFRegisterPlugin against a
// recording host, whose log and objects hold the description received.
// ACFShutdown when it goes.
class AaxPlugin
{
public:
    static std::unique_ptr<AaxPlugin> registerWith (AaxLibrary& library, std::string& error);
    ~AaxPlugin();

    AaxPlugin (const AaxPlugin&) = delete;
    AaxPlugin& operator= (const AaxPlugin&) = delete;

    AaxLibrary& getLibrary() const noexcept              { return library; }
    FakeAaxHost& getRegistrationHost() noexcept          { return *registrationHost; }
    const FakeCollection& getCollection() const noexcept { return *collection; }
    const FakeEffectDescriptor& getEffect() const noexcept   { return *effect; }

    // The component described for the stem pair, or null.
    const FakeComponentDescriptor* findComponent (acfSInt32 inputStem, acfSInt32 outputStem) const;

    AAX_CreateObjectProc getEffectProc() const;
    AAX_CreateObjectProc getGUIProc() const;

    // The description as text, one line per thing the plug-in said.
    std::string describe() const;

private:
    explicit AaxPlugin (AaxLibrary& library);

    AaxLibrary& library;
    std::unique_ptr<FakeAaxHost> registrationHost;
    IACFPluginDefinition* definition = nullptr;
    const FakeCollection* collection = nullptr;
    const FakeEffectDescriptor* effect = nullptr;
};

//==============================================================================
// Reads the record of the chunk type from a file, as --save-state writes it.
// False, with the reason in `error`, for a file that cannot be read or holds
// no whole record of that type (checkChunkRecord): a library trusts the
// header it is given.
bool readChunkFile (const std::string& path, AAX_CTypeID chunkID, std::vector<char>& record, std::string& error);

//==============================================================================
// One instance of the plug-in on a host of its own.
class AaxInstance
{
public:
    // Makes the effect object, initialises it for the component of the stem
    // pair at the sample rate and has it fill its private data. On failure
    // returns null and says why in `error`.
    static std::unique_ptr<AaxInstance> create (const AaxPlugin& plugin, acfSInt32 inputStem, acfSInt32 outputStem,
                                                double sampleRate, std::string& error);

    // Closes the editor, uninitialises and releases the effect.
    ~AaxInstance();

    AaxInstance (const AaxInstance&) = delete;
    AaxInstance& operator= (const AaxInstance&) = delete;

    AAX_IACFEffectParameters_V2& effect() const noexcept   { return *effectParameters; }
    FakeAaxHost& getHost() noexcept                         { return host; }
    double getSampleRate() const noexcept                   { return sampleRate; }
    int getNumInputs() const noexcept                       { return numInputs; }
    int getNumOutputs() const noexcept                      { return numOutputs; }

    // A set request (the host answers it at once), and the value read back.
    AAX_Result setParameter (const std::string& id, double normalized);
    double getParameter (const std::string& id) const;
    std::string getParameterText (const std::string& id, int maxLength = 32) const;
    std::string getParameterName (const std::string& id) const;

    // The host asks for coefficients; a packet to the bypass port reaches the render context.
    AAX_Result generateCoefficients();

    // One call of the processing procedure on the given channels, then the
    // transport moves on. Allocates nothing on the host's side.
    void process (const float* const* inputs, float* const* outputs, int numSamples);

    // The context of the next call, filled for the given channels without
    // calling; a host may run several instances' contexts in one call.
    AAX_RenderContext& setUpCall (const float* const* inputs, float* const* outputs, int numSamples);
    AAX_RenderContext& getRenderContext() noexcept   { return context; }
    AAX_CProcessProc getProcessProc() const noexcept   { return processProc; }

    // A whole chunk record (header and data) as the host stores it, or empty
    // when the plug-in refuses; and back.
    std::vector<char> getChunk (AAX_CTypeID chunkID, AAX_Result* result = nullptr);
    AAX_Result setChunk (AAX_CTypeID chunkID, const std::vector<char>& record);
    bool compareChunk (const std::vector<char>& record);

    // The editor object, made by the registered procedure and initialised
    // with the instance's host (which answers the instance's effect); false,
    // saying why, when there is none. Nothing happens while one exists.
    bool createEditor (std::string& error);

    // The host's view container, naming the native window (its X11 id), to
    // the editor object; detaching hands it null. 0 without an editor object.
    AAX_Result attachEditor (std::uintptr_t window);
    AAX_Result detachEditor();

    // The editor object made when there is none, and attached to the window.
    bool openEditor (std::uintptr_t window, std::string& error);

    // Detaches, uninitialises and releases the editor object.
    void closeEditor();

    // The editor object released as it is, attached or not, initialised or not.
    void releaseEditor();

    // The effect object uninitialised and released while the editor object
    // may live on, as a host that closes the instance first does; nothing but
    // the editor object may be used afterwards.
    void closeEffect();

    // The editor object, or null.
    AAX_IACFEffectGUI* getEditor() const noexcept   { return editor; }

    // The host's transport while processing: moved on by every call while playing.
    bool playing = false;
    double tempo = 120.0;

private:
    AaxInstance (const AaxPlugin& plugin, double sampleRate);

    void setSlot (AAX_CFieldIndex field, void* pointer);
    void advanceTransport (int numSamples);

    const AaxPlugin& plugin;
    FakeAaxHost host;
    double sampleRate;
    int numInputs = 0, numOutputs = 0;
    AAX_IACFEffectParameters_V2* effectParameters = nullptr;
    AAX_IACFEffectGUI* editor = nullptr;
    AAX_CProcessProc processProc = nullptr;

    AAX_RenderContext context {};
    acfSInt32 bufferLength = 0;
    acfSInt32 bypassWord = 0;
    std::vector<std::vector<std::uint64_t>> privateData;
    std::size_t packetsSeen = 0;
    double tickRemainder = 0.0;
};
