#include "SharedPrefixes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ombrel::exchange {

namespace {

// Every part added is compared with several others, over hundreds of equal
// bytes: whole blocks compared by the library's vector memcmp first, the
// last one eight bytes a step.
qsizetype commonLength(const QByteArray &a, const QByteArray &b, qsizetype limit)
{
    constexpr qsizetype Block = 64;
    const qsizetype n = std::min({a.size(), b.size(), limit});
    const char *x = a.constData();
    const char *y = b.constData();
    qsizetype i = 0;
    while (i + Block <= n && std::memcmp(x + i, y + i, Block) == 0)
        i += Block;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t u, v;
        std::memcpy(&u, x + i, 8);
        std::memcpy(&v, y + i, 8);
        if (u != v)
            break;
    }
    while (i < n && x[i] == y[i])
        ++i;
    return i;
}

} // namespace

qsizetype SharedPrefixes::lengthFor(const QByteArray &data)
{
    qsizetype best = 0;
    for (const QByteArray &recent : m_recent)
        best = std::max(best, commonLength(data, recent, MaxLength));
    m_recent[m_next] = data;
    m_next = (m_next + 1) % m_recent.size();
    if (best < MinLength)
        return 0;

    // A whole part equal to a recent head keeps nothing to compress after the cut.
    if (best == data.size())
        --best;
    const qsizetype cut = data.lastIndexOf('>', best - 1) + 1;
    return cut >= MinLength ? cut : 0;
}

} // namespace ombrel::exchange
