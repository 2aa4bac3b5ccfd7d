#pragma once

// The layouts and signatures that are ours to choose.
//
// The host protocol fixes, for every interface, the order of the entries in
// its table and what the library passes to the entries it calls; for records
// and for the entries the library never calls it leaves the rest open. A
// host built from these headers (our test host) and the library must still
// meet through the same tables and records, so every such choice is made
// once, here or in the interface headers, and listed below.
//
// Records (defined in this header)
// - AAX_SPlugInChunk: data size (offset 0), version (4), the chunk's type
//   code (8, set by the host, read only when comparing chunks), three 32-bit
//   fields of the host's (12..23), a 32-byte name (24), data (56). Header
//   integers in the machine's byte order.
// - AAX_Point: two 32-bit floats, height then width.
// - Procedures: creation procedures take nothing and return the new object's
//   unknown, with count 0; the processing procedure receives the range of
//   per-instance field blocks to run.
// - AAX_RenderContext, one per instance and call of the processing
//   procedure: one pointer-sized slot per field of the component, at offset
//   field index x pointer size (AAXField names the fields):
//     0 audio in: one pointer per input channel of the input stem;
//     1 audio out: one pointer per output channel (may equal the inputs);
//     2 buffer length: the frames of this call, 1 to AAX_maxBufferLength;
//     3 bypass port: the first 4 bytes (the port's declared packet size) of
//       the latest packet posted to field 3, a 32-bit 0 or 1; null until the
//       first packet;
//     4 instance data: the 8 bytes of private data the host keeps per
//       instance; the host has the effect fill them (ResetFieldData with
//       field 4) after Initialize and before the first call, and the effect
//       writes there the address through which processing finds it;
//     5 reserved: 4 bytes of private data, zeroed the same way, not read;
//     6 side-chain in: a mono input when the component describes one (this
//       plug-in does not), else null.
//   A call with a null length or output, a length outside 1 to
//   AAX_maxBufferLength or instance data the effect never filled writes
//   nothing.
// - The 'juce' chunk (the processor's state): the header as for 'elck', the
//   data size being the state's length in bytes, version 0 and a zero-filled
//   name. GetChunk writes the state as the GetChunkSize just before
//   measured it (once: a second GetChunk needs a new GetChunkSize).
// - View container on Linux: GetType answers 1 and GetPtr the X11 window id
//   (the XID as a pointer-sized integer) of the host's window, into which the
//   editor's own window is reparented; the editor leaves it on detach.
//
// Scalars and arguments (ACFTypes.h)
// - Result codes, counts, stem formats, property values: signed 32-bit;
//   field indices signed 32-bit; chunk and notification types, property
//   numbers, procedure kinds and priorities unsigned 32-bit; tick and sample
//   positions signed 64-bit.
// - Booleans the host reads or writes (out flags, touch state, chunk
//   comparison) are one byte, AAX_CBoolean; a host entry whose "low byte" is
//   its answer returns AAX_CBoolean.
// - Identifiers are passed by reference (const acfIID&), as QueryInterface
//   takes them; parameter identifiers as zero-terminated text.
// - IACFUnknown has no destructor entry; every library-side interface (the
//   string, parameters, delegates, wrappers) starts with its destructor pair.
//
// Exports (ACFExports.h)
// - ACFRegisterPlugin (IACFUnknown* host, IACFPluginDefinition** out)
// - ACFRegisterComponent (IACFUnknown* host, acfUInt32 index, IACFUnknown** out)
// - ACFGetClassFactory (IACFUnknown* host, const acfCLSID& classID, const acfIID& interfaceID, void** out)
// - ACFCanUnloadNow (), ACFStartup (IACFUnknown* host), ACFShutdown ()
// - ACFGetSDKVersion (acfUInt64* out)
// A null out pointer answers -20004 (ACFRegisterPlugin, ACFGetSDKVersion)
// or is skipped (the two exports that only write null).
//
// Host entries that the library never calls (AAX_IACF*.h): named OpN after
// their entry, arguments as the protocol describes them in words, with
// "pointer" as void*, "value" as the width stated (32-bit unsigned when none
// is), and results AAX_Result. In particular:
// - collection entries 3..6 take one pointer each;
// - transport entry 10 takes four signed 64-bit values;
// - controller entry 22 takes a signed 64-bit out value;
// - component descriptor entry 16 (the processing procedure) takes the
//   procedure, the property map and three pointers, passed as null;
//   entry 17 takes two pointers, a property map and two 32-bit values;
// - effect parameters: the first version holds entries 3..39 (through
//   GetNumberOfChanges), the second version adds the eight further entries
//   40..47, each taking one pointer except entry 42, which takes two 32-bit
//   values, a pointer and a 32-bit out value;
// - effect GUI entries 5, 8, 9 and 11 take no arguments.
//
// Library (formats/aax/base)
// - Wrapper classes keep the host's entry names and order as their own slot
//   order; the entries nothing calls appear there as OpN too. Each has a
//   GetHostObject accessor; a wrapper handed to another is matched by its
//   class, so a foreign implementation passes null to the host.
// - The description hook GetEffectDescriptions calls a procedure installed
//   with AAX_SetEffectDescriptionsProc (AAX_EffectDescriptions.h).
// - Packet handlers receive the packet by reference; RegisterPacket takes the
//   handler by const reference and keeps a clone.
// - AAX_CChunkDataParser::LoadChunk answers whether every record was read
//   whole; a second form takes the record's full length from outside.
// - AAX_CParameter's identifier is a 32-byte field (31 bytes and a zero).

#include "ACFTypes.h"

#include <cstddef>

class IACFUnknown;

//==============================================================================
// A chunk as exchanged with the host, who allocates it: a 56-byte header,
// then dataSize bytes of data.
struct AAX_SPlugInChunk
{
    acfSInt32 dataSize;        // bytes of data after the header
    acfSInt32 version;
    AAX_CTypeID chunkID;       // the host's record of which chunk this is
    acfUInt32 hostFields[3];   // the host's; the library neither reads nor writes them
    char name[32];             // zero-terminated
    char data[1];              // the first of dataSize bytes
};

constexpr std::size_t AAX_chunkHeaderSize = 56;

static_assert (offsetof (AAX_SPlugInChunk, version) == 4);
static_assert (offsetof (AAX_SPlugInChunk, chunkID) == 8);
static_assert (offsetof (AAX_SPlugInChunk, name) == 24);
static_assert (offsetof (AAX_SPlugInChunk, data) == AAX_chunkHeaderSize);

//==============================================================================
// The fields of the processing algorithm, as the component describes them.
namespace AAXField
{
constexpr AAX_CFieldIndex audioIn = 0;
constexpr AAX_CFieldIndex audioOut = 1;
constexpr AAX_CFieldIndex bufferLength = 2;
constexpr AAX_CFieldIndex bypassPort = 3;
constexpr AAX_CFieldIndex instanceData = 4;
constexpr AAX_CFieldIndex reservedData = 5;
constexpr AAX_CFieldIndex sideChainIn = 6;
} // namespace AAXField

// What the processing procedure receives for one instance: one slot per field.
struct AAX_RenderContext
{
    const float* const* audioIn;
    float* const* audioOut;
    const acfSInt32* bufferLength;
    const acfSInt32* bypassPort;
    void* instanceData;
    void* reservedData;
    const float* sideChainIn;
};

static_assert (offsetof (AAX_RenderContext, audioIn) == AAXField::audioIn * sizeof (void*));
static_assert (offsetof (AAX_RenderContext, audioOut) == AAXField::audioOut * sizeof (void*));
static_assert (offsetof (AAX_RenderContext, bufferLength) == AAXField::bufferLength * sizeof (void*));
static_assert (offsetof (AAX_RenderContext, bypassPort) == AAXField::bypassPort * sizeof (void*));
static_assert (offsetof (AAX_RenderContext, instanceData) == AAXField::instanceData * sizeof (void*));
static_assert (offsetof (AAX_RenderContext, reservedData) == AAXField::reservedData * sizeof (void*));
static_assert (offsetof (AAX_RenderContext, sideChainIn) == AAXField::sideChainIn * sizeof (void*));

// Stem formats: the format number in the upper 16 bits, the channel count in the lower 16.
namespace AAXStemFormat
{
constexpr acfSInt32 mono = 0x00000001;
constexpr acfSInt32 stereo = 0x00010002;

// What a caller presets before asking the host, so that no answer reads as no stem.
constexpr acfSInt32 unknown = (acfSInt32) 0xFF9C0000;

constexpr int channelsOf (acfSInt32 stemFormat) noexcept   { return stemFormat == unknown ? 0 : (int) (stemFormat & 0xFFFF); }
} // namespace AAXStemFormat

// The longest buffer one call of the processing procedure may carry.
constexpr acfSInt32 AAX_maxBufferLength = 65536;

// What a parameter's type says: continuous, or a few discrete steps.
namespace AAXParameterType
{
constexpr acfSInt32 discrete = 0;
constexpr acfSInt32 continuous = 1;
} // namespace AAXParameterType

// How the host draws a parameter's control: the minimum at the bottom and
// left, or (inverted) at the top and right.
namespace AAXParameterOrientation
{
constexpr acfSInt32 standard = 0;
constexpr acfSInt32 inverted = 1;
} // namespace AAXParameterOrientation

// What a view container's GetType answers.
namespace AAXViewContainerType
{
constexpr acfSInt32 none = 0;        // no native view
constexpr acfSInt32 x11Window = 1;   // GetPtr answers the X11 window id of the host's window
} // namespace AAXViewContainerType

// A view size: height first.
struct AAX_Point
{
    float height;
    float width;
};

static_assert (sizeof (AAX_Point) == 8);

//==============================================================================
// Procedure kinds handed to the effect descriptor.
namespace AAXProcKind
{
constexpr AAX_CProcPtrID effectParameters = 0;
constexpr AAX_CProcPtrID effectGUI = 1;
} // namespace AAXProcKind

// Creates one library object; the host counts it through the returned unknown.
using AAX_CreateObjectProc = IACFUnknown* (*) ();

// Runs the algorithm for the instances whose field blocks lie in [begin, end).
using AAX_CProcessProc = void (*) (void* const* instancesBegin, void* const* instancesEnd);
