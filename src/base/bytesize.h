#pragma once
// A size in bytes as a message names it, as measured: in the largest unit
// it reaches (bytes, KB, MB, GB, each 1024 of the one before) with one
// decimal, rounded to the nearest ("2.0 MB" for 2,097,252 bytes), never
// rounded up to the next whole unit. Every message that names the size of a
// file, a page or a limit names it so.
#include <QString>

namespace ByteSize {

// "512 bytes", "12.5 KB", "2.0 MB", "2.0 GB".
QString text(qint64 bytes);

// text(bytes), followed by the exact count ("2.0 MB (2,097,252 bytes)")
// where it reads the same as text(other): a size refused for passing a
// limit never reads as the limit itself.
QString textBeside(qint64 bytes, qint64 other);

} // namespace ByteSize
