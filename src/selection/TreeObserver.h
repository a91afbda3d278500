#pragma once

#include <QString>

namespace tess {

class TTreeNode;

// What a view of the tagged files tree is told. Calls come on the
// user-interface thread; a parent of none stands for the top level.
class TTreeObserver {
public:
    virtual ~TTreeObserver() = default;
    virtual void NodeAboutToBeInserted(TTreeNode* parent, int row) = 0;
    virtual void NodeInserted() = 0;
    virtual void NodeAboutToBeRemoved(TTreeNode* parent, int row) = 0;
    virtual void NodeRemoved() = 0;
    // Children were reordered (sorting).
    virtual void LayoutAboutToChange() = 0;
    virtual void LayoutChanged() = 0;
    // Text, glyph or data of one node changed.
    virtual void NodeChanged(TTreeNode* node) = 0;
    virtual void ExpansionChanged(TTreeNode* node) = 0;
    virtual void NodeSelected(TTreeNode* node) = 0;
    // A progress text: for the status bar (responsive mode) or for the
    // working window.
    virtual void StatusText(const QString& text, bool toStatusBar) = 0;
};

} // namespace tess
