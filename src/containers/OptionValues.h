#pragma once

#include "engine/OperationOptions.h"
#include "selection/TreeOptions.h"
#include "settings/Options.h"

namespace tess {

// The options each part of the core reads, taken from the one record.
TOperationOptions OperationOptionsOf(const TOptions& options);
TTreeOptions TreeOptionsOf(const TOptions& options);
TCollectOptions CollectOptionsOf(const TOptions& options, bool recurse);

} // namespace tess
