/*
 * Opens a shared library, looks its functions up by name and starts it, then hands out a pointer
 * to the filled table. Load runs the steps, Curl and Sodium supply the lookups and the start call,
 * and Result turns the outcome into a pointer or null. Each outcome sits in a static local, so a
 * failure too is remembered until the program exits.
 */
#include "update/LateLibraries.h"

#include <dlfcn.h>
#include <optional>

namespace od {

namespace {

// A library's functions, or why it could not be used (for the log).
template <typename T> struct TLoaded {
  std::optional<T> Functions;
  QString Why;
};

// Opens aSoname for good and hands it to aSetUp, which looks T's functions up and starts the
// library, saying in its last argument why it could not.
template <typename T, typename F> TLoaded<T> Load(const char* aSoname, F aSetUp) {
  TLoaded<T> result;
  // RTLD_NOW makes an unresolved symbol fail here rather than at some later call.
  void* handle = dlopen(aSoname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    result.Why = QString::fromLocal8Bit(dlerror());
    return result;
  }
  T functions{};
  aSetUp(handle, functions, result.Why);
  // An empty Why is what counts as success, so aSetUp must fill it on every failure.
  if (result.Why.isEmpty()) result.Functions = functions;
  return result;
}

template <typename F> void Find(void* aHandle, const char* aName, F& aFunction, QString& aWhy) {
  aFunction = reinterpret_cast<F>(dlsym(aHandle, aName));
  // The first missing name is kept; later ones do not overwrite it.
  if (!aFunction && aWhy.isEmpty()) aWhy = QStringLiteral("%1 not found").arg(aName);
}

template <typename T> const T* Result(const TLoaded<T>& aLoaded, QString* aWhy) {
  if (aWhy) *aWhy = aLoaded.Why;
  return aLoaded.Functions ? &*aLoaded.Functions : nullptr;
}

} // namespace

const TCurl* Curl(QString* aWhy) {
  static const TLoaded<TCurl> loaded =
      Load<TCurl>(OD_CURL_SONAME, [](void* aHandle, TCurl& aCurl, QString& aWhy) {
        decltype(&curl_global_init) globalInit = nullptr;
        Find(aHandle, "curl_global_init", globalInit, aWhy);
        Find(aHandle, "curl_easy_init", aCurl.EasyInit, aWhy);
        Find(aHandle, "curl_easy_setopt", aCurl.EasySetopt, aWhy);
        Find(aHandle, "curl_easy_perform", aCurl.EasyPerform, aWhy);
        Find(aHandle, "curl_easy_getinfo", aCurl.EasyGetinfo, aWhy);
        Find(aHandle, "curl_easy_strerror", aCurl.EasyStrerror, aWhy);
        Find(aHandle, "curl_easy_cleanup", aCurl.EasyCleanup, aWhy);
        // With a name missing, globalInit may be null, so the call below must not be reached.
        if (!aWhy.isEmpty()) return;
        if (const CURLcode code = globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK)
          aWhy = QStringLiteral("libcurl could not start (libcurl %1)").arg(int(code));
      });
  return Result(loaded, aWhy);
}

const TSodium* Sodium(QString* aWhy) {
  static const TLoaded<TSodium> loaded =
      Load<TSodium>(OD_SODIUM_SONAME, [](void* aHandle, TSodium& aSodium, QString& aWhy) {
        decltype(&sodium_init) init = nullptr;
        Find(aHandle, "sodium_init", init, aWhy);
        Find(aHandle, "crypto_sign_verify_detached", aSodium.VerifyDetached, aWhy);
        // sodium_init gives 1 when the library was already started, so only a negative result is a
        // failure.
        if (aWhy.isEmpty() && init() < 0) aWhy = QStringLiteral("libsodium could not start");
      });
  return Result(loaded, aWhy);
}

} // namespace od
