/*
 * Keeps the list of projection surfaces in step with the show that feeds them and the console that
 * previews them. The list owns the outputs, while the show gets raw pointers, so an output is
 * added to the list before the show and leaves the show before it closes. Both paths end by
 * refreshing the console's names and previews.
 */
#include "app/Presenting.h"

#include "presentation/console/ConsoleView.h"
#include "presentation/show/ProjectionOutput.h"
#include "presentation/show/ShowModel.h"

#include <QMenuBar>
#include <QWidget>

namespace ombrel::app {

using namespace presentation;

void Presenting::setOutputOpener(OutputOpener opener)
{
    // Wraps an opener of one output as an opener of a list. An empty opener or a null output gives
    // an empty list, which open() reports as projection in this window.
    m_openOutputs = [opener = std::move(opener)] {
        std::vector<std::unique_ptr<ProjectionOutput>> out;
        if (opener)
            if (auto output = opener())
                out.push_back(std::move(output));
        return out;
    };
}

std::vector<ProjectionOutput *> Presenting::outputs() const
{
    std::vector<ProjectionOutput *> out;
    for (const auto &output : m_outputs)
        out.push_back(output.get());
    return out;
}

void Presenting::setOutput(std::unique_ptr<ProjectionOutput> output)
{
    // Each pass removes the front output from the list, so the loop ends; the new output is added
    // once the old ones are closed.
    while (!m_outputs.empty())
        closeOutput(m_outputs.front().get());
    if (output)
        addOutput(std::move(output));
    if (m_console)
        m_console->setFocus();
}

void Presenting::addOutput(std::unique_ptr<ProjectionOutput> output)
{
    if (!output)
        return;
    // Outputs belong to a running presentation, so one that arrives without a console is closed
    // and destroyed here.
    if (!m_console) {
        output->close();
        return;
    }
    ProjectionOutput *added = output.get();
    m_outputs.push_back(std::move(output));
    m_show->addOutput(added);
    refreshOutputs();
}

void Presenting::closeOutput(ProjectionOutput *output)
{
    const auto it = std::find_if(m_outputs.begin(), m_outputs.end(), [output](const auto &o) { return o.get() == output; });
    // A pointer that is not in the list is ignored, which makes a second call for the same output
    // harmless.
    if (it == m_outputs.end())
        return;
    // Out of the list first: closing may come back here.
    std::unique_ptr<ProjectionOutput> closing = std::move(*it);
    m_outputs.erase(it);
    if (m_show)
        m_show->removeOutput(closing.get());
    closing->close();
    refreshOutputs();
}

void Presenting::refreshOutputs()
{
    if (!m_console)
        return;
    QStringList names;
    std::vector<ConsoleView::OutputPreview> previews;
    // Names and previews are built in one pass, so both follow the order of m_outputs.
    for (const auto &output : m_outputs) {
        names << output->name();
        previews.push_back({output->name(), output->ownLook(), output->languages()});
    }
    m_console->setOutputNames(names);
    m_console->setOutputPreviews(previews);
}

void Presenting::placeConsole()
{
    if (!m_console)
        return;
    QWidget &w = m_parts.window;
    int top = 0;
    // QRect::bottom() is the last row inside the bar, hence the + 1: a visible bar 24 high at the
    // top ends at row 23, so the console starts at 24 and is 576 high in a window of 600. A hidden
    // bar takes no room.
    if (auto *bar = w.findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly); bar && bar->isVisible())
        top = bar->geometry().bottom() + 1;
    m_console->setGeometry(0, top, w.width(), w.height() - top);
}

} // namespace ombrel::app
