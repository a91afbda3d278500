/*
 * Builds selection trees from path texts and puts small files on disk for tests. TagPath works on
 * the tree alone and does not look at the disk, so the path need not exist.
 */
#include "TreeBuilder.h"

#include "selection/TagTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tess::test {

TTreeNode* TagPath(TTagTree& tree, const QString& path, TNodeKind leafKind)
{
    TTreeNode* node = tree.FindChild(nullptr, QStringLiteral("/"));
    if (!node)
        node = tree.AddNode(nullptr, QStringLiteral("/"), nkDrive);
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        // For "/a/b.txt", a becomes a directory and b.txt gets leafKind. A node already there
        // keeps its own kind, and "/" has no parts, so the drive node itself is returned.
        const TNodeKind kind = i + 1 == parts.size() ? leafKind : nkDirectory;
        TTreeNode* child = tree.FindChild(node, parts[i]);
        node = child ? child : tree.AddNode(node, parts[i], kind);
    }
    return node;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace tess::test
