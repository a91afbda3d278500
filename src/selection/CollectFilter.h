#pragma once

#include <QString>

namespace tess {

// What a folder scan passes over when asked to: the stores of version-control
// systems (never descended: their files are text, and rewriting them rewrites
// the history), and the backups an earlier run left beside its files (a second
// run would back up the backups). The default filter passes everything.
class TCollectFilter {
public:
    TCollectFilter() = default;
    // backupExtension without its dot, as the options store it.
    explicit TCollectFilter(const QString& backupExtension);

    bool Active() const { return m_active; }
    bool SkipsFolder(const QString& name) const;
    // Backups by name: "a.txt.TSP", the numbered "a.txt.TSP0" to
    // "a.txt.TSP99" and the short form "repor~00.TSP".
    bool SkipsFile(const QString& name) const;

private:
    bool m_active = false;
    QString m_suffix;      // "." + extension
    QString m_shortSuffix; // "." + its first three characters
};

} // namespace tess
