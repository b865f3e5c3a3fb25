#include "discovery/usm_crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <climits>

namespace {

const EVP_MD* digestOf(UsmAuth auth) {
  switch (auth) {
    case UsmAuth::Md5: return EVP_md5();
    case UsmAuth::Sha1: return EVP_sha1();
    case UsmAuth::Sha224: return EVP_sha224();
    case UsmAuth::Sha256: return EVP_sha256();
    case UsmAuth::Sha384: return EVP_sha384();
    case UsmAuth::Sha512: return EVP_sha512();
    case UsmAuth::None: break;
  }
  return nullptr;
}

// One digest over several pieces.
struct Digest {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  bool ok;
  explicit Digest(const EVP_MD* md) : ok(ctx && md && EVP_DigestInit_ex(ctx, md, nullptr) == 1) {}
  ~Digest() { EVP_MD_CTX_free(ctx); }
  Digest(const Digest&) = delete;
  Digest& operator=(const Digest&) = delete;
  void add(const void* p, size_t n) { ok = ok && EVP_DigestUpdate(ctx, p, n) == 1; }
  bool finish(UsmKey& out) {
    unsigned int n = 0;
    ok = ok && EVP_DigestFinal_ex(ctx, out.bytes, &n) == 1 && n <= kUsmKeyMax;
    out.length = ok ? n : 0;
    return ok;
  }
};

}  // namespace

size_t usmKeyLength(UsmAuth auth) {
  switch (auth) {
    case UsmAuth::Md5: return 16;
    case UsmAuth::Sha1: return 20;
    case UsmAuth::Sha224: return 28;
    case UsmAuth::Sha256: return 32;
    case UsmAuth::Sha384: return 48;
    case UsmAuth::Sha512: return 64;
    case UsmAuth::None: break;
  }
  return 0;
}

size_t usmMacLength(UsmAuth auth) {
  switch (auth) {
    case UsmAuth::Md5:
    case UsmAuth::Sha1: return 12;
    case UsmAuth::Sha224: return 16;
    case UsmAuth::Sha256: return 24;
    case UsmAuth::Sha384: return 32;
    case UsmAuth::Sha512: return 48;
    case UsmAuth::None: break;
  }
  return 0;
}

bool usmPasswordToKey(UsmAuth auth, const char* passphrase, size_t length, UsmKey& key) {
  usmWipe(key);
  if (!passphrase || length == 0) return false;
  Digest d(digestOf(auth));
  // The passphrase repeated to one megabyte, fed 64 bytes at a time.
  constexpr size_t kTotal = 1048576;
  uint8_t block[64];
  size_t index = 0;
  for (size_t done = 0; d.ok && done < kTotal; done += sizeof block) {
    for (uint8_t& b : block) b = uint8_t(passphrase[index++ % length]);
    d.add(block, sizeof block);
  }
  usmWipe(block, sizeof block);
  if (!d.finish(key) || key.length != usmKeyLength(auth)) {
    usmWipe(key);
    return false;
  }
  return true;
}

bool usmLocalizeKey(UsmAuth auth, const UsmKey& key, const uint8_t* engineId, size_t idLength,
                    UsmKey& out) {
  UsmKey result;
  if (key.length == 0 || key.length != usmKeyLength(auth) || !engineId || idLength == 0) {
    usmWipe(out);
    return false;
  }
  Digest d(digestOf(auth));
  d.add(key.bytes, key.length);
  d.add(engineId, idLength);
  d.add(key.bytes, key.length);
  if (!d.finish(result)) {
    usmWipe(result);
    usmWipe(out);
    return false;
  }
  out = result;
  usmWipe(result);
  return true;
}

bool usmMac(UsmAuth auth, const UsmKey& key, const uint8_t* data, size_t n, uint8_t* mac) {
  const EVP_MD* md = digestOf(auth);
  if (!md || !mac || key.length == 0 || key.length > kUsmKeyMax || (!data && n > 0)) return false;
  uint8_t full[EVP_MAX_MD_SIZE];
  unsigned int fullLength = 0;
  static const uint8_t kNothing = 0;
  if (!HMAC(md, key.bytes, int(key.length), data ? data : &kNothing, n, full, &fullLength) ||
      fullLength < usmMacLength(auth))
    return false;
  for (size_t i = 0; i < usmMacLength(auth); ++i) mac[i] = full[i];
  usmWipe(full, sizeof full);
  return true;
}

bool usmMacEqual(const uint8_t* a, const uint8_t* b, size_t n) {
  return CRYPTO_memcmp(a, b, n) == 0;
}

bool usmAesCfb(bool encrypt, const UsmKey& privKey, uint32_t boots, uint32_t time,
               const uint8_t salt[kUsmSaltSize], const uint8_t* in, size_t n, uint8_t* out) {
  if (privKey.length < kUsmAesKeySize || !salt || (n > 0 && (!in || !out)) || n > INT_MAX)
    return false;
  if (n == 0) return true;
  uint8_t iv[16] = {uint8_t(boots >> 24), uint8_t(boots >> 16), uint8_t(boots >> 8),
                    uint8_t(boots),       uint8_t(time >> 24),  uint8_t(time >> 16),
                    uint8_t(time >> 8),   uint8_t(time)};
  for (size_t i = 0; i < kUsmSaltSize; ++i) iv[8 + i] = salt[i];
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  bool ok = ctx && EVP_CipherInit_ex(ctx, EVP_aes_128_cfb128(), nullptr, privKey.bytes, iv,
                                     encrypt ? 1 : 0) == 1;
  int written = 0, last = 0;
  if (ok) ok = EVP_CipherUpdate(ctx, out, &written, in, int(n)) == 1;
  if (ok) ok = EVP_CipherFinal_ex(ctx, out + written, &last) == 1 && size_t(written + last) == n;
  EVP_CIPHER_CTX_free(ctx);
  return ok;
}

bool usmRandom(void* out, size_t n) {
  return n <= INT_MAX && RAND_bytes(static_cast<unsigned char*>(out), int(n)) == 1;
}

void usmWipe(void* p, size_t n) {
  if (p && n > 0) OPENSSL_cleanse(p, n);
}
