#pragma once
// The content cipher: one line of text to a line of hexadecimal digits and back, under a key
// made of the installation's base key and the caller's additional key.

#include <QString>

namespace od {

// The base key, 16 characters with codes below 256; "QuartoPinoVerdeX" unless set otherwise.
QString CipherBaseKey();
// False (and the key unchanged) when aKey is not 16 characters with codes below 256.
bool SetCipherBaseKey(const QString& aKey);

// aMode "C" enciphers, "D" deciphers (any letter case); any other mode gives the empty text,
// and so does an empty aText. Deciphering a text that is not hexadecimal, or holds only the
// starting value, gives the empty text and sets *aOk to false.
//
// Character codes 1 to 254 come back as they went in. A code 0 or 255 may come back as the
// other one, and codes above 255 do not come back (they are reduced modulo 255). Key
// characters above 255 count by their low byte.
QString ScriptCipher(const QString& aMode, const QString& aText, const QString& aAddKey,
                     bool* aOk = nullptr);

} // namespace od
