#pragma once
#include <QString>
#include <array>
#include <cstdint>

// True when FileName holds the Expected bytes at the build's four signature offsets, read as
// one 1024-byte block from offset 1024; a shorter or unreadable file fails.
bool CheckCodecSignature(const QString& FileName, const std::array<std::uint8_t, 4>& Expected);
