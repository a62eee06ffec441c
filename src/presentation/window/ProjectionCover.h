#pragma once
// Making the projection window cover its whole display, above everything the
// system draws there. Each platform does it its own way.
#include <QString>
#include <memory>
#include <optional>

class QWidget;

namespace ombrel::presentation {

class ProjectionCover {
public:
    virtual ~ProjectionCover() = default;
    // Nothing when done (or when the platform's failures are not worth
    // reporting), else the error's text. The window is already on its screen.
    virtual std::optional<QString> cover(QWidget &window) = 0;
    // Whether a failure of cover() makes the opening fail.
    virtual bool mustSucceed() const = 0;
};

// The implementation for the system the program runs on.
std::unique_ptr<ProjectionCover> platformCover();

// The command behind "cover_projection": covers with the open projection
// window, or answers "não há janela de projeção".
std::optional<QString> coverProjection(ProjectionCover &cover);

// Full screen on the window's screen, kept above by its window flags.
class FullScreenCover : public ProjectionCover {
public:
    std::optional<QString> cover(QWidget &window) override;
    bool mustSucceed() const override { return false; }
};

} // namespace ombrel::presentation
