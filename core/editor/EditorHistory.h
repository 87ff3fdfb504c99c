#pragma once

// Undo and redo over whole copies of the editor state. Every entry is an independent
// copy; no differences are computed or stored.

#include "core/editor/EditorState.h"

#include <optional>
#include <vector>

namespace orvane::presets {

class EditorHistory {
public:
    explicit EditorHistory(EditorState baseline = {});

    // Records a step when the state differs from the baseline; true when it did.
    bool recordHistoryStep(const EditorState& current);
    void resetHistory(const EditorState& current);
    // The state to restore, or nothing when there is no step to take.
    std::optional<EditorState> undo();
    std::optional<EditorState> redo();

    bool canUndo() const { return !undoStack_.empty(); }
    bool canRedo() const { return !redoStack_.empty(); }
    std::size_t undoDepth() const { return undoStack_.size(); }
    std::size_t redoDepth() const { return redoStack_.size(); }
    const EditorState& baseline() const { return baseline_; }

private:
    std::vector<EditorState> undoStack_;  // oldest first
    std::vector<EditorState> redoStack_;  // most recently undone last
    EditorState baseline_;
};

}  // namespace orvane::presets
