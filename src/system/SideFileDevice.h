#pragma once

#include "system/SideFile.h"

#include <QFile>
#include <QIODevice>
#include <QString>

namespace tess {

// A file saved whole or not at all: the bytes go to a side file in the
// folder of the name, which takes the name's place only at Commit. Closing
// (or destroying) the device before that drops the side file, so a save that
// fails or is cancelled halfway leaves the file that was there as it was.
// What is not a regular file (a device, a pipe) cannot be replaced: it is
// written to directly.
class TSideFileDevice final : public QIODevice {
public:
    TSideFileDevice() = default;
    ~TSideFileDevice() override;

    // Opens for writing beside the file the name leads to (through links),
    // with the permission bits, owner and group of the file there, else those
    // a new file gets. Returns 0, else the system error.
    int Create(const QString& fileName);
    // Puts the written bytes at the name; returns 0, else the system error
    // (the old file then stays).
    int Commit();
    // Drops what was written.
    void close() override;
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    TSideFile m_side;
    QFile m_direct;
    QString m_target;
    int m_error = 0;
};

} // namespace tess
