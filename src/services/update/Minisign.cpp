/*
 * Reads minisign key and signature texts into fixed-size binary fields, then checks data against
 * them with libsodium. The parsers enforce the exact lengths, which verifyMinisign() relies on
 * because libsodium takes keys and signatures as bare pointers. Verification compares key ids
 * first, then checks the signature of the data, and last the signature that covers the trusted
 * comment.
 */
#include "services/update/Minisign.h"

#include <QList>
#include <sodium.h>

namespace ombrel::app {

namespace {

// The lines of a minisign file without their line ends; blank lines dropped.
QList<QByteArray> linesOf(const QByteArray &text)
{
    QList<QByteArray> lines;
    for (QByteArray line : text.split('\n')) {
        // Files saved with CRLF line ends parse the same way. Other blanks stay, since those in
        // the trusted comment are part of what was signed.
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            lines << line;
    }
    return lines;
}

// Decoding stops with an error at an invalid character instead of skipping it, so a damaged text
// cannot pass as a shorter one.
Result<QByteArray> strictBase64(const QByteArray &text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return fail(QStringLiteral("base64 inválido"));
    return *decoded;
}

bool sodiumReady()
{
    // Runs once, on first use, and a failure is remembered too. sodium_init() gives 1 when the
    // library was already initialised, which also counts as ready.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

Result<QByteArray> decodeBase64Text(const QString &text)
{
    return strictBase64(text.trimmed().toLatin1());
}

Result<MinisignKey> parseMinisignKey(const QByteArray &text)
{
    const QList<QByteArray> lines = linesOf(text);
    if (lines.size() < 2 || !lines[0].startsWith("untrusted comment:"))
        return fail(QStringLiteral("chave pública minisign mal formada"));
    const auto bytes = strictBase64(lines[1]);
    // 42 bytes are 2 of algorithm tag, 8 of key id and 32 of Ed25519 key; the mid() calls below
    // cut at offsets 2 and 10.
    if (!bytes || bytes.value().size() != 42 || !bytes.value().startsWith("Ed"))
        return fail(QStringLiteral("chave pública minisign mal formada"));
    return MinisignKey{bytes.value().mid(2, 8), bytes.value().mid(10, 32)};
}

Result<MinisignSignature> parseMinisignSignature(const QByteArray &text)
{
    const QList<QByteArray> lines = linesOf(text);
    static const QByteArray trusted = "trusted comment: ";
    // By position after blank lines are dropped: untrusted comment, signature, trusted comment,
    // global signature. Further lines are ignored.
    if (lines.size() < 4 || !lines[0].startsWith("untrusted comment:") || !lines[2].startsWith(trusted))
        return fail(QStringLiteral("assinatura minisign mal formada"));
    const auto sig = strictBase64(lines[1]);
    const auto global = strictBase64(lines[3]);
    // 74 bytes are 2 of algorithm tag, 8 of key id and 64 of signature. The global signature is a
    // bare 64 bytes with no tag.
    if (!sig || sig.value().size() != 74 || !global || global.value().size() != 64)
        return fail(QStringLiteral("assinatura minisign mal formada"));
    // The tags differ only in case: "Ed" signs the data itself, "ED" its hash. The comparison must
    // stay case-sensitive.
    const QByteArray alg = sig.value().left(2);
    if (alg != "Ed" && alg != "ED")
        return fail(QStringLiteral("assinatura minisign de um tipo desconhecido"));
    MinisignSignature s;
    s.prehashed = alg == "ED";
    s.keyId = sig.value().mid(2, 8);
    s.signature = sig.value().mid(10, 64);
    // This text is turned back into UTF-8 for the second check. Bytes that are not valid UTF-8
    // would come back changed and make that check fail.
    s.trustedComment = QString::fromUtf8(lines[2].mid(trusted.size()));
    s.globalSignature = global.value();
    return s;
}

Status verifyMinisign(QByteArrayView data, const MinisignSignature &signature, const MinisignKey &key)
{
    if (!sodiumReady())
        return fail(QStringLiteral("a biblioteca de assinaturas não arrancou"));
    // The id is only a label for choosing the key. Comparing it first gives a clearer message than
    // a failed signature would; the proof is in the checks below.
    if (signature.keyId != key.keyId)
        return fail(QStringLiteral("assinada com outra chave"));
    // Precondition: the key holds 32 bytes and both signatures 64, as the parsers ensure.
    // libsodium reads those lengths without being told the real sizes.
    const auto *pk = reinterpret_cast<const unsigned char *>(key.key.constData());
    // The legacy form signs the file itself, which stays where it is (a
    // mapped file is never copied into memory).
    QByteArray hash;
    QByteArrayView message = data;
    if (signature.prehashed) {
        hash.resize(crypto_generichash_BYTES_MAX);
        crypto_generichash(reinterpret_cast<unsigned char *>(hash.data()), crypto_generichash_BYTES_MAX,
                           reinterpret_cast<const unsigned char *>(data.data()), quint64(data.size()), nullptr, 0);
        // The view points into hash, which is why hash is declared outside this block: it must
        // outlive the check below.
        message = hash;
    }
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.signature.constData()),
                                    reinterpret_cast<const unsigned char *>(message.data()), quint64(message.size()),
                                    pk) != 0)
        return fail(QStringLiteral("a assinatura não confere"));
    // The trusted comment is signed together with the signature.
    const QByteArray signedComment = signature.signature + signature.trustedComment.toUtf8();
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.globalSignature.constData()),
                                    reinterpret_cast<const unsigned char *>(signedComment.constData()),
                                    quint64(signedComment.size()), pk) != 0)
        return fail(QStringLiteral("o comentário de confiança foi alterado"));
    return Done{};
}

} // namespace ombrel::app
