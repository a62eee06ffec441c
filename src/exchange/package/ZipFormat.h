/*
 * Builds and reads ZIP fields byte by byte with shifts, so the result depends neither on the byte
 * order of the machine nor on the alignment of the position.
 */
#pragma once
// Little-endian field access and the signatures of the ZIP format, shared by
// the archive writer and reader.
#include <QByteArray>
#include <cstdint>

namespace ombrel::exchange::zip {

constexpr std::uint32_t LocalHeaderSig = 0x04034b50;
constexpr std::uint32_t CentralHeaderSig = 0x02014b50;
constexpr std::uint32_t EndSig = 0x06054b50;
constexpr std::uint32_t Zip64EndSig = 0x06064b50;
constexpr std::uint32_t Zip64LocatorSig = 0x07064b50;
constexpr std::uint16_t Zip64ExtraId = 0x0001;

// Sizes of the fixed parts only; names, extra fields and comments come on top.
constexpr int LocalHeaderSize = 30;
constexpr int CentralHeaderSize = 46;
constexpr int EndSize = 22;
constexpr int Zip64EndSize = 56;
constexpr int Zip64LocatorSize = 20;

constexpr std::uint16_t MethodStored = 0;
constexpr std::uint16_t MethodDeflate = 8;
constexpr std::uint16_t FlagEncrypted = 0x0001;
constexpr std::uint16_t FlagUtf8 = 0x0800;

// Low byte first: 0x0102 is appended as 02 01.
inline void put16(QByteArray &out, std::uint16_t v)
{
    const char b[2] = {char(v & 0xff), char(v >> 8)};
    out.append(b, 2);
}

inline void put32(QByteArray &out, std::uint32_t v)
{
    const char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char(v >> 24)};
    out.append(b, 4);
}

// The low half goes first, which keeps all eight bytes in little-endian order.
inline void put64(QByteArray &out, std::uint64_t v)
{
    put32(out, std::uint32_t(v));
    put32(out, std::uint32_t(v >> 32));
}

// Preconditions for the readers: the bytes at `at` lie inside `data`.
inline std::uint16_t get16(const QByteArray &data, qsizetype at)
{
    // Read as unsigned: a plain char may be signed, and 0xff would then spread ones over the high
    // byte.
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData()) + at;
    return std::uint16_t(p[0] | (p[1] << 8));
}

inline std::uint32_t get32(const QByteArray &data, qsizetype at)
{
    // Each byte is widened before its shift, as 0xff shifted by 24 does not fit a signed int.
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData()) + at;
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
        | (std::uint32_t(p[3]) << 24);
}

inline std::uint64_t get64(const QByteArray &data, qsizetype at)
{
    return std::uint64_t(get32(data, at)) | (std::uint64_t(get32(data, at + 4)) << 32);
}

} // namespace ombrel::exchange::zip
