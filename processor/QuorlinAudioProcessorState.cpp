// Host state and preset files of QuorlinAudioProcessor.

#include "QuorlinAudioProcessor.h"

#include "NumberText.h"
#include "SettingsDocument.h"

#include <cmath>
#include <limits>

namespace
{
juce::String attributeNameOf (const FloatParameter& parameter)
{
    return parameter.getName (1024).removeCharacters (" ");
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
    for (const auto* parameter : parameters)
        xml.setAttribute (attributeNameOf (*parameter), (double) parameter->getValue());
}

// Attributes match parameters by position: the one at position i is used for
// parameter i only when it carries that parameter's name.
void QuorlinAudioProcessor::applyParameterAttributes (const juce::XmlElement& xml)
{
    for (int i = 0; i < ParameterTable::numParameters; ++i)
    {
        auto& parameter = getFloatParameter (i);

        if (i >= xml.getNumAttributes() || xml.getAttributeName (i) != attributeNameOf (parameter))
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

        writeParameterAttributes (xml);
        xml.setAttribute ("Limiter", editorState.limiterOn ? 1 : 0);
        xml.setAttribute ("Preset", editorState.presetName.get());
        xml.setAttribute ("Page", (int) editorState.page.load());

        for (int k = 0; k < numLockFlags; ++k)
            xml.setAttribute ("lock" + juce::String (k), editorState.lockFlags[(size_t) k] ? 1 : 0);
    }

    copyXmlToBinary (xml, destination);
}

void QuorlinAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Anything that is not a whole settings element is ignored entirely.
    const auto xml = SettingsDocument::fromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (getSettingsTag()))
        return;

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
        editorState.lockFlags[(size_t) k] = xml->getBoolAttribute ("lock" + juce::String (k), false);
}

juce::Result QuorlinAudioProcessor::savePresetFile (const juce::File& file)
{
    juce::XmlElement xml (getSettingsTag());

    {
        const juce::ScopedLock lock (getCallbackLock());

        writeParameterAttributes (xml);
        xml.setAttribute ("Limiter", editorState.limiterOn ? 1 : 0);
        xml.setAttribute ("Page", (int) editorState.page.load());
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
