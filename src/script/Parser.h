#pragma once
// The whole script text cut into blocks. Any text is a valid script: problems
// become messages of blocks, never failures.
#include "script/Block.h"
#include <QString>

namespace ombrel::script {

// Extra checks run on every surtitle (`sub` block) during a parse, after the
// markup check; the fit checks against the projection area plug in here.
// An implementation appends warnings to `warn` and errors to `err` (parse
// puts the errors in front of `warn` afterwards) and may fill `errLines` and
// `errAt`. With a BlockCache its results are reused for a block whose lines
// are unchanged (line numbers moved), so they must depend on the block's
// lines and the check's own settings alone; a change of those settings
// clears the cache.
class BlockCheck {
public:
    virtual ~BlockCheck() = default;
    virtual void check(Block &block) const = 0;
};

enum class LineClass { Text, Note, Hidden };
LineClass lineClass(QStringView line);

// "[TIRA]" in any letter case, whitespace around allowed: a blank slide.
bool isTiraLine(QStringView line);

// A block's lines classified, kind set. No checks, no header.
Block classify(int start, QStringList raw);

class BlockCache;

// Blocks in text order with every field but the numbers. `extra` (may be
// null) adds its checks to the markup and loose-note checks. With a `cache`,
// blocks whose lines the previous parse with that cache met are taken from
// it instead of being classified and checked again; the cache then holds
// this parse's blocks. The result is the same with or without one.
Blocks parse(const QString &script, const BlockCheck *extra = nullptr, BlockCache *cache = nullptr);

} // namespace ombrel::script
