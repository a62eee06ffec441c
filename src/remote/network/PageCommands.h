#pragma once
// What the operator's remote page may ask of the show: GO, back, blackout
// and a jump by number. Each command gets an answer the page shows. Kept
// this small on purpose: the commands go through the same rules as the
// console's keys because they are the show's own commands.
#include <QString>

namespace ombrel::presentation {
class ShowModel;
}

namespace ombrel::remote {

struct CommandAnswer {
    bool ok = false;
    QString text;   // Portuguese, for the page
};

class PageCommands {
public:
    virtual ~PageCommands() = default;
    virtual CommandAnswer go() = 0;
    virtual CommandAnswer back() = 0;
    virtual CommandAnswer blackout() = 0;
    // The next surtitle becomes the one numbered `number` (digits only).
    virtual CommandAnswer cue(const QString &number) = 0;
};

// The commands straight on the show.
class ShowPageCommands : public PageCommands {
public:
    explicit ShowPageCommands(presentation::ShowModel &show) : m_show(show) {}
    CommandAnswer go() override;
    CommandAnswer back() override;
    CommandAnswer blackout() override;
    CommandAnswer cue(const QString &number) override;

private:
    presentation::ShowModel &m_show;
};

} // namespace ombrel::remote
