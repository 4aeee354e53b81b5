#pragma once
#include <QString>
#include <optional>

// The address of a file handed to the one window: "file://" and the bytes of its path, each
// one that is not a letter, a digit or "-._~/" percent-encoded. Whatever the name holds (a
// newline, a noncharacter, bytes of no encoding) it comes back as it went.
QString HandOverAddress(const QString& File);

// The file an address names: a "file://" address with no host (or "localhost") read byte for
// byte, any other local form as Qt reads it; nothing for an address of another place.
std::optional<QString> HandedOverFile(const QString& Address);
