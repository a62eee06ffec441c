// Decoding and writing back a script of 2000 surtitles: UTF-8, the
// Windows-1252 fallback, a FOCON cue file of the same cues, and the disk form.
#include "files/DiskForm.h"
#include "files/ScriptDecoding.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Builds its inputs in memory, then times turning bytes into script text and, in the last case,
// text back into bytes. The Latin-1 input is converted from the UTF-8 one, while the FOCON input
// is built on its own. The measured calls run inside medianMicros, and report prints the median
// with a rate. The inputs are ready before the clock starts, so building them does not count.
constexpr int kSurtitles = 2000;
constexpr int kRuns = 31;

QByteArray utf8Script()
{
    QByteArray out = "#% Formato: 2\r\n#% Numeração: FOCON\r\n\r\n";
    for (int i = 0; i < kSurtitles; ++i) {
        out += "#@" + QByteArray::number(i + 1) + "\r\n";
        out += "— Não sei, *meu senhor*, se a noite\r\n— traz consigo a canção " + QByteArray::number(i) + "\r\n";
        if (i % 10 == 0)
            out += "# nota do ensaio\r\n";
        out += "\r\n";
    }
    return out;
}

QByteArray foconFile()
{
    // The length is given because the header holds a NUL byte, where a plain C string would end: 4
    // + 1 + 9 + 2 = 16 bytes.
    QByteArray out("V200\0cabecalho\r\n", 16);
    for (int i = 0; i < kSurtitles; ++i) {
        out += QByteArray::number(i + 1) + "\t00:00:00\tN\x84o sei, meu senhor, se a noite\r\n";
        out += "\t\ttraz consigo a can\x87\x84o\r\n";
    }
    return out;
}

double medianMicros(const std::function<void()> &work)
{
    QList<double> times;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(timer.nsecsElapsed() / 1000.0);
    }
    // With 31 runs the middle is times[15], fifteen runs on either side, so a few slow runs do not
    // move the figure.
    std::sort(times.begin(), times.end());
    return times[kRuns / 2];
}

void report(const char *what, qsizetype bytes, double micros)
{
    // Bytes per microsecond equal millions of bytes per second: 200000 bytes in 400 us print as
    // 500 MB/s.
    std::printf("%-28s %8lld bytes  median %9.1f us  %7.1f MB/s\n", what, (long long)bytes, micros,
                bytes / micros);
}

} // namespace

int main()
{
    const QByteArray utf8 = utf8Script();
    // In "Não" the ã becomes the single byte E3, and the o after it cannot continue a UTF-8
    // sequence.
    const QByteArray latin = QString::fromUtf8(utf8).toLatin1(); // not UTF-8: falls back
    const QByteArray focon = foconFile();
    std::printf("workload: %d surtitles, %d runs each\n", kSurtitles, kRuns);

    // Volatile, so the sums must really be stored and the timed calls cannot be optimised away.
    volatile qsizetype sink = 0;
    report("decode UTF-8", utf8.size(),
           medianMicros([&] { sink = sink + ombrel::files::decodeScriptBytes(utf8)->text.size(); }));
    report("decode Windows-1252 fallback", latin.size(),
           medianMicros([&] { sink = sink + ombrel::files::decodeScriptBytes(latin)->text.size(); }));
    report("decode FOCON cue file", focon.size(),
           medianMicros([&] { sink = sink + ombrel::files::decodeScriptBytes(focon)->text.size(); }));
    const QString text = ombrel::files::decodeScriptBytes(utf8)->text;
    report("disk form CR LF + BOM", utf8.size(), medianMicros([&] {
               sink = sink + ombrel::files::diskBytes(text, u"\r\n", true).size();
           }));
    return 0;
}
