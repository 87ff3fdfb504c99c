/*
 * Moves whole states between two stacks around baseline_, the state last recorded, reset or
 * restored. A caller that takes a state from undo or redo must make it current, or the next
 * recording will see a difference and clear the redo stack.
 */
#include "core/editor/EditorHistory.h"

#include <utility>

namespace orvane::presets {

EditorHistory::EditorHistory(EditorState baseline) : baseline_(std::move(baseline)) {}

bool EditorHistory::recordHistoryStep(const EditorState& current) {
    // An unchanged state leaves both stacks alone, so an edit without effect does not cost the
    // redo steps.
    if (current == baseline_) return false;
    undoStack_.push_back(std::move(baseline_));
    redoStack_.clear();
    baseline_ = current;
    return true;
}

void EditorHistory::resetHistory(const EditorState& current) {
    undoStack_.clear();
    redoStack_.clear();
    baseline_ = current;
}

std::optional<EditorState> EditorHistory::undo() {
    if (undoStack_.empty()) return std::nullopt;
    EditorState taken = std::move(undoStack_.back());
    undoStack_.pop_back();
    redoStack_.push_back(std::move(baseline_));
    baseline_ = taken;
    return taken;
}

std::optional<EditorState> EditorHistory::redo() {
    if (redoStack_.empty()) return std::nullopt;
    EditorState taken = std::move(redoStack_.back());
    redoStack_.pop_back();
    undoStack_.push_back(std::move(baseline_));
    baseline_ = taken;
    return taken;
}

}  // namespace orvane::presets
