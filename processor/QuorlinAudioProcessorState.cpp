// Host state and preset files of QuorlinAudioProcessor.

#include "QuorlinAudioProcessor.h"

#include "NumberText.h"
#include "SettingsDocument.h"

#include <array>
#include <cmath>
#include <limits>

namespace
{
juce::String attributeNameOf (const FloatParameter& parameter)
{
    return parameter.getName (1024).removeCharacters (" ");
}

// The attribute names of the parameters, made once per process rather than
// at every save and load: built from the first processor asked, since every
// processor's parameters are named alike (later callers' are not read).
using AttributeNames = std::array<juce::Identifier, ParameterTable::numParameters>;

const AttributeNames& attributeNamesOf (const std::array<FloatParameter*, ParameterTable::numParameters>& parameters)
{
    static const AttributeNames names = [&parameters]
    {
        AttributeNames made;

        for (size_t i = 0; i < made.size(); ++i)
            made[i] = attributeNameOf (*parameters[i]);

        return made;
    }();

    return names;
}

// The names of the other attributes, also made once per process.
struct OtherAttributeNames
{
    juce::Identifier limiter { "Limiter" }, preset { "Preset" }, page { "Page" };
    std::array<juce::Identifier, EditorState::numLockFlags> locks;

    OtherAttributeNames()
    {
        for (size_t k = 0; k < locks.size(); ++k)
            locks[k] = "lock" + juce::String (k);
    }
};

const OtherAttributeNames& otherAttributeNames()
{
    static const OtherAttributeNames names;
    return names;
}

// The editor indexes by page: a missing or out-of-range page is the linked
// one. Read as a number and truncated like an integer; the framework's
// integer reading overflows on long digit strings.
Page readPage (const juce::XmlElement& xml)
{
    if (! xml.hasAttribute ("Page"))
        return Page::linked;

    const double page = readLeadingNumber (xml.getStringAttribute ("Page"));
    return page > -1.0 && page < (int) Page::linked + 1.0 ? (Page) (int) page : Page::linked;
}
} // namespace

void QuorlinAudioProcessor::writeParameterAttributes (juce::XmlElement& xml) const
{
    const auto& names = attributeNamesOf (parameters);

    for (size_t i = 0; i < parameters.size(); ++i)
        xml.setAttribute (names[i], (double) parameters[i]->getValue());
}

// Attributes match parameters by position: the one at position i is used for
// parameter i only when it carries that parameter's name.
void QuorlinAudioProcessor::applyParameterAttributes (const juce::XmlElement& xml)
{
    const auto& names = attributeNamesOf (parameters);

    for (int i = 0; i < ParameterTable::numParameters; ++i)
    {
        auto& parameter = getFloatParameter (i);

        if (i >= xml.getNumAttributes() || xml.getAttributeName (i) != names[(size_t) i].toString())
            continue;

        // A host is only ever given values within 0..1: a finite value from
        // outside is limited to that (a NaN or infinity is made safe by the
        // parameter itself). The host hears the value the parameter holds.
        const float read = readLeadingFloat (xml.getAttributeValue (i));
        parameter.beginChangeGesture();
        parameter.setValue (std::isfinite (read) ? juce::jlimit (0.0f, 1.0f, read) : read);
        parameter.sendValueChangedMessageToListeners (parameter.getValue());
        parameter.endChangeGesture();
    }
}

void QuorlinAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    juce::XmlElement xml (getSettingsTag());

    {
        const juce::ScopedLock lock (getCallbackLock());

        const auto& names = otherAttributeNames();
        writeParameterAttributes (xml);
        xml.setAttribute (names.limiter, editorState.limiterOn ? 1 : 0);
        xml.setAttribute (names.preset, editorState.presetName.get());
        xml.setAttribute (names.page, (int) editorState.page.load());

        for (int k = 0; k < numLockFlags; ++k)
            xml.setAttribute (names.locks[(size_t) k], editorState.lockFlags[(size_t) k] ? 1 : 0);
    }

    copyXmlToBinary (xml, destination);
}

void QuorlinAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreState (data, sizeInBytes);
}

bool QuorlinAudioProcessor::restoreState (const void* data, int sizeInBytes)
{
    // Anything that is not a whole settings element is ignored entirely.
    const auto xml = SettingsDocument::fromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (getSettingsTag()))
        return false;

    const juce::ScopedLock lock (getCallbackLock());

    editorState.limiterOn = xml->getBoolAttribute ("Limiter", false);
    editorState.presetName.set (xml->getStringAttribute ("Preset"));
    editorState.page = readPage (*xml);

    applyParameterAttributes (*xml);

    // A Sync switched off re-applies the free-running rate.
    for (const auto side : { Side::left, Side::right })
    {
        auto& rate = getFloatParameter (ParameterTable::indexOf (side, ParameterTable::SideParameter::rate));
        rate.setValue (rate.getValue());
    }

    resetLinkedLfoPhases (Side::both);

    for (int k = 0; k < numLockFlags; ++k)
        editorState.lockFlags[(size_t) k] = xml->getBoolAttribute (otherAttributeNames().locks[(size_t) k], false);

    return true;
}

juce::Result QuorlinAudioProcessor::savePresetFile (const juce::File& file)
{
    juce::XmlElement xml (getSettingsTag());

    {
        const juce::ScopedLock lock (getCallbackLock());

        const auto& names = otherAttributeNames();
        writeParameterAttributes (xml);
        xml.setAttribute (names.limiter, editorState.limiterOn ? 1 : 0);
        xml.setAttribute (names.page, (int) editorState.page.load());
    }

    // Writing goes through a temporary file moved into place, which would
    // replace an empty folder of that name.
    if (file.isDirectory())
        return juce::Result::fail ("Could not write the preset file " + file.getFullPathName() + ": it is a folder");

    if (! file.existsAsFile())
    {
        const auto created = file.create();

        if (created.failed())
            return juce::Result::fail ("Could not create the preset file " + file.getFullPathName()
                                       + ": " + created.getErrorMessage());
    }

    juce::XmlElement::TextFormat format;
    format.dtd = {};
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;

    if (! xml.writeTo (file, format))
        return juce::Result::fail ("Could not write the preset file " + file.getFullPathName());

    return juce::Result::ok();
}

void QuorlinAudioProcessor::loadPresetFile (const juce::File& file)
{
    suspendProcessing (true);

    // A preset that is not a whole document changes nothing. The tag is not
    // checked: any root element with the right attributes will do.
    if (const auto xml = SettingsDocument::fromFile (file))
    {
        const juce::ScopedLock lock (getCallbackLock());

        editorState.limiterOn = xml->getBoolAttribute ("Limiter", false);
        editorState.page = readPage (*xml);

        applyParameterAttributes (*xml);
        reapplyRatesThroughEngines();

        resetLinkedLfoPhases (Side::both);
    }

    suspendProcessing (false);
}
