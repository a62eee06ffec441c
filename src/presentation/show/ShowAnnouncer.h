#pragma once
// The show told to a screen reader: after each surtitle, blackout or jump,
// one short sentence with what is on air and what comes next ("No ar 25:
// Onde vais, Carmen? A seguir 30."). A typed jump is left to the message
// its Enter gives. The operator's focus stays where it is;
// whatever speaks the sentence is given as `say`. No widgets.
#include "presentation/show/ShowOutput.h"

#include <functional>
#include <optional>

namespace ombrel::presentation {

class ShowAnnouncer : public ShowOutput {
public:
    using Say = std::function<void(const QString &sentence)>;
    explicit ShowAnnouncer(Say say) : m_say(std::move(say)) {}

    QString name() const override { return QStringLiteral("leitor de ecrã"); }
    void receive(const ShowState &state) override;

    // Whether the surtitle's text is read, or only its number. Takes effect
    // with the next sentence.
    void setReadText(bool on) { m_readText = on; }
    bool readText() const { return m_readText; }

    // What is on air and what comes next.
    static QString sentence(const ShowState &state, bool readText);
    // What comes next alone: "A seguir 30."
    static QString nextSentence(const ShowState &state);

private:
    // What the listener was last told; a state that changes none of it
    // (the picture, a mark, a state sent again) says nothing.
    struct Told {
        int onAir = -2;
        bool black = false;
        int next = -2;
        ConsoleMode mode = ConsoleMode::Focon;
        bool operator==(const Told &) const = default;
    };

    Say m_say;
    bool m_readText = true;
    bool m_config = false;
    bool m_jumping = false;
    std::optional<Told> m_told;
};

} // namespace ombrel::presentation
