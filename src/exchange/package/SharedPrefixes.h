#pragma once
// Finds where a part stops repeating the parts added just before it. Package
// parts come from a handful of templates with a few words and numbers filled
// in; compressing the repeated head once and only the rest per part is what
// keeps the export of thousands of slides fast.
#include <QByteArray>
#include <array>

namespace ombrel::exchange {

class SharedPrefixes {
public:
    // Heads shorter than this are not worth the cost of splitting a stream.
    static constexpr qsizetype MinLength = 256;
    // The part of a head a deflate stream can still refer back to.
    static constexpr qsizetype MaxLength = 32 * 1024;

    // The length of the head `data` shares with a recent part, cut after a
    // '>' so that parts of one template agree on it whatever their filling;
    // 0 when there is none worth using. Remembers `data` as a recent part.
    qsizetype lengthFor(const QByteArray &data);

private:
    std::array<QByteArray, 8> m_recent; // a ring: shared data, no copies
    size_t m_next = 0;
};

} // namespace ombrel::exchange
