#pragma once

// Every interface and class identifier the library and the host exchange,
// written in the text form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX} and turned
// into the 16-byte identifier at compile time.

#include "ACFTypes.h"

#include <string>

namespace acf_detail
{
constexpr unsigned hexDigit (char c)
{
    return (c >= '0' && c <= '9') ? unsigned (c - '0')
         : (c >= 'A' && c <= 'F') ? unsigned (c - 'A' + 10)
         : (c >= 'a' && c <= 'f') ? unsigned (c - 'a' + 10)
         : throw "not a hexadecimal digit";
}

constexpr std::uint32_t hexNumber (const char* text, int first, int digits)
{
    std::uint32_t value = 0;

    for (int i = 0; i < digits; ++i)
        value = (value << 4) | hexDigit (text[first + i]);

    return value;
}
} // namespace acf_detail

// "{00000000-0000-0000-C000-000000000046}": the first three groups are the
// integers, the last two the eight bytes in order.
constexpr acfUID acfUIDFromText (const char (&text)[39])
{
    if (text[0] != '{' || text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-' || text[37] != '}')
        throw "malformed identifier text";

    using acf_detail::hexNumber;
    return { hexNumber (text, 1, 8), (acfUInt16) hexNumber (text, 10, 4), (acfUInt16) hexNumber (text, 15, 4),
             { (acfUInt8) hexNumber (text, 20, 2), (acfUInt8) hexNumber (text, 22, 2),
               (acfUInt8) hexNumber (text, 25, 2), (acfUInt8) hexNumber (text, 27, 2),
               (acfUInt8) hexNumber (text, 29, 2), (acfUInt8) hexNumber (text, 31, 2),
               (acfUInt8) hexNumber (text, 33, 2), (acfUInt8) hexNumber (text, 35, 2) } };
}

// The text form, upper-case, for logs and test output.
std::string acfUIDToText (const acfUID& id);

namespace ACFIdentifiers
{
// The unknown every object answers.
constexpr acfIID unknown = acfUIDFromText ("{00000000-0000-0000-C000-000000000046}");

// Registration: the host's component factory and the plug-in definition the collection hands out.
constexpr acfIID componentFactory = acfUIDFromText ("{382B6A96-7FD0-11D6-BCFE-00306542A024}");
constexpr acfIID pluginDefinition = acfUIDFromText ("{00EEF015-7FD0-11D6-8485-00306542A024}");

// Description objects, created through the factory: class, interface and second version.
constexpr acfCLSID collectionClass = acfUIDFromText ("{89882C2D-77BC-42EF-707B-7981B7BD0CCA}");
constexpr acfIID collection = acfUIDFromText ("{96D42C2D-EBBC-41DF-B1AB-9991A2EE0CCA}");

constexpr acfCLSID effectDescriptorClass = acfUIDFromText ("{89872C2D-75BC-423F-401B-F9A1BAAD0CCA}");
constexpr acfIID effectDescriptor = acfUIDFromText ("{96D42C2D-EBBC-41EF-D1CB-499442E40FDA}");
constexpr acfIID effectDescriptorV2 = acfUIDFromText ("{41ECCC52-416B-4072-84BD-40B05210A74C}");

constexpr acfCLSID componentDescriptorClass = acfUIDFromText ("{94872C3D-95BC-413D-D0DB-D9B12AAD0CCA}");
constexpr acfIID componentDescriptor = acfUIDFromText ("{96E42C2D-E2BC-51EF-61C7-48994AEB0CDA}");
constexpr acfIID componentDescriptorV2 = acfUIDFromText ("{1895259E-AAA9-4F0F-A985-149837B76F89}");

constexpr acfCLSID propertyMapClass = acfUIDFromText ("{A587AD3D-D53C-4ADC-D0DD-D9D12DDDDCDA}");
constexpr acfIID propertyMap = acfUIDFromText ("{96EE2C2D-EECC-5EFF-E2D7-E849E3E2EEEE}");
constexpr acfIID propertyMapV2 = acfUIDFromText ("{7177DF80-7C9C-11E2-B92A-0800200C9A66}");

constexpr acfCLSID hostServicesClass = acfUIDFromText ("{88882C2D-EBBC-42EF-C0AB-8981B0BD0CCA}");
constexpr acfIID hostServices = acfUIDFromText ("{96D42C2D-EBBC-41EF-B0AB-9991A0ED0CCA}");

// Services of a running instance, asked of the host's unknown directly.
constexpr acfIID controller = acfUIDFromText ("{9D5E3E3D-52DC-5EFB-2018-DE1DE2E63F4E}");
constexpr acfIID controllerV2 = acfUIDFromText ("{4C59AA0E-D7C0-4205-8B6C-32468D42D202}");
constexpr acfIID automationDelegate = acfUIDFromText ("{9D5E3D3D-42DC-5EFA-2217-EEE2E8E53E2E}");
constexpr acfIID transport = acfUIDFromText ("{5CEE4EF4-6337-4359-B63B-FE58DC36543A}");
constexpr acfIID transportV2 = acfUIDFromText ("{203CBD9F-982C-4FE6-A827-07480257AEC3}");
constexpr acfIID viewContainer = acfUIDFromText ("{22DA0BBC-D550-4D5E-8CC6-734483B8837F}");

// The library's own objects, as the host asks for them.
constexpr acfIID effectParameters = acfUIDFromText ("{964E333D-334C-533F-C2C7-3834C3C23E3E}");
constexpr acfIID effectParametersV2 = acfUIDFromText ("{F1F47D06-308F-4CC5-9C7C-50A83F8AB813}");
constexpr acfIID effectGUI = acfUIDFromText ("{964E323D-424C-5E1A-2227-282423222E1E}");
} // namespace ACFIdentifiers
