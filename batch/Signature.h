#pragma once
#include <QString>
#include <array>
#include <cstdint>

// True when FileName holds the Expected bytes at file offsets 1124, 1134, 1144 and 1154,
// read as one 1024-byte block from offset 1024; a shorter or unreadable file fails.
bool CheckCodecSignature(const QString& FileName, const std::array<std::uint8_t, 4>& Expected);
