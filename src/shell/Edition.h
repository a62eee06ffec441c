#pragma once
#include <QByteArrayView>

namespace ombrel::shell {

enum class Edition { Vadoduzi, Duvarivozeza };

inline constexpr char duvarivozezaIdentifier[] = "pt.ombrel.duvarivozeza";

// The projection set-up edition runs exactly when the identifier is that one,
// byte for byte; anything else, a different length included, is the editor.
inline Edition editionFor(QByteArrayView identifier)
{
    return identifier == QByteArrayView(duvarivozezaIdentifier) ? Edition::Duvarivozeza
                                                                 : Edition::Vadoduzi;
}

} // namespace ombrel::shell
