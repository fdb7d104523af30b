#pragma once

#include "platform/gui/layout/flex_box.hpp"
#include "src/editor/editor_messages.hpp"
#include "src/editor/vorlane_gui.hpp"
#include "tamsel/src/string_snapshot/string_snapshot.hpp"

#include <string_view>
#include <vector>

namespace vorlane {

namespace gui = platform::gui;

// A row of the label in a fixed-width column, then the element.
gui::Element<EditorMessage> build_labelled_row(std::string_view label,
                                               gui::Element<EditorMessage> element);

// Two passes of the read head round the chain as the current path, stride and octave mix read
// the displacements: 512 samples.
std::vector<float> scan_preview_samples(SynthParams& params,
                                        const tamsel::SnapshotArray& displacements);

// The Scan card's content: the preview, the knobs, then path, retrigger and LFO start at the
// card's bottom.
gui::Column<EditorMessage> build_scan_content(const VorlaneGui& gui,
                                              const tamsel::StringSnapshotData& chain);

} // namespace vorlane
