// Redrawing the log panel with a full log (2000 entries over 40 sessions):
// grouping, filtering, HTML and the text browser's layout; and reading that
// log back at a start. Prints medians.
#include "services/ValueStore.h"
#include "services/log/EventLog.h"
#include "services/log/LogView.h"
#include "services/theme/Palette.h"
#include "services/widgets/LogBody.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <cstdio>
#include <vector>

using namespace ombrel::app;
using ombrel::Json;

namespace {

// Builds the log oldest first: 50 entries, one second apart, share each session start s, and the
// starts lie an hour apart. Entry 0 belongs to a session 40 hours before now; entry 1999 has i /
// 50 = 39, so its session began one hour before now.
std::vector<LogEntry> fullLog(qint64 now)
{
    std::vector<LogEntry> entries;
    for (int i = 0; i < EventLog::maxEntries; ++i) {
        LogEntry e;
        e.s = now - (40 - i / 50) * 3600 * 1000LL;
        e.t = e.s + (i % 50) * 1000;
        // The error test comes first, so a number divisible by both counts as an error: entry 119
        // is 7 * 17 and becomes Error, not Warn.
        e.k = i % 17 == 0 ? LogLevel::Error : i % 7 == 0 ? LogLevel::Warn : LogLevel::Info;
        e.c = allChannels[i % 5];
        e.m = QStringLiteral("Entrada %1 do registo com uma mensagem de tamanho médio").arg(i);
        if (e.k == LogLevel::Error)
            e.d = QStringLiteral("pilha\n  at f()\n  at g()");
        entries.push_back(e);
    }
    return entries;
}

// The store as the log sees it, in memory.
class Values final : public ValueStore {
public:
    Json get(std::string_view name, const Json &fallback) const override
    {
        const auto it = m_values.find(std::string(name));
        return it == m_values.end() ? fallback : it->second;
    }
    bool set(std::string_view name, const Json &value) override
    {
        m_values[std::string(name)] = value;
        return true;
    }

private:
    std::map<std::string, Json> m_values;
};

// Times each run on its own and takes the middle of the sorted times, so a few slow runs do not
// shift the result. With 21 runs that is index 10; an even count gives the upper of the two middle
// values. runs must be at least 1, since an empty vector has no middle.
template <typename F>
double medianMs(int runs, F &&work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const std::vector<LogEntry> entries = fullLog(now);
    const Palette palette = Palette::make(Tone::Light, Accent::Ombrel);
    const qint64 current = entries.back().s;
    std::printf("workload: %zu entries in 40 sessions, 21 runs each\n", entries.size());

    LogView view;
    // The last view built here is the input of the HTML stage, whose last text goes to the layout
    // stage.
    const double build = medianMs(21, [&] { view = buildLogView(entries, current, {}); });
    QString html;
    const double text = medianMs(21, [&] { html = logBodyHtml(view, {}, {}, palette, now, "Ombrel Vadoduzi"); });
    LogBody body;
    // Line wrapping depends on the width, so the size is set before the timing.
    body.resize(380, 800);
    const double layout = medianMs(21, [&] {
        body.setContent(html);
        body.document()->size(); // forces the layout
    });
    const double filtered = medianMs(21, [&] {
        buildLogView(entries, current, LogFilter{std::nullopt, true});
    });
    std::printf("group and filter (all):      %.2f ms median\n", build);
    std::printf("group and filter (problems): %.2f ms median\n", filtered);
    std::printf("HTML of the list:            %.2f ms median (%lld characters)\n", text, qlonglong(html.size()));
    std::printf("text browser set + layout:   %.2f ms median\n", layout);
    // A sum of three medians, not a timed run of its own; the problems filter is not part of it.
    std::printf("whole redraw:                %.2f ms median\n", build + text + layout);

    // A start reads the whole stored log back.
    Values values;
    {
        EventLog writer(values);
        for (const LogEntry &e : entries)
            writer.record(e.k, e.c, e.m, e.d);
        writer.saveNow();
    }
    // A new EventLog is built over the same values in each run, so its construction and
    // destruction are timed along with start.
    const double read = medianMs(21, [&] {
        EventLog log(values);
        log.start(QStringLiteral("Ombrel Vadoduzi"), QStringLiteral("0.11.0"), QStringLiteral("Linux"));
    });
    std::printf("full log read at a start:    %.2f ms median\n", read);
    return 0;
}
