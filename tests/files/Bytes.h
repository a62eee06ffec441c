#pragma once
// Byte literals that may hold zero bytes.
#include <QByteArray>
#include <cstddef>

template <std::size_t N>
QByteArray bytes(const char (&literal)[N])
{
    return QByteArray(literal, qsizetype(N - 1));
}
