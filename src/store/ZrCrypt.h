#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The pool document container: a 16-byte header ("Kestrova 2015", the format number 256 as a
// big-endian 16-bit number, the cipher flag 128) followed by the UTF-8 bytes of the store's
// key/value text passed through a byte-wise additive cipher.
namespace ZrCrypt {

// How DecryptFile fared, for callers that need more than "empty text".
enum class ContainerStatus {
  Ok,         // a container was read (its payload may still be empty)
  Missing,    // the file does not exist ("File does not exist" was shown)
  NoHeader,   // not a container: the caller reads the file as plain key/value text
  Unreadable, // a container that could not be read (the corrupted-file message was shown)
};

// The base text the key is built from: the program's preferences setting for it when
// present and not empty, else the built-in text; a base text given for the run wins over both.
QString DefaultKeyBaseText();
QString KeyBaseText();
// Gives the base text for the rest of the program's run; the empty text hands the choice back
// to the preferences.
void SetKeyBaseText(const QString &baseText);
// Reads the program's key setting (kept in the preferences), called afresh for every
// key so that a change of the setting counts for the next file; empty when there is none.
void SetKeySettingReader(std::function<QString()> reader);
// Takes the base text for the run from this setting's text (empty: the built-in text).
void LoadKeySetting(const QString &settingText);

// Writes text into the file as a container, atomically: on failure the old file is intact,
// the user is told, and false is returned.
bool EncryptFile(const QString &text, const QString &path);
// The container's payload as text, or empty text when the file is missing, is not a container
// or cannot be read. No path at all is reported as Missing without a message: the caller
// reports it.
QString DecryptFile(const QString &path, ContainerStatus *status = nullptr);

// The cipher, applied in place to a block; the same block is returned.
QByteArray &Encrypt(QByteArray &block, const QByteArray &keyText);
QByteArray &Decrypt(QByteArray &block, const QByteArray &keyText);
// The key bytes for a key text: the text itself from 64 bytes on, else a 64-byte digest form.
QByteArray EncryptionKey(const QByteArray &keyText);
// The 78-byte key text built from the base text.
QByteArray GenerateKey();

// The container's fixed header.
QByteArray Header();

} // namespace ZrCrypt
