#pragma once

// The data model of one plug-in instance as the host drives it: parameters
// with their values, texts, touch and release, coefficient packets and the
// controls chunk 'elck'. Nearly every operation looks a parameter up by its
// identifier in the table and forwards to it.
//
// Lifecycle: constructed (count 0) -> Initialize (host wrappers made,
// EffectInit adds the parameters and packets, the master bypass is kept out
// of the controls chunk) -> operating -> Uninitialize (parameters and
// wrappers deleted) -> the last Release deletes the object.
//
// Threads: the host's; the class takes no lock of its own. The packet
// dispatcher guards its maps (marking dirty from updates, dispatching from
// coefficient requests on another thread); the values those threads share
// are relaxed atomics. Calls that change chunks come one at a time.
//
// Outputs the host passes as null pointers are never written: a missing text
// object answers -20002 and any other missing output -20004, after the
// identifier has been checked. Whatever is thrown below an operation (out of
// memory, above all: a text, a lookup by identifier, a chunk's records)
// answers 0x8000FFFF instead of reaching the host.

#include "AAX_CChunkDataParser.h"
#include "AAX_CPacketDispatcher.h"
#include "AAX_CParameterTable.h"
#include "AAX_IEffectParameters.h"

#include <atomic>
#include <memory>
#include <set>
#include <string>

class AAX_VAutomationDelegate;
class AAX_VController;
class AAX_VTransport;

class AAX_CEffectParameters : public AAX_IEffectParameters
{
public:
    AAX_CEffectParameters();
    ~AAX_CEffectParameters() override;

    // Main thread. A second Initialize first undoes the first, so that no
    // parameter keeps a delegate that is gone.
    AAX_Result Initialize (IACFUnknown* host) override;
    AAX_Result Uninitialize() override;

    // The host's preview notification drives a "PreviewID" parameter when there is one.
    AAX_Result NotificationReceived (AAX_CTypeID type, const void* data, acfUInt32 size) override;

    AAX_Result GetNumberOfParameters (acfSInt32* outCount) override;
    AAX_Result GetMasterBypassParameter (AAX_IString* outID) override;
    AAX_Result GetParameterIsAutomatable (AAX_CParamID id, AAX_CBoolean* outAutomatable) override;
    AAX_Result GetParameterNumberOfSteps (AAX_CParamID id, acfSInt32* outSteps) override;
    AAX_Result GetParameterName (AAX_CParamID id, AAX_IString* outName) override;
    AAX_Result GetParameterNameOfLength (AAX_CParamID id, AAX_IString* outName, acfSInt32 length) override;
    AAX_Result GetParameterDefaultNormalizedValue (AAX_CParamID id, double* outValue) override;
    AAX_Result SetParameterDefaultNormalizedValue (AAX_CParamID id, double value) override;
    AAX_Result GetParameterType (AAX_CParamID id, acfSInt32* outType) override;
    AAX_Result GetParameterOrientation (AAX_CParamID id, acfSInt32* outOrientation) override;
    AAX_Result GetParameter (AAX_CParamID id, AAX_IParameter** outParameter) override;
    AAX_Result GetParameterIndex (AAX_CParamID id, acfSInt32* outIndex) override;
    AAX_Result GetParameterIDFromIndex (acfSInt32 index, AAX_IString* outID) override;
    AAX_Result GetParameterValueInfo (AAX_CParamID id, acfSInt32 selector, acfSInt32* outValue) override;

    AAX_Result GetParameterValueFromString (AAX_CParamID id, double* outValue, const AAX_IString& text) override;

    // Texts for a length: at most that many bytes, of whole UTF-8 characters.
    AAX_Result GetParameterStringFromValue (AAX_CParamID id, double normalized, AAX_IString* outText,
                                            acfSInt32 maxLength) override;
    AAX_Result GetParameterString (AAX_CParamID id, AAX_IString* outText, acfSInt32 maxLength) override;
    AAX_Result GetParameterNormalizedValue (AAX_CParamID id, double* outValue) override;

    // Sets go out as requests (touch, request, release); the host answers with an update.
    AAX_Result SetParameterNormalizedValue (AAX_CParamID id, double value) override;
    AAX_Result SetParameterNormalizedRelative (AAX_CParamID id, double delta) override;
    AAX_Result TouchParameter (AAX_CParamID id) override;
    AAX_Result ReleaseParameter (AAX_CParamID id) override;
    AAX_Result UpdateParameterTouch (AAX_CParamID id, AAX_CBoolean touched) override;

    // The host's answer: stores the value, marks its packets, counts the change.
    AAX_Result UpdateParameterNormalizedValue (AAX_CParamID id, double value, acfSInt32 source) override;
    AAX_Result UpdateParameterNormalizedRelative (AAX_CParamID id, double delta) override;

    // The coefficient thread: posts every dirty packet.
    AAX_Result GenerateCoefficients() override;

    // Zeroes a private data field of the algorithm before the host hands it to processing.
    AAX_Result ResetFieldData (AAX_CFieldIndex field, void* data, acfUInt32 size) override;

    // One chunk, 'elck': the value of every parameter but the excluded ones.
    AAX_Result GetNumberOfChunks (acfSInt32* outCount) override;
    AAX_Result GetChunkIDFromIndex (acfSInt32 index, AAX_CTypeID* outChunkID) override;
    AAX_Result GetChunkSize (AAX_CTypeID chunkID, acfUInt32* outSize) override;

    // Needs the size of an unchanged GetChunkSize just before.
    AAX_Result GetChunk (AAX_CTypeID chunkID, AAX_SPlugInChunk* outChunk) override;

    // A chunk that does not read whole changes nothing.
    AAX_Result SetChunk (AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) override;
    AAX_Result CompareActiveChunk (const AAX_SPlugInChunk* chunk, AAX_CBoolean* outIsEqual) override;
    AAX_Result GetNumberOfChanges (acfSInt32* outChanges) override;

    // Entries of the host's second version whose arguments are not read here.
    AAX_Result Op40 (void*) override;
    AAX_Result Op41 (void*) override;
    AAX_Result Op42 (acfUInt32, acfUInt32, void*, acfUInt32* outValue) override;   // writes 0
    AAX_Result Op43 (void*) override;
    AAX_Result Op44 (void*) override;
    AAX_Result Op45 (void*) override;
    AAX_Result Op46 (void*) override;
    AAX_Result Op47 (void*) override;

    // Where a derived class adds its parameters and packets, inside Initialize.
    virtual AAX_Result EffectInit();

    // Null outside Initialize..Uninitialize.
    AAX_VController* Controller() const noexcept   { return controller.get(); }
    AAX_VTransport* Transport() const noexcept     { return transport.get(); }

    // Keeps a parameter out of the controls chunk (a null identifier is ignored).
    void ExcludeFromControlsChunk (AAX_CParamID id);

    // Rebuilds the chunk parser's records from the parameters' present values.
    void BuildControlsChunk();

    static constexpr AAX_CTypeID controlsChunkID = aaxFourCharCode ('e', 'l', 'c', 'k');
    static constexpr AAX_CTypeID previewNotification = aaxFourCharCode ('A', 'S', 'P', 'v');
    static constexpr const char* masterBypassID = "MasterBypassID";
    static constexpr const char* previewID = "PreviewID";

protected:
    AAX_CParameterTable& GetParameterTable() noexcept          { return parameterTable; }
    AAX_CPacketDispatcher& GetPacketDispatcher() noexcept      { return packetDispatcher; }

private:
    // A parameter's value as one of the chunk's record types, found through
    // the first typed getter that answers.
    enum class ChunkValueKind { none, floatValue, int32Value, boolValue, doubleValue, stringValue };

    struct ChunkValue
    {
        ChunkValueKind kind = ChunkValueKind::none;
        float floatValue = 0.0f;
        acfSInt32 int32Value = 0;
        bool boolValue = false;
        double doubleValue = 0.0;
        AAX_CString stringValue;
    };

    static ChunkValue readChunkValue (const AAX_IParameter& parameter);

    bool isExcluded (AAX_CParamID id) const;
    bool differsFromLoadedChunk (const AAX_IParameter& parameter);
    void loadChunkWhole (const AAX_SPlugInChunk* chunk);

    // Declared first, destroyed last: parameters still in the table unregister
    // from the automation delegate when the table goes.
    std::unique_ptr<AAX_VController> controller;
    std::unique_ptr<AAX_VTransport> transport;
    std::unique_ptr<AAX_VAutomationDelegate> automationDelegate;

    std::atomic<acfSInt32> changeCounter { 0 };   // counted on the update thread, read on any
    acfSInt32 controlsChunkSize = 0;
    AAX_CChunkDataParser chunkParser;
    AAX_CPacketDispatcher packetDispatcher;
    AAX_CParameterTable parameterTable;
    std::set<std::string> excludedIDs;
};
