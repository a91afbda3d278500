/*
 * Hashes a run of bytes with XXH3 and returns its canonical digest, the same on any byte order, as
 * hex text.
 */
#include "system/ContentHash.h"

#include <xxhash.h>

namespace tess {

QByteArray ContentHash(QByteArrayView bytes)
{
    const XXH128_hash_t hash = XXH3_128bits(bytes.data(), size_t(bytes.size()));
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, hash);
    return QByteArray(reinterpret_cast<const char*>(canonical.digest), sizeof canonical.digest).toHex();
}

} // namespace tess
