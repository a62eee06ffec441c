#pragma once
// What the editor's benchmarks share: a host that answers nothing and asks
// nothing, and the median of a series of timings.
#include "editor/workspace/EditorHost.h"

#include <algorithm>
#include <vector>

class QuietHost : public ombrel::editor::EditorHost {
public:
    void status(const QString &) override {}
    void alert(const QString &, std::function<void()>) override {}
    void confirm(const QString &, const QString &, const QString &, bool, std::function<void(bool)>) override {}
    void prompt(const QString &, const QString &, std::function<void(std::optional<QString>)>) override {}
};

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
