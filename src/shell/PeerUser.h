#pragma once
#include <QtGlobal>
#include <optional>

namespace ombrel::shell {

// Whether the process at the other end of a local socket runs as our user.
// Only Linux can tell (SO_PEERCRED); elsewhere the socket's access rights
// are all there is.
constexpr bool peerUserKnown =
#ifdef Q_OS_LINUX
    true;
#else
    false;
#endif

// The user id of the peer of a connected local socket; nothing when it
// cannot be told.
std::optional<uint> peerUid(qintptr socketDescriptor);
uint ownUid();

// Paths and quit requests go only to and from our own user: a peer of
// another user, or one whose user cannot be told, is refused.
bool peerTrusted(std::optional<uint> peer, uint own);

} // namespace ombrel::shell
