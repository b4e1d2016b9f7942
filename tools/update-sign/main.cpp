// update-sign: the maker's keys and signatures for published updates.
//
//   update-sign keygen SECRET-KEY-FILE     writes a new secret key (hexadecimal, mode 0600) and
//                                          prints its public key in hexadecimal
//   update-sign public SECRET-KEY-FILE     prints the public key of a secret key
//   update-sign sign SECRET-KEY-FILE FILE SIGNATURE-FILE
//                                          writes FILE's detached Ed25519 signature (64 bytes)
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sodium.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace od {

namespace {
int Usage() {
  std::fprintf(stderr, "usage: update-sign keygen SECRET-KEY-FILE\n"
                       "       update-sign public SECRET-KEY-FILE\n"
                       "       update-sign sign SECRET-KEY-FILE FILE SIGNATURE-FILE\n");
  return 2;
}

std::string Hex(const unsigned char* aBytes, size_t aSize) {
  std::string text(aSize * 2 + 1, '\0');
  sodium_bin2hex(text.data(), text.size(), aBytes, aSize);
  text.resize(aSize * 2);
  return text;
}

bool ReadFile(const char* aPath, std::vector<unsigned char>& aBytes) {
  std::ifstream in(aPath, std::ios::binary);
  if (!in) return false;
  aBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteFile(const char* aPath, const void* aData, size_t aSize, mode_t aMode) {
  const int fd = ::open(aPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, aMode);
  if (fd < 0) return false;
  const bool ok = ::write(fd, aData, aSize) == ssize_t(aSize) && ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

bool ReadSecretKey(const char* aPath, unsigned char (&aKey)[crypto_sign_SECRETKEYBYTES]) {
  std::vector<unsigned char> text;
  if (!ReadFile(aPath, text)) return false;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  size_t size = 0;
  return sodium_hex2bin(aKey, sizeof aKey, reinterpret_cast<const char*>(text.data()), text.size(),
                        nullptr, &size, nullptr) == 0 &&
         size == sizeof aKey;
}
} // namespace

} // namespace od

using namespace od;

int main(int argc, char** argv) {
  if (sodium_init() < 0) {
    std::fprintf(stderr, "update-sign: libsodium could not start\n");
    return 1;
  }
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  unsigned char secret[crypto_sign_SECRETKEYBYTES];
  unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
  if (command == "keygen" && argc == 3) {
    crypto_sign_keypair(publicKey, secret);
    const std::string text = Hex(secret, sizeof secret) + "\n";
    // A key file that exists is never overwritten: it may be the only copy of a key in use.
    const int fd = ::open(argv[2], O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    if (fd >= 0) ok = ::fsync(fd) == 0 && ::close(fd) == 0 && ok;
    sodium_memzero(secret, sizeof secret);
    if (!ok) {
      std::fprintf(stderr, "update-sign: cannot create %s (does it exist?)\n", argv[2]);
      return 1;
    }
    std::printf("%s\n", Hex(publicKey, sizeof publicKey).c_str());
    return 0;
  }
  if (!ReadSecretKey(argv[2], secret)) {
    std::fprintf(stderr, "update-sign: %s holds no secret key\n", argv[2]);
    return 1;
  }
  if (command == "public" && argc == 3) {
    crypto_sign_ed25519_sk_to_pk(publicKey, secret);
    sodium_memzero(secret, sizeof secret);
    std::printf("%s\n", Hex(publicKey, sizeof publicKey).c_str());
    return 0;
  }
  if (command == "sign" && argc == 5) {
    std::vector<unsigned char> data;
    if (!ReadFile(argv[3], data)) {
      sodium_memzero(secret, sizeof secret);
      std::fprintf(stderr, "update-sign: cannot read %s\n", argv[3]);
      return 1;
    }
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, data.data(), data.size(), secret);
    sodium_memzero(secret, sizeof secret);
    if (!WriteFile(argv[4], signature, sizeof signature, 0644)) {
      std::fprintf(stderr, "update-sign: cannot write %s\n", argv[4]);
      return 1;
    }
    return 0;
  }
  sodium_memzero(secret, sizeof secret);
  return Usage();
}
