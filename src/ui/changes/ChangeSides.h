#pragma once

#include "ui/changes/ChangeStore.h"

#include <QByteArray>
#include <QString>

namespace tess {

// A file's text before and after a run's changes, made from the file as it
// is now and the changes kept; or, when the file no longer holds either,
// none, and why.
struct TChangeSides {
    QByteArray before, after;
    bool known = false;
    QString note; // what the user should know about them; empty when all is as the run left it
};

TChangeSides ReadChangeSides(const TFileChangeRecord& record);

} // namespace tess
