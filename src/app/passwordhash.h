#pragma once
#include <QString>

// Writers' passwords are kept as Argon2id hash strings (libsodium). Older
// master databases may still hold a password as plain text; such a value
// matches only the identical text and is replaced by its hash at the next
// successful login.
namespace PasswordHash {

// A new Argon2id hash string of `password`; empty when hashing failed.
QString hash(const QString &password);

// Whether `stored` is a hash string rather than plain text.
bool isHash(const QString &stored);

// Whether `typed` is the password that `stored` (hash or plain text) holds.
bool matches(const QString &stored, const QString &typed);

} // namespace PasswordHash
