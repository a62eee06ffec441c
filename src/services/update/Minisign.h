#pragma once
// Minisign public keys and signatures, and the check of a file against them:
// Ed25519 over the file (legacy form) or over its BLAKE2b-512 hash
// (pre-hashed form), and the signature of the trusted comment.
#include "script/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace ombrel::app {

struct MinisignKey {
    QByteArray keyId;    // 8 bytes
    QByteArray key;      // 32 bytes
};

struct MinisignSignature {
    bool prehashed = false;
    QByteArray keyId;
    QByteArray signature;      // 64 bytes
    QString trustedComment;    // the text after "trusted comment: "
    QByteArray globalSignature;
};

// The text of a public-key file (".pub").
Result<MinisignKey> parseMinisignKey(const QByteArray &text);
// The text of a signature file (".minisig").
Result<MinisignSignature> parseMinisignSignature(const QByteArray &text);
// Base64 text (surrounding blanks ignored) of such a file, as the update
// manifest and the configuration carry them.
Result<QByteArray> decodeBase64Text(const QString &text);

// Whether `data` is signed by `key` and the trusted comment is intact.
Status verifyMinisign(QByteArrayView data, const MinisignSignature &signature, const MinisignKey &key);

} // namespace ombrel::app
