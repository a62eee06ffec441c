/*
 * Compares the running version with the one on offer, then downloads the new program to a
 * temporary file, checks its signature and replaces the executable. check() hands out an
 * UpdateFound that carries the whole manifest, and install() takes it back, so the manifest is not
 * fetched twice. Answers come through the `done` callbacks, and failures found before any network
 * use call them before the method returns. install(), its download answer and cancel() share
 * m_download: the client writes to that file through a plain pointer, so the client has to stop
 * before the file goes.
 */
#include "services/update/Updater.h"

#include "services/update/Minisign.h"
#include "services/update/SelfReplace.h"

#include <QDir>
#include <QTemporaryFile>

namespace ombrel::app {

Updater::Updater(UpdateSource source, QObject *parent) : QObject(parent), m_source(std::move(source))
{
}

// Defined here, where QTemporaryFile is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
Updater::~Updater() = default;

void Updater::check(std::function<void(Result<std::optional<UpdateFound>>)> done)
{
    if (!m_source.endpoint.isValid() || m_source.endpoint.isEmpty())
        return done(fail(QStringLiteral("sem servidor de atualizações configurado")));
    m_client.fetchManifest(m_source.endpoint, m_checkLimits, [this, done](Result<UpdateManifest> read) {
        if (!read)
            return done(fail(read.error()));
        const UpdateManifest &m = read.value();
        const auto order = compareVersions(m_source.version, m.version);
        if (!order)
            return done(fail(QStringLiteral("a versão anunciada não é uma versão: ") + m.version.left(40)));
        // An equal or newer running version is a success with nothing in it, not a failure:
        // running 0.12.0 against 0.11.0 on offer gives 1 and ends here.
        if (*order >= 0)
            return done(std::optional<UpdateFound>());
        return done(std::optional(UpdateFound{m.version, cleanNotes(m.notes), m}));
    });
}

void Updater::cancel()
{
    // The client first, then the file it may be writing to; the other way round it would be left
    // with a dangling pointer.
    m_client.cancel();
    m_download.reset();
}

// verify() compares this text as a whole, so its form must stay the one releases are signed with;
// another space or order refuses each update.
QString Updater::trustedCommentFor(const QString &version, const QString &target)
{
    return QStringLiteral("ombrel %1 %2").arg(version, target);
}

Status Updater::verify(QByteArrayView bytes, const QString &signature, const QString &publicKey,
                       const QString &trustedComment)
{
    // Key and signature both come as a base64 text around a whole minisign file, so each is
    // decoded first and parsed second, with a message of its own for either step.
    const auto keyText = decodeBase64Text(publicKey);
    if (!keyText)
        return fail(QStringLiteral("a chave pública do atualizador não se lê: ") + keyText.error());
    const auto key = parseMinisignKey(keyText.value());
    if (!key)
        return fail(key.error());
    const auto sigText = decodeBase64Text(signature);
    if (!sigText)
        return fail(QStringLiteral("a assinatura da atualização não se lê: ") + sigText.error());
    const auto sig = parseMinisignSignature(sigText.value());
    if (!sig)
        return fail(sig.error());
    // Checked before the comment is looked at: until the signature holds, the comment is just text
    // that came with the manifest.
    if (!verifyMinisign(bytes, sig.value(), key.value()))
        return fail(QStringLiteral("a assinatura da atualização não confere: não foi instalada"));
    // A genuine older build, signed for its own day, must not pass for the
    // version on offer: the signed comment names what was signed.
    if (sig->trustedComment != trustedComment)
        return fail(QStringLiteral("a assinatura é de outra versão ou de outro sistema (\"%1\", esperava-se \"%2\"): "
                                   "não foi instalada")
                        .arg(sig->trustedComment.left(80), trustedComment));
    return Done{};
}

void Updater::install(const UpdateFound &update, std::function<void(const QString &)> progress,
                      std::function<void(Status)> done)
{
    // Without a key no signature could be checked, so this ends before anything is fetched.
    if (m_source.publicKey.trimmed().isEmpty())
        return done(fail(QStringLiteral("falta a chave pública do atualizador: esta cópia não instala atualizações "
                                        "(descarregue a versão nova do site)")));
    const auto target = update.manifest.target(m_source.target);
    if (!target)
        return done(fail(QStringLiteral("esta versão não tem atualização para este sistema (%1)")
                             .arg(QString::fromLatin1(m_source.target))));
    // The download goes to disk as it arrives, away from the program's
    // folder, which changes only once the signature holds.
    m_client.cancel();
    // The assignment deletes the file of an earlier install(), which is why the client was stopped
    // just above. The X's are filled in by Qt to make the name unique.
    m_download = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("ombrel-atualizacao-XXXXXX")));
    if (!m_download->open()) {
        m_download.reset();
        return done(fail(QStringLiteral("não foi possível descarregar: a pasta temporária não deixa gravar")));
    }
    // Stays valid when m_download is moved from in the answer below: the move hands over
    // ownership, the file object stays where it is.
    QTemporaryFile *file = m_download.get();
    progress(QStringLiteral("A descarregar a atualização…"));
    // The answer comes after install() has returned, so the lambda takes copies of the version and
    // the target instead of holding on to `update`.
    m_client.download(
        *target, m_downloadLimits, m_maxDownload, file,
        [progress](qint64 received, qint64 total) {
            // A total of 0 or less means no percentage can be worked out. 15 MB of 60 MB gives
            // 25%.
            progress(total > 0 ? QStringLiteral("A descarregar a atualização… %1%").arg(received * 100 / total)
                               : QStringLiteral("A descarregar a atualização…"));
        },
        [this, file, version = update.version, target = *target, progress, done](Status downloaded) {
            // Whatever happens, the temporary file goes with this answer.
            const std::unique_ptr<QTemporaryFile> owned = std::move(m_download);
            if (!downloaded)
                return done(fail(QStringLiteral("não foi possível descarregar: ") + downloaded.error()));
            // Bytes still in Qt's buffer would be missing from the mapping below; a full disk can
            // also show itself here.
            if (!file->flush())
                return done(fail(QStringLiteral("não foi possível descarregar: o disco não aceitou o ficheiro")));
            const qint64 size = file->size();
            // An empty file cannot be mapped, so it goes on as an empty view and is left to
            // verify() to judge.
            const uchar *mapped = size > 0 ? file->map(0, size) : nullptr;
            if (size > 0 && !mapped)
                return done(fail(QStringLiteral("não foi possível ler a atualização descarregada")));
            // A view into the mapping, not a copy: it holds as long as `owned` keeps the file
            // open, which is until this lambda ends.
            const QByteArrayView bytes(reinterpret_cast<const char *>(mapped), size);
            // Nothing on disk changes before the signature holds.
            const QString expected = trustedCommentFor(version, QString::fromLatin1(m_source.target));
            // The bytes checked here are the same mapped ones handed to replaceExecutable() below;
            // nothing is read again in between.
            if (const Status signedOk = verify(bytes, target.signature, m_source.publicKey, expected); !signedOk)
                return done(signedOk);
            progress(QStringLiteral("A instalar a atualização…"));
            // The replacement runs first and its result is what `done` receives.
            done(replaceExecutable(m_source.executable, bytes));
        });
}

} // namespace ombrel::app
