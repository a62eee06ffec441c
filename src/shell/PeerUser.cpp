/*
 * Asks the kernel which user holds the other end of a local socket and compares it with ours.
 */
#include "shell/PeerUser.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/socket.h>
#endif

namespace ombrel::shell {

std::optional<uint> peerUid(qintptr socketDescriptor)
{
#ifdef Q_OS_LINUX
    ucred cred{};
    socklen_t size = sizeof cred;
    if (socketDescriptor < 0
        || ::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0
        || size != sizeof cred)
        return std::nullopt;
    return uint(cred.uid);
#else
    Q_UNUSED(socketDescriptor);
    return std::nullopt;
#endif
}

uint ownUid()
{
#ifdef Q_OS_UNIX
    return uint(::getuid());
#else
    return 0;
#endif
}

bool peerTrusted(std::optional<uint> peer, uint own)
{
    // An unknown peer never matches, not even where ownUid() falls back to 0, because peerUid()
    // returns nothing there.
    return peer && *peer == own;
}

} // namespace ombrel::shell
