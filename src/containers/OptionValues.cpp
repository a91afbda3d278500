/*
 * Copies fields of the one options record into the smaller structs that the operation, tree and
 * collecting code take, without checking or changing them.
 */
#include "containers/OptionValues.h"

namespace tess {

TOperationOptions OperationOptionsOf(const TOptions& options)
{
    const TReplOptions& repl = options.Repl;
    TOperationOptions values;
    // These values are matched by position, so their order must follow the fields of the target
    // struct; two swapped booleans would still compile.
    values.match = {repl.caseSensitive, repl.wholeWordsOnly, repl.replacePrompt, repl.includeSource,
                    repl.assumeRegexp};
    values.file.warnIfBinary = repl.warnIfBinary;
    values.file.createBackups = repl.createBackups;
    values.file.alwaysCreateBackups = repl.alwaysCreateBackups;
    values.file.attributeCare = repl.attributeCare;
    values.file.preserveTimes = repl.preserveDateTime;
    values.file.backup = {repl.backupExtension, repl.backupLocation, repl.overwriteBackups, repl.syncBackups};
    values.log = options.Log;
    return values;
}

TTreeOptions TreeOptionsOf(const TOptions& options)
{
    return {options.parallelDragDrop, options.Log.dropDetail};
}

TCollectOptions CollectOptionsOf(const TOptions& options, bool recurse)
{
    TCollectOptions values;
    values.recurse = recurse;
    values.parallel = options.parallelDragDrop;
    values.sorted = options.sortedTaggedList;
    // Without this option the filter stays as default constructed; with it, the filter is built
    // from the backup extension.
    if (options.skipVersionControl)
        values.filter = TCollectFilter(options.Repl.backupExtension);
    return values;
}

} // namespace tess
