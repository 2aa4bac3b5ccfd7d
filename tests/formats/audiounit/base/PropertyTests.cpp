// The property dispatch: for each property and scope, what its information,
// get, set and remove answer, which listeners hear of a change, and which
// properties reach the unit's own operations.

#include "TestUnit.h"

#include "tests/support/CFText.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// One listener callback as heard: property, scope and element; equality on all three lets whole
// vectors of them be compared in order.
struct Notification
{
    AudioUnitPropertyID id;
    AudioUnitScope scope;
    AudioUnitElement element;
    bool operator== (const Notification& o) const { return id == o.id && scope == o.scope && element == o.element; }
};

using Notifications = std::vector<Notification>;

// Lets gtest print a Notification when two vectors differ.
std::ostream& operator<< (std::ostream& out, const Notification& n)
{
    return out << "(" << n.id << "," << n.scope << "," << n.element << ")";
}

// The listener: ref is the Notifications vector given when it was added, and each call appends one
// entry, so the vector keeps the order of the notifications.
void recordNotification (void* ref, AudioUnit, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element)
{
    static_cast<Notifications*> (ref)->push_back ({ id, scope, element });
}

// Every property the base handles, and a few it does not.
const AudioUnitPropertyID listenedProperties[] = { 0, 1, 2, 3, 4, 5, 8, 11, 12, 13, 14, 15, 16, 18, 19, 20, 22, 23, 24, 25,
                                                   27, 29, 30, 32, 35, 36, 39, 50, 51, 53, 54, 99,
                                                   kAudioUnitProperty_LastRenderSampleTime, kTestProperty };

// Copies the object's bytes into a vector of exactly sizeof(T), so a row can pass them whole or
// cut short with withSize.
template <typename T>
std::vector<char> bytesOf (const T& value)
{
    std::vector<char> bytes (sizeof (T));
    std::memcpy (bytes.data(), &value, sizeof (T));
    return bytes;
}

// A 96 kHz mono packed float format; mReserved is set to 77 so a row can show that the stored
// format keeps zero there.
AudioStreamBasicDescription monoFloat()
{
    AudioStreamBasicDescription format {};
    format.mSampleRate = 96000.0;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked;
    format.mBytesPerPacket = format.mBytesPerFrame = 4;
    format.mFramesPerPacket = 1;
    format.mChannelsPerFrame = 1;
    format.mBitsPerChannel = 32;
    format.mReserved = 77;
    return format;
}

using TestSupport::textOf;

// A render callback that does nothing; only whether it got installed is checked.
OSStatus silentInput (void*, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32, AudioBufferList*)
{
    return noErr;
}

// A stub compared by address after the host callbacks are set.
OSStatus beatAndTempo (void*, Float64*, Float64*) { return noErr; }

// An opened unit with a listener on every property above.
class ListenedUnit
{
public:
    // Defaults to a Component Manager instance, which offers the fast-dispatch property; a
    // listener goes on every property in listenedProperties, all writing into heard.
    explicit ListenedUnit (UInt32 kind = ComponentBase::kComponentMgrInstance)
        : unit (kind)
    {
        for (const auto id : listenedProperties)
            unit->AddPropertyListener (id, recordNotification, &heard);
    }

    // Zeroes size and writable before asking, so a row expecting 0 and false shows the dispatch
    // wrote neither.
    OSStatus info (AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, UInt32& size, Boolean& writable)
    {
        size = 0;
        writable = false;
        return statusOf ([&] { return unit->DispatchGetPropertyInfo (id, scope, element, size, writable); });
    }

    OSStatus get (AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data)
    {
        return statusOf ([&] { return unit->DispatchGetProperty (id, scope, element, data); });
    }

    // Value-initializes T, checks the status and returns the value even when the get failed, so
    // callers can also use it just to check a status.
    template <typename T>
    T get (AudioUnitPropertyID id, AudioUnitScope scope = 0, AudioUnitElement element = 0, OSStatus expected = noErr)
    {
        T value {};
        EXPECT_EQ (get (id, scope, element, &value), expected) << "property " << id;
        return value;
    }

    // The size is passed apart from the data so a caller can offer fewer bytes than it holds, as
    // the host-callback test does with 16 of them.
    OSStatus set (AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, const std::vector<char>& data,
                  UInt32 size)
    {
        return statusOf ([&] { return unit->DispatchSetProperty (id, scope, element, data.data(), size); });
    }

    template <typename T>
    OSStatus set (AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, const T& value)
    {
        const auto data = bytesOf (value);
        return set (id, scope, element, data, (UInt32) data.size());
    }

    OSStatus remove (AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element)
    {
        return statusOf ([&] { return unit->DispatchRemovePropertyValue (id, scope, element); });
    }

    // True when the unit's log has exactly this line, showing a call reached the unit's own
    // operation rather than being answered by the base.
    bool reachedUnitWith (const std::string& call) const
    {
        return std::find (unit->log.begin(), unit->log.end(), call) != unit->log.end();
    }

    OpenedUnit<> unit;
    Notifications heard;
};
} // namespace

//==============================================================================
TEST (AuProperties, InformationOfEachPropertyAndScope)
{
    // One information query: the status, size and writability expected, and whether the unit's own
    // GetPropertyInfo should be asked.
    struct Row
    {
        const char* what;
        AudioUnitPropertyID id;
        AudioUnitScope scope;
        AudioUnitElement element;
        OSStatus status;
        UInt32 size;
        bool writable;
        bool reachesUnit = false;
    };

    // Properties are named by number. A failing row may still report a size: class info on element
    // 1 fails with an element error yet gives 8 and writable, while on the input scope it gives 0
    // and not writable. Element count answers for any scope, even 9. The parameter list is 12
    // bytes globally, three IDs of 4 bytes each, and empty on output. Only properties 15, 29 and
    // 50 and the unit's own property reach the unit.
    const Row rows[] = {
        { "class info",                        0,  0, 0, noErr,                              8,   true },
        { "class info, input scope",           0,  1, 0, kAudioUnitErr_InvalidScope,         0,   false },
        { "class info, element 1",             0,  0, 1, kAudioUnitErr_InvalidElement,       8,   true },
        { "connection, input",                 1,  1, 0, noErr,                              16,  true },
        { "connection, global",                1,  0, 0, noErr,                              16,  true },
        { "connection, output",                1,  2, 0, kAudioUnitErr_InvalidScope,         0,   false },
        { "connection, input 3",               1,  1, 3, kAudioUnitErr_InvalidElement,       16,  true },
        { "sample rate, output",               2,  2, 0, noErr,                              8,   true },
        { "sample rate, global",               2,  0, 0, noErr,                              8,   true },
        { "sample rate, group",                2,  3, 0, kAudioUnitErr_InvalidElement,       8,   false },
        { "sample rate, scope 7",              2,  7, 0, kAudioUnitErr_InvalidScope,         8,   false },
        { "parameter list, global",            3,  0, 0, noErr,                              12,  false },
        { "parameter list, output",            3,  2, 0, noErr,                              0,   false },
        { "parameter list, scope 9",           3,  9, 0, kAudioUnitErr_InvalidScope,         0,   false },
        { "parameter info",                    4,  0, 123, noErr,                            104, false },
        { "fast dispatch",                     5,  0, 0, noErr,                              8,   false },
        { "fast dispatch, input",              5,  1, 0, kAudioUnitErr_InvalidScope,         0,   false },
        { "stream format, input",              8,  1, 0, noErr,                              40,  true },
        { "stream format, output 1",           8,  2, 1, kAudioUnitErr_InvalidElement,       40,  true },
        { "stream format, input 1",            8,  1, 1, kAudioUnitErr_InvalidElement,       40,  false },
        { "element count",                     11, 1, 0, noErr,                              4,   false },
        { "element count, scope 9",            11, 9, 0, noErr,                              4,   false },
        { "latency",                           12, 0, 0, noErr,                              8,   false },
        { "latency, output",                   12, 2, 0, kAudioUnitErr_InvalidScope,         0,   false },
        { "channel configurations",            13, 0, 0, noErr,                              8,   false },
        { "maximum frames",                    14, 0, 0, noErr,                              4,   true },
        { "maximum frames, output",            14, 2, 0, kAudioUnitErr_InvalidScope,         0,   false },
        { "maximum frames, element 2",         14, 0, 2, kAudioUnitErr_InvalidElement,       4,   true },
        { "external buffer",                   15, 2, 0, kAudioUnitErr_InvalidProperty,      0,   false, true },
        { "value strings",                     16, 0, 0, kAudioUnitErr_InvalidProperty,      0,   false },
        { "UI components",                     18, 0, 0, kAudioUnitErr_InvalidProperty,      0,   false },
        { "channel layout, no tags",           19, 2, 0, kAudioUnitErr_InvalidProperty,      0,   false },
        { "channel layout, global",            19, 0, 0, kAudioUnitErr_InvalidElement,       0,   false },
        { "tail time",                         20, 0, 0, kAudioUnitErr_InvalidProperty,      0,   false },
        { "last render error",                 22, 0, 0, noErr,                              4,   false },
        { "last render error, input",          22, 1, 0, kAudioUnitErr_InvalidScope,         0,   false },
        { "render callback, input",            23, 1, 0, noErr,                              16,  true },
        { "render callback, output",           23, 2, 0, kAudioUnitErr_InvalidScope,         0,   false },
        { "factory presets",                   24, 0, 0, kAudioUnitErr_InvalidProperty,      0,   false },
        { "context name",                      25, 0, 0, noErr,                              8,   true },
        { "host callbacks",                    27, 0, 0, noErr,                              32,  true },
        { "in-place processing",               29, 0, 0, kAudioUnitErr_InvalidProperty,      0,   false, true },
        { "element name, input",               30, 1, 0, noErr,                              8,   true },
        { "element name, input 4",             30, 1, 4, kAudioUnitErr_InvalidElement,       8,   true },
        { "layout tags, no tags",              32, 2, 0, kAudioUnitErr_InvalidProperty,      0,   false },
        { "clump name",                        35, 0, 0, noErr,                              16,  false },
        { "present preset",                    36, 0, 0, noErr,                              16,  true },
        { "icon location",                     39, 0, 0, kAudioUnitErr_InvalidProperty,      0,   false },
        { "class info from a document",        50, 0, 0, kAudioUnitErr_InvalidProperty,      0,   false, true },
        { "should allocate, output",           51, 2, 0, noErr,                              4,   true },
        { "should allocate, global",           51, 0, 0, kAudioUnitErr_InvalidScope,         0,   false },
        { "history info",                      53, 0, 0, noErr,                              8,   false },
        { "nick name",                         54, 0, 0, noErr,                              8,   true },
        { "nick name, group",                  54, 3, 0, kAudioUnitErr_InvalidScope,         0,   false },
        { "last render sample time",           kAudioUnitProperty_LastRenderSampleTime, 0, 0, noErr, 8, false },
        { "the unit's own property",           kTestProperty, 0, 0, noErr,                   4,   true,  true },
    };

    // A fresh unit per row keeps one row's state out of the next; no information query may notify
    // a listener.
    for (const auto& row : rows)
    {
        ListenedUnit unit;
        UInt32 size = 0;
        Boolean writable = false;

        EXPECT_EQ (unit.info (row.id, row.scope, row.element, size, writable), row.status) << row.what;
        EXPECT_EQ (size, row.size) << row.what;
        EXPECT_EQ (writable != 0, row.writable) << row.what;
        // The log line carries the property's number, so only the queries the base hands on show
        // up.
        EXPECT_EQ (unit.reachedUnitWith ("GetPropertyInfo " + std::to_string (row.id)), row.reachesUnit) << row.what;
        EXPECT_TRUE (unit.heard.empty()) << row.what;
    }
}

TEST (AuProperties, InformationFollowsWhatTheUnitOffers)
{
    ListenedUnit unit;
    UInt32 size = 0;
    Boolean writable = false;

    // With a tail, the tail time becomes an 8-byte property.
    unit.unit->supportsTail = true;
    EXPECT_EQ (unit.info (20, 0, 0, size, writable), noErr);
    EXPECT_EQ (size, 8u);

    // With no channel configurations the property disappears.
    unit.unit->channelInfo.clear();
    EXPECT_EQ (unit.info (13, 0, 0, size, writable), kAudioUnitErr_InvalidProperty);

    unit.unit->busCountWritable = true;
    // Writable bus counts make the output element count writable.
    EXPECT_EQ (unit.info (11, 2, 0, size, writable), noErr);
    EXPECT_TRUE (writable);

    unit.unit->streamFormatWritable = false;
    EXPECT_EQ (unit.info (8, 2, 0, size, writable), noErr);
    EXPECT_FALSE (writable);

    // Layout tags but no layout yet: the layout is settable, not readable.
    unit.unit->layoutElement().supportedTags = { 0x00650002, kAudioChannelLayoutTag_UseChannelDescriptions };
    EXPECT_EQ (unit.info (19, 2, 0, size, writable), kAudioUnitErr_InvalidPropertyValue);
    EXPECT_EQ (unit.info (32, 2, 0, size, writable), noErr);
    EXPECT_EQ (size, 8u);

    unit.unit->layoutElement().hasLayout = true;
    // With a layout, its size is 12, the AudioChannelLayout header with no channel descriptions.
    EXPECT_EQ (unit.info (19, 2, 0, size, writable), noErr);
    EXPECT_EQ (size, 12u);
    EXPECT_TRUE (writable);

    // An input fed by a connection takes its source's format.
    const auto source = std::make_unique<OpenedUnit<>>();
    // Input 0 is fed by output 0 of the second unit.
    ASSERT_EQ (unit.set (1, 1, 0, AudioUnitConnection { source->handle, 0, 0 }), noErr);
    unit.unit->streamFormatWritable = true;
    // Even with formats writable, the connected input's stream format and sample rate become
    // read-only.
    EXPECT_EQ (unit.info (8, 1, 0, size, writable), noErr);
    EXPECT_FALSE (writable);
    EXPECT_EQ (unit.info (2, 1, 0, size, writable), noErr);
    EXPECT_FALSE (writable);

    ListenedUnit factoryOpened (ComponentBase::kAudioComponentInstance);
    // A factory-opened instance has no fast-dispatch property at all.
    EXPECT_EQ (factoryOpened.info (5, 0, 0, size, writable), kAudioUnitErr_InvalidProperty);
}

//==============================================================================
TEST (AuProperties, GetAnswersTheUnitsState)
{
    ListenedUnit unit;
    auto& u = *unit.unit;

    // Defaults read back: output rate 44100, one input element and none in the group scope,
    // latency 0.125, 1156 maximum frames, and a last render sample time of -1 before any render.
    EXPECT_EQ (unit.get<Float64> (2, 2, 0), 44100.0);
    EXPECT_EQ (unit.get<UInt32> (11, 1), 1u);
    EXPECT_EQ (unit.get<UInt32> (11, 3), 0u);
    EXPECT_EQ (unit.get<Float64> (12), 0.125);
    EXPECT_EQ (unit.get<UInt32> (14), 1156u);
    EXPECT_EQ (unit.get<UInt32> (51, 2, 0), 1u);
    EXPECT_EQ (unit.get<Float64> (kAudioUnitProperty_LastRenderSampleTime), -1.0);
    // Tail time fails until the unit supports a tail, then reads 0.25.
    unit.get<Float64> (20, 0, 0, kAudioUnitErr_InvalidProperty);
    u.supportsTail = true;
    EXPECT_EQ (unit.get<Float64> (20), 0.25);

    // The global-scope stream format is output 0's format, compared byte for byte.
    const auto format = unit.get<AudioStreamBasicDescription> (8, 0, 0);
    EXPECT_EQ (std::memcmp (&format, &u.GetOutput (0).GetStreamFormat(), sizeof (format)), 0);

    AudioUnitParameterID ids[3] {};
    // The three parameter IDs match the 12 bytes the information query reports.
    EXPECT_EQ (unit.get (3, 0, 0, ids), noErr);
    EXPECT_EQ (std::vector<AudioUnitParameterID> (ids, ids + 3), (std::vector<AudioUnitParameterID> { 0, 1, 7 }));

    AUChannelInfo channels[2] {};
    // Two channel configurations in 8 bytes; the second is two in and two out.
    EXPECT_EQ (unit.get (13, 0, 0, channels), noErr);
    EXPECT_EQ (channels[1].inChannels, 2);
    EXPECT_EQ (channels[1].outChannels, 2);

    // Elements of the fast-dispatch property that name no fast entry reach the unit.
    void* entry = nullptr;
    EXPECT_EQ (unit.get (5, 0, 6, &entry), noErr);
    EXPECT_NE (entry, nullptr);
    // Element 0x101 is handed to the unit's GetProperty, which refuses it.
    EXPECT_EQ (unit.get (5, 0, 0x101, &entry), kAudioUnitErr_InvalidProperty);
    EXPECT_TRUE (unit.reachedUnitWith ("GetProperty 5"));

    ListenedUnit factoryOpened (ComponentBase::kAudioComponentInstance);
    // A factory-opened instance refuses the fast-dispatch get as it refuses the information query.
    EXPECT_EQ (factoryOpened.get (5, 0, 14, &entry), kAudioUnitErr_InvalidProperty);

    // Out of range elements and scopes.
    EXPECT_EQ (unit.get (8, 2, 4, &entry), kAudioUnitErr_InvalidElement);
    EXPECT_EQ (unit.get (8, 3, 0, &entry), kAudioUnitErr_InvalidScope);
    EXPECT_EQ (unit.get (11, 12, 0, &entry), kAudioUnitErr_InvalidScope);
    EXPECT_EQ (unit.get (51, 0, 0, &entry), kAudioUnitErr_InvalidElement);
    // A null data pointer is refused with kAudio_ParamError.
    EXPECT_EQ (unit.get (8, 2, 0, nullptr), kAudio_ParamError);
}

TEST (AuProperties, GetHandsOutRetainedObjects)
{
    auto owner = std::make_unique<ListenedUnit>();
    auto& unit = *owner;
    // Created with one reference, which the test owns.
    auto name = CFStringCreateWithCString (kCFAllocatorDefault, "Track 3", kCFStringEncodingUTF8);

    // Before anything is set, context and element names fail with an invalid value, while the nick
    // name reads as null with no error.
    unit.get<CFStringRef> (25, 0, 0, kAudioUnitErr_InvalidPropertyValue);
    EXPECT_EQ (unit.get<CFStringRef> (54), nullptr);
    unit.get<CFStringRef> (30, 1, 0, kAudioUnitErr_InvalidPropertyValue);
    unit.get<CFStringRef> (30, 1, 1, kAudioUnitErr_InvalidElement);

    ASSERT_EQ (unit.set (25, 0, 0, name), noErr);
    ASSERT_EQ (unit.set (54, 0, 0, name), noErr);
    ASSERT_EQ (unit.set (30, 1, 0, name), noErr);
    // Each set retains the string once: the test's reference plus three stored ones.
    EXPECT_EQ (CFGetRetainCount (name), 4);

    for (const auto& [id, scope] : { std::pair { 25u, 0u }, { 54u, 0u }, { 30u, 1u } })
    {
        // Each get hands out its own extra reference, which the caller must release.
        const auto given = unit.get<CFStringRef> (id, scope);
        EXPECT_EQ (given, name);
        EXPECT_EQ (CFGetRetainCount (name), 5) << id;
        // Releasing brings the count back to 4 before the next property is read.
        CFRelease (given);
    }

    // The present preset defaults to number -1 named "Untitled", and its name too is the caller's
    // to release.
    const auto preset = unit.get<AUPreset> (36);
    EXPECT_EQ (preset.presetNumber, -1);
    EXPECT_EQ (textOf (preset.presetName), "Untitled");
    CFRelease (preset.presetName);

    // Class info and factory presets start from none before the unit answers.
    CFPropertyListRef state = name;
    // state starts as name, so its coming back null is visible.
    EXPECT_EQ (unit.get (0, 0, 0, &state), kAudio_UnimplementedError);
    EXPECT_EQ (state, nullptr);
    unit.unit->savedState = name;
    // With saved state, the unit's answer comes back through the same pointer, holding one
    // reference the test then releases.
    EXPECT_EQ (unit.get (0, 0, 0, &state), noErr);
    EXPECT_EQ (state, name);
    CFRelease (state);

    CFArrayRef presets = reinterpret_cast<CFArrayRef> (name);
    EXPECT_EQ (unit.get (24, 0, 0, &presets), kAudioUnitErr_InvalidProperty);
    // A caller's non-null pointer is overwritten with null even though the property fails.
    EXPECT_EQ (presets, nullptr);

    // A closed unit releases what it held.
    unit.unit->savedState = nullptr;
    owner.reset();
    // Closing the unit dropped its three stored references, leaving only the test's own.
    EXPECT_EQ (CFGetRetainCount (name), 1);
    CFRelease (name);
}

TEST (AuProperties, ClumpNamesAndHistoryReachTheUnit)
{
    ListenedUnit unit;

    AudioUnitParameterNameInfo request { 0, 20, nullptr };
    // Clump ID 0 is refused as an invalid value.
    EXPECT_EQ (unit.get (35, 0, 0, &request), kAudioUnitErr_InvalidPropertyValue);

    request.inID = 3;
    EXPECT_EQ (unit.get (35, 0, 0, &request), noErr);
    EXPECT_EQ (textOf (request.outName), "Clump");
    CFRelease (request.outName);
    // The log shows the requested ID and desired length reached the unit's CopyClumpName.
    EXPECT_TRUE (unit.reachedUnitWith ("CopyClumpName 3 20"));

    // A clump the unit does not name goes on to its property operation.
    request = { 4, -1, nullptr };
    EXPECT_EQ (unit.get (35, 0, 0, &request), kAudioUnitErr_InvalidProperty);
    // The desired length -1 reached the unit as 0.
    EXPECT_TRUE (unit.reachedUnitWith ("CopyClumpName 4 0"));
    EXPECT_TRUE (unit.reachedUnitWith ("GetProperty 35"));

    Float32 history[2] { 1.0f, 2.0f };
    // History info reads as an invalid property here, though its information query succeeds.
    EXPECT_EQ (unit.get (53, 0, 0, history), kAudioUnitErr_InvalidProperty);
}

TEST (AuProperties, LastRenderErrorIsClearedByReadingIt)
{
    ListenedUnit unit;
    HostBuffers buffers (2, 16);
    AudioUnitRenderActionFlags flags = 0;
    auto stamp = timeStampAt (0);

    // A render before initialization fails, and that status is kept as the last render error.
    EXPECT_EQ (unit.unit->DoRender (flags, stamp, 0, 16, buffers.list()), kAudioUnitErr_Uninitialized);

    // Neither the render's thread nor the host's calls tell the listeners:
    // the unit's notification thread does, once the unit is initialized.
    EXPECT_EQ (unit.get<OSStatus> (22), kAudioUnitErr_Uninitialized);
    // The first read returned the error and cleared it, so the second reads noErr.
    EXPECT_EQ (unit.get<OSStatus> (22), noErr);
    EXPECT_TRUE (unit.heard.empty());
}

//==============================================================================
TEST (AuProperties, SetOfEachPropertyAndWhoHearsOfIt)
{
    const auto name = CFStringCreateWithCString (kCFAllocatorDefault, "Name", kCFStringEncodingUTF8);
    // Taken from a fresh unit's output 0, so setting it on the output scope changes nothing.
    const auto stereoFormat = [] { OpenedUnit<> u; return u->GetOutput (0).GetStreamFormat(); }();
    // Only beatAndTempoProc is set among the callbacks, and it is checked by address.
    const HostCallbackInfo callbacks { reinterpret_cast<void*> (0x10), beatAndTempo, nullptr, nullptr, nullptr };

    AudioChannelLayout stereoLayout {};
    stereoLayout.mChannelLayoutTag = 0x00650002;
    // A bare layout header holding a given description count, for rows that claim more
    // descriptions than the data carries.
    auto layoutWithCount = [] (UInt32 count) { AudioChannelLayout layout {}; layout.mNumberChannelDescriptions = count; return bytesOf (layout); };

    // Resizes the bytes to size: shorter cuts them, longer pads with zeros, as in the 64-byte
    // host-callback row.
    auto withSize = [] (std::vector<char> bytes, size_t size) { bytes.resize (size); return bytes; };

    // One set: its data, the status, the notifications in order, and an optional setup before and
    // check after.
    struct Row
    {
        const char* what;
        AudioUnitPropertyID id;
        AudioUnitScope scope;
        AudioUnitElement element;
        std::vector<char> data;
        OSStatus status;
        Notifications heard;
        std::function<void (TestUnit&)> setup = {};
        std::function<void (TestUnit&)> check = {};
    };

    // Worked cases: a sample rate of 48000 notifies the stream format, id 8, not the sample rate,
    // and the unchanged 44100 notifies nobody; a stream format cut to 36 of its 40 bytes is
    // accepted but 35 is not; a format unchanged but for mReserved, all-zero host callbacks and
    // should-allocate notify nobody; a layout count of 0xFFFFFFFF is refused because its size
    // passes 32 bits; class info restores state without a notification.
    const Row rows[] = {
        { "class info", 0, 0, 0, bytesOf (CFTypeRef (name)), noErr, {},
          [&] (TestUnit& u) { u.savedState = name; },
          [] (TestUnit& u) { EXPECT_EQ (u.log.back(), "RestoreState saved"); u.savedState = nullptr; } },
        { "class info, 4 bytes", 0, 0, 0, withSize (bytesOf (CFTypeRef (name)), 4), kAudioUnitErr_InvalidPropertyValue, {} },
        { "class info, input scope", 0, 1, 0, bytesOf (CFTypeRef (name)), kAudioUnitErr_InvalidScope, {} },
        { "connection, 8 bytes", 1, 1, 0, withSize (bytesOf (AudioUnitConnection {}), 8), kAudioUnitErr_InvalidPropertyValue, {} },
        { "sample rate", 2, 2, 0, bytesOf (48000.0), noErr, { { 8, 2, 0 } },
          {}, [] (TestUnit& u) { EXPECT_EQ (u.GetOutput (0).GetStreamFormat().mSampleRate, 48000.0); } },
        { "sample rate, unchanged", 2, 2, 0, bytesOf (44100.0), noErr, {} },
        { "sample rate, 4 bytes", 2, 2, 0, bytesOf (48000.0f), kAudioUnitErr_InvalidPropertyValue, {} },
        { "sample rate, global", 2, 0, 0, bytesOf (22050.0), noErr, { { 8, 0, 0 } },
          {}, [] (TestUnit& u) { EXPECT_EQ (u.GetOutput (0).GetStreamFormat().mSampleRate, 22050.0); } },
        { "stream format", 8, 1, 0, bytesOf (monoFloat()), noErr, { { 8, 1, 0 } },
          {}, [] (TestUnit& u) {
              // The mono format was stored, and the 77 in mReserved came back as 0.
              EXPECT_EQ (u.GetInput (0).GetStreamFormat().mChannelsPerFrame, 1u);
              EXPECT_EQ (u.GetInput (0).GetStreamFormat().mReserved, 0u); } },
        { "stream format, 36 bytes", 8, 1, 0, withSize (bytesOf (monoFloat()), 36), noErr, { { 8, 1, 0 } } },
        { "stream format, 35 bytes", 8, 1, 0, withSize (bytesOf (monoFloat()), 35), kAudioUnitErr_InvalidPropertyValue, {} },
        { "stream format, unchanged but for reserved", 8, 2, 0,
          bytesOf ([&] { auto f = stereoFormat; f.mReserved = 5; return f; }()), noErr, {} },
        { "stream format, interleaved stereo", 8, 2, 0,
          bytesOf ([&] { auto f = stereoFormat; f.mFormatFlags &= ~kAudioFormatFlagIsNonInterleaved; return f; }()),
          kAudioUnitErr_FormatNotSupported, {} },
        { "stream format, not writable", 8, 2, 0, bytesOf (monoFloat()), kAudioUnitErr_PropertyNotWritable, {},
          [] (TestUnit& u) { u.streamFormatWritable = false; } },
        { "stream format, output 3", 8, 2, 3, bytesOf (monoFloat()), kAudioUnitErr_InvalidElement, {} },
        { "stream format, group", 8, 3, 0, bytesOf (monoFloat()), kAudioUnitErr_InvalidElement, {} },
        { "stream format, scope 5", 8, 5, 0, bytesOf (monoFloat()), kAudioUnitErr_InvalidScope, {} },
        { "element count, not writable", 11, 2, 0, bytesOf (UInt32 (2)), kAudioUnitErr_PropertyNotWritable, {} },
        { "element count, 2 bytes", 11, 2, 0, bytesOf (UInt16 (2)), kAudioUnitErr_InvalidPropertyValue, {} },
        { "element count", 11, 2, 0, bytesOf (UInt32 (3)), noErr, { { 11, 2, 0 } },
          [] (TestUnit& u) { u.busCountWritable = true; },
          [] (TestUnit& u) { EXPECT_EQ (u.Outputs().GetNumberOfElements(), 3u); } },
        { "maximum frames", 14, 0, 0, bytesOf (UInt32 (512)), noErr, { { 14, 0, 0 } },
          {}, [] (TestUnit& u) { EXPECT_EQ (u.GetMaxFramesPerSlice(), 512u); } },
        { "maximum frames, 8 bytes", 14, 0, 0, bytesOf (UInt64 (512)), kAudioUnitErr_InvalidPropertyValue, {} },
        { "external buffer, uninitialized", 15, 2, 0, bytesOf (AudioUnitExternalBuffer {}), kAudioUnitErr_Uninitialized, {} },
        { "external buffer, 8 bytes", 15, 2, 0, withSize (bytesOf (AudioUnitExternalBuffer {}), 8), kAudioUnitErr_InvalidPropertyValue, {} },
        { "channel layout, 11 bytes", 19, 2, 0, withSize (bytesOf (stereoLayout), 11), kAudioUnitErr_InvalidPropertyValue, {} },
        { "channel layout, a description beyond the data", 19, 2, 0, withSize (layoutWithCount (1), 12),
          kAudioUnitErr_InvalidPropertyValue, {} },
        { "channel layout, a count whose size passes 32 bits", 19, 2, 0, withSize (layoutWithCount (0xFFFFFFFF), 12),
          kAudioUnitErr_InvalidPropertyValue, {} },
        { "channel layout, header only", 19, 2, 0, withSize (bytesOf (stereoLayout), 12), noErr, { { 19, 2, 0 } },
          [] (TestUnit& u) { u.layoutElement().supportedTags = { 0x00650002 }; },
          [] (TestUnit& u) { EXPECT_TRUE (u.layoutElement().hasLayout); } },
        { "channel layout, refused tag", 19, 2, 0, bytesOf (stereoLayout), kAudioUnitErr_InvalidPropertyValue, {},
          [] (TestUnit& u) { u.layoutElement().supportedTags = { 0x00660003 }; } },
        { "render callback", 23, 1, 0, bytesOf (AURenderCallbackStruct { silentInput, nullptr }), noErr, { { 23, 1, 0 } },
          {}, [] (TestUnit& u) { EXPECT_TRUE (u.GetInput (0).IsCallback()); } },
        { "render callback, 8 bytes", 23, 1, 0, withSize (bytesOf (AURenderCallbackStruct {}), 8), kAudioUnitErr_InvalidPropertyValue, {} },
        { "render callback, input 2", 23, 1, 2, bytesOf (AURenderCallbackStruct {}), kAudioUnitErr_InvalidElement, {} },
        { "context name", 25, 0, 0, bytesOf (name), noErr, { { 25, 0, 0 } },
          {}, [&] (TestUnit& u) { EXPECT_EQ (u.GetContextName(), name); } },
        { "context name, input scope", 25, 1, 0, bytesOf (name), kAudioUnitErr_InvalidScope, {} },
        { "context name, 4 bytes", 25, 0, 0, withSize (bytesOf (name), 4), kAudioUnitErr_InvalidPropertyValue, {} },
        { "host callbacks", 27, 0, 0, bytesOf (callbacks), noErr, { { 27, 0, 0 } },
          {}, [&] (TestUnit& u) { EXPECT_EQ (u.GetHostCallbackInfo().beatAndTempoProc, beatAndTempo); } },
        { "host callbacks, longer than the record", 27, 0, 0, withSize (bytesOf (callbacks), 64), noErr, { { 27, 0, 0 } } },
        { "host callbacks, all zero", 27, 0, 0, bytesOf (HostCallbackInfo {}), noErr, {} },
        { "host callbacks, input scope", 27, 1, 0, bytesOf (callbacks), kAudioUnitErr_InvalidScope, {} },
        { "element name", 30, 2, 0, bytesOf (name), noErr, { { 30, 2, 0 } },
          {}, [&] (TestUnit& u) { EXPECT_EQ (u.GetOutput (0).GetName(), name); } },
        { "element name, missing element", 30, 2, 5, bytesOf (name), kAudioUnitErr_InvalidElement, {} },
        { "element name, 4 bytes", 30, 2, 0, withSize (bytesOf (name), 4), kAudioUnitErr_InvalidPropertyValue, {} },
        { "present preset, custom", 36, 0, 0, bytesOf (AUPreset { -1, name }), noErr, { { 36, 0, 0 } },
          {}, [&] (TestUnit& u) { EXPECT_EQ (u.GetCurrentPreset().presetName, name); } },
        { "present preset, custom without a name", 36, 0, 0, bytesOf (AUPreset { -1, nullptr }), kAudioUnitErr_InvalidPropertyValue, {} },
        { "present preset, factory", 36, 0, 0, bytesOf (AUPreset { 2, nullptr }), noErr, { { 36, 0, 0 } },
          {}, [] (TestUnit& u) { EXPECT_EQ (u.log.back(), "NewFactoryPresetSet 2"); } },
        { "present preset, factory refused", 36, 0, 0, bytesOf (AUPreset { 9, nullptr }), kAudioUnitErr_InvalidProperty, {},
          [] (TestUnit& u) { u.factoryPresetResult = kAudioUnitErr_InvalidProperty; } },
        { "present preset, 8 bytes", 36, 0, 0, withSize (bytesOf (AUPreset {}), 8), kAudioUnitErr_InvalidPropertyValue, {} },
        { "should allocate", 51, 2, 0, bytesOf (UInt32 (0)), noErr, {},
          {}, [] (TestUnit& u) { EXPECT_FALSE (u.GetOutput (0).WillAllocateBuffer()); } },
        { "should allocate, global", 51, 0, 0, bytesOf (UInt32 (0)), kAudioUnitErr_InvalidScope, {} },
        { "should allocate, output 1", 51, 2, 1, bytesOf (UInt32 (0)), kAudioUnitErr_InvalidElement, {} },
        { "should allocate, 8 bytes", 51, 2, 0, bytesOf (UInt64 (0)), kAudioUnitErr_InvalidPropertyValue, {} },
        { "nick name", 54, 0, 0, bytesOf (name), noErr, { { 54, 0, 0 } } },
        { "nick name, 4 bytes", 54, 0, 0, withSize (bytesOf (name), 4), kAudioUnitErr_InvalidPropertyValue, {} },
        { "the unit's own property", kTestProperty, 0, 0, bytesOf (UInt32 (42)), noErr, { { kTestProperty, 0, 0 } },
          {}, [] (TestUnit& u) { EXPECT_EQ (u.testPropertyValue, 42u); } },
        { "the unit's own property, refused", kTestProperty, 0, 0, bytesOf (UInt16 (42)), kAudioUnitErr_InvalidPropertyValue, {} },
        { "a read-only property", 12, 0, 0, bytesOf (1.0), kAudioUnitErr_InvalidProperty, {} },
        { "an unknown property", 99, 0, 0, bytesOf (1.0), kAudioUnitErr_InvalidProperty, {} },
    };

    // Each row gets a fresh unit; setup runs before the set and check after, and heard must match
    // exactly, order included.
    for (const auto& row : rows)
    {
        ListenedUnit unit;

        if (row.setup)
            row.setup (*unit.unit);

        EXPECT_EQ (unit.set (row.id, row.scope, row.element, row.data, (UInt32) row.data.size()), row.status) << row.what;
        EXPECT_EQ (unit.heard, row.heard) << row.what;

        if (row.check)
            row.check (*unit.unit);
    }

    // Every unit that stored the name released it when closed, leaving only the test's reference.
    EXPECT_EQ (CFGetRetainCount (name), 1);
    CFRelease (name);
}

TEST (AuProperties, SetWhileInitialized)
{
    ListenedUnit unit;
    // Initialized first, so every set below meets an initialized unit.
    ASSERT_EQ (unit.unit->DoInitialize(), noErr);

    // While initialized, maximum frames and should-allocate are refused and keep their values,
    // with no notification.
    EXPECT_EQ (unit.set (14, 0, 0, UInt32 (4096)), kAudioUnitErr_Initialized);
    EXPECT_EQ (unit.unit->GetMaxFramesPerSlice(), 1156u);
    EXPECT_EQ (unit.set (51, 2, 0, UInt32 (0)), kAudioUnitErr_Initialized);
    EXPECT_TRUE (unit.unit->GetOutput (0).WillAllocateBuffer());
    EXPECT_TRUE (unit.heard.empty());

    // External buffers: aligned to 16 bytes, and large enough to be taken.
    alignas (16) static Byte block[10016];
    // Memory that is not aligned to 16 bytes is refused with kAudio_ParamError.
    EXPECT_EQ (unit.set (15, 2, 0, AudioUnitExternalBuffer { block + 4, 10000 }), kAudio_ParamError);
    EXPECT_EQ (unit.set (15, 2, 0, AudioUnitExternalBuffer { block, 10000 }), noErr);
    // The output's buffer list now uses the given memory.
    EXPECT_EQ (unit.unit->GetOutput (0).GetBufferList().GetMemory(), block);
    EXPECT_EQ (unit.set (15, 1, 0, AudioUnitExternalBuffer { block, 10000 }), noErr);   // no memory of its own: ignored
    // The input keeps not using memory from outside.
    EXPECT_FALSE (unit.unit->GetInput (0).GetBufferList().UsesExternalMemory());
    EXPECT_EQ (unit.set (15, 2, 1, AudioUnitExternalBuffer { block, 10000 }), kAudioUnitErr_InvalidElement);
    EXPECT_TRUE (unit.heard.empty());
}

TEST (AuProperties, HostCallbacksNotifyOnlyWhenTheyChange)
{
    ListenedUnit unit;
    const HostCallbackInfo callbacks { nullptr, beatAndTempo, nullptr, nullptr, nullptr };

    // Removing callbacks when none are set notifies nobody.
    EXPECT_EQ (unit.remove (27, 0, 0), noErr);
    EXPECT_TRUE (unit.heard.empty());

    EXPECT_EQ (unit.set (27, 0, 0, callbacks), noErr);
    // The second identical set is no change, so only one notification is heard.
    EXPECT_EQ (unit.set (27, 0, 0, callbacks), noErr);
    EXPECT_EQ (unit.heard.size(), 1u);

    // Only the bytes given count: a shorter block that agrees with them clears the rest quietly.
    const auto data = bytesOf (callbacks);
    EXPECT_EQ (unit.set (27, 0, 0, data, 16), noErr);
    EXPECT_EQ (unit.heard.size(), 1u);

    const auto held = unit.get<HostCallbackInfo> (27);
    // The leading fields survived the short set.
    EXPECT_EQ (held.beatAndTempoProc, beatAndTempo);

    // Removing set callbacks notifies once and clears them.
    EXPECT_EQ (unit.remove (27, 0, 0), noErr);
    EXPECT_EQ (unit.heard.size(), 2u);
    EXPECT_EQ (unit.unit->GetHostCallbackInfo().beatAndTempoProc, nullptr);
}

TEST (AuProperties, RemoveOfEachProperty)
{
    const auto name = CFStringCreateWithCString (kCFAllocatorDefault, "Name", kCFStringEncodingUTF8);

    // One removal: the status and notifications expected, with an optional setup on the listened
    // unit.
    struct Row
    {
        const char* what;
        AudioUnitPropertyID id;
        AudioUnitScope scope;
        AudioUnitElement element;
        OSStatus status;
        Notifications heard;
        std::function<void (ListenedUnit&)> setup = {};
    };

    // Removing the channel layout notifies even when none was set; removing the context name
    // notifies nobody while removing the nick name does; any other property, such as the stream
    // format, is refused as an invalid value.
    const Row rows[] = {
        { "channel layout, none", 19, 2, 0, noErr, { { 19, 2, 0 } } },
        { "channel layout", 19, 2, 0, noErr, { { 19, 2, 0 } }, [] (ListenedUnit& u) { u.unit->layoutElement().hasLayout = true; } },
        { "channel layout, global", 19, 0, 0, kAudioUnitErr_InvalidElement, {} },
        { "context name", 25, 0, 0, noErr, {}, [&] (ListenedUnit& u) { u.set (25, 0, 0, name); u.heard.clear(); } },
        { "host callbacks, input scope", 27, 1, 0, kAudioUnitErr_InvalidScope, {} },
        { "nick name", 54, 0, 0, noErr, { { 54, 0, 0 } }, [&] (ListenedUnit& u) { u.set (54, 0, 0, name); u.heard.clear(); } },
        { "nick name, input scope", 54, 1, 0, kAudioUnitErr_InvalidScope, {} },
        { "anything else", 8, 2, 0, kAudioUnitErr_InvalidPropertyValue, {} },
    };

    for (const auto& row : rows)
    {
        ListenedUnit unit;

        // Setup may set a name and clear heard, so only the removal's own notifications are
        // compared.
        if (row.setup)
            row.setup (unit);

        EXPECT_EQ (unit.remove (row.id, row.scope, row.element), row.status) << row.what;
        EXPECT_EQ (unit.heard, row.heard) << row.what;
    }

    // Every unit released the name it stored.
    EXPECT_EQ (CFGetRetainCount (name), 1);
    CFRelease (name);
}
