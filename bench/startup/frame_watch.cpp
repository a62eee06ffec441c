// Start-up timing seen from the X server, so that every program is measured
// the same way and none needs to cooperate: the watcher starts a program and
// takes the time at which its top-level window is mapped, at which the first
// picture is drawn into it (a Damage notice) and at which the last large
// change is drawn within the watch time after that (settled: a blinking caret
// is not a change). A first picture that is the real one settles at once.
// The programs are started in turn, RUNS rounds, and the medians and their
// ratios to the first program are printed, with the processor time each had
// taken by its first picture (read from the scheduler at that moment): the
// clock swings with the load of a shared machine, processor time far less.
//
//   frame_watch [--shots DIR] RUNS LABEL 'COMMAND' [LABEL 'COMMAND']...
//
// A COMMAND runs through /bin/sh (exec), so it may set variables in front.
// With --shots, the first and the settled picture of each program's last
// round are saved as PPM files (LABEL-first.ppm, LABEL-settled.ppm).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <poll.h>
#include <dirent.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// How long the window is watched after its first picture.
constexpr double watchMs = 1500;
// Changes smaller than this (pixels) do not count as the window changing.
constexpr int largeChange = 64 * 64;

struct Program {
    std::string label;
    std::string command;
    std::vector<double> mapped, drawn, settled, mainCpu, allCpu;
    std::vector<int> colours, changes, changed;
};

struct Sample {
    double mapped = -1;
    double drawn = -1;
    double settled = -1;
    int colours = 0;
    int changes = 0; // large changes after the first picture
    int changed = 0; // per mille of the pixels that differ between the first and the settled picture
    // Processor time the program had taken when its first picture came: on a
    // shared machine far steadier than the time on the clock.
    double mainCpu = -1; // its main thread
    double allCpu = -1;  // all its threads
};

// Time on the processor of a thread, from the scheduler (nanoseconds, exact).
double cpuMsOf(const std::string &schedstat)
{
    std::FILE *f = std::fopen(schedstat.c_str(), "r");
    if (!f)
        return 0;
    unsigned long long ns = 0;
    if (std::fscanf(f, "%llu", &ns) != 1)
        ns = 0;
    std::fclose(f);
    return double(ns) / 1e6;
}

void readCpu(pid_t pid, Sample &s)
{
    const std::string task = "/proc/" + std::to_string(pid) + "/task";
    s.mainCpu = cpuMsOf(task + "/" + std::to_string(pid) + "/schedstat");
    s.allCpu = 0;
    if (DIR *dir = opendir(task.c_str())) {
        while (const dirent *e = readdir(dir))
            if (e->d_name[0] != '.')
                s.allCpu += cpuMsOf(task + "/" + e->d_name + "/schedstat");
        closedir(dir);
    }
}

int xErrors = 0;
int ignoreErrors(Display *, XErrorEvent *)
{
    ++xErrors; // a window that went away before we looked at it
    return 0;
}

// Distinct colours of the picture (sampled on a grid): 1 means an empty window.
int countColours(XImage *image)
{
    std::set<unsigned long> seen;
    for (int y = 0; y < image->height; y += 3)
        for (int x = 0; x < image->width; x += 3)
            seen.insert(XGetPixel(image, x, y));
    return int(seen.size());
}

void savePpm(XImage *image, const std::string &path)
{
    if (path.empty())
        return;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    std::fprintf(f, "P6\n%d %d\n255\n", image->width, image->height);
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            const unsigned char rgb[3] = {static_cast<unsigned char>((p & image->red_mask) >> 16),
                                          static_cast<unsigned char>((p & image->green_mask) >> 8),
                                          static_cast<unsigned char>(p & image->blue_mask)};
            std::fwrite(rgb, 1, 3, f);
        }
    std::fclose(f);
}

bool waitEvent(Display *d, int timeoutMs)
{
    if (XPending(d))
        return true;
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    return poll(&p, 1, timeoutMs) > 0;
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

XImage *picture(Display *d, Window w)
{
    XWindowAttributes a;
    return XGetWindowAttributes(d, w, &a) ? XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap) : nullptr;
}

// Share of the pixels (per mille) that differ between two pictures.
int differing(XImage *a, XImage *b)
{
    if (!a || !b || a->width != b->width || a->height != b->height)
        return 1000;
    long n = 0;
    for (int y = 0; y < a->height; ++y)
        for (int x = 0; x < a->width; ++x)
            n += XGetPixel(a, x, y) != XGetPixel(b, x, y);
    return int(n * 1000 / (long(a->width) * a->height));
}

Sample launch(Display *d, int damageBase, const std::string &command, const std::string &shot)
{
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, True);
    std::map<Window, Damage> damages; // every new top-level window is watched from its creation
    std::set<Window> mappedWindows;
    Sample s;
    const Clock::time_point t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    Window shown = None;
    XImage *first = nullptr;
    double lastChangeAt = -1;
    for (;;) {
        const double now = msSince(t0);
        if ((s.drawn < 0 && now > 20000) || (s.drawn >= 0 && now > s.drawn + watchMs))
            break;
        if (!waitEvent(d, 20))
            continue;
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == CreateNotify && e.xcreatewindow.parent == root) {
            damages[e.xcreatewindow.window] = XDamageCreate(d, e.xcreatewindow.window, XDamageReportRawRectangles);
            XFlush(d);
        } else if (e.type == MapNotify && e.xmap.event == root && !e.xmap.override_redirect
                   && damages.count(e.xmap.window)) {
            if (s.mapped < 0)
                s.mapped = msSince(t0);
            mappedWindows.insert(e.xmap.window);
        } else if (e.type == damageBase + XDamageNotify) {
            const auto *n = reinterpret_cast<XDamageNotifyEvent *>(&e);
            if (!mappedWindows.count(n->drawable) || (shown != None && n->drawable != shown))
                continue;
            const double at = msSince(t0);
            if (std::getenv("FRAME_WATCH_TRACE"))
                std::fprintf(stderr, "  %.1f ms: %dx%d+%d+%d\n", at, n->area.width, n->area.height, n->area.x, n->area.y);
            if (s.drawn < 0) {
                readCpu(pid, s);
                s.drawn = s.settled = at;
                shown = n->drawable;
                first = picture(d, shown);
                s.colours = first ? countColours(first) : 0;
            } else if (n->area.width * n->area.height >= largeChange && at - lastChangeAt > 1) {
                // The rectangles of one repaint arrive together: counted once.
                s.settled = at;
                ++s.changes;
            }
            if (n->area.width * n->area.height >= largeChange)
                lastChangeAt = at;
        }
    }
    if (XImage *last = shown != None ? picture(d, shown) : nullptr) {
        s.changed = differing(first, last);
        if (!shot.empty()) {
            savePpm(first, shot + "-first.ppm");
            savePpm(last, shot + "-settled.ppm");
        }
        XDestroyImage(last);
    }
    if (first)
        XDestroyImage(first);
    // Let it settle a little, as a user would, before ending it.
    usleep(300000);
    stop(pid);
    for (auto &[w, damage] : damages)
        XDamageDestroy(d, damage);
    XSelectInput(d, root, NoEventMask);
    XSync(d, True);
    return s;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::string shots;
    int i = 1;
    if (i + 1 < argc && std::strcmp(argv[i], "--shots") == 0) {
        shots = argv[i + 1];
        i += 2;
    }
    if (argc - i < 3 || (argc - i - 1) % 2 != 0) {
        std::fprintf(stderr, "usage: frame_watch [--shots DIR] RUNS LABEL 'COMMAND' [LABEL 'COMMAND']...\n");
        return 2;
    }
    const int runs = std::atoi(argv[i++]);
    std::vector<Program> programs;
    for (; i + 1 < argc; i += 2)
        programs.push_back({argv[i], argv[i + 1], {}, {}, {}, {}, {}, {}, {}, {}});

    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "frame_watch: no X display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    int damageBase = 0, damageError = 0;
    if (!XDamageQueryExtension(d, &damageBase, &damageError)) {
        std::fprintf(stderr, "frame_watch: the X server has no Damage extension\n");
        return 1;
    }

    // A first round that is not counted fills the disk cache for everyone.
    for (Program &p : programs)
        launch(d, damageBase, p.command, {});
    for (int round = 0; round < runs; ++round) {
        for (Program &p : programs) {
            const std::string shot = shots.empty() || round + 1 < runs ? std::string() : shots + "/" + p.label;
            const Sample s = launch(d, damageBase, p.command, shot);
            if (s.drawn < 0) {
                std::fprintf(stderr, "frame_watch: %s drew no window within 20 s\n", p.label.c_str());
                return 1;
            }
            p.mapped.push_back(s.mapped);
            p.drawn.push_back(s.drawn);
            p.settled.push_back(s.settled);
            p.colours.push_back(s.colours);
            p.changes.push_back(s.changes);
            p.changed.push_back(s.changed);
            p.mainCpu.push_back(s.mainCpu);
            p.allCpu.push_back(s.allCpu);
            usleep(200000);
        }
    }

    std::printf("%d alternated runs each (one uncounted round first); medians from the start of the process\n", runs);
    std::printf("%-10s %9s %14s %7s %11s %7s %s\n", "program", "mapped", "first picture", "ratio", "settled", "ratio",
                "first picture: colours, changed pixels by the settled one (most), large repaints after it (most)");
    const double base = median(programs.front().drawn);
    for (const Program &p : programs) {
        const double drawn = median(p.drawn);
        const double settled = median(p.settled);
        std::printf("%-10s %6.1f ms %11.1f ms %6.2fx %8.1f ms %6.2fx %d, %.1f%%, %d\n", p.label.c_str(), median(p.mapped),
                    drawn, drawn / base, settled, settled / median(programs.front().settled),
                    *std::min_element(p.colours.begin(), p.colours.end()),
                    *std::max_element(p.changed.begin(), p.changed.end()) / 10.0,
                    *std::max_element(p.changes.begin(), p.changes.end()));
    }
    std::printf("processor time to the first picture, medians: main thread / all threads\n");
    for (const Program &p : programs)
        std::printf("%-10s %6.1f ms / %6.1f ms\n", p.label.c_str(), median(p.mainCpu), median(p.allCpu));
    for (const Program &p : programs) {
        std::printf("  %s first picture / settled (ms):", p.label.c_str());
        for (size_t k = 0; k < p.drawn.size(); ++k)
            std::printf(" %.0f/%.0f", p.drawn[k], p.settled[k]);
        std::printf("\n");
    }
    XCloseDisplay(d);
    return 0;
}
