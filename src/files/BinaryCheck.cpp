#include "files/BinaryCheck.h"

#include <bit>
#include <utility>

namespace ombrel::files {

namespace {

// Measured on real files: every program, library, picture, font, archive,
// compressed file and PDF on a Debian system has a run of 16 control
// characters, 8 among its first 64 letters, or controls of 8 or more kinds,
// one for every 9 letters; text files have none, or a handful of one kind
// (zero bytes, a word processor's cell marks).
constexpr int longRun = 16;
constexpr int headSize = 64;
constexpr int crowdedHead = 8;
constexpr int manyKinds = 8;
constexpr int lettersPerStray = 32;

// C0 controls apart from TAB, LF, VT, FF, CR and SUB (0x1A ends, and pads,
// files written by old DOS programs).
constexpr quint32 allowed = (1u << 0x09) | (1u << 0x0A) | (1u << 0x0B) | (1u << 0x0C) | (1u << 0x0D)
                            | (1u << 0x1A);

// Only the lines a save writes back as they are count, so that a script
// that opens once opens again after a save: lines that begin with "#" (meta
// properties, number tags) may be rewritten or dropped, line ends change.
// Control characters are weighed against letters, not against all units,
// for the same reason. Units from 0x80 up count as letters (accented letters
// in any encoding), but in text not the no-break space, which the editor
// gives back as a plain space; and the line and paragraph separators end a
// line there, as they do once the editor has had the text.
template <typename Unit>
bool isStray(Unit unit)
{
    return unit < 0x20 && !((allowed >> unsigned(unit)) & 1u);
}

// The same test in compares only, over blocks of a fixed size, which the
// compiler turns into vector code: every opening of a script goes through it.
template <typename Unit>
bool anyStray(const Unit *begin, const Unit *end)
{
    static_assert(allowed == 0x04003E00u, "the compares below spell out `allowed`");
    constexpr int block = 64;
    const Unit *p = begin;
    for (; end - p >= block; p += block) {
        // In the unit's own width: 16 bytes or 8 UTF-16 units per vector.
        Unit found = 0;
        for (int i = 0; i < block; ++i) {
            const Unit unit = p[i];
            found |= Unit(unit < 0x09) | Unit(Unit(unit - 0x0E) < 0x12 && unit != 0x1A);
        }
        if (found)
            return true;
    }
    for (; p != end; ++p)
        if (isStray(*p))
            return true;
    return false;
}

template <typename Unit>
bool judge(const Unit *begin, const Unit *end)
{
    const bool empty = begin == end;
    while (end != begin && end[-1] == 0)
        --end;
    if (begin == end)
        return !empty;
    // Nearly every script has none: one quick pass, no counting.
    if (!anyStray(begin, end))
        return false;
    qsizetype strays = 0, letters = 0;
    quint32 kinds = 0;
    int run = 0;
    bool lineStart = true, hashLine = false;
    for (const Unit *p = begin; p != end; ++p) {
        const unsigned unit = *p;
        if (unit == '\n' || unit == '\r' || (sizeof(Unit) == 2 && (unit == 0x2028 || unit == 0x2029))) {
            lineStart = true;
            run = 0;
            continue;
        }
        if (std::exchange(lineStart, false))
            hashLine = unit == '#';
        if (hashLine)
            continue;
        const unsigned lower = unit | 0x20;
        if ((unit >= 0x80 && !(sizeof(Unit) == 2 && unit == 0xA0)) || (lower >= 'a' && lower <= 'z')) {
            ++letters;
            run = 0;
        } else if (!isStray(unit)) {
            run = 0;
        } else {
            ++strays;
            kinds |= 1u << unit;
            if (++run >= longRun || (strays >= crowdedHead && strays + letters <= headSize))
                return true;
        }
    }
    return std::popcount(kinds) >= manyKinds && strays * lettersPerStray > letters;
}

} // namespace

bool looksBinary(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    return judge(p, p + bytes.size());
}

bool looksBinary(QStringView text)
{
    const char16_t *p = text.utf16();
    return judge(p, p + text.size());
}

} // namespace ombrel::files
