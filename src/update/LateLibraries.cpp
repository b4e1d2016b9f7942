#include "update/LateLibraries.h"

#include <dlfcn.h>
#include <optional>

namespace od {

namespace {

// A library opened by its soname, never closed, with the functions of T looked up in it.
template <typename T> struct TLoaded {
  std::optional<T> Functions;
  QString Why;
};

void* Open(const char* aSoname, QString& aWhy) {
  void* handle = dlopen(aSoname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) aWhy = QString::fromLocal8Bit(dlerror());
  return handle;
}

template <typename F> void Find(void* aHandle, const char* aName, F& aFunction, QString& aWhy) {
  aFunction = reinterpret_cast<F>(dlsym(aHandle, aName));
  if (!aFunction && aWhy.isEmpty()) aWhy = QStringLiteral("%1 not found").arg(aName);
}

template <typename T> const T* Result(const TLoaded<T>& aLoaded, QString* aWhy) {
  if (aWhy) *aWhy = aLoaded.Why;
  return aLoaded.Functions ? &*aLoaded.Functions : nullptr;
}

} // namespace

const TCurl* Curl(QString* aWhy) {
  static const TLoaded<TCurl> loaded = [] {
    TLoaded<TCurl> result;
    void* handle = Open(OD_CURL_SONAME, result.Why);
    if (!handle) return result;
    TCurl curl{};
    decltype(&curl_global_init) globalInit = nullptr;
    Find(handle, "curl_global_init", globalInit, result.Why);
    Find(handle, "curl_easy_init", curl.EasyInit, result.Why);
    Find(handle, "curl_easy_setopt", curl.EasySetopt, result.Why);
    Find(handle, "curl_easy_perform", curl.EasyPerform, result.Why);
    Find(handle, "curl_easy_getinfo", curl.EasyGetinfo, result.Why);
    Find(handle, "curl_easy_strerror", curl.EasyStrerror, result.Why);
    Find(handle, "curl_easy_cleanup", curl.EasyCleanup, result.Why);
    if (!result.Why.isEmpty()) return result;
    if (const CURLcode code = globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
      result.Why = QStringLiteral("libcurl could not start (libcurl %1)").arg(int(code));
      return result;
    }
    result.Functions = curl;
    return result;
  }();
  return Result(loaded, aWhy);
}

const TSodium* Sodium(QString* aWhy) {
  static const TLoaded<TSodium> loaded = [] {
    TLoaded<TSodium> result;
    void* handle = Open(OD_SODIUM_SONAME, result.Why);
    if (!handle) return result;
    TSodium sodium{};
    decltype(&sodium_init) init = nullptr;
    Find(handle, "sodium_init", init, result.Why);
    Find(handle, "crypto_sign_verify_detached", sodium.VerifyDetached, result.Why);
    if (!result.Why.isEmpty()) return result;
    if (init() < 0) {
      result.Why = QStringLiteral("libsodium could not start");
      return result;
    }
    result.Functions = sodium;
    return result;
  }();
  return Result(loaded, aWhy);
}

} // namespace od
