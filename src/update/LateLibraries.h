#pragma once
// libcurl and libsodium are opened when an update first needs them, not when the program
// starts: with what they depend on they are some thirty libraries that the program would
// otherwise load and relocate before it shows its window or its first picture. The sonames
// are those of the libraries the program was built against.

#include <QString>
#include <curl/curl.h>
#include <sodium.h>

namespace od {

struct TCurl {
  decltype(&curl_easy_init) EasyInit;
  decltype(&curl_easy_setopt) EasySetopt;
  decltype(&curl_easy_perform) EasyPerform;
  decltype(&curl_easy_getinfo) EasyGetinfo;
  decltype(&curl_easy_strerror) EasyStrerror;
  decltype(&curl_easy_cleanup) EasyCleanup;
};

// libcurl, opened and set up on the first call (from any thread). Null when it cannot be
// opened; aWhy then says why, for the log.
const TCurl* Curl(QString* aWhy = nullptr);

struct TSodium {
  decltype(&crypto_sign_verify_detached) VerifyDetached;
};

// libsodium, as Curl() is.
const TSodium* Sodium(QString* aWhy = nullptr);

} // namespace od
