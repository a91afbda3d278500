#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace tess {

class TTreeNode;

// clang-format off
enum TNodeKind : quint8 { nkFile = 0, nkDirectory = 1, nkDrive = 2 };
// clang-format on

// Glyphs of the shared image list.
enum TNodeGlyph : int {
    glFile = 0,
    glModifiedFile = 1,
    glClosedFolder = 6,
    glOpenFolder = 7,
    glHardDisk = 12,
};

// The data of one tagged node; the placeholder has none.
struct TRedirect {
    TTreeNode* ParentNode = nullptr;
    qint64 FoundCount = 0;
    qint64 ReplacedCount = 0;
    QString Name;
    QString Redirect;
    TNodeKind Kind = nkFile;
};

// A node of the tagged files tree. Nodes are owned by their parent (or by the
// tree for top-level nodes) and touched on the user-interface thread only.
class TTreeNode {
public:
    const QString& Text() const { return m_text; }
    TRedirect* Data() { return m_data.get(); }
    const TRedirect* Data() const { return m_data.get(); }
    bool HasData() const { return m_data != nullptr; }

    // A node without data reads as a file with no counts.
    TNodeKind Kind() const { return m_data ? m_data->Kind : nkFile; }
    QString Name() const { return m_data ? m_data->Name : m_text; }
    qint64 FoundCount() const { return m_data ? m_data->FoundCount : 0; }
    qint64 ReplacedCount() const { return m_data ? m_data->ReplacedCount : 0; }

    TTreeNode* Parent() const { return m_parent; }
    int Row() const { return m_row; }
    int ChildCount() const { return int(m_children.size()); }
    bool HasChildren() const { return !m_children.empty(); }
    TTreeNode* Child(int row) const { return m_children[size_t(row)].get(); }
    TTreeNode* FirstChild() const { return m_children.empty() ? nullptr : m_children.front().get(); }
    TTreeNode* LastChild() const { return m_children.empty() ? nullptr : m_children.back().get(); }

    int ImageIndex() const { return m_image; }
    int SelectedIndex() const { return m_selectedImage; }
    bool Expanded() const { return m_expanded; }

private:
    friend class TTagTree;
    friend class TNodeList;

    QString m_text;
    std::unique_ptr<TRedirect> m_data;
    TTreeNode* m_parent = nullptr;
    int m_row = 0; // index among the siblings
    std::vector<std::unique_ptr<TTreeNode>> m_children;
    int m_image = glFile;
    int m_selectedImage = glFile;
    bool m_expanded = false;
    bool m_placeholder = false; // "[no files tagged]"
};

} // namespace tess
