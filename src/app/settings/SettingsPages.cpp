/*
 * Pairs each page for driving and serving the show with the closures that check and apply it, and
 * gives those pages one way to mark a state line as failed.
 */
#include "app/settings/SettingsPages.h"

#include "app/settings/NetworkPage.h"
#include "app/settings/ShowControlPage.h"

#include <QLabel>
#include <QStyle>

namespace ombrel::app {

// The pages are made without a parent and the closures hold bare pointers to them: the caller has
// to give the pages an owner and call no closure after its page is gone.
std::vector<SettingsPage> showPages(RemoteControl &remote, ShowNetwork *network, Settings &settings)
{
    std::vector<SettingsPage> pages;
    auto *control = new ShowControlPage(remote, settings);
    pages.push_back({QStringLiteral("Controlo do espetáculo"), control, [control] { return control->check(); },
                     [control] { return control->apply(); }});
    if (network) {
        auto *page = new NetworkPage(*network, settings);
        pages.push_back({QStringLiteral("Rede local"), page, [page] { return page->check(); }, [page] { return page->apply(); }});
    }
    return pages;
}

void showFailed(QLabel *label, bool failed)
{
    label->setProperty("muted", !failed);
    // The empty value takes away the mark of an earlier failure.
    label->setProperty("kind", failed ? QStringLiteral("err") : QString());
    // The look is read from these properties when the style polishes the label.
    label->style()->unpolish(label);
    label->style()->polish(label);
}

} // namespace ombrel::app
