// Updates: the manifest and its checks, minisign signatures made by the real
// minisign command, and the install against a local server, where every
// failure leaves the installed program byte for byte as it was.
#include "HttpStub.h"
#include "services/update/Minisign.h"
#include "services/update/SelfReplace.h"
#include "services/update/Updater.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>

using namespace ombrel;
using namespace ombrel::app;

#if defined(__SANITIZE_ADDRESS__)
// Drives an update from the published manifest to the replaced executable, against an HTTP server
// on this computer. Signer makes keys and signatures with the minisign command, which must be
// installed; manifest() wraps a signature and a URL in the JSON that HttpStub serves. An Updater
// first checks, and the UpdateFound it reports is what install() takes. Both answer through
// callbacks run by the event loop, so the tests wait with QTRY macros before reading the results.
// After a failed install the program's bytes and its folder listing must be unchanged.
constexpr bool underAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang tells of the sanitizer through __has_feature, GCC through the macro tested above. The test
// sits in an #if of its own because a preprocessor without __has_feature could not parse the call.
constexpr bool underAddressSanitizer = true;
#else
constexpr bool underAddressSanitizer = false;
#endif
#else
constexpr bool underAddressSanitizer = false;
#endif

namespace {

// A file that is missing or cannot be opened reads as empty. A failed minisign run therefore shows
// up as an empty key or signature and fails the test that uses it.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Existing content is replaced, and the file is closed on return, so a minisign process started
// afterwards reads all of it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A minisign key pair in its own folder, made by the minisign command.
struct Signer {
    // Holds the keys and the small signed payloads, and deletes them with the Signer. As a member
    // it exists before the constructor body runs, which needs its path.
    QTemporaryDir dir;
    Signer()
    {
        QProcess p;
        // -G makes a new pair and -W leaves the secret key without a password; otherwise minisign
        // would stop to ask for one, here and at signing.
        p.start(QStringLiteral("minisign"), {QStringLiteral("-G"), QStringLiteral("-W"), QStringLiteral("-p"), pub(),
                                             QStringLiteral("-s"), dir.filePath(QStringLiteral("sk"))});
        p.waitForFinished();
    }
    QString pub() const { return dir.filePath(QStringLiteral("pk")); }
    // Base64 of the public-key file, as the configuration holds it.
    QString publicKey() const { return QString::fromLatin1(readAll(pub()).toBase64()); }
    // Base64 of the signature file of `bytes`.
    // An empty comment: minisign's own (a time stamp and the file name).
    QString sign(const QByteArray &bytes, bool legacy = false,
                 const QString &comment = QStringLiteral("ombrel 0.12.0 linux-x86_64"))
    {
        // The same file name serves again on the next call, so its signature file is overwritten
        // too. The returned text is a copy and stays valid.
        const QString file = dir.filePath(QStringLiteral("payload"));
        writeFile(file, bytes);
        return signFile(file, legacy, comment);
    }
    QString signFile(const QString &file, bool legacy = false,
                     const QString &comment = QStringLiteral("ombrel 0.12.0 linux-x86_64"))
    {
        QStringList args{QStringLiteral("-S"), QStringLiteral("-s"), dir.filePath(QStringLiteral("sk")), QStringLiteral("-m"),
                         file};
        // Leaving out -t makes minisign write a trusted comment of its own, which the updater must
        // not accept as naming a version and a system.
        if (!comment.isEmpty())
            args << QStringLiteral("-t") << comment;
        // The legacy format signs the content itself, the usual one a hash of it; the updater has
        // to read both.
        if (legacy)
            args << QStringLiteral("-l");
        QProcess p;
        p.start(QStringLiteral("minisign"), args);
        // The signature file is complete only once the process has ended, so the wait has to come
        // before the read.
        p.waitForFinished();
        return QString::fromLatin1(readAll(file + QStringLiteral(".minisig")).toBase64());
    }
};

// Memory of this process that no file backs, in kilobytes.
qint64 anonymousKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// `target` is the platform key the entry is filed under; giving another system's key makes a
// manifest that has nothing for this one.
QByteArray manifest(const QString &version, const QString &url, const QString &signature, const char *target = linuxTarget)
{
    // The notes carry Markdown marks on purpose: installs() expects them to come back cleaned from
    // the check.
    Json m = {{"version", version.toStdString()}, {"notes", "### Novidades\n**Marcas** do ensaio"}, {"pub_date", "2026-12-15"}};
    m["platforms"] = Json::object();
    m["platforms"][target] = {{"url", url.toStdString()}, {"signature", signature.toStdString()}};
    return QByteArray::fromStdString(m.dump());
}

} // namespace

class UpdatesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void versions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");   // 2: not comparable
        // The parts compare as numbers: 9 is less than 11, though as text "9" would sort after
        // "1".
        QTest::newRow("0.9.5 before 0.11.0") << "0.9.5" << "0.11.0" << -1;
        // A part left out counts as zero, so 1.2 equals 1.2.0.
        QTest::newRow("same") << "1.2.0" << "1.2" << 0;
        QTest::newRow("newer patch") << "1.2.1" << "1.2.0" << 1;
        QTest::newRow("pre-release before release") << "1.0.0-beta" << "1.0.0" << -1;
        QTest::newRow("leading v") << "v2.0.0" << "1.9.9" << 1;
        QTest::newRow("not a version") << "0.11.0" << "mais nova" << 2;
        QTest::newRow("too many numbers") << "1.2.3.4.5" << "1.2" << 2;
    }
    void versions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const auto got = compareVersions(a, b);
        // No result means the two cannot be compared; 2 lies outside the orders -1, 0 and 1, so it
        // can stand for that in the table.
        QCOMPARE(got.value_or(2), order);
    }

    void manifests_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");   // empty: read
        QTest::newRow("not JSON") << QByteArray("<html>") << "not valid release JSON";
        QTest::newRow("an array") << QByteArray("[]") << "not valid release JSON";
        QTest::newRow("version of the wrong type") << QByteArray(R"({"version": 12})") << "not valid release JSON";
        QTest::newRow("platforms of the wrong type") << QByteArray(R"({"version": "1.0.0", "platforms": []})")
                                                     << "not valid release JSON";
        // A version that is not one is refused while the manifest is read, and the message quotes
        // it, so the later comparison does not meet it.
        QTest::newRow("a version that is not one") << QByteArray(R"({"version": "amanhã"})")
                                                   << "a versão anunciada não é uma versão: amanhã";
        // 10 << 20 is 10,485,760 letters. The JSON is well formed, so size is the reason for the
        // refusal and the message must say so.
        QTest::newRow("notes of 10 MB") << QByteArray("{\"version\": \"1.0.0\", \"notes\": \"") + QByteArray(10 << 20, 'a') + "\"}"
                                        << "grande demais";
        // The platforms are copied: 400 000 levels under the size cap ran the stack out.
        QTest::newRow("platforms nested 400 000 levels deep")
            << R"({"version": "1.0.0", "platforms": {"x": )" + QByteArray(400000, '[') + QByteArray(400000, ']') + "}}"
            << "not valid release JSON";
        QTest::newRow("good") << QByteArray(R"({"version": "1.0.0", "notes": "x", "platforms": {}})") << QString();
    }
    void manifests()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const auto m = parseManifest(bytes);
        // An empty expected error means the manifest must be read, so both sides have to agree
        // before any message is looked at.
        QCOMPARE(m.ok(), error.isEmpty());
        if (!m.ok())
            QVERIFY2(m.error().contains(error), qPrintable(m.error()));
    }

    void targets()
    {
        const auto m = parseManifest(manifest(QStringLiteral("1.0.0"), QStringLiteral("https://x/y"), QStringLiteral("c2ln")));
        QVERIFY(m.ok());
        // The lookup is by exact platform key: the entry listed is found, and a system the
        // manifest does not list gives nothing, which is not a parse error.
        QVERIFY(m->target(linuxTarget));
        QVERIFY(!m->target("windows-x86_64-portable"));
        // Only the web's schemes: a file on this computer is never "downloaded".
        Json local = {{"version", "1.0.0"}};
        local["platforms"][linuxTarget] = {{"url", "file:///etc/passwd"}, {"signature", "x"}};
        const auto odd = parseManifest(QByteArray::fromStdString(local.dump()));
        // The manifest as a whole is still read; it is the entry with the unusable URL that counts
        // as absent.
        QVERIFY(!odd->target(linuxTarget));
        // A size no download has is no declared size, not a negative one.
        Json huge = {{"version", "1.0.0"}};
        // The number is 2^64 - 1, the largest an unsigned 64-bit integer holds. Forced into a
        // signed one it would become -1.
        huge["platforms"][linuxTarget] = {{"url", "https://x/y"}, {"signature", "c2ln"}, {"size", 18446744073709551615u}};
        const auto target = parseManifest(QByteArray::fromStdString(huge.dump()))->target(linuxTarget);
        QVERIFY(target);
        // An unusable size is dropped while the entry itself stays usable, as the line before has
        // checked.
        QVERIFY(!target->size);
    }

    void notes_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("heading") << "### Novidades\nMais rápido" << "Novidades\nMais rápido";
        QTest::newRow("bold, code, emphasis") << "**Marcas** no `editor` e *depressa*" << "Marcas no editor e depressa";
        // An opening asterisk may follow a bracket as well as a space, and the bracket itself is
        // kept.
        QTest::newRow("emphasis after a bracket") << "(*antes*) x" << "(antes) x";
        // An asterisk with spaces on both sides marks no emphasis; removing it would alter the
        // text.
        QTest::newRow("a lone asterisk stays") << "2 * 3" << "2 * 3";
    }
    void notes()
    {
        QFETCH(QString, notes);
        QFETCH(QString, shown);
        QCOMPARE(cleanNotes(notes), shown);
    }

    void failureReasons_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reason");
        // The kinds go through the table as plain integers, which the test data and QCOMPARE
        // handle and print without knowing the enum.
        const int none = int(CheckFailure::NoConnection), nothing = int(CheckFailure::NothingThere),
                  bad = int(CheckFailure::BadAnswer);
        // Errors travel as text, and both the kind and the sentence shown are recovered from that
        // text. Building the rows with the same functions that word the errors keeps the two sides
        // in step: a changed wording that is no longer recognised fails here.
        QTest::newRow("404") << httpFailureText(404) << nothing
                             << "o servidor de atualizações não tem informação sobre versões novas";
        QTest::newRow("older form of a 404") << "status code 404" << nothing
                                             << "o servidor de atualizações não tem informação sobre versões novas";
        QTest::newRow("refused") << noConnectionText(QStringLiteral("o servidor recusou a ligação")) << none
                                 << "sem ligação ao servidor de atualizações (sem internet?)";
        // A timeout counts as having no connection, but its sentence passes through unchanged,
        // without the hint about the internet that a refused connection gets.
        QTest::newRow("no answer in time") << timedOutText() << none << "o servidor de atualizações não respondeu a tempo";
        QTest::newRow("no server configured") << "sem servidor de atualizações configurado" << none
                                              << "sem servidor de atualizações configurado";
        // Unlike a 404, which has a sentence of its own, other HTTP errors keep their detail
        // behind a common opening.
        QTest::newRow("500") << httpFailureText(500) << bad
                             << "resposta errada do servidor de atualizações: o servidor respondeu com o erro HTTP 500";
        QTest::newRow("not a manifest") << notAManifestText(QStringLiteral("uma página web")) << bad
                                        << "resposta errada do servidor de atualizações: a resposta é uma página web, "
                                           "não uma informação de versões";
    }
    void failureReasons()
    {
        QFETCH(QString, error);
        QFETCH(int, kind);
        QFETCH(QString, reason);
        QCOMPARE(int(checkFailureKind(error)), kind);
        QCOMPARE(checkFailureReason(error), reason);
    }

    void signatures_data()
    {
        QTest::addColumn<bool>("legacy");
        QTest::addColumn<QString>("tamper");   // "", "file", "comment", "key"
        QTest::addColumn<bool>("good");
        QTest::newRow("pre-hashed") << false << "" << true;
        QTest::newRow("legacy") << true << "" << true;
        QTest::newRow("file changed") << false << "file" << false;
        QTest::newRow("legacy, file changed") << true << "file" << false;
        QTest::newRow("trusted comment changed") << false << "comment" << false;
        QTest::newRow("made with another key") << false << "key" << false;
    }
    void signatures()
    {
        QFETCH(bool, legacy);
        QFETCH(QString, tamper);
        QFETCH(bool, good);
        Signer signer, other;
        const QByteArray program("#!/bin/sh\necho nova\n");
        // With the "key" row the signature is sound in itself but belongs to a key other than the
        // one checked against below.
        QString signature = (tamper == QLatin1String("key") ? other : signer).sign(program, legacy);
        if (tamper == QLatin1String("comment")) {
            QByteArray text = QByteArray::fromBase64(signature.toLatin1());
            // Only the trusted comment changes; the signature over the program still matches.
            // minisign signs that comment too, with a second signature, and this is what the edit
            // breaks.
            text.replace("ombrel 0.12.0", "ombrel 9.99.0");
            signature = QString::fromLatin1(text.toBase64());
        }
        // A single added space is enough: the signature must cover the content to the last byte.
        const QByteArray checked = tamper == QLatin1String("file") ? program + ' ' : program;
        // The expected comment names version and system. The good rows pass because sign() writes
        // that same text by default.
        const Status verified = Updater::verify(checked, signature, signer.publicKey(),
                                                Updater::trustedCommentFor(QStringLiteral("0.12.0"), QString::fromLatin1(linuxTarget)));
        QCOMPARE(verified.ok(), good);
        // The altered comment is left out because it may be refused either for its broken
        // signature or for not being the expected text; for that row any error will do.
        if (!good && tamper != QLatin1String("comment"))
            QCOMPARE(verified.error(), QStringLiteral("a assinatura da atualização não confere: não foi instalada"));
    }

    void malformedKeysAndSignatures()
    {
        // Text that is not Base64 must lead to an error, not to a key or signature made of
        // whatever could be decoded.
        QVERIFY(!Updater::verify("x", QStringLiteral("não é base64!"), QStringLiteral("também não"), {}).ok());
        // Four Base64 characters hold at most three bytes, far too few for a minisign public key.
        QVERIFY(!parseMinisignKey("untrusted comment: x\nRWQ=\n").ok());
        // The comment line alone, with no signature after it.
        QVERIFY(!parseMinisignSignature("untrusted comment: x\n").ok());
    }

    // Every way an install can go wrong leaves the program as it was.
    void installs_data()
    {
        // The word picks one thing to spoil: the served bytes, the way they are sent, the
        // signature, the manifest entry or the updater's own key. The rest stays as in the good
        // case, so the error can be traced to it.
        QTest::addColumn<QString>("serve");   // what the server does with the program
        QTest::addColumn<QString>("error");   // empty: installed
        QTest::newRow("signed and whole") << "good" << QString();
        QTest::newRow("file changed on the way") << "tampered" << "a assinatura da atualização não confere: não foi instalada";
        QTest::newRow("signed with another key") << "otherKey" << "a assinatura da atualização não confere: não foi instalada";
        QTest::newRow("download cut short") << "truncated" << "não foi possível descarregar";
        QTest::newRow("not on the server") << "missing" << "não foi possível descarregar: o servidor respondeu com o erro HTTP 404";
        QTest::newRow("server never answers") << "silent" << "não foi possível descarregar";
        QTest::newRow("redirect loop") << "loop" << "não foi possível descarregar";
        QTest::newRow("larger than the manifest said") << "larger" << "maior do que o anunciado";
        QTest::newRow("a byte now and then") << "trickle" << "não foi possível descarregar: o servidor responde devagar demais";
        // The signature is valid for the very bytes served, but its comment says 0.11.5 while the
        // manifest announces 0.12.0. Without this match an old signed build could be passed off as
        // a new one.
        QTest::newRow("an older build, signed for its own version")
            << "olderSigned" << "a assinatura é de outra versão ou de outro sistema";
        QTest::newRow("signed for another system") << "otherTarget" << "a assinatura é de outra versão ou de outro sistema";
        QTest::newRow("minisign's own trusted comment") << "plainComment" << "a assinatura é de outra versão ou de outro sistema";
        QTest::newRow("no key configured") << "noKey" << "falta a chave pública do atualizador";
        QTest::newRow("no entry for this system") << "noTarget" << "não tem atualização para este sistema";
    }
    void installs()
    {
        QFETCH(QString, serve);
        QFETCH(QString, error);
        Signer signer, other;
        QTemporaryDir app;
        const QString exe = app.filePath(QStringLiteral("ombrel-vadoduzi"));
        const QByteArray installed("#!/bin/sh\necho 0.11.0\n");
        const QByteArray fresh("#!/bin/sh\necho 0.12.0\n");
        // The file is written without the executable bit, so the check on a successful install
        // shows that the updater sets it.
        writeFile(exe, installed);

        HttpStub http;
        // The signature further down is made over `fresh`, so the extra line reaches the updater
        // as a change the manifest knows nothing of.
        QByteArray served = serve == QLatin1String("tampered") ? fresh + "rm -rf ~\n" : fresh;
        HttpStub::Route program{200, served};
        if (serve == QLatin1String("truncated"))
            program.mode = HttpStub::Mode::Truncated;
        else if (serve == QLatin1String("silent"))
            program.mode = HttpStub::Mode::Silent;
        else if (serve == QLatin1String("loop"))
            program.mode = HttpStub::Mode::RedirectLoop;
        else if (serve == QLatin1String("trickle"))
            program.mode = HttpStub::Mode::Trickle;
        // With no route set the stub answers 404, which is the "missing" case.
        if (serve != QLatin1String("missing"))
            http.set("/nova", program);
        const QString comment = serve == QLatin1String("olderSigned")    ? QStringLiteral("ombrel 0.11.5 linux-x86_64")
                                : serve == QLatin1String("otherTarget")  ? QStringLiteral("ombrel 0.12.0 windows-x86_64-portable")
                                : serve == QLatin1String("plainComment") ? QString()
                                                                         : QStringLiteral("ombrel 0.12.0 linux-x86_64");
        // It is `fresh` that gets signed whatever the server sends; the cases differ in the signer
        // and in the trusted comment.
        const QString signature = (serve == QLatin1String("otherKey") ? other : signer).sign(fresh, false, comment);
        QByteArray m = manifest(QStringLiteral("0.12.0"), http.url(QStringLiteral("/nova")), signature,
                                serve == QLatin1String("noTarget") ? "windows-x86_64-portable" : linuxTarget);
        // The program is 22 bytes long and the manifest now announces 10, so the download has to
        // be refused for passing the declared size.
        if (serve == QLatin1String("larger")) {
            Json j = Json::parse(m.toStdString());
            j["platforms"][linuxTarget]["size"] = 10;
            m = QByteArray::fromStdString(j.dump());
        }
        // The manifest has to wait until the stub runs, since it contains the stub's own address,
        // and it must be in place before check() asks for it.
        http.set("/latest.json", {200, m});

        // The address of the manifest, the public key, the version installed and the executable to
        // replace.
        Updater updater({QUrl(http.url(QStringLiteral("/latest.json"))),
                         serve == QLatin1String("noKey") ? QString() : signer.publicKey(), QStringLiteral("0.11.0"), exe});
        // The trickle gives 10 bytes a second: too slow for 1 KB in every 500 ms.
        updater.setLimits({2000, 2000, 1}, {8000, 500, 1024});
        // Three layers: the outer optional is filled once the callback has run, the Result tells
        // whether the check worked, and the inner optional is empty when there is nothing newer.
        std::optional<Result<std::optional<UpdateFound>>> checked;
        updater.check([&](Result<std::optional<UpdateFound>> r) { checked = std::move(r); });
        QTRY_VERIFY(checked);
        // The check succeeds in all rows, even for a missing key or a missing entry for this
        // system; those are reported by install().
        QVERIFY(checked->ok() && checked->value());
        QCOMPARE(checked->value()->version, QStringLiteral("0.12.0"));
        QCOMPARE(checked->value()->notes, QStringLiteral("Novidades\nMarcas do ensaio"));

        std::optional<Status> done;
        QStringList progress;
        // The callbacks write to locals by reference, so the function must stay here until `done`
        // is set.
        updater.install(*checked->value(), [&](const QString &t) { progress << t; }, [&](Status s) { done = s; });
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        if (error.isEmpty()) {
            if (!done->ok())
                QFAIL(qPrintable(done->error()));
            QCOMPARE(readAll(exe), fresh);
            // The previous program is kept beside the new one as ".old" until
            // removeOldExecutable() clears it, which is a separate step after the install.
            QCOMPARE(readAll(siblingWithExtension(exe, QStringLiteral(".old"))), installed);
            // A replaced file that could not be run would be a broken install even with the right
            // bytes.
            QVERIFY(QFileInfo(exe).isExecutable());
            QCOMPARE(progress.last(), QStringLiteral("A instalar a atualização…"));
            removeOldExecutable(exe);
            QVERIFY(!QFile::exists(siblingWithExtension(exe, QStringLiteral(".old"))));
            return;
        }
        QVERIFY(!done->ok());
        QVERIFY2(done->error().contains(error), qPrintable(done->error()));
        QCOMPARE(readAll(exe), installed);
        // The executable being alone in its folder means that neither a partial download nor an
        // ".old" copy was left behind.
        QCOMPARE(QDir(app.path()).entryList(QDir::Files), QStringList{QStringLiteral("ombrel-vadoduzi")});
    }

    // A program streamed without a declared length goes to disk as it comes,
    // and one past the limit is refused without touching the installed one.
    void largeDownloads_data()
    {
        QTest::addColumn<qint64>("streamed");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("error");   // empty: installed
        QTest::newRow("96 MB with no length given") << qint64(96) << qint64(500) << QString();
        // 24 MB arrive against a limit of 16 MB. With no length announced, the excess can be
        // noticed only by counting while the bytes come in.
        QTest::newRow("past the limit with no length given") << qint64(24) << qint64(16)
                                                            << "a atualização é maior do que o anunciado";
    }
    void largeDownloads()
    {
        QFETCH(qint64, streamed);
        QFETCH(qint64, limit);
        QFETCH(QString, error);
        // Megabytes to bytes: 96 << 20 is 100,663,296.
        const qint64 bytes = streamed << 20;
        Signer signer;
        QTemporaryDir app;
        const QString exe = app.filePath(QStringLiteral("ombrel-vadoduzi"));
        const QByteArray installed("#!/bin/sh\necho 0.11.0\n");
        writeFile(exe, installed);
        // Kept in the signer's folder and not beside the program, because the failing case ends by
        // checking that the program is alone in its folder.
        const QString payload = signer.dir.filePath(QStringLiteral("grande"));
        {
            QFile out(payload);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // The payload comes from the same generator that the stub streams from, so the
            // signature fits what is served. Writing 1 MB at a time avoids holding the whole in
            // this process, whose memory is measured further down.
            for (qint64 at = 0; at < bytes; at += 1 << 20)
                out.write(HttpStub::streamChunk(at, 1 << 20));
        }
        // Signed only after the block above has closed the file; before that, part of it could
        // still be in the buffer.
        const QString signature = signer.signFile(payload);

        HttpStub http;
        HttpStub::Route program;
        program.mode = HttpStub::Mode::Stream;
        program.streamBytes = bytes;
        http.set("/nova", program);
        http.set("/latest.json", {200, manifest(QStringLiteral("0.12.0"), http.url(QStringLiteral("/nova")), signature)});
        Updater updater({QUrl(http.url(QStringLiteral("/latest.json"))), signer.publicKey(), QStringLiteral("0.11.0"), exe});
        // The third argument caps the size of the program, here in bytes; the time limits stay at
        // the updater's own values.
        updater.setLimits(Updater::checkLimits, Updater::downloadLimits, limit << 20);
        std::optional<Result<std::optional<UpdateFound>>> checked;
        updater.check([&](Result<std::optional<UpdateFound>> r) { checked = std::move(r); });
        QTRY_VERIFY(checked);
        QVERIFY(checked->ok() && checked->value());

        // Taken after the check, so the figure below covers the install alone.
        const qint64 before = anonymousKb();
        qint64 peak = before;
        std::optional<Status> done;
        // Memory is sampled whenever progress is reported, that is, while the download is under
        // way, and once more at the end. A peak between two samples would go unseen.
        updater.install(*checked->value(), [&](const QString &) { peak = std::max(peak, anonymousKb()); },
                        [&](Status st) { done = st; });
        QTRY_VERIFY_WITH_TIMEOUT(done, 60000);
        peak = std::max(peak, anonymousKb());
        // Held whole, the program alone would be `streamed` MB. The address
        // sanitizer keeps freed memory in quarantine: no figure to read there.
        if (!underAddressSanitizer)
            QVERIFY2(peak - before < (16 << 10), qPrintable(QStringLiteral("%1 KB more").arg(peak - before)));
        if (error.isEmpty()) {
            if (!done->ok())
                QFAIL(qPrintable(done->error()));
            // The size is enough here, as the signature has already vouched for the content, and
            // reading 96 MB back would add nothing.
            QCOMPARE(QFileInfo(exe).size(), bytes);
            return;
        }
        QVERIFY(!done->ok());
        QVERIFY2(done->error().contains(error), qPrintable(done->error()));
        QCOMPARE(readAll(exe), installed);
        QCOMPARE(QDir(app.path()).entryList(QDir::Files), QStringList{QStringLiteral("ombrel-vadoduzi")});
    }

    void upToDateAndServerTroubles_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("reason");   // empty: up to date
        const int normal = int(HttpStub::Mode::Normal);
        const QByteArray json("application/json");
        // The same version and an older one both count as up to date: a successful check with
        // nothing found, and no offer to go back.
        QTest::newRow("same version") << QByteArray(R"({"version": "0.11.0"})") << 200 << json << normal << QString();
        QTest::newRow("older on the server") << QByteArray(R"({"version": "0.9.5"})") << 200 << json << normal << QString();
        QTest::newRow("404") << QByteArray() << 404 << QByteArray() << normal
                             << "o servidor de atualizações não tem informação sobre versões novas";
        QTest::newRow("500") << QByteArray("oops") << 500 << QByteArray("text/plain") << normal
                             << "resposta errada do servidor de atualizações: o servidor respondeu com o erro HTTP 500";
        // The status is 200, so the answer has to be recognised as a web page by its type or
        // content, and the user is told so instead of getting a JSON error.
        QTest::newRow("a web page") << QByteArray("<html><body>Bem-vindo</body></html>") << 200
                                    << QByteArray("text/html; charset=utf-8") << normal
                                    << "resposta errada do servidor de atualizações: a resposta é uma página web, "
                                       "não uma informação de versões";
        QTest::newRow("JSON that is not a manifest") << QByteArray("[1, 2]") << 200 << json << normal
                                                     << "resposta errada do servidor de atualizações: o servidor não deu "
                                                        "uma informação de versões válida";
        // 44 bytes at one per 100 ms take 4.4 s. Ten bytes in each second satisfy the minimum of
        // one, so it is the limit of 1.5 s on the whole that ends this.
        QTest::newRow("a manifest that trickles") << QByteArray(R"({"version": "0.12.0", "notes": "sem pressa"})") << 200
                                                  << json << int(HttpStub::Mode::Trickle)
                                                  << "o servidor de atualizações não respondeu a tempo";
        // Here no byte comes at all, and the user must get the same sentence as for the slow
        // answer.
        QTest::newRow("connected, then silence") << QByteArray() << 200 << json << int(HttpStub::Mode::Silent)
                                                 << "o servidor de atualizações não respondeu a tempo";
    }
    void upToDateAndServerTroubles()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QByteArray, type);
        QFETCH(int, mode);
        QFETCH(QString, reason);
        HttpStub http;
        HttpStub::Route route{status, body, HttpStub::Mode(mode)};
        route.type = type;
        http.set("/latest.json", route);
        // A check needs neither a key nor an executable, so both are left empty; install() is not
        // called here.
        Updater updater({QUrl(http.url(QStringLiteral("/latest.json"))), {}, QStringLiteral("0.11.0"), {}});
        // A byte every 100 ms keeps a wait for silence waiting; the whole has 1.5 s.
        updater.setLimits({1500, 1000, 1}, Updater::downloadLimits);
        std::optional<Result<std::optional<UpdateFound>>> checked;
        updater.check([&](Result<std::optional<UpdateFound>> r) { checked = std::move(r); });
        QTRY_VERIFY(checked);
        if (reason.isEmpty()) {
            // Being up to date is a success with an empty value, distinct from an error.
            QVERIFY(checked->ok() && !checked->value());
            return;
        }
        QVERIFY(!checked->ok());
        // Compares the sentence the user sees, not the raw error, so the wording of the error and
        // its recognition are tested together.
        QCOMPARE(checkFailureReason(checked->error()), reason);
    }

    // A check under way is stopped: its answer never comes, and the next
    // check asks again.
    void cancelledCheck()
    {
        HttpStub http;
        // A server that accepts and stays silent keeps the first check pending for as long as the
        // test needs.
        http.set("/latest.json", {200, {}, HttpStub::Mode::Silent});
        Updater updater({QUrl(http.url(QStringLiteral("/latest.json"))), {}, QStringLiteral("0.11.0"), {}});
        bool answered = false;
        updater.check([&](Result<std::optional<UpdateFound>>) { answered = true; });
        // Waits until the request has reached the server. Cancelling earlier could stop a check
        // that had not yet asked anything, which proves less.
        QTRY_COMPARE(http.hits("/latest.json"), 1);
        updater.cancel();
        // Replaces the silent route, so the second check gets an answer, and one with a newer
        // version.
        http.set("/latest.json", {200, R"({"version": "0.12.0"})"});
        std::optional<Result<std::optional<UpdateFound>>> checked;
        updater.check([&](Result<std::optional<UpdateFound>> r) { checked = std::move(r); });
        QTRY_VERIFY(checked);
        // Looked at only after the second check has finished: the event loop has run in between,
        // so a late answer from the cancelled one would have had its chance to arrive.
        QVERIFY(!answered);
        // The manifest has no platforms at all, yet the new version is reported: a check does not
        // depend on there being an entry for this system.
        QVERIFY(checked->ok() && checked->value());
    }

    void serverUnreachable()
    {
        QTcpServer closed;
        // Listening without naming a port makes the system pick a free one. Closing the server
        // again leaves a port number where a connection is refused at once, so the test needs
        // neither a fixed port nor a wait for a timeout.
        closed.listen(QHostAddress::LocalHost);
        const quint16 port = closed.serverPort();
        closed.close();
        Updater updater({QUrl(QStringLiteral("http://127.0.0.1:%1/latest.json").arg(port)), {}, QStringLiteral("0.11.0"), {}});
        std::optional<Result<std::optional<UpdateFound>>> checked;
        updater.check([&](Result<std::optional<UpdateFound>> r) { checked = std::move(r); });
        QTRY_VERIFY(checked);
        QVERIFY(!checked->ok());
        QCOMPARE(checkFailureReason(checked->error()), QStringLiteral("sem ligação ao servidor de atualizações (sem internet?)"));
    }
};

QTEST_GUILESS_MAIN(UpdatesTest)
#include "tst_updates.moc"
