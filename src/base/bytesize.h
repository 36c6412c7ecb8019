#pragma once
// A size in bytes as a message names it, as measured: in the largest unit
// it reaches with one decimal, rounded to the nearest ("2.0 MiB" for
// 2,097,252 bytes), never rounded up to the next whole unit. The units are
// the binary ones of IEC 80000-13, each 1024 of the one before, under their
// own names (KiB, MiB, GiB, as QLocale::formattedDataSize writes them), so
// that "MB" never stands for 2^20 bytes. Every message that names the size
// of a file, a page or a limit names it so. Digits, decimal and group
// separators are the writer's locale's (QLocale()): "2,0 MiB (2.097.252
// bytes)" in German; only the exact count is grouped.
#include <QString>

namespace ByteSize {

// "512 bytes", "12.5 KiB", "2.0 MiB", "2.0 GiB" (in the C locale).
QString text(qint64 bytes);

// text(bytes), followed by the exact count ("2.0 MiB (2,097,252 bytes)")
// where it reads the same as text(other): a size refused for passing a
// limit never reads as the limit itself.
QString textBeside(qint64 bytes, qint64 other);

} // namespace ByteSize
