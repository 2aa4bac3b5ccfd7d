#pragma once

#include "ParameterTable.h"
#include "ParameterTarget.h"

#include "concurrency/RelaxedAtomic.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// One automatable parameter. The value is normalised (nominally 0..1); this
// class is the one boundary that maps it to engine units, passes it to both
// engines and turns it into text, and so the place where values from hosts,
// state and preset files are made safe.
class FloatParameter : public juce::AudioProcessorParameter
{
public:
    // The target is the processor's, and outlives the parameter.
    FloatParameter (const ParameterTarget& target, int index, const juce::String& name, float defaultValue);
    ~FloatParameter() override;

    // Any thread; a plain read.
    float getValue() const override;

    // Any thread (host automation, message thread, state restore); passes
    // the value on without a lock while the audio thread may be running: the
    // target takes it in relaxed atomics and hand-overs.
    void setValue (float newValue) override;

    // Any thread.
    float getDefaultValue() const override;

    // Any thread: the whole name, whatever the limit.
    juce::String getName (int maximumStringLength) const override;

    // Any thread: empty, the unit is part of the text.
    juce::String getLabel() const override;

    // Any thread (usually the message thread); reads engine and processor
    // fields without a lock. The limit is ignored.
    juce::String getText (float value, int maximumStringLength) const override;

    // Any thread; returns a value within 0..1 that shows the text when it is
    // one of the parameter's own words (a note on a synced Rate, a waveform
    // name, "on" or "off" on a switch, case and blanks forgiven); otherwise
    // the value its number gives, or the value held for a text that holds no
    // number (or, on a synced Rate, names no note).
    float getValueForText (const juce::String& text) const override;

    int getIndex() const noexcept { return index; }

    // The stage count a Stages value runs, and the sync note (0..13) a Rate
    // value plays while synced: what the engines do with a value, for the
    // block processing's tempo sync and for those that show it.
    static int stageCountFor (float value) noexcept;
    static int syncNoteFor (float value) noexcept;

    // The Rate value that plays a sync note: the lowest of the note's range,
    // where the synced knob stops.
    static float syncNoteValue (int note) noexcept;

private:
    void applySideValue (Side side, ParameterTable::SideParameter parameter, float newValue);
    void applyGlobalValue (float newValue);
    juce::String getSideText (Side side, ParameterTable::SideParameter parameter, float v) const;
    juce::String getGlobalText (float v) const;
    std::optional<float> getValueNamedBy (const juce::String& text) const;
    float getSideValueForText (Side side, ParameterTable::SideParameter parameter, float number) const;
    float getSyncValue (Side side) const;
    void reapplyRate (Side side);

    const float defaultValue;
    RelaxedAtomic<float> value;
    const int index;
    const juce::String name;
    const ParameterTarget& target;

    JUCE_DECLARE_NON_COPYABLE (FloatParameter)
};
