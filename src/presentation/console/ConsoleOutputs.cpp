#include "presentation/console/ConsoleView.h"
#include "presentation/console/BoxPreview.h"
#include "presentation/console/NamedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace ombrel::presentation {

namespace {

// An output's preview beside the live preview's width.
constexpr double outputPreviewShare = 0.3;

} // namespace

void ConsoleView::setOutputNames(const QStringList &names)
{
    m_outputNames = names;
    showOutputLabel();
}

void ConsoleView::setOutputPreviews(const std::vector<OutputPreview> &outputs)
{
    if (outputs == m_outputs && outputs.size() == m_outputBoxes.size())
        return;
    m_outputs = outputs;
    const bool wasShown = !m_outputsRow->isHidden();
    auto *row = static_cast<QHBoxLayout *>(m_outputsRow->layout());
    while (row->count() > 1) {
        QLayoutItem *item = row->takeAt(0);
        delete item->widget();
        delete item;
    }
    m_outputBoxes.clear();
    const bool own = std::any_of(outputs.begin(), outputs.end(), [](const OutputPreview &o) {
        return o.own.has_value() || o.langs != OutputLanguages{};
    });
    m_outputsRow->setVisible(outputs.size() > 1 || own);
    for (size_t i = 0; i < outputs.size(); ++i) {
        auto *cell = new QWidget(m_outputsRow);
        auto *column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        QString text = outputs[i].name + QStringLiteral(" · ")
                       + (outputs[i].own ? outputs[i].own->profile : QStringLiteral("perfil ativo"));
        // With several languages, which one each output shows.
        if (const QStringList &languages = model().languages(); languages.size() > 1)
            text += QStringLiteral(" · ") + languagesLabel(resolvedLanguages(outputs[i].langs, languages));
        auto *caption = named("cOutputName", cell, text);
        auto *box = new BoxPreview(cell);
        box->setObjectName(QStringLiteral("cOutputPreview"));
        box->setAccessibleName(QStringLiteral("Projeção em ") + outputs[i].name);
        column->addWidget(caption);
        column->addWidget(box);
        row->insertWidget(int(i), cell);
        m_outputBoxes.push_back(box);
    }
    // The live preview makes room only when the row comes or goes, and not
    // before the console is first laid out (its column has no width yet).
    if (isVisible() && wasShown != !m_outputsRow->isHidden())
        layoutPreviews();
    else
        layoutOutputPreviews();
    render(m_show->state(), false);
}

void ConsoleView::showOutputLabel()
{
    m_outputLabel->setText((m_outputNames.isEmpty() ? QStringLiteral("neste ecrã")
                                                    : QStringLiteral("a projetar em ") + m_outputNames.join(QStringLiteral(", ")))
                           + QStringLiteral(" · perfil ") + m_show->picture().profile);
}

void ConsoleView::layoutPreviews()
{
    const QWidget *window = this->window();
    const int column = m_left->width();
    // The live preview, the cue preview (0.352 of its width) and, when
    // shown, the row of output previews (0.3 of it, with their captions)
    // share the height the rest leaves.
    const bool outputs = !m_outputsRow->isHidden();
    const double share = outputs ? 1 / (1.352 + outputPreviewShare) : 0.74;
    const int byHeight = int((window->height() - 280 - (outputs ? 24 : 0)) * 16.0 / 9.0 * share);
    const int width = std::max(160, std::min(column, byHeight));
    m_live->setBoxWidth(width - 4);
    m_cue->setBoxWidth(int(width * 0.352) - 4);
    layoutOutputPreviews();
}

void ConsoleView::layoutOutputPreviews()
{
    // Beside the live preview's width, as set by the last layout.
    const int width = m_live->sizeHint().width();
    const int outputs = int(m_outputBoxes.size());
    for (BoxPreview *box : m_outputBoxes)
        box->setBoxWidth(std::min(int(width * outputPreviewShare), (width - 12 * (outputs - 1)) / std::max(1, outputs)) - 4);
}
} // namespace ombrel::presentation
