#pragma once

#include <memory>

namespace vorlane {

// The editor's window state, kept for it by the plug-in, which reads no field of it.
struct EditorState {
    double width = 1100.0;
    double height = 700.0;
    float scale = 1.0f;
};

inline std::shared_ptr<EditorState> default_editor_state() {
    return std::make_shared<EditorState>();
}

} // namespace vorlane
