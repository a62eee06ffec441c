/*
 * Drives an update in two calls: check() fetches the manifest and compares versions, and install()
 * takes the UpdateFound it gave, downloads the target, verifies the bytes in memory and replaces
 * the executable. Both go through the same m_client, which holds one request, so starting either
 * drops the other's pending answer. Failures reach the caller through `done`, which may be called
 * before the method returns when a precondition fails.
 */
#include "services/update/Updater.h"

#include "services/update/Minisign.h"
#include "services/update/SelfReplace.h"

namespace ombrel::app {

Updater::Updater(UpdateSource source, QObject *parent) : QObject(parent), m_source(std::move(source))
{
}

void Updater::check(std::function<void(Result<std::optional<UpdateFound>>)> done)
{
    if (!m_source.endpoint.isValid() || m_source.endpoint.isEmpty())
        return done(fail(QStringLiteral("sem servidor de atualizações configurado")));
    // The client's handlers are bound to m_client and end with it, so this callback does not
    // outlive the Updater that owns it.
    m_client.fetchManifest(m_source.endpoint, m_checkMs, [this, done](Result<UpdateManifest> read) {
        if (!read)
            return done(fail(read.error()));
        const UpdateManifest &m = read.value();
        const auto order = compareVersions(m_source.version, m.version);
        if (!order)
            return done(fail(QStringLiteral("a versão anunciada não é uma versão: ") + m.version.left(40)));
        // The running version comes first in the comparison, so 0 and 1 mean that it is as new or
        // newer. An empty optional reports this as success; an older offer is not passed on.
        if (*order >= 0)
            return done(std::optional<UpdateFound>());
        return done(std::optional(UpdateFound{m.version, cleanNotes(m.notes), m}));
    });
}

// Key and signature are each wrapped in base64 twice: the outer layer gives the text of a minisign
// file, whose own lines the parsers decode again.
Status Updater::verify(const QByteArray &bytes, const QString &signature, const QString &publicKey)
{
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
    // The particular reason from verifyMinisign is replaced by one message that also says nothing
    // was installed.
    if (!verifyMinisign(bytes, sig.value(), key.value()))
        return fail(QStringLiteral("a assinatura da atualização não confere: não foi instalada"));
    return Done{};
}

void Updater::install(const UpdateFound &update, std::function<void(const QString &)> progress,
                      std::function<void(Status)> done)
{
    // Checked before the download, since without a key the bytes could not be verified anyway.
    if (m_source.publicKey.trimmed().isEmpty())
        return done(fail(QStringLiteral("falta a chave pública do atualizador: esta cópia não instala atualizações "
                                        "(descarregue a versão nova do site)")));
    const auto target = update.manifest.target(m_source.target);
    if (!target)
        return done(fail(QStringLiteral("esta versão não tem atualização para este sistema (%1)")
                             .arg(QString::fromLatin1(m_source.target))));
    progress(QStringLiteral("A descarregar a atualização…"));
    m_client.download(
        *target, m_downloadMs,
        [progress](qint64 received, qint64 total) {
            // Whole percent, rounded down: 5 MB of 20 MB shows 25%. The total is 0 when the server
            // declares no length, and then no figure is shown.
            progress(total > 0 ? QStringLiteral("A descarregar a atualização… %1%").arg(received * 100 / total)
                               : QStringLiteral("A descarregar a atualização…"));
        },
        [this, target = *target, progress, done](Result<QByteArray> bytes) {
            if (!bytes)
                return done(fail(QStringLiteral("não foi possível descarregar: ") + bytes.error()));
            // Nothing on disk changes before the signature holds.
            if (const Status signedOk = verify(bytes.value(), target.signature, m_source.publicKey); !signedOk)
                return done(signedOk);
            progress(QStringLiteral("A instalar a atualização…"));
            done(replaceExecutable(m_source.executable, bytes.value()));
        });
}

} // namespace ombrel::app
