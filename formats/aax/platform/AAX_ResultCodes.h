#pragma once

// The result codes of the AAX library's operations and exports (0 is success).

#include "ACFTypes.h"

namespace AAXResult
{
constexpr AAX_Result success = 0;

constexpr AAX_Result unknownParameter = -20001;          // no parameter with that identifier or index
constexpr AAX_Result textNotAccepted = -20002;           // a text the parameter does not read, or no text object
constexpr AAX_Result hostObjectMissing = -20004;         // a required host object is missing or a query failed
constexpr AAX_Result chunkIndexOutOfRange = -20006;
constexpr AAX_Result wrongChunkID = -20007;
constexpr AAX_Result chunkSizeChanged = -20008;          // negative, or changed between size and data requests
constexpr AAX_Result notSupported = -20009;
constexpr AAX_Result noHostUnknown = -20011;             // initialisation without the host's unknown
constexpr AAX_Result negativeStepCount = -20033;
constexpr AAX_Result chunkWouldOverflow = -333;          // the controls chunk writer stopped

// Codes of the component object model.
constexpr AAX_Result unexpected = (AAX_Result) 0x8000FFFF;          // an exception reached an export
constexpr AAX_Result noInterface = (AAX_Result) 0x80000004;         // the object does not offer the interface
constexpr AAX_Result missingHostInterface = (AAX_Result) 0x80000005;   // thrown by a wrapper using a missing host object
} // namespace AAXResult
